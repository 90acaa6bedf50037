// webnav against the CCI stand-in: the command line, the CCI exchange and
// the start of the browser program (the stand-in "mosaic" records its
// arguments).
#include <arpa/inet.h>
#include <netinet/in.h>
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

// A port on which nothing listens.
int closed_port() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
  getsockname(s, reinterpret_cast<sockaddr *>(&addr), &len);
  close(s);
  return ntohs(addr.sin_port);
}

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
    int port = c.standin.empty() ? closed_port() : cci(c.standin);
    RunResult r = webnav({"-exec", "mosaic", "-port", std::to_string(port), "-command",
                          "URLSHOW http://h/x"});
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
  const int port = closed_port();
  for (const char *url : {"http://h/a;touch X", "$(touch X)", "`touch X`&&touch X"}) {
    SCOPED_TRACE(url);
    std::remove(dir_.path("mosaic.argv").c_str());
    RunResult r = webnav({"-port", std::to_string(port), "-command",
                          std::string("URLSHOW {") + url + "}"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(mosaic_argv(), "-cciPort\n" + std::to_string(port) + "\n" + url + "\n");
  }
  RunResult r = webnav({"-exec", "mosaic;touch X", "-port", std::to_string(port), "-command",
                        "URLSHOW u"});
  EXPECT_EQ(r.status, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the background shell
  EXPECT_NE(access(dir_.path("X").c_str(), F_OK), 0);
}

// The exchange itself, with waits shortened to two seconds.
TEST_F(Webnav, TheCciOperations) {
  const int none = closed_port();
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

}  // namespace
