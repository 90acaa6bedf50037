// The hand-over into CATIA under the run's X server: the connector run as
// the workbench runs it, the stand-in session in a process of its own with
// CATIA's window (class "Catia") and the built link module. The window is
// raised after an accepted hand-over, also for a word that starts nothing,
// and stays where it was when the areas could not be written.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/programs/catia_session.h"
#include "tests/support/scoped_env.h"

namespace {

using kxtest::CatiaSessionProcess;
using kxtest::ConnectorEnv;

class ExtconnectX : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *state = std::getenv("KX_XVFB_STATE");
    std::string first;
    if (state) {
      std::ifstream in(state);
      in >> first;
    }
    if (first.empty() || first == "skip") GTEST_SKIP() << "no X server for this run";
    display_name_ = first;
    setenv("DISPLAY", first.c_str(), 1);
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

  std::string display_name_;
  Display *d_ = nullptr;
  Window other_ = 0;
};

TEST_F(ExtconnectX, HandOverRaisesCatia) {
  CatiaSessionProcess session({"--window", "EXTLKMOD=" KX_EXTLINK_MODULE});
  ASSERT_TRUE(session.ready());
  ConnectorEnv env(session);
  struct Case {
    const char *what;
    const char *word;
    const char *failing;  // an area whose giawri fails, or null
    int status;
    std::vector<std::string> queued;
    bool stored;
    const char *top;
  } cases[] = {
      {"accepted", "ASSEMBLY_READ", nullptr, 0, {"14 WBDRIVE.CASREA  "}, true, "Catia"},
      {"lower-case word", "assembly_read", nullptr, 0, {}, true, "Catia"},
      {"giawri fails", "ASSEMBLY_READ", "EDMPORT ", 0, {}, false, "other"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    session.ask("arearm " + catstand_wire::hex("EDMPORT "));
    session.ask("arearm " + catstand_wire::hex("EDMHOST "));
    if (c.failing) session.ask("areafail GIAWRI " + catstand_wire::hex(c.failing) + " 4711 1");
    const size_t queued_before = session.queued().size();
    const long turns = session.calls("GGGG91");
    cover();
    ASSERT_EQ(top_class(), "other");
    kxtest::RunResult r = kxtest::run_extconnect({c.word, "myhost", "4711"});
    EXPECT_EQ(r.status, c.status) << r.err;
    // The run is over once the module hands control to CATIA's dialog.
    EXPECT_TRUE(kxtest::eventually([&] { return session.calls("GGGG91") > turns; }));
    std::vector<std::string> queued = session.queued();
    EXPECT_EQ(
        std::vector<std::string>(queued.begin() + static_cast<long>(queued_before), queued.end()),
        c.queued);
    EXPECT_EQ(session.area("EDMPORT "), c.stored ? kxtest::port_bytes(4711) : "<none>");
    EXPECT_EQ(session.area("EDMHOST "),
              c.stored ? "myhost" + std::string(74, ' ') : std::string("<none>"));
    EXPECT_EQ(top_class(), c.top);
    XDestroyWindow(d_, other_);
    other_ = 0;
  }
}

}  // namespace
