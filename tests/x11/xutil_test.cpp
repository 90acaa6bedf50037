// Display opening, the X error guard and single-window operations, under the
// run's Xvfb.
#include "net/xutil.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "net/xstack.h"
#include "tests/x11/window_tree.h"
#include "tests/x11/xserver.h"
#include "tests/support/files.h"

namespace {

using kxtest::XTest;

int caller_errors = 0;
int caller_handler(Display *, XErrorEvent *) {
  ++caller_errors;
  return 0;
}

int open_fds() {
  int n = 0;
  DIR *dir = opendir("/proc/self/fd");
  while (dir && readdir(dir)) ++n;
  if (dir) closedir(dir);
  return n;
}

// Sets or clears an environment variable for one test.
class EnvVar {
 public:
  EnvVar(const char *name, const char *value) : name_(name) {
    const char *old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvVar() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char *name_;
  bool had_ = false;
  std::string old_;
};

class XUtil : public XTest {};

TEST_F(XUtil, OpenDisplayFromNameOrEnvironment) {
  Display *d = xut_display_from_env(name_.c_str());
  ASSERT_NE(d, nullptr);
  xut_display_close(&d);
  EXPECT_EQ(d, nullptr);
  xut_display_close(&d);  // null: nothing
  xut_display_close(nullptr);

  d = xut_display_from_env("");  // $DISPLAY is the run's server
  EXPECT_NE(d, nullptr);
  xut_display_close(&d);

  FILE *debug = std::tmpfile();
  EXPECT_EQ(xut_display_from_env_dbx(":4999", debug), nullptr);
  {
    EnvVar none("DISPLAY", nullptr);
    d = xut_display_from_env_dbx(nullptr, debug);  // ":0", whatever is there
    xut_display_close(&d);
  }
  {
    EnvVar empty("DISPLAY", "");
    d = xut_display_from_env_dbx("", debug);
    xut_display_close(&d);
  }
  EXPECT_EQ(kxtest::read_stream(debug),
            "info - trying to open display :4999\n"
            "info - trying to open display :0\n"
            "info - trying to open display :0\n");
  std::fclose(debug);
}

TEST_F(XUtil, GuardCatchesLateErrorsAndPutsBackTheCallersHandler) {
  XErrorHandler before = XSetErrorHandler(caller_handler);
  caller_errors = 0;
  Window gone = window("gone");
  XDestroyWindow(d_, gone);
  XSync(d_, False);

  // The error of an asynchronous request arrives only with a later reply:
  // the guard must wait for it, or the caller's handler would get it.
  xut_xerror_off(d_);
  XMapWindow(d_, gone);
  EXPECT_EQ(xut_xerror_raised(d_), 1);
  xut_xerror_off(d_);
  EXPECT_EQ(xut_xerror_raised(d_), 0);

  // Nested pairs: the inner one keeps its error to itself.
  xut_xerror_off(d_);
  xut_xerror_off(d_);
  XMapWindow(d_, gone);
  EXPECT_EQ(xut_xerror_raised(d_), 1);
  EXPECT_EQ(xut_xerror_raised(d_), 0);
  EXPECT_EQ(caller_errors, 0);

  // The handler in force before the guard is in force after it.
  XMapWindow(d_, gone);
  XSync(d_, False);
  EXPECT_EQ(caller_errors, 1);
  EXPECT_EQ(XSetErrorHandler(before), caller_handler);
}

TEST_F(XUtil, VanishedWindowFailsEveryOperationAndTheProcessSurvives) {
  XErrorHandler before = XSetErrorHandler(caller_handler);
  caller_errors = 0;
  Window gone = window("gone", "Gone");
  Window frame = framed("client gone", "Gone");
  XDestroyWindow(d_, gone);
  XSync(d_, False);

  EXPECT_EQ(xut_window_raise(d_, gone), 0);
  EXPECT_EQ(xut_window_lower(d_, gone), 0);
  EXPECT_EQ(xut_window_titlebarvalue_set(d_, gone, "x"), 0);
  EXPECT_EQ(xut_window_titlebarvalue_get(d_, gone), nullptr);
  EXPECT_EQ(xut_window_classname_get(d_, gone), nullptr);
  EXPECT_EQ(xut_wmwindow_appwindow_get(d_, gone), 0u);
  EXPECT_EQ(xut_appwindow_iconify(d_, gone), 0);
  // Only the top-level window is left of the frame: no application window.
  Window r, p, *kids = nullptr;
  unsigned n = 0;
  XQueryTree(d_, frame, &r, &p, &kids, &n);
  ASSERT_EQ(n, 1u);
  XDestroyWindow(d_, kids[0]);
  XFree(kids);
  XSync(d_, False);
  EXPECT_EQ(xut_window_raise_by_classname(d_, "Gone"), 0);
  EXPECT_EQ(xut_window_titlebarvalue_get(d_, frame), nullptr);

  EXPECT_EQ(caller_errors, 0);
  EXPECT_EQ(XSetErrorHandler(before), caller_handler);
}

TEST_F(XUtil, TitleAndClass) {
  Window client = 0;
  Window frame = framed("inside", "Cls", &client);
  EXPECT_STREQ(xut_window_titlebarvalue_get(d_, frame), "inside");
  EXPECT_STREQ(xut_window_classname_get(d_, client), "Cls");
  EXPECT_EQ(xut_window_classname_get(d_, frame), nullptr);
  EXPECT_EQ(xut_window_titlebarvalue_get(nullptr, frame), nullptr);

  EXPECT_EQ(xut_window_titlebarvalue_set(d_, frame, "outside"), 1);
  EXPECT_STREQ(xut_window_titlebarvalue_get(d_, frame), "outside");
  for (const char *blank : {static_cast<const char *>(nullptr), ""}) {
    EXPECT_EQ(xut_window_titlebarvalue_set(d_, client, blank), 1);
    char *name = nullptr;
    XFetchName(d_, client, &name);
    EXPECT_STREQ(name, " ");
    XFree(name);
  }
}

TEST_F(XUtil, CallsWithoutDisplayCloseWhatTheyOpened) {
  Window w = window("before");
  int fds = open_fds();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(xut_window_titlebarvalue_set(nullptr, w, "after"), 1);
    EXPECT_EQ(xut_appwindow_iconify(nullptr, w), 1);
  }
  EXPECT_EQ(open_fds(), fds);
  EXPECT_STREQ(xut_window_titlebarvalue_get(d_, w), "after");
}

TEST_F(XUtil, IconifyAsksTheWindowManager) {
  Window w = window("to icon");
  XSelectInput(d_, root_, SubstructureRedirectMask);  // stand in for the window manager
  XSync(d_, False);
  EXPECT_EQ(xut_appwindow_iconify(d_, w), 1);
  XSync(d_, False);
  XEvent ev;
  ASSERT_TRUE(XCheckTypedEvent(d_, ClientMessage, &ev));
  EXPECT_EQ(ev.xclient.window, w);
  EXPECT_EQ(ev.xclient.message_type, XInternAtom(d_, "WM_CHANGE_STATE", False));
  EXPECT_EQ(ev.xclient.data.l[0], IconicState);
  EXPECT_EQ(xut_appwindow_deiconify(d_, w), 1);
}

// The search for a named window keeps a stack of its own; it must find what
// the recursion finds, from every window of a tree with names of every kind.
TEST_F(XUtil, NamedWindowSearchAgreesWithTheRecursiveOne) {
  Window top = window(nullptr);
  std::vector<Window> all = kxtest::mixed_tree(d_, top, 7);
  ASSERT_GT(all.size(), 100u);
  int named = 0;
  for (Window w : all) {
    SCOPED_TRACE(w);
    Window expected = kxtest::first_named_recursive(d_, w, nullptr);
    named += expected != 0;
    EXPECT_EQ(xut_wmwindow_appwindow_get(d_, w), expected);
    const char *title = xut_window_titlebarvalue_get(d_, w);
    if (expected) {
      EXPECT_STREQ(title, kxtest::any_wm_name(d_, expected).c_str());
    } else {
      EXPECT_EQ(title, nullptr);
    }
  }
  EXPECT_GT(named, 0);
  EXPECT_LT(named, static_cast<int>(all.size()));
}

}  // namespace
