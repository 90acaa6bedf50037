// The hand-over into CATIA under the run's X server: the connector run as
// the workbench runs it, the stand-in session in a process of its own with
// CATIA's window (class "Catia") and the built link module. The window is
// raised after an accepted hand-over, also for a word that starts nothing,
// and stays where it was when the areas could not be written.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/programs/catia_session.h"
#include "tests/programs/top_window_x.h"
#include "tests/support/scoped_env.h"

namespace {

using kxtest::CatiaSessionProcess;
using kxtest::ConnectorEnv;

class ExtconnectX : public kxtest::TopWindowX {};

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
