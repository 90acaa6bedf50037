// netnav under the run's Xvfb against the Netscape stand-in: the command
// exchange through the window properties, the search for the browser's
// window, the start of the browser and the exit statuses.
#include "tests/x11/xserver.h"

#include <unistd.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "programs/netnav/netscape.h"
#include "tests/programs/program_run.h"
#include "tests/support/capture.h"

namespace {

using kxtest::eventually;
using kxtest::RunResult;

std::string host_name() {
  char host[101] = {0};
  gethostname(host, 100);
  return host;
}

class Netnav : public kxtest::XTest {
 protected:
  void SetUp() override {
    XTest::SetUp();
    if (IsSkipped()) return;
    setenv("KX_BROWSER_DIR", dir_.path().c_str(), 1);
    const char *path = std::getenv("PATH");
    if (path_.empty()) path_ = path ? path : "";
    setenv("PATH", (std::string(KX_BROWSER_BIN) + ":" + path_).c_str(), 1);
  }
  void TearDown() override {
    browser_.reset();
    kxtest::stop_pid(started_pid_);
    setenv("PATH", path_.c_str(), 1);
    XTest::TearDown();
  }
  // Starts the stand-in's window with extra options; its named window.
  Window browser(const std::vector<std::string> &options = {}) {
    std::remove(dir_.path("ready").c_str());
    std::vector<std::string> args = {KX_NSSTAND, "--log", dir_.path("log"), "--ready",
                                     dir_.path("ready")};
    args.insert(args.end(), options.begin(), options.end());
    browser_ = std::make_unique<kxtest::Background>(args);
    EXPECT_TRUE(eventually([&] { return !dir_.read("ready").empty(); }));
    return std::stoul("0" + dir_.read("ready"));
  }
  RunResult netnav(std::vector<std::string> args) {
    args.insert(args.begin(), KX_NETNAV);
    return kxtest::run_program(args, dir_.path());
  }
  bool has_property(Window w, const char *name) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    XGetWindowProperty(d_, w, XInternAtom(d_, name, False), 0, 1024, False, AnyPropertyType,
                       &type, &format, &items, &after, &data);
    if (data) XFree(data);
    return type != None;
  }

  kxtest::TempDir dir_;
  std::unique_ptr<kxtest::Background> browser_;
  pid_t started_pid_ = -1;
  std::string path_;
};

