// netnav at its edges: browser versions of odd forms, a browser window that
// goes away before or while a command is under way, responses that are long
// or not text, over-long URLs and a browser program named with shell syntax.
#include "tests/x11/xserver.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "programs/netnav/netscape.h"
#include "tests/programs/program_run.h"

namespace {

using kxtest::eventually;

// Outcome of run_bounded: status keeps -1 whenever the child did not exit normally (killed here or
// ended by a signal), since only WIFEXITED sets it, and err holds all the child wrote to standard
// error.
struct Ended {
  int status = -1;  // exit status; -1 when it had to be stopped
  std::string err;
};

// Runs fn in a child, or the program when fn is empty, with `during` run
// meanwhile; the child is stopped when it has not ended `seconds` later.
Ended run_bounded(const std::vector<std::string> &args, const std::function<int()> &fn,
                  const std::function<void()> &during, int seconds, const kxtest::TempDir &io) {
  // Flushing before fork keeps stdio data buffered in the parent from being written a second time
  // by the child's copy of the buffers.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // The child's output goes into files of io so the parent can read standard error once the
    // child is gone; 126 marks a redirection that failed.
    if (!freopen(io.path("run.out").c_str(), "w", stdout) ||
        !freopen(io.path("run.err").c_str(), "w", stderr)) {
      _exit(126);
    }
    if (fn) {
      // _exit skips stdio flushing, so the explicit flush is what puts fn's messages into run.err.
      int status = fn();
      std::fflush(nullptr);
      _exit(status);
    }
    // args[0] must be a path, as execv does not search PATH; 127 marks an exec that failed.
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // during runs in the parent before any waiting starts, so the time bound counts only from its
  // return.
  if (during) during();
  Ended e;
  int st = 0;
  // With WNOHANG waitpid returns pid only once the child has ended, so each poll returns at once
  // instead of blocking.
  bool done = eventually([&] { return waitpid(pid, &st, WNOHANG) == pid; }, seconds);
  if (!done) {
    // The blocking waitpid after SIGKILL reaps the child, leaving no zombie; status stays -1.
    kill(pid, SIGKILL);
    waitpid(pid, &st, 0);
  } else if (WIFEXITED(st)) {
    e.status = WEXITSTATUS(st);
  }
  // Read also after a kill, so whatever was written before it is kept.
  e.err = io.read("run.err");
  return e;
}

class NetnavEdges : public kxtest::XTest {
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
    // browser_ is stopped first; stop_pid is given started_pid_, which stays -1 unless a test
    // recorded a browser netnav started.
    browser_.reset();
    kxtest::stop_pid(started_pid_);
    if (d_) setenv("PATH", path_.c_str(), 1);
    XTest::TearDown();
  }
  Atom atom(const char *name) { return XInternAtom(d_, name, False); }
  // A named top-level window announcing the version as a STRING.
  Window browser_window(const std::string &version) {
    Window w = window("Browser");
    // The length is the version's byte count, so "" gives a property that exists with zero items.
    XChangeProperty(d_, w, atom("_MOZILLA_VERSION"), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(version.data()),
                    static_cast<int>(version.size()));
    XSync(d_, False);
    return w;
  }
  bool has_property(Window w, const char *name) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    XGetWindowProperty(d_, w, atom(name), 0, 1024, False, AnyPropertyType, &type, &format,
                       &items, &after, &data);
    if (data) XFree(data);
    // Only presence counts: type comes back None when w has no such property.
    return type != None;
  }
  // Plays the browser once: waits for a command on w, then answers with a
  // property of the given type.
  void answer(Window w, Atom type, int format, const std::string &bytes) {
    // Selecting and syncing before polling makes sure a command written after this point arrives
    // as an event.
    XSelectInput(d_, w, PropertyChangeMask);
    XSync(d_, False);
    // 500 rounds of 20 ms give about 10 s, inside the 20 s bound of run_bounded.
    for (int i = 0; i < 500; ++i) {
      while (XPending(d_)) {
        XEvent e;
        XNextEvent(d_, &e);
        if (e.type == PropertyNotify && e.xproperty.atom == atom("_MOZILLA_COMMAND") &&
            e.xproperty.state == PropertyNewValue) {
          XDeleteProperty(d_, w, atom("_MOZILLA_COMMAND"));
          // Byte count over bytes per unit: 4 bytes at format 32 make 1 unit, 70004 bytes at
          // format 8 make 70004.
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
  Ended netnav(std::vector<std::string> args, const std::function<void()> &during = {}) {
    args.insert(args.begin(), KX_NETNAV);
    return run_bounded(args, {}, during, 20, dir_);
  }
  // args stays empty because fn is always given, so nothing is executed.
  Ended in_child(const std::function<int()> &fn) { return run_bounded({}, fn, {}, 20, dir_); }

  kxtest::TempDir dir_;
  std::unique_ptr<kxtest::Background> browser_;
  pid_t started_pid_ = -1;
  std::string path_;
};

TEST_F(NetnavEdges, VersionsOfOddForms) {
  const struct {
    const char *version;
    int status;  // 0 found, 1 passed over, 3 too old
  } cases[] = {
      {"", 1},           {"1", 3},        {"1.", 3},
      {"x.y", 3},        {"10.0", 0},     {"1.12.7", 0},
      {"4294967297.0", 0}, {"99999999999999999999.0", 0}, {"1.4294967297", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.version);
    Window w = browser_window(c.version);
    // The child opens its own connection rather than using d_, and the lambda returns only 0, 1 or
    // 2, so status 3 can only come from netscape_find ending the child itself.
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
    // Destroying each case's window keeps the next search from finding it.
    XDestroyWindow(d_, w);
    XSync(d_, False);
  }
}

TEST_F(NetnavEdges, AWindowGoneBeforeTheCommandIsNotWaitedFor) {
  Window w = browser_window("4.76");
  // Destroyed and synced before the child starts, so netscape_command is given a window that no
  // longer exists.
  XDestroyWindow(d_, w);
  XSync(d_, False);
  Ended e = in_child([&] {
    Display *d = XOpenDisplay(nullptr);
    netscape_atoms_create(d);
    return netscape_command(d, w, "openURL(u)");
  });
  EXPECT_EQ(e.status, 0);
}

TEST_F(NetnavEdges, ABrowserEndingBeforeItAnswersEndsTheWaitWith6) {
  std::vector<std::string> args = {KX_NSSTAND, "--log", dir_.path("log"), "--ready",
                                   dir_.path("ready"), "--response", "never"};
  browser_ = std::make_unique<kxtest::Background>(args);
  ASSERT_TRUE(eventually([&] { return !dir_.read("ready").empty(); }));
  Ended e = netnav({"-command", "URLSHOW", "u"}, [&] {
    EXPECT_TRUE(eventually([&] { return !dir_.read("log").empty(); }));
    browser_.reset();
  });
  EXPECT_EQ(e.status, 6);
  EXPECT_EQ(e.err, "Undefined error status\n\n");
}

TEST_F(NetnavEdges, LongOrNonTextResponsesAreRemoved) {
  // 70004 bytes, beyond 65536: the "long 500" case expects the text after "500 " cut to 65536 - 4
  // = 65532 bytes.
  const std::string long_text = "200 " + std::string(70000, 'a');
  // Four bytes at format 32: one INTEGER, no text.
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
    Ended e = netnav({"-command", "URLSHOW", "u"}, [&] { answer(w, c.type, c.format, c.bytes); });
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.err, c.err);
    // After every case netnav must have taken away both its response and its lock.
    EXPECT_FALSE(has_property(w, "_MOZILLA_RESPONSE"));
    EXPECT_FALSE(has_property(w, "_MOZILLA_LOCK"));
    XDestroyWindow(d_, w);
    XSync(d_, False);
  }
}

TEST_F(NetnavEdges, LongUrlsAndOddProgramNames) {
  // A URL of 9 + 102400 bytes.
  const std::string url = "http://h/" + std::string(100 * 1024, 'u');
  std::vector<std::string> args = {KX_NSSTAND, "--log", dir_.path("log"), "--ready",
                                   dir_.path("ready")};
  browser_ = std::make_unique<kxtest::Background>(args);
  ASSERT_TRUE(eventually([&] { return !dir_.read("ready").empty(); }));
  Ended e = netnav({"-command", "URLSHOW", url});
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(dir_.read("log").rfind("openURL(" + url + ")\tpid", 0), 0u);
  browser_.reset();

  // No browser: one started as the one file its odd name names.
  const std::string odd = dir_.path("net scape;touch X$(touch Y)");
  ASSERT_EQ(std::system(("cp " + std::string(KX_BROWSER_BIN) + "/netscape '" + odd + "'").c_str()),
            0);
  // browser_ was reset above, so no browser window exists and netnav has to start the odd-named
  // program.
  e = netnav({"-e", odd, "-command", "URLSHOW", "http://h/x'y"});
  EXPECT_EQ(e.status, 0);
  ASSERT_TRUE(eventually([&] { return !dir_.read("netscape.ready").empty(); }));
  const std::string ready = dir_.read("netscape.ready");
  started_pid_ = std::stoi(ready.substr(ready.find(' ')));
  EXPECT_EQ(dir_.read("netscape.argv"), "http://h/x'y\n");
  // Neither X nor Y may appear in dir_, which the touch commands inside the name would create if
  // that name reached a shell.
  EXPECT_NE(access(dir_.path("X").c_str(), F_OK), 0);
  EXPECT_NE(access(dir_.path("Y").c_str(), F_OK), 0);
}

}  // namespace
