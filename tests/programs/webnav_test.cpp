// webnav against the CCI stand-in: the command line, the CCI exchange and
// the start of the browser program (the stand-in "mosaic" records its
// arguments); replies in pieces from a scripted peer, and the words that
// must never become a command line.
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
#include "tests/support/loopback.h"

namespace {

using kxtest::eventually;
using kxtest::RunResult;

using kxtest::closed_loopback_port;

class Webnav : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KX_BROWSER_DIR", dir_.path().c_str(), 1);
    const char *path = std::getenv("PATH");
    setenv("PATH", (std::string(KX_BROWSER_BIN) + ":" + (path ? path : "")).c_str(), 1);
  }
  // Starts the CCI stand-in with extra options; its port.
  int cci(const std::vector<std::string> &options = {}) {
    std::vector<std::string> args = {KX_CCISTAND, "--port-file", dir_.path("port"), "--log",
                                     dir_.path("cci.log")};
    args.insert(args.end(), options.begin(), options.end());
    standin_ = std::make_unique<kxtest::Background>(args);
    EXPECT_TRUE(eventually([&] { return !dir_.read("port").empty(); }));
    return std::atoi(dir_.read("port").c_str());
  }
  RunResult webnav(std::vector<std::string> args) {
    args.insert(args.begin(), KX_WEBNAV);
    return kxtest::run_program(args, dir_.path());
  }
  // The arguments the stand-in "mosaic" was started with, one a line; ""
  // when it was not started (the start is in the background).
  std::string mosaic_argv(int seconds = 15) {
    eventually([&] { return !dir_.read("mosaic.argv").empty(); }, seconds);
    return dir_.read("mosaic.argv");
  }
  // What the stand-in received, once it has read `lines` lines.
  std::string cci_log(size_t lines) {
    eventually([&] {
      std::string log = dir_.read("cci.log");
      return static_cast<size_t>(std::count(log.begin(), log.end(), '\n')) >= lines;
    });
    return dir_.read("cci.log");
  }
  // The log once it ends with `last`.
  std::string cci_log_ending(const std::string &last) {
    eventually([&] {
      std::string log = dir_.read("cci.log");
      return log.size() >= last.size() &&
             log.compare(log.size() - last.size(), last.size(), last) == 0;
    });
    return dir_.read("cci.log");
  }

  kxtest::TempDir dir_;
  std::unique_ptr<kxtest::Background> standin_;
};

