#include "dialogs/positioning/multi_position.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/positioning/positioning_fixture.h"
#include "standins/catia/catstand_drafting.h"
#include "tests/support/capture.h"

namespace multi_position_test {

namespace {

class MultiPosition : public kxpos::Assembly {
 protected:
  // The models of the tree lit now, by handle.
  static std::vector<int> lit() {
    std::vector<int> out;
    for (int h : {11, 12, 21, 22, 31, 41, 42, 51, 61, 62, 71, 81, 82, 91})
      if (catstand_model_highlighted(h)) out.push_back(h);
    return out;
  }
  // The giohlt calls made, as "kind number on".
  static std::vector<std::string> switches() {
    std::vector<std::string> out;
    for (const catstand_call &c : catstand_calls())
      if (c.routine == "GIOHLT") out.push_back(c.args);
    return out;
  }
  static void list(const std::string &text) {
    sys_obj_slot_set(cst_root_obj(), "MultiPosList", text.c_str());
  }
};

TEST_F(MultiPosition, ConditionsFollowTheListAndTheFlag) {
  struct Case {
    bool list;
    int flag, mltpos, mltposn, lstuse;
  } cases[] = {
      {false, -1, 1, 0, 1}, {false, 0, 1, 0, 1}, {false, 1, 1, 1, 0},
      {true, -1, 0, 1, 1},  {true, 0, 1, 0, 1},  {true, 1, 1, 1, 0},
  };
  for (const Case &c : cases) {
    if (c.list)
      list("{" + rS1 + "}");
    else
      cst_storage_mulpos_delete_f();
    edbglo.multiPosFlag = c.flag;
    SCOPED_TRACE(std::string(c.list ? "list" : "no list") + ", flag " + std::to_string(c.flag));
    EXPECT_EQ(c.mltpos, mltpos());
    EXPECT_EQ(c.mltposn, mltposn());
    EXPECT_EQ(c.lstuse, lstuse());
  }
}

// YES: the user's axis systems hidden on a stack, the swap model active,
// the listed sub-assemblies lit. NO afterwards: all of it back, but only
// elements numbered above 100 are shown again.
TEST_F(MultiPosition, YesLightsTheListedModelsAndNoTakesItBack) {
  catstand_active_set(11);  // the user's model, before any choice
  ASSERT_EQ(100, catstand_axis_add(11, 100));
  ASSERT_EQ(101, catstand_axis_add(11, 101));
  edbglo.multiPosFlag = -1;

  EXPECT_EQ(0, uselst());
  EXPECT_EQ(1, edbglo.multiPosFlag);
  ASSERT_NE(0, edbglo.stackId);
  EXPECT_EQ(1, catstand_text_show(100));
  EXPECT_EQ(1, catstand_text_show(101));
  EXPECT_EQ(99, catstand_active());
  EXPECT_EQ((std::vector<int>{31, 41, 42, 91}), lit());               // S1 with P1, and Q
  for (const std::string &s : switches()) EXPECT_EQ('0', s[0]) << s;  // giohlt's first argument
  EXPECT_EQ(field30(Q), std::string(edbglo.curDocId, 30));            // the last entry's child

  EXPECT_EQ(0, uselstn());
  EXPECT_EQ(0, edbglo.multiPosFlag);
  EXPECT_EQ(0, edbglo.stackId);
  EXPECT_EQ(11, catstand_active());
  EXPECT_EQ(1, catstand_text_show(100));  // 100 and below are not the user's
  EXPECT_EQ(0, catstand_text_show(101));
  EXPECT_TRUE(lit().empty());
  EXPECT_TRUE(catstand_shown().empty());
}

TEST_F(MultiPosition, ModhlnKeepsTheFlagAndTracesAsUselstn) {
  edbglo.multiPosFlag = 1;
  uselst();
  ctest.trace_unit = 6;
  ctest.trace_level = 45;
  const std::string out = kxtest::capture_stdout([] { EXPECT_EQ(0, modhln()); });
  ctest.trace_level = 0;
  EXPECT_EQ(1, edbglo.multiPosFlag);
  EXPECT_TRUE(lit().empty());
  EXPECT_NE(out.find("USELSTNRDOCOU="), std::string::npos) << out;
  EXPECT_EQ(out.find("MODHLN"), std::string::npos) << out;
}

// NO without YES before it: nothing to pop, the store's active model made
// active (none when the store has none), highlights switched off anyway.
TEST_F(MultiPosition, NoWorksWithoutYes) {
  for (int stored : {11, 0}) {
    SCOPED_TRACE(stored);
    catstand_log_clear();
    cst_storage_active_model_set(stored);
    edbglo.multiPosFlag = -1;
    EXPECT_EQ(0, uselstn());
    EXPECT_EQ(0, edbglo.multiPosFlag);
    EXPECT_EQ(0, catstand_call_count("GUSPOP"));
    EXPECT_EQ(stored ? 1 : 0, catstand_call_count("G7MSWA"));
    EXPECT_EQ(4, catstand_call_count("GIOHLT"));
  }
}

// A model under two listed relations, or a relation listed twice, is
// switched once per occurrence.
TEST_F(MultiPosition, AModelListedTwiceIsSwitchedTwice) {
  for (const std::string &twice : {"{" + rS1 + "} {" + rP1 + "}", "{" + rP1 + "} {" + rP1 + "}"}) {
    SCOPED_TRACE(twice);
    list(twice);
    catstand_log_clear();
    uselst();
    std::vector<std::string> s = switches();
    // p1 and p2 (session numbers 31 and 32), each twice, lit.
    EXPECT_EQ(2, std::count(s.begin(), s.end(), "0 31 1"));
    EXPECT_EQ(2, std::count(s.begin(), s.end(), "0 32 1"));
    uselstn();
  }
}

// Without a swap model, or when the active model cannot be found, nothing
// is stacked or swapped; the flag is 1 and the models lit all the same.
TEST_F(MultiPosition, YesWithoutSwapOrActiveModelStillLights) {
  for (bool no_swap : {true, false}) {
    SCOPED_TRACE(no_swap ? "no swap model" : "aktmod fails");
    catstand_log_clear();
    catstand_active_set(11);
    if (no_swap)
      cst_storage_swap_model_set(0);
    else
      catstand_fail("G7MCJN", 4711);
    edbglo.multiPosFlag = -1;
    edbglo.stackId = 0;
    uselst();
    EXPECT_EQ(1, edbglo.multiPosFlag);
    EXPECT_EQ(0, edbglo.stackId);
    EXPECT_EQ(0, catstand_call_count("G7MSWA"));
    EXPECT_EQ(11, catstand_active());
    EXPECT_EQ((std::vector<int>{31, 41, 42, 91}), lit());
    // aktmod reports its own failure; uselst adds nothing.
    EXPECT_EQ(no_swap ? std::vector<int>{} : std::vector<int>{4711}, catstand_shown());
    uselstn();
  }
}

}  // namespace

}  // namespace multi_position_test
