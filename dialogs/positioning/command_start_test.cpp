#include "dialogs/positioning/command_start.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/positioning/positioning_fixture.h"
#include "standins/catia/catstand_geometry.h"
#include "tests/support/capture.h"

namespace command_start_test {

namespace {

class CommandStart : public kxpos::Assembly {
 protected:
  // Everything an init may reset or keep, set to what an earlier command
  // could leave.
  static void leftovers() {
    edbovm.lstPanelBuilt = edbovm.dropPanelBuilt = 1;
    edbovm.lstState = 2;
    edbovm.lstCount = 4;
    edbovm.lstHlModel = 3;
    edbovm.lstHandle = edbovm.lstFlagsHandle = 9999;
    edbovm.lstSelJmdlo = 41;
    edbovm.savedWpMode = 3;
    std::memset(edbovm.lstSelLine, 'x', sizeof edbovm.lstSelLine);
    std::memset(edbovm.lstSelDocId, 'x', sizeof edbovm.lstSelDocId);
    std::memset(edbovm.lstSelComId, 'x', sizeof edbovm.lstSelComId);
    edbglo.trafoDefined = 1;
    edbglo.multiPosFlag = 1;
    tracom.elemLine1 = 5001;
    tracom.axis1Set = tracom.axis2Set = tracom.lineFlag = tracom.dirFlag = 1;
    edbapt.buildElem1 = edbapt.buildElem2 = edbapt.buildElem3 = 6001;
  }
  static std::string help_key() {
    std::string key;
    catstand_area("HELP_QEL", &key);
    return key;
  }
  static bool list_reset() {
    return edbovm.lstPanelBuilt == 0 && edbovm.lstState == 0 && edbovm.lstCount == 0 &&
           edbovm.lstHlModel == 0 && edbovm.lstHandle == -1 && edbovm.lstFlagsHandle == -1 &&
           std::string(edbovm.lstSelLine, sizeof edbovm.lstSelLine) ==
               std::string(sizeof edbovm.lstSelLine, ' ') &&
           field30() == std::string(edbovm.lstSelDocId, 30) &&
           field30() == std::string(edbovm.lstSelComId, 30);
  }
};

// What each init resets and keeps; with the store not claimed, nothing.
TEST_F(CommandStart, EachInitResetsItsOwnState) {
  struct Case {
    const char *what;
    int (*init)();
    const char *key, *code;
    bool clears_trafo;  // trafoDefined and elemLine1
    const char *end;    // the end trace line, store claimed
  } cases[] = {
      {"TRANSLAT", &ovtrin, "AS_MP_TRAN", "OVTRIN", true, "OVTRIN END, IER = 0\n"},
      {"ROTATE", &ovroin, "AS_MP_ROTA", "OVROIN", true, "OVROIN END\n"},
      {"MOVE", &ovmoin, "AS_MP_MOVE", "OVMOIN", false, "OVMOIN END IER=0\n"},
  };
  for (const Case &c : cases)
    for (bool claimed : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (claimed ? "" : ", not claimed"));
      fresh();
      leftovers();
      if (!claimed) catstand_area_fail("GIAWRI", "MODULEID", 4721);
      ctest.trace_level = 45;
      ctest.trace_unit = 6;
      int result = -1;
      const std::string out = kxtest::capture_stdout([&] { result = c.init(); });
      EXPECT_EQ(0, result);
      if (claimed) {
        EXPECT_NE(std::string::npos, out.find(c.end)) << out;
      }
      ctest.trace_level = 0;
      EXPECT_EQ(c.key, help_key());
      EXPECT_EQ(0, std::memcmp(edbglo.funcCode, c.code, 6));
      EXPECT_EQ(claimed, list_reset());
      EXPECT_EQ(claimed ? -1 : 1, edbglo.multiPosFlag);
      EXPECT_EQ(claimed && c.clears_trafo ? 0 : 1, edbglo.trafoDefined);
      EXPECT_EQ(claimed && c.clears_trafo ? 0 : 5001, tracom.elemLine1);
      const bool move_cleared = claimed && !c.clears_trafo;
      EXPECT_EQ(move_cleared ? 0 : 4,
                tracom.axis1Set + tracom.axis2Set + tracom.lineFlag + tracom.dirFlag);
      EXPECT_EQ(move_cleared ? 0 : 6001, edbapt.buildElem1 | edbapt.buildElem2 | edbapt.buildElem3);
      // DROP's and REPLACE's part of the list state stays.
      EXPECT_EQ(1, edbovm.dropPanelBuilt);
      EXPECT_EQ(41, edbovm.lstSelJmdlo);
      EXPECT_EQ(3, edbovm.savedWpMode);
    }
}

// SYMMETRY is allowed in the geometry mode, or everywhere with option
// "assembly-symmetry" not 0; otherwise 20634, the start done all the same.
TEST_F(CommandStart, SymmetryPermission) {
  for (const char *option : {"0", "1"})
    for (int wp = 0; wp <= 3; ++wp) {
      SCOPED_TRACE(std::string("option ") + option + ", mode " + std::to_string(wp));
      fresh();
      cst_conf_asssym_allowed_opt_set(option);
      set_mode(wp);
      edbglo.multiPosFlag = 1;
      catstand_log_clear();
      EXPECT_EQ(0, symini());
      const bool refused = option[0] == '0' && wp != 2;
      EXPECT_EQ(refused ? std::vector<int>{20634} : std::vector<int>{}, catstand_shown());
      EXPECT_EQ(-1, edbglo.multiPosFlag);
      EXPECT_EQ(0, std::memcmp(edbglo.funcCode, "OVMOIN", 6));
      EXPECT_EQ("AS_MP_MOVE", help_key());
    }
}

// The NO routines of the axis-system picks.
TEST_F(CommandStart, AxisPickNoRoutines) {
  tracom.rotAngle = 30;
  tracom.trLength = 5;
  tracom.axis2Set = 1;
  EXPECT_EQ(0, vsnoa());
  EXPECT_EQ(0.0, tracom.rotAngle);
  EXPECT_EQ(0.0, tracom.trLength);
  EXPECT_EQ(1, tracom.axis2Set);

  // Nothing to delete: only the flag.
  catstand_log_clear();
  EXPECT_EQ(0, vsno2a());
  EXPECT_EQ(0, tracom.axis2Set);
  EXPECT_EQ(0, catstand_call_count("GIDELT"));

  // Each temporary deleted in order, quietly, its field 0 also when the
  // delete fails.
  tracom.tmpVector = catstand_element_add(0, "VEC");
  tracom.tmpPoint1 = 0;
  tracom.tmpPoint2 = 987654;  // not there
  catstand_log_clear();
  vsno2a();
  EXPECT_EQ(2, catstand_call_count("GIDELT"));
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(0, tracom.tmpVector | tracom.tmpPoint1 | tracom.tmpPoint2);
}

}  // namespace

}  // namespace command_start_test