TEST_F(Netnav, TheUrlArrivesUnderTheLockAndBothPropertiesAreGoneAfter) {
  for (bool framed : {false, true}) {
    SCOPED_TRACE(framed ? "framed" : "top-level");
    std::remove(dir_.path("log").c_str());
    Window w = browser(framed ? std::vector<std::string>{"--framed"} : std::vector<std::string>{});
    RunResult r = netnav({"-e", "netscape", "-command", "URLSHOW", "http://h/a.html"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    std::string log = dir_.read("log");
    EXPECT_TRUE(std::regex_match(log, std::regex("openURL\\(http://h/a\\.html\\)\tpid[0-9]+@" +
                                                 host_name() + "\n")))
        << log;
    EXPECT_FALSE(has_property(w, "_MOZILLA_RESPONSE"));
    EXPECT_FALSE(has_property(w, "_MOZILLA_LOCK"));
  }
}

TEST_F(Netnav, AnotherClientsLockIsPassedAndRemoved) {
  Window w = browser();
  const char other[] = "pid1@elsewhere";
  XChangeProperty(d_, w, XInternAtom(d_, "_MOZILLA_LOCK", False), XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(other), sizeof other - 1);
  XSync(d_, False);
  RunResult r = netnav({"-c", "URLSHOW", "u"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir_.read("log"), "openURL(u)\tpid1@elsewhere\n");
  EXPECT_FALSE(has_property(w, "_MOZILLA_LOCK"));
}

TEST_F(Netnav, TheBrowserVersionDecides) {
  const struct {
    const char *version;
    int status;
  } cases[] = {{"1.12", 0}, {"4.76", 0}, {"2", 0}, {"1.11", 3}, {"1", 3}, {"0.99", 3}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.version);
    std::remove(dir_.path("log").c_str());
    browser({"--version", c.version});
    RunResult r = netnav({"-e", "netscape", "-command", "URLSHOW", "u"});
    EXPECT_EQ(r.status, c.status);
    if (c.status == 3) {
      EXPECT_EQ(r.err, "Netscape Version doesn't match required 1.12\n\n");
      EXPECT_EQ(dir_.read("log"), "");
    } else {
      EXPECT_EQ(dir_.read("log").rfind("openURL(u)\t", 0), 0u);
    }
  }
}

TEST_F(Netnav, ResponsesLogAndCommandErrors) {
  browser({"--response", "500 no such command"});
  RunResult r = netnav({"-command", "URLSHOW", "u"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "unknown netscape command: no such command\n");

  const struct {
    std::vector<std::string> args;
    std::string err, out;  // out: a text standard output begins with
  } cases[] = {
      {{"-command", "URLSHOW", "a", "b"}, "error in command URLSHOW a b\n", ""},
      {{"-command", "SHOW", "a"}, "Unknown command: SHOW a\n", ""},
      {{"-v", "-command", "OPEN"}, "Unknown command: OPEN\n",
       "Debug: parse command: OPEN\nError: Unknown command: OPEN\n"},
      {{"-l", "stdout", "-command", "OPEN"}, "Unknown command: OPEN\n",
       "Debug: parse command: OPEN\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args.back());
    r = netnav(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
  }

  r = netnav({"-l", dir_.path("debug.log"), "-v", "-command", "URLSHOW", "u"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  std::string log = dir_.read("debug.log");
  EXPECT_NE(log.find("Debug: netscape_command: openURL(u)\n"), std::string::npos) << log;
}

TEST_F(Netnav, NoBrowserRunningStartsOneWithTheUrl) {
  // "-exec" wins over "-e"; "-c" is the command.
  RunResult r = netnav({"-e", "/no/such/browser", "-exec", "netscape", "-c", "URLSHOW",
                        "http://h/s;id>X&&$(id>X)"});
  EXPECT_EQ(r.status, 0);
  ASSERT_TRUE(eventually([&] { return !dir_.read("netscape.ready").empty(); }));
  const std::string ready = dir_.read("netscape.ready");
  started_pid_ = std::stoi(ready.substr(ready.find(' ')));
  EXPECT_EQ(dir_.read("netscape.argv"), "http://h/s;id>X&&$(id>X)\n");
  EXPECT_NE(access(dir_.path("X").c_str(), F_OK), 0);
}

TEST_F(Netnav, ExitStatuses) {
  RunResult r = netnav({"-exec", "/no/such/browser", "-e", "netscape", "-command", "URLSHOW", "u"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.err, "Could not find netscape executable\n\n");

  // The help viewer's call without a command in its alias: usage, 1.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"-e", "netscape"}, {"-h", "-command", "URLSHOW", "u"}, {}}) {
    r = netnav(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(std::string("usage: ") + KX_NETNAV + " <options>\n"), std::string::npos);
  }

  setenv("DISPLAY", ":4999", 1);  // no server there
  r = netnav({"-e", "netscape", "-command", "URLSHOW", "u"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Problems to access X-Display\n\n");
  r = netnav({"-e", "netscape"});  // the display is opened first
  EXPECT_EQ(r.status, 2);
  setenv("DISPLAY", name_.c_str(), 1);

  // The shell reports a failure: 5, before any look for the window.
  kxtest::ChildResult child = kxtest::run_in_child([&] {
    netscape_shell_set([](const char *) { return 256; });
    netscape_start(d_, "netscape", "u", 0, 0, 0);
  });
  EXPECT_EQ(child.status, 5);
}

}  // namespace
