// netnav under the run's Xvfb against the Netscape stand-in: the command
// exchange through the window properties, the search for the browser's
// window, the start of the browser and the exit statuses; at the edges
// too: browser versions of odd forms, windows that go away, long or
// non-text responses, over-long URLs and odd program names.
#include "tests/x11/xserver.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/message.h"
#include "programs/netnav/netscape.h"
#include "tests/programs/program_run.h"
#include "tests/support/capture.h"
#include "tests/support/files.h"
#include "tests/x11/window_tree.h"

namespace {

using kxtest::eventually;
using kxtest::RunResult;

std::string host_name() {
  char host[101] = {0};
  gethostname(host, 100);
  return host;
}

struct Ended {
  int status = -1;  // exit status; -1 when it had to be stopped
  std::string err;
};

// Runs fn in a child, or the program when fn is empty, with `during` run
// meanwhile; the child is stopped when it has not ended `seconds` later.
Ended run_bounded(const std::vector<std::string> &args, const std::function<int()> &fn,
                  const std::function<void()> &during, int seconds, const kxtest::TempDir &io) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (!freopen(io.path("run.out").c_str(), "w", stdout) ||
        !freopen(io.path("run.err").c_str(), "w", stderr)) {
      _exit(126);
    }
    if (fn) {
      int status = fn();
      std::fflush(nullptr);
      _exit(status);
    }
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (during) during();
  Ended e;
  int st = 0;
  bool done = eventually([&] { return waitpid(pid, &st, WNOHANG) == pid; }, seconds);
  if (!done) {
    kill(pid, SIGKILL);
    waitpid(pid, &st, 0);
  } else if (WIFEXITED(st)) {
    e.status = WEXITSTATUS(st);
  }
  e.err = io.read("run.err");
  return e;
}

