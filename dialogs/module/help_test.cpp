// The help key in "HELP_QEL" and the init routines that record it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catbind/catbind_state.h"
#include "dialogs/module/catia_fixture.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/help.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "tests/support/capture.h"
#include "workbench/ctest.h"

namespace {

class HelpKey : public kxdialogs::CatiaSession {};

std::string help_area() {
  std::string bytes;
  return catstand_area("HELP_QEL", &bytes) ? bytes : "<none>";
}

TEST_F(HelpKey, TheAreaHoldsTheLastKeyInTenBytes) {
  const int ten = 10;
  hlpper("REREAD_ALL", &ten);
  EXPECT_EQ(help_area(), "REREAD_ALL");
  hlpper("AB        ", &ten);  // trailing blanks are part of the key
  EXPECT_EQ(help_area(), "AB        ");
  const int two = 2;
  hlpper("CD", &two);
  EXPECT_EQ(help_area(), "CD        ");
  EXPECT_TRUE(catstand_shown().empty());
  // The area is deleted before each write, with CATIA's error display off
  // (the first time there is none).
  EXPECT_EQ(catstand_call_count("GIADEL"), 3);
  EXPECT_EQ(catstand_error_mode(), 1);
}

TEST_F(HelpKey, FailuresAreShownAndTheCommandGoesOn) {
  const int ten = 10;
  struct Case {
    const char *routine;
    std::string before, after;
  } cases[] = {
      {"GIAPER", "MAIN__HELP", "MAIN__HELP"},  // nothing recorded
      {"GIAWRI", "MAIN__HELP", "<none>"},      // the old key was deleted
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.routine);
    catstand_reset();
    catstand_area_set("HELP_QEL", c.before);
    catstand_area_fail(c.routine, "HELP_QEL", 4720);
    EXPECT_EQ(hlpper("READ__MAIN", &ten), 0);
    EXPECT_EQ(catstand_shown(), std::vector<int>{4720});
    EXPECT_EQ(help_area(), c.after);
  }
}

// An area that cannot be read as a key (too short, or its read failing) is
// replaced all the same: otherwise every later write would find it there.
TEST_F(HelpKey, AnUnreadableAreaIsReplaced) {
  const int ten = 10;
  for (const bool short_area : {true, false}) {
    SCOPED_TRACE(short_area ? "5 bytes" : "read failing");
    catstand_reset();
    catstand_area_set("HELP_QEL", short_area ? "MAIN_" : "MAIN__HELP");
    if (!short_area) catstand_area_fail("GIAREA", "HELP_QEL", 4721);
    hlpper("READ__MAIN", &ten);
    EXPECT_TRUE(catstand_shown().empty());
    EXPECT_EQ(help_area(), "READ__MAIN");
    hlpper("UPDATE_ALL", &ten);
    EXPECT_TRUE(catstand_shown().empty());
    EXPECT_EQ(help_area(), "UPDATE_ALL");
    EXPECT_EQ(catstand_error_mode(), 1);
  }
}

TEST_F(HelpKey, ReadAndAddTmpInitRoutines) {
  edbsta = {7, 12, 3, 1};
  std::memcpy(edbglo.funcCode, "UPDALL", 6);
  ctest.trace_unit = 6;
  ctest.trace_level = 45;
  std::string out = kxtest::capture_stdout([] { addini(); });
  EXPECT_EQ(help_area(), "AS_MS_ADDT");
  EXPECT_EQ(std::string(edbglo.funcCode, 6), "UPDALL");
  EXPECT_EQ(edbsta.status_lines_handle, 12);
  EXPECT_NE(out.find("HLPTMP: AS_MS_ADDT"), std::string::npos) << out;

  kxtest::capture_stdout([] { reaini(); });
  EXPECT_EQ(help_area(), "READ__MAIN");
  EXPECT_EQ(std::string(edbglo.funcCode, 6), "RREALL");
  EXPECT_EQ(edbsta.status_state, 0);
  EXPECT_EQ(edbsta.status_lines_handle, -1);
  EXPECT_EQ(edbsta.status_line_count, 0);
  EXPECT_EQ(edbsta.status_show, 0);
  EXPECT_EQ(catstand_call_count("GIAREA"), 0);  // no store claimed
}

}  // namespace

namespace {

// Help keys cut or padded to the area's ten bytes.
TEST_F(HelpKey, HelpKeysAreAlwaysTenBytes) {
  const std::string twelve = "LONG_KEY_XYZ";
  struct Case {
    const char *key;
    int length;
    std::string area;
  } cases[] = {
      {twelve.c_str(), 12, "LONG_KEY_X"},   {"NOBLANKS10", 10, "NOBLANKS10"},
      {"IGNORED", 0, std::string(10, ' ')}, {"IGNORED", -3, std::string(10, ' ')},
      {nullptr, 10, std::string(10, ' ')},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.length);
    hlpper(c.key, &c.length);
    EXPECT_EQ(help_area(), c.area);
  }
  EXPECT_TRUE(catstand_shown().empty());
}

}  // namespace
