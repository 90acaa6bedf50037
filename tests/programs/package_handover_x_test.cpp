// The package module under the run's X server: CATIA's window (class
// "Catia") is raised once the request has come, and stays where it was
// when none came. The link module raises it first (the connector runs
// without the display); another window covers it once the handshake is in,
// while the workbench holds its answer back, so the raise seen after is the
// package module's.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/programs/package_handover.h"
#include "tests/programs/top_window_x.h"

namespace package_handover_x_test {

namespace {

class PackageDrivenX : public kxtest::TopWindowX {};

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