class Netnav : public kxtest::XTest {
 protected:
  void SetUp() override {
    XTest::SetUp();
    if (IsSkipped()) return;
    setenv("KX_BROWSER_DIR", dir_.path().c_str(), 1);
    const char *path = std::getenv("PATH");
    path_ = path ? path : "";
    setenv("PATH", (std::string(KX_BROWSER_BIN) + ":" + path_).c_str(), 1);
  }
  void TearDown() override {
    browser_.reset();
    kxtest::stop_pid(started_pid_);
    if (d_) setenv("PATH", path_.c_str(), 1);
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
  // Waits for the browser netnav started (stopped at the end); false when
  // none came.
  bool browser_started() {
    if (!eventually([&] { return !dir_.read("netscape.ready").empty(); })) return false;
    const std::string ready = dir_.read("netscape.ready");
    started_pid_ = std::stoi(ready.substr(ready.find(' ')));
    return true;
  }
  Atom atom(const char *name) { return XInternAtom(d_, name, False); }
  bool has_property(Window w, const char *name) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    XGetWindowProperty(d_, w, atom(name), 0, 1024, False, AnyPropertyType, &type, &format, &items,
                       &after, &data);
    if (data) XFree(data);
    return type != None;
  }
  // A named top-level window announcing the version as a STRING.
  Window browser_window(const std::string &version) {
    Window w = window("Browser");
    XChangeProperty(d_, w, atom("_MOZILLA_VERSION"), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(version.data()),
                    static_cast<int>(version.size()));
    XSync(d_, False);
    return w;
  }
  // Plays the browser once: waits for a command on w, then answers with a
  // property of the given type.
  void answer(Window w, Atom type, int format, const std::string &bytes) {
    XSelectInput(d_, w, PropertyChangeMask);
    XSync(d_, False);
    for (int i = 0; i < 500; ++i) {
      while (XPending(d_)) {
        XEvent e;
        XNextEvent(d_, &e);
        if (e.type == PropertyNotify && e.xproperty.atom == atom("_MOZILLA_COMMAND") &&
            e.xproperty.state == PropertyNewValue) {
          XDeleteProperty(d_, w, atom("_MOZILLA_COMMAND"));
          int units = static_cast<int>(bytes.size()) / (format / 8);
          XChangeProperty(d_, w, atom("_MOZILLA_RESPONSE"), type, format, PropModeReplace,
                          reinterpret_cast<const unsigned char *>(bytes.data()), units);
          XSync(d_, False);
          return;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "no command came";
  }
  // netnav with `during` run meanwhile, stopped when it has not ended in 20 s.
  Ended netnav_bounded(std::vector<std::string> args, const std::function<void()> &during = {}) {
    args.insert(args.begin(), KX_NETNAV);
    return run_bounded(args, {}, during, 20, dir_);
  }
  Ended in_child(const std::function<int()> &fn) { return run_bounded({}, fn, {}, 20, dir_); }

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
    EXPECT_TRUE(std::regex_match(
        log, std::regex("openURL\\(http://h/a\\.html\\)\tpid[0-9]+@" + host_name() + "\n")))
        << log;
    EXPECT_FALSE(has_property(w, "_MOZILLA_RESPONSE"));
    EXPECT_FALSE(has_property(w, "_MOZILLA_LOCK"));
  }
}

TEST_F(Netnav, AnotherClientsLockIsPassedAndRemoved) {
  // The server removes a property on a read only when the read took all of
  // it: a lock longer than one read of 32 KB must not stay behind.
  for (size_t length : {14, 40000}) {
    SCOPED_TRACE(length);
    std::remove(dir_.path("log").c_str());
    Window w = browser();
    const std::string other = "pid1@elsewhere" + std::string(length - 14, 'x');
    XChangeProperty(d_, w, XInternAtom(d_, "_MOZILLA_LOCK", False), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(other.data()),
                    static_cast<int>(other.size()));
    XSync(d_, False);
    RunResult r = netnav({"-c", "URLSHOW", "u"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir_.read("log"), "openURL(u)\t" + other + "\n");
    EXPECT_FALSE(has_property(w, "_MOZILLA_LOCK"));
  }
}

// A browser whose title is outside Latin-1 names its window with another
// text type than STRING; it is running all the same, and no second one is
// started.
TEST_F(Netnav, ABrowserTitledOutsideLatin1IsTheRunningOne) {
  for (const char *type : {"UTF8_STRING", "COMPOUND_TEXT"}) {
    SCOPED_TRACE(type);
    std::remove(dir_.path("log").c_str());
    browser({"--name-type", type, "--name",
             "Netscape: \xd0\xa1\xd0\xbf\xd1\x80\xd0\xb0\xd0\xb2\xd0\xba\xd0\xb0"});
    RunResult r = netnav({"-e", "netscape", "-command", "URLSHOW", "http://h/a.html"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir_.read("log").rfind("openURL(http://h/a.html)\tpid", 0), 0u) << dir_.read("log");
    const std::string ready = dir_.read("netscape.ready");
    if (!ready.empty()) {  // a second browser was started: stop it
      started_pid_ = std::stoi(ready.substr(ready.find(' ')));
      ADD_FAILURE() << "a second browser was started";
    }
  }
}

// The search for the client window keeps a stack of its own; it looks at
// the windows of a tree with names of every kind in the order of the
// recursion and finds what it finds.
TEST_F(Netnav, ClientWindowSearchAgreesWithTheRecursiveOne) {
  Window top = window(nullptr);
  std::vector<Window> all = kxtest::mixed_tree(d_, top, 7);
  FILE *log = std::tmpfile();
  sys_err_logfile_set(log);
  for (Window w : all) {
    SCOPED_TRACE(w);
    std::vector<Window> visited;
    Window expected = kxtest::first_named_recursive(d_, w, &visited);
    std::string trace;
    for (Window v : visited)
      trace += "Debug: XmuClientWindow " + std::to_string(static_cast<int>(v)) + "\n";
    if (expected) trace += "Debug: val=" + kxtest::any_wm_name(d_, expected) + "\n";
    std::rewind(log);
    EXPECT_EQ(ftruncate(fileno(log), 0), 0);
    EXPECT_EQ(XmuClientWindow(d_, w), expected);
    EXPECT_EQ(kxtest::read_stream(log), trace);
  }
  sys_err_logfile_set(nullptr);
  std::fclose(log);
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
      {{"-v", "-command", "OPEN"},
       "Unknown command: OPEN\n",
       "Debug: parse command: OPEN\nError: Unknown command: OPEN\n"},
      {{"-l", "stdout", "-command", "OPEN"},
       "Unknown command: OPEN\n",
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
  RunResult r = netnav(
      {"-e", "/no/such/browser", "-exec", "netscape", "-c", "URLSHOW", "http://h/s;id>X&&$(id>X)"});
  EXPECT_EQ(r.status, 0);
  ASSERT_TRUE(browser_started());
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

// --- At the edges: browser versions of odd forms, a browser window that goes
// away before or while a command is under way, responses that are long or not
// text, over-long URLs and a browser program named with shell syntax.

TEST_F(Netnav, VersionsOfOddForms) {
  const struct {
    const char *version;
    int status;  // 0 found, 1 passed over, 3 too old
  } cases[] = {
      {"", 1},
      {"1", 3},
      {"1.", 3},
      {"x.y", 3},
      {"10.0", 0},
      {"1.12.7", 0},
      {"4294967297.0", 0},
      {"99999999999999999999.0", 0},
      {"1.4294967297", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.version);
    Window w = browser_window(c.version);
    Ended e = in_child([&] {
      Display *d = XOpenDisplay(nullptr);
      netscape_atoms_create(d);
      Window found = netscape_find(d);
      return found == w ? 0 : found == 0 ? 1 : 2;
    });
    EXPECT_EQ(e.status, c.status);
    if (c.status == 3) {
      EXPECT_EQ(e.err, "Netscape Version doesn't match required 1.12\n\n");
    }
    XDestroyWindow(d_, w);
    XSync(d_, False);
  }
}

TEST_F(Netnav, AWindowGoneBeforeTheCommandIsNotWaitedFor) {
  Window w = browser_window("4.76");
  XDestroyWindow(d_, w);
  XSync(d_, False);
  Ended e = in_child([&] {
    Display *d = XOpenDisplay(nullptr);
    netscape_atoms_create(d);
    return netscape_command(d, w, "openURL(u)");
  });
  EXPECT_EQ(e.status, 0);
}

TEST_F(Netnav, ABrowserEndingBeforeItAnswersEndsTheWaitWith6) {
  browser({"--response", "never"});
  ASSERT_FALSE(dir_.read("ready").empty());
  Ended e = netnav_bounded({"-command", "URLSHOW", "u"}, [&] {
    EXPECT_TRUE(eventually([&] { return !dir_.read("log").empty(); }));
    browser_.reset();
  });
  EXPECT_EQ(e.status, 6);
  EXPECT_EQ(e.err, "Undefined error status\n\n");
}

TEST_F(Netnav, LongOrNonTextResponsesAreRemoved) {
  const std::string long_text = "200 " + std::string(70000, 'a');
  const std::string number(4, '\1');
  const struct {
    const char *what;
    Atom type;
    int format;
    std::string bytes;
    std::string err;
  } cases[] = {
      {"long", XA_STRING, 8, long_text, ""},
      {"long 500", XA_STRING, 8, "500 " + std::string(70000, 'b'),
       "unknown netscape command: " + std::string(65536 - 4, 'b') + "\n"},
      {"not text", XA_INTEGER, 32, number, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Window w = browser_window("4.76");
    Ended e =
        netnav_bounded({"-command", "URLSHOW", "u"}, [&] { answer(w, c.type, c.format, c.bytes); });
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.err, c.err);
    EXPECT_FALSE(has_property(w, "_MOZILLA_RESPONSE"));
    EXPECT_FALSE(has_property(w, "_MOZILLA_LOCK"));
    XDestroyWindow(d_, w);
    XSync(d_, False);
  }
}

TEST_F(Netnav, LongUrlsAndOddProgramNames) {
  const std::string url = "http://h/" + std::string(100 * 1024, 'u');
  browser();
  ASSERT_FALSE(dir_.read("ready").empty());
  Ended e = netnav_bounded({"-command", "URLSHOW", url});
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(dir_.read("log").rfind("openURL(" + url + ")\tpid", 0), 0u);
  browser_.reset();

  // No browser: one started as the one file its odd name names.
  const std::string odd = dir_.path("net scape;touch X$(touch Y)");
  ASSERT_EQ(std::system(("cp " + std::string(KX_BROWSER_BIN) + "/netscape '" + odd + "'").c_str()),
            0);
  e = netnav_bounded({"-e", odd, "-command", "URLSHOW", "http://h/x'y"});
  EXPECT_EQ(e.status, 0);
  ASSERT_TRUE(browser_started());
  EXPECT_EQ(dir_.read("netscape.argv"), "http://h/x'y\n");
  EXPECT_NE(access(dir_.path("X").c_str(), F_OK), 0);
  EXPECT_NE(access(dir_.path("Y").c_str(), F_OK), 0);
}

// --- Hostile browsers: a version text of any form, a response of 16 KB or
// of bytes that are no text. Each ends with the program's own status, never
// a crash or a wait without end.
struct HostileBrowser {
  const char *name;
  std::string version, response;
  int status;
  std::string err;
  bool sent;  // the URL reached the browser
};

void PrintTo(const HostileBrowser &c, std::ostream *os) {
  *os << c.name;
}

const std::string k16K(16 * 1024 - 4, 'r');

const HostileBrowser kHostileBrowsers[] = {
    // No ".": the minor number reads as 0.
    {"VersionTwoWithoutDot", "2", "200 ok", 0, "", true},
    {"VersionOneWithoutDot", "1", "200 ok", 3, "Netscape Version doesn't match required 1.12\n\n",
     false},
    {"VersionTwelveWithoutDot", "12", "200 ok", 0, "", true},
    {"VersionNoNumber", "abc", "200 ok", 3, "Netscape Version doesn't match required 1.12\n\n",
     false},
    {"VersionNegative", "-3", "200 ok", 3, "Netscape Version doesn't match required 1.12\n\n",
     false},
    {"VersionBeyondAnInt", "99999999999999999999", "200 ok", 0, "", true},
    {"VersionOfBlanksAndDigits", "  7 ", "200 ok", 0, "", true},
    // Responses of 16 KB, and of bytes that are no text.
    {"Response16K", "4.76", "200 " + k16K, 0, "", true},
    {"Response16KUnknownCommand", "4.76", "500 " + k16K, 0,
     "unknown netscape command: " + k16K + "\n", true},
    {"ResponseOfGarbage", "4.76", "\x01\xff\x7f\xfe junk", 0, "", true},
    {"ResponseCodeAlone", "4.76", "501", 0, "unknown netscape command: \n", true},
};

class NetnavHostile : public Netnav, public ::testing::WithParamInterface<HostileBrowser> {};

TEST_P(NetnavHostile, EndsWithTheProgramsStatus) {
  const HostileBrowser &c = GetParam();
  browser({"--version", c.version, "--response", c.response});
  ASSERT_FALSE(dir_.read("ready").empty());
  Ended e = netnav_bounded({"-e", "netscape", "-command", "URLSHOW", "u"});
  EXPECT_EQ(e.status, c.status);
  EXPECT_EQ(e.err, c.err);
  EXPECT_EQ(dir_.read("log").rfind("openURL(u)\t", 0) == 0, c.sent) << dir_.read("log");
}

INSTANTIATE_TEST_SUITE_P(Browsers, NetnavHostile, ::testing::ValuesIn(kHostileBrowsers),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
