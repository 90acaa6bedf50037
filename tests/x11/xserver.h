// The X server of the test run (see xvfb.sh), and windows made for a test.
#pragma once

// gtest before Xlib: Xlib's macros (None, Bool, Status) break gtest.
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace kxtest {

// The display name of the run's Xvfb, or "" with the reason in *why.
inline std::string xvfb_display(std::string *why) {
  const char *state = std::getenv("KX_XVFB_STATE");
  if (!state) {
    *why = "KX_XVFB_STATE is not set (run the X tests through ctest)";
    return "";
  }
  std::ifstream in(state);
  std::string first, rest;
  if (!(in >> first)) {
    *why = std::string("no X server state in ") + state;
    return "";
  }
  std::getline(in, rest);
  if (first == "skip") {
    *why = "no X server could be started:" + rest;
    return "";
  }
  return first;
}

// A test with its own connection to the run's X server. DISPLAY points at
// that server, never at a desktop the tests could disturb. Windows made with
// the helpers are destroyed at the end.
class XTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    name_ = xvfb_display(&why);
    if (name_.empty()) GTEST_SKIP() << why;
    setenv("DISPLAY", name_.c_str(), 1);
    d_ = XOpenDisplay(name_.c_str());
    ASSERT_NE(d_, nullptr) << "cannot open the run's X server " << name_;
    root_ = DefaultRootWindow(d_);
  }
  void TearDown() override {
    if (!d_) return;
    // Windows a test destroyed itself are gone already.
    XErrorHandler before = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      XDestroyWindow(d_, *it);
    }
    XSync(d_, False);
    XSetErrorHandler(before);
    XCloseDisplay(d_);
  }

  // A window under `parent` (the root by default), mapped unless told not.
  // A null title leaves WM_NAME unset; a null class sets no class hint.
  Window window(const char *title, const char *res_class = nullptr, const char *res_name = "res",
                Window parent = 0, bool map = true) {
    Window w = XCreateSimpleWindow(d_, parent ? parent : root_, 0, 0, 40, 30, 0, 0, 0);
    if (!parent) made_.push_back(w);
    if (title) XStoreName(d_, w, title);
    if (res_class) {
      XClassHint hint{const_cast<char *>(res_name), const_cast<char *>(res_class)};
      XSetClassHint(d_, w, &hint);
    }
    if (map) XMapWindow(d_, w);
    XSync(d_, False);
    return w;
  }
  // What a window manager makes: an unnamed top-level frame around a named
  // client window that carries the class hint. *client receives the client.
  Window framed(const char *title, const char *res_class, Window *client = nullptr) {
    Window frame = window(nullptr);
    Window c = window(title, res_class, "res", frame);
    if (client) *client = c;
    return frame;
  }

  // The root's children, bottom of the stack first.
  std::vector<Window> stack() {
    Window r, p, *kids = nullptr;
    unsigned n = 0;
    XQueryTree(d_, root_, &r, &p, &kids, &n);
    std::vector<Window> out(kids, kids + n);
    if (kids) XFree(kids);
    return out;
  }
  // Position of a window in stack(), -1 when absent.
  int place(Window w) {
    auto s = stack();
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == w) return static_cast<int>(i);
    }
    return -1;
  }

  std::string name_;
  Display *d_ = nullptr;
  Window root_ = 0;
  std::vector<Window> made_;
};

}  // namespace kxtest