TEST_F(Webnav, AUrlIsShownInTheRunningBrowser) {
  const std::string port = std::to_string(cci());
  RunResult r = webnav({"-port", port, "-command", "URLSHOW http://h/a.html"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(cci_log(1), "GET URL <http://h/a.html> output current\n");
  EXPECT_EQ(mosaic_argv(0), "");
}

TEST_F(Webnav, CommandsRunInTurnWithTheSettingsReadBefore) {
  const std::string port = std::to_string(cci());
  RunResult r = webnav({"-port", port, "-command", "URLSHOW a", "-command", "QUIT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(cci_log(2), "GET URL <a> output current\nQUIT\n");

  // "-port" after "-command": the command still uses 13972, where no
  // browser answers, so the browser is started on that port.
  r = webnav({"-command", "URLSHOW b", "-port", port});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(mosaic_argv(), "-cciPort\n13972\nb\n");
  EXPECT_EQ(cci_log(2), "GET URL <a> output current\nQUIT\n");
}

TEST_F(Webnav, NoBrowserAnsweringStartsOne) {
  struct Case {
    const char *what;
    std::vector<std::string> standin;  // none: nothing listens
  } cases[] = {{"no server", {}}, {"greeting 500", {"--greet", "500 busy"}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(dir_.path("mosaic.argv").c_str());
    int port = c.standin.empty() ? closed_loopback_port() : cci(c.standin);
    RunResult r = webnav(
        {"-exec", "mosaic", "-port", std::to_string(port), "-command", "URLSHOW http://h/x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(mosaic_argv(), "-cciPort\n" + std::to_string(port) + "\nhttp://h/x\n");
    EXPECT_EQ(dir_.read("cci.log"), "");
  }
}

TEST_F(Webnav, AUrlReplyOtherThan210EndsTheCommand) {
  const std::string port = std::to_string(cci({"--reply", "500 no such page"}));
  RunResult r = webnav({"-port", port, "-command", "URLSHOW http://h/x"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(cci_log(1), "GET URL <http://h/x> output current\n");
  EXPECT_EQ(mosaic_argv(1), "");
}

// A busy browser sends its greeting in pieces: the rest of the line is
// waited for within the greeting's 3 seconds, on the first connection (is it
// alive?) as on the second (the URL).
TEST_F(Webnav, AGreetingInPiecesIsWaitedFor) {
  const struct {
    const char *what;
    std::vector<std::string> standin;
  } cases[] = {
      {"every connection", {"--greet-pauses", "1:700"}},
      {"the second connection", {"--slow-from", "2", "--greet-pauses", "1:700,4:200"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(dir_.path("cci.log").c_str());
    std::remove(dir_.path("port").c_str());
    const std::string port = std::to_string(cci(c.standin));
    RunResult r = webnav({"-port", port, "-command", "URLSHOW http://h/x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(cci_log(1), "GET URL <http://h/x> output current\n");
    EXPECT_EQ(mosaic_argv(1), "");
  }
}

// A line in pieces or without its newline, with the waits shortened: the
// rest is waited for until the deadline; what came counts once the peer
// closes or the deadline has passed.
TEST_F(Webnav, ALineIsWaitedForUntilItsDeadline) {
  const struct {
    const char *what;
    std::vector<std::string> standin;
    int seconds, alife, url;
  } cases[] = {
      {"reply in pieces", {"--reply-pauses", "2:700"}, 2, 1, 1},
      {"no newline", {"--no-newline", "1"}, 1, 1, 1},
      {"greeting cut off by a close",
       {"--greet", "200 rea", "--no-newline", "1", "--close-after-greet", "1"},
       30,
       1,
       -10},
      {"greeting rest after the deadline", {"--greet-pauses", "1:1500"}, 1, -120, -120},
      {"reply rest after the deadline", {"--reply-pauses", "2:1500"}, 1, 1, -10},
      // More milliseconds than poll takes at once: still a wait, not a
      // wrapped one that ends early.
      {"a wait of some 50 days", {"--greet-pauses", "0:1000"}, 4294968, 1, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(dir_.path("port").c_str());
    int port = cci(c.standin);
    EXPECT_EQ(mosaic_is_alife("localhost", port, c.seconds), c.alife);
    EXPECT_EQ(mosaic_url_show("localhost", port, "u", c.seconds), c.url);
  }
}

TEST_F(Webnav, CommandAndOptionErrors) {
  const std::string port = std::to_string(cci());
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-command", "URLSHOW a b"}, "error in command URLSHOW a b\n"},
      {{"-command", "URLSHOW"}, "error in command URLSHOW\n"},
      {{"-command", "OPEN a"}, "Unknown command: OPEN a\n"},
      {{"-command", "urlshow a"}, "Unknown command: urlshow a\n"},
      {{"-command", ""}, ""},
      {{"-port"}, ""},  // a value option last is ignored
      // An unknown option is reported and the next argument read as one.
      {{"-x", "-port", port, "-command", "QUIT"}, "webnav: Unknown option --x ignored.\n"},
      {{"-", "-zeta"},
       "webnav: Unknown option -- ignored.\nwebnav: Unknown option --zeta ignored.\n"},
      // The first argument without "-" ends the options.
      {{"stop", "-x"}, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args.front());
    RunResult r = webnav(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(cci_log(1), "QUIT\n");

  RunResult usage = webnav({});
  EXPECT_EQ(usage.status, 1);
  EXPECT_EQ(usage.out.rfind(std::string("usage: ") + KX_WEBNAV + " <options>\n", 0), 0u);
  RunResult more = webnav({"--", "-version"});
  EXPECT_EQ(more.status, 0);
  EXPECT_EQ(more.out.rfind(usage.out, 0), 0u) << more.out;
  EXPECT_NE(more.out.find(std::string(KX_WEBNAV) + ", version 1.0\n"), std::string::npos);
}

TEST_F(Webnav, UrlAndProgramReachTheShellAsOneWordEach) {
  const int port = closed_loopback_port();
  for (const char *url : {"http://h/a;touch X", "$(touch X)", "`touch X`&&touch X"}) {
    SCOPED_TRACE(url);
    std::remove(dir_.path("mosaic.argv").c_str());
    RunResult r =
        webnav({"-port", std::to_string(port), "-command", std::string("URLSHOW {") + url + "}"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(mosaic_argv(), "-cciPort\n" + std::to_string(port) + "\n" + url + "\n");
  }
  RunResult r =
      webnav({"-exec", "mosaic;touch X", "-port", std::to_string(port), "-command", "URLSHOW u"});
  EXPECT_EQ(r.status, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the background shell
  EXPECT_NE(access(dir_.path("X").c_str(), F_OK), 0);
}

// The exchange itself, with waits shortened to two seconds.
TEST_F(Webnav, TheCciOperations) {
  const int none = closed_loopback_port();
  EXPECT_EQ(mosaic_is_alife("localhost", none, 2), -100);
  EXPECT_EQ(mosaic_url_show("localhost", none, "u", 2), -100);
  EXPECT_EQ(mosaic_quit("localhost", none), -100);
  EXPECT_EQ(mosaic_window_raise(none, 2), -1);

  const struct {
    const char *what;
    std::vector<std::string> standin;
    int alife, url, raise;
  } cases[] = {
      {"answers", {}, 1, 1, 1},
      {"greeting 500", {"--greet", "500 busy"}, -120, -120, -3},
      {"no greeting", {"--greet", ""}, -120, -120, -2},
      {"late greeting", {"--greet-delay", "4"}, -120, -120, -2},
      {"no reply", {"--reply", ""}, 1, -10, 1},
      {"late reply", {"--reply-delay", "4"}, 1, -10, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    int port = cci(c.standin);
    EXPECT_EQ(mosaic_is_alife("localhost", port, 2), c.alife);
    EXPECT_EQ(mosaic_url_show("localhost", port, "u", 2), c.url);
    EXPECT_EQ(mosaic_window_raise(port, 2), c.raise);
    standin_.reset();
    std::remove(dir_.path("port").c_str());
  }
  std::remove(dir_.path("cci.log").c_str());
  int port = cci();
  EXPECT_EQ(mosaic_quit("localhost", port), 1);
  EXPECT_EQ(mosaic_window_raise(port, 2), 1);
  // Each connection is served by a process of its own: the two lines may
  // reach the log in either order on a busy machine.
  const std::string log = cci_log(2);
  EXPECT_TRUE(log == "QUIT\nRAISE\n" || log == "RAISE\nQUIT\n") << log;
}

// --- At the edges: replies that come in pieces or without a newline, a URL
// that would break the request line, over-long arguments and shell
// metacharacters in every word that can reach a command line.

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
    server_ = kxtest::loopback_socket(&port_, 1);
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

// A line without newline is waited for until its deadline: that case is
// among the deadline cases, with a short wait.
TEST(WebnavReplies, LinesInPiecesAreRead) {
  const struct {
    const char *what;
    std::vector<Piece> greeting, reply;
  } cases[] = {
      {"split inside the code", {{0, "2"}, {150, "00 ready\n"}}, {{0, "21"}, {150, "0 ok\n"}}},
      {"split inside the text", {{0, "200 rea"}, {150, "dy\n"}}, {{0, "210 o"}, {150, "k\n"}}},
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

TEST_F(Webnav, ALineBreakInTheUrlNeverBecomesACommandLine) {
  const std::string port = std::to_string(cci());
  RunResult r = webnav({"-port", port, "-command", "URLSHOW {http://h/a> output current\nQUIT}",
                        "-command", "QUIT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(cci_log_ending("QUIT\n"), "QUIT\n");
}

TEST_F(Webnav, OverLongArguments) {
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
  r = webnav({"-host", std::string(300, 'h') + ";touch X", "-port", port, "-command", "URLSHOW u",
              "-command", "QUIT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(mosaic_argv(), "-cciPort\n" + port + "\nu\n");
  EXPECT_NE(access(dir_.path("X").c_str(), F_OK), 0);
}

TEST_F(Webnav, AProgramNameWithMetacharactersIsOneWord) {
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

// --- Hostile CCI servers: a server that never greets, lines without a
// blank, 16 KB lines and bytes that are no text. webnav ends with 0 each
// time; a browser that does not greet with 200 is taken for none and one is
// started, one that greets shows the URL whatever its reply.
struct HostileServer {
  const char *name;
  std::vector<std::string> standin;
  bool shown;    // the URL request reached the server
  bool started;  // the browser program was started
};

void PrintTo(const HostileServer &c, std::ostream *os) {
  *os << c.name;
}

const std::string k16K(16 * 1024, 'x');

const HostileServer kHostileServers[] = {
    {"NeverGreets", {"--greet", ""}, false, true},
    {"ClosesAtOnce", {"--greet", "", "--close-after-greet", "1"}, false, true},
    {"GreetingWithoutABlank", {"--greet", "200"}, false, true},
    {"GreetingCodeGlued", {"--greet", "200ready"}, false, true},
    {"GreetingOfGarbage", {"--greet", "\x01\xff\x7f 200"}, false, true},
    {"GreetingNegativeCode", {"--greet", "-200 ready"}, false, true},
    {"GreetingHugeCode", {"--greet", "99999999999999999999 ready"}, false, true},
    {"Greeting16K", {"--greet", "200 " + k16K}, true, false},
    {"GreetingOf16KWithoutABlank", {"--greet", "200" + k16K}, false, true},
    {"ReplyWithoutABlank", {"--reply", "210"}, true, false},
    {"Reply16K", {"--reply", "210 " + k16K}, true, false},
    {"ReplyOfGarbage", {"--reply", "\xff\xfe\x01"}, true, false},
    {"NeverReplies", {"--reply", ""}, true, false},
};

class WebnavHostile : public Webnav, public ::testing::WithParamInterface<HostileServer> {};

TEST_P(WebnavHostile, EndsWithZeroAndTheRightBrowser) {
  const HostileServer &c = GetParam();
  const std::string port = std::to_string(cci(c.standin));
  RunResult r = webnav({"-port", port, "-command", "URLSHOW http://h/x"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(c.shown ? cci_log(1) : dir_.read("cci.log"),
            c.shown ? "GET URL <http://h/x> output current\n" : "");
  EXPECT_EQ(mosaic_argv(c.started ? 15 : 1),
            c.started ? "-cciPort\n" + port + "\nhttp://h/x\n" : "");
}

INSTANTIATE_TEST_SUITE_P(Servers, WebnavHostile, ::testing::ValuesIn(kHostileServers),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
