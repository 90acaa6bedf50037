// The REREAD commands against the stand-in CATIA host: the init routines,
// and the reread step against the stand-in workbench.
#include "dialogs/reread_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catbind/catbind_state.h"
#include "dialogs/dialog_state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "tests/support/capture.h"
#include "workbench/ctest.h"

namespace {

std::string help_area() {
  std::string bytes;
  return catstand_area("HELP_QEL", &bytes) ? bytes : "<none>";
}

class RereadInit : public ::testing::Test {
 protected:
  void SetUp() override {
    catbind_state_reset();
    catstand_reset();
    catstand_install();
  }
  void TearDown() override {
    catbind_state_reset();
    catstand_reset();
  }
};

TEST_F(RereadInit, EachCommandSetsItsCodeAndHelpKeyAndEmptiesThePanel) {
  struct Case {
    int (*init)();
    const char *code, *key;
  } cases[] = {
      {rraini, "RREALL", "REREAD_ALL"},
      {rrgini, "RRGINI", "REREAD_GEO"},
      {rrpini, "RRPINI", "REREAD_POS"},
      {rrsini, "RRSINI", "REREA_SYNC"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    catstand_reset();
    edbsta = {7, 12, 3, 1};
    std::memcpy(edbglo.function_code, "UPDALL", 6);
    EXPECT_EQ(c.init(), 0);
    EXPECT_EQ(std::string(edbglo.function_code, 6), c.code);
    EXPECT_EQ(help_area(), c.key);
    EXPECT_EQ(edbsta.status_state, 0);
    EXPECT_EQ(edbsta.status_lines_handle, -1);
    EXPECT_EQ(edbsta.status_line_count, 0);
    EXPECT_EQ(edbsta.status_show, 0);
    // Only the help area was looked at: the store is not claimed here.
    EXPECT_EQ(catstand_call_count("GIAREA"), 1);
    EXPECT_TRUE(catstand_shown().empty());
  }
  // The second YES step touches nothing.
  const size_t calls = catstand_calls().size();
  EXPECT_EQ(dbrras(), 0);
  EXPECT_EQ(catstand_calls().size(), calls);
}

}  // namespace
