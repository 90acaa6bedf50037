// webnav at its edges: replies that come in pieces or without a newline, a
// URL that would break the request line, over-long arguments and shell
// metacharacters in every word that can reach a command line.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "programs/webnav/mosaic.h"
#include "tests/programs/program_run.h"

namespace {

using kxtest::eventually;
using kxtest::RunResult;

// Bytes sent after a pause.
struct Piece {
  int pause_ms;
  std::string bytes;
};

// One CCI connection on loopback served from a script: the greeting in
// pieces, then, once a request line came, the reply in pieces. Everything
// the client sent is kept.
class ScriptedPeer {
 public:
  ScriptedPeer(std::vector<Piece> greeting, std::vector<Piece> reply) {
    server_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(server_, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    listen(server_, 1);
    getsockname(server_, reinterpret_cast<sockaddr *>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this, greeting, reply] { serve(greeting, reply); });
  }
  ~ScriptedPeer() {
    if (thread_.joinable()) thread_.join();
    close(server_);
  }
  int port() const { return port_; }
  // What the client sent, once it has closed the connection.
  std::string received() {
    if (thread_.joinable()) thread_.join();
    return received_;
  }

 private:
  static void send_all(int fd, const std::vector<Piece> &pieces) {
    for (const Piece &p : pieces) {
      std::this_thread::sleep_for(std::chrono::milliseconds(p.pause_ms));
      (void)!send(fd, p.bytes.data(), p.bytes.size(), MSG_NOSIGNAL);
    }
  }
  // Reads until the received text holds a newline, the client closes, or
  // five seconds pass without a byte.
  bool read_more(int fd, bool until_line) {
    char buf[4096];
    while (!until_line || received_.find('\n') == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) return false;
      ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) return false;
      received_.append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  void serve(const std::vector<Piece> &greeting, const std::vector<Piece> &reply) {
    int fd = accept(server_, nullptr, nullptr);
    if (fd < 0) return;
    send_all(fd, greeting);
    if (read_more(fd, true)) {
      send_all(fd, reply);
      read_more(fd, false);
    }
    close(fd);
  }

  int server_ = -1;
  int port_ = 0;
  std::string received_;
  std::thread thread_;
};

TEST(WebnavReplies, LinesInPiecesOrWithoutNewlineAreRead) {
  const struct {
    const char *what;
    std::vector<Piece> greeting, reply;
  } cases[] = {
      {"split inside the code", {{0, "2"}, {150, "00 ready\n"}}, {{0, "21"}, {150, "0 ok\n"}}},
      {"split inside the text", {{0, "200 rea"}, {150, "dy\n"}}, {{0, "210 o"}, {150, "k\n"}}},
      {"no newline", {{0, "200 ready"}}, {{0, "210 ok"}}},
      {"carriage return", {{0, "200 ready\r\n"}}, {{0, "210 ok\r\n"}}},
      {"long greeting", {{0, "200 " + std::string(100 * 1024, 'x') + "\n"}}, {{0, "210 ok\n"}}},
  };
  // A generous timeout: the long greeting is read slowly in the sanitizer
  // build on a loaded machine, and no case here is about the timeout.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPeer peer(c.greeting, c.reply);
    EXPECT_EQ(mosaic_url_show("localhost", peer.port(), "http://h/a", 30), 1);
    EXPECT_EQ(peer.received(), "GET URL <http://h/a> output current\n");
  }
}

TEST(WebnavReplies, AUrlWithALineBreakSendsNothing) {
  for (const char *url : {"a> output current\nQUIT\nGET URL <b", "a\rQUIT", "\n"}) {
    SCOPED_TRACE(url);
    ScriptedPeer peer({{0, "200 ready\n"}}, {{0, "210 ok\n"}});
    EXPECT_EQ(mosaic_url_show("localhost", peer.port(), url, 2), -10);
    EXPECT_EQ(peer.received(), "");
  }
}

class WebnavEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KX_BROWSER_DIR", dir_.path().c_str(), 1);
    const char *path = std::getenv("PATH");
    setenv("PATH", (std::string(KX_BROWSER_BIN) + ":" + (path ? path : "")).c_str(), 1);
  }
  int cci() {
    standin_ = std::make_unique<kxtest::Background>(std::vector<std::string>{
        KX_CCISTAND, "--port-file", dir_.path("port"), "--log", dir_.path("cci.log")});
    EXPECT_TRUE(eventually([&] { return !dir_.read("port").empty(); }));
    return std::atoi(dir_.read("port").c_str());
  }
  RunResult webnav(std::vector<std::string> args) {
    args.insert(args.begin(), KX_WEBNAV);
    return kxtest::run_program(args, dir_.path());
  }
  std::string mosaic_argv() {
    eventually([&] { return !dir_.read("mosaic.argv").empty(); });
    return dir_.read("mosaic.argv");
  }
  // The log once it ends with `last`.
  std::string cci_log_ending(const std::string &last) {
    eventually([&] {
      std::string log = dir_.read("cci.log");
      return log.size() >= last.size() && log.compare(log.size() - last.size(), last.size(), last) == 0;
    });
    return dir_.read("cci.log");
  }

  kxtest::TempDir dir_;
  std::unique_ptr<kxtest::Background> standin_;
};

TEST_F(WebnavEdges, ALineBreakInTheUrlNeverBecomesACommandLine) {
  const std::string port = std::to_string(cci());
  RunResult r = webnav({"-port", port, "-command", "URLSHOW {http://h/a> output current\nQUIT}",
                        "-command", "QUIT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(cci_log_ending("QUIT\n"), "QUIT\n");
}

TEST_F(WebnavEdges, OverLongArguments) {
  const std::string url = "http://h/" + std::string(100 * 1024, 'a');
  const std::string port = std::to_string(cci());
  RunResult r = webnav({"-port", port, "-command", "URLSHOW " + url});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(cci_log_ending("output current\n"), "GET URL <" + url + "> output current\n");

  // No browser answers: started with the whole URL.
  standin_.reset();
  r = webnav({"-port", port, "-command", "URLSHOW " + url});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(mosaic_argv(), "-cciPort\n" + port + "\n" + url + "\n");

  // A host name that cannot resolve: the browser is started all the same.
  std::remove(dir_.path("mosaic.argv").c_str());
  r = webnav({"-host", std::string(300, 'h') + ";touch X", "-port", port, "-command",
              "URLSHOW u", "-command", "QUIT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(mosaic_argv(), "-cciPort\n" + port + "\nu\n");
  EXPECT_NE(access(dir_.path("X").c_str(), F_OK), 0);
}

TEST_F(WebnavEdges, AProgramNameWithMetacharactersIsOneWord) {
  // A browser program whose own name holds shell syntax is found and run
  // as that one file.
  const std::string odd = dir_.path("mo saic;touch X$(touch Y)");
  ASSERT_EQ(std::system(("cp " + std::string(KX_BROWSER_BIN) + "/mosaic '" + odd + "'").c_str()),
            0);
  RunResult r = webnav({"-exec", odd, "-port", "1", "-command", "URLSHOW u"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(mosaic_argv(), "-cciPort\n1\nu\n");
  EXPECT_NE(access(dir_.path("X").c_str(), F_OK), 0);
  EXPECT_NE(access(dir_.path("Y").c_str(), F_OK), 0);
}

}  // namespace
