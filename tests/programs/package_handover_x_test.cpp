// The package module under the run's X server: CATIA's window (class
// "Catia") is raised once the request has come, and stays where it was
// when none came. The link module raises it first (the connector runs
// without the display); another window covers it once the handshake is in,
// while the workbench holds its answer back, so the raise seen after is the
// package module's.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/programs/package_handover.h"

namespace package_handover_x_test {

namespace {

class PackageDrivenX : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *state = std::getenv("KX_XVFB_STATE");
    std::string first;
    if (state) {
      std::ifstream in(state);
      in >> first;
    }
    if (first.empty() || first == "skip") GTEST_SKIP() << "no X server for this run";
    display_ = std::make_unique<kxtest::ScopedEnv>("DISPLAY", first.c_str());
    d_ = XOpenDisplay(first.c_str());
    ASSERT_NE(d_, nullptr);
  }
  void TearDown() override {
    if (!d_) return;
    if (other_) XDestroyWindow(d_, other_);
    XCloseDisplay(d_);
  }

  // A window of another program, mapped on top of everything.
  void cover() {
    other_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 100, 100, 0, 0, 0);
    XMapRaised(d_, other_);
    XSync(d_, False);
  }

  // The class of the topmost mapped top-level window.
  std::string top_class() {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    XSync(d_, False);
    if (!XQueryTree(d_, DefaultRootWindow(d_), &root, &parent, &children, &n)) return "";
    std::string found;
    for (unsigned i = n; i-- > 0;) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(d_, children[i], &a) || a.map_state != IsViewable) continue;
      if (children[i] == other_) {
        found = "other";
        break;
      }
      XClassHint hint{};
      if (XGetClassHint(d_, children[i], &hint)) {
        found = hint.res_class ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
      }
      break;
    }
    XFree(children);
    return found;
  }

  std::unique_ptr<kxtest::ScopedEnv> display_;
  Display *d_ = nullptr;
  Window other_ = 0;
};

TEST_F(PackageDrivenX, ReceiptRaisesCatia) {
  struct Case {
    const char *what;
    const char *script;
    const char *top;
  } cases[] = {
      {"request received", "recv_objset hs.txt\nsleep 2000\nobjset reply.obj\n", "Catia"},
      {"a set without ROOT", "recv_objset hs.txt\nsleep 2000\nnullset\n", "other"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    kxtest::PackageHandOver h({"--window"});
    ASSERT_TRUE(h.session().ready());
    h.session().ask("model 11 1 1");
    h.session().ask("active 11");
    h.workbench().write("reply.obj", "@ROOT\n{DESCRIPTION} virtual\n\n");
    {
      kxtest::ScopedEnv no_display("DISPLAY", "/nonexistent/display:0");
      ASSERT_TRUE(h.start("ASSEMBLY_READ", c.script));
    }
    ASSERT_FALSE(h.workbench().await("hs.txt").empty());
    cover();
    ASSERT_EQ(top_class(), "other");
    ASSERT_TRUE(h.ran("WBDRIVE.CASREA ran")) << h.session().out();
    EXPECT_EQ(top_class(), c.top);
    XDestroyWindow(d_, other_);
    other_ = 0;
  }
}

}  // namespace

}  // namespace package_handover_x_test
