// Stepping back over a confirmed move: the positioning commands through the
// dialog engine, on the module's catalogue, with the shared assembly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/module/module_image.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/positioning/positioning_fixture.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_elements.h"
#include "standins/catia/catstand_engine.h"
#include "tests/support/capture.h"

namespace step_back_test {

namespace {

using namespace catstand_user;
using Trace = std::vector<std::string>;

class StepBack : public kxpos::Assembly {
 protected:
  void SetUp() override {
    Assembly::SetUp();
    kxtest::capture_stdout([] { mtgii(); });
    ASSERT_EQ(catstand_engine_refusal(), "");
  }
  static Trace run(const char *code, const catstand_script &script, std::string *failure) {
    const size_t before = catstand_engine_trace().size();
    kxtest::capture_stdout([&] { catstand_engine_command(code, script, failure); });
    return Trace(catstand_engine_trace().begin() + static_cast<long>(before),
                 catstand_engine_trace().end());
  }
  // TRANSLAT of model 41 by (0, 0, 5), confirmed; the user leaves.
  void translated() {
    const int o = catstand_point_add(0, 0, 0), up = catstand_point_add(0, 0, 5);
    std::string failure;
    run("COVTRA", {Pick(41, "MODEL"), Pick(o, "SEL PT1"), Pick(up, "SEL PT2"), Yes("YES:MOVE")},
        &failure);
    ASSERT_EQ("", failure);
  }
};

// A REUSE that finds no stored move moves nothing ("No TRAFO stored yet");
// stepping back over that confirmation must not take back the TRANSLAT of
// the command before, which the user confirmed and left: model 41 stays
// moved and its relation keeps its update mark.
TEST_F(StepBack, OverAReuseThatMovedNothingKeepsTheMoveBefore) {
  sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
  const kxpos::P12 before = model_at(41);
  translated();
  const kxpos::P12 moved = kxpos::then(before, kxpos::shifted(0, 0, 5));
  ASSERT_EQ("", kxpos::differs(model_at(41), moved));
  ASSERT_EQ(1, updass(rS1));

  std::string failure;
  const Trace trace = run("COVTRU", {Pick(51, "MODEL"), Yes("TRANSFOR"), No()}, &failure);
  EXPECT_EQ("", failure);
  EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "ASRUSE"));
  EXPECT_EQ("", kxpos::differs(model_at(41), moved)) << "the TRANSLAT was taken back";
  EXPECT_EQ(1, updass(rS1));
  EXPECT_EQ("", misplaced());
}

// The same within one TRANSLAT: a move confirmed, then a translation along a
// line whose keyed length is no finite number, refused with a message and
// nothing moved; stepping back over that refused translation takes back the
// move before it.
TEST_F(StepBack, OverARefusedTranslationKeepsTheMoveBefore) {
  sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
  const kxpos::P12 before = model_at(41), at51 = model_at(51);
  const int o = catstand_point_add(0, 0, 0), up = catstand_point_add(0, 0, 5);
  const double z[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
  const int line = catstand_line_add(z, origin);
  std::string failure;
  const Trace trace = run("COVTRA",
                          {Pick(41, "MODEL"), Pick(o, "SEL PT1"), Pick(up, "SEL PT2"),
                           Yes("YES:MOVE"), Pick(51, "MODEL"), Pick(line, "SEL LN"),
                           Key("1e999", "KEY LENGTH"), Yes("YES:TRANSLATE"), No()},
                          &failure);
  EXPECT_EQ("", failure);
  EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "VSLTRA"));
  const std::vector<int> &shown = catstand_shown();
  EXPECT_NE(std::find(shown.begin(), shown.end(), MODMSG_NO_LINE_BASE), shown.end());
  EXPECT_EQ("", kxpos::differs(model_at(51), at51));
  EXPECT_EQ("", kxpos::differs(model_at(41), kxpos::then(before, kxpos::shifted(0, 0, 5))))
      << "the confirmed move was taken back";
  EXPECT_EQ(1, updass(rS1));
  EXPECT_EQ("", misplaced());
}

// A refusal between two moves takes nothing of either: after the refused
// translation the next confirmed move is the one stepping back takes back,
// and the move before the refusal stays.
TEST_F(StepBack, OverAMoveAfterARefusedOneTakesBackThatMoveAlone) {
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "stepped back" : "left");
    fresh();
    sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
    const kxpos::P12 at41 = model_at(41), at51 = model_at(51);
    const int o = catstand_point_add(0, 0, 0), up = catstand_point_add(0, 0, 5);
    const double z[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
    const int line = catstand_line_add(z, origin);
    catstand_script script = {
        Pick(41, "MODEL"), Pick(o, "SEL PT1"),   Pick(up, "SEL PT2"),        Yes("YES:MOVE"),
        Pick(51, "MODEL"), Pick(line, "SEL LN"), Key("1e999", "KEY LENGTH"), Yes("YES:TRANSLATE"),
        Pick(51, "MODEL"), Pick(line, "SEL LN"), Key("3", "KEY LENGTH"),     Yes("YES:TRANSLATE")};
    if (back) script.push_back(No());
    std::string failure;
    const Trace trace = run("COVTRA", script, &failure);
    EXPECT_EQ("", failure);
    EXPECT_EQ(2, std::count(trace.begin(), trace.end(), "VSLTRA"));
    EXPECT_EQ(back ? 1 : 0, std::count(trace.begin(), trace.end(), "VSLTRN"));
    if (back)
      EXPECT_EQ("", kxpos::differs(model_at(51), at51)) << "the last move stays";
    else
      EXPECT_EQ("", kxpos::differs(model_at(51), kxpos::then(at51, kxpos::shifted(0, 0, 3))));
    EXPECT_EQ("", kxpos::differs(model_at(41), kxpos::then(at41, kxpos::shifted(0, 0, 5))))
        << "the first move was taken back";
    EXPECT_EQ(1, updass(rS1));
    EXPECT_EQ("", misplaced());
  }
}

// REUSE with the multi-position list left in use by the TRANSLAT before
// (multiPosFlag 1): the update moves the list's models; stepping back over
// the REUSE puts every model and the store back as the REUSE found them.
TEST_F(StepBack, OverAReuseOfTheListPutsEverythingBack) {
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "stepped back" : "left");
    fresh();
    std::string failure;
    const double z[3] = {0, 0, 1}, o[3] = {0, 0, 0};
    const int line = catstand_line_add(z, o);
    run("COVTRA", {Yes("Multi Position"), Pick(line, "SEL LN"), Key("5"), Yes("TRANSLATE")},
        &failure);
    ASSERT_EQ("", failure);
    ASSERT_EQ(1, edbglo.multiPosFlag);
    run("COVTRS", {Yes("STORE")}, &failure);
    ASSERT_EQ("", failure);
    cst_docfile_desc_set(s1.c_str(), "bracket");  // the one line of the model list
    const kxpos::Snapshot before = kxpos::Snapshot::take();
    // VMSEL offers no pick while the list is in use: the model list's line.
    catstand_script script = {Yes("LIST"), Select({1}), Button("OK"), Yes("TRANSFOR")};
    if (back) script.push_back(No());
    const Trace trace = run("COVTRU", script, &failure);
    EXPECT_EQ("", failure);
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "ASRUSE"));
    EXPECT_EQ(back ? 1 : 0, std::count(trace.begin(), trace.end(), "POSMON"));
    const std::string changed = kept(kxpos::Snapshot::take().against(before));
    if (back)
      EXPECT_EQ("", changed);
    else
      EXPECT_NE(std::string::npos, changed.find("model 91 moved")) << changed;
    EXPECT_EQ("", misplaced());
  }
}

// ROTATE about two points returns to "SEL PT1" with the same models. The
// first NO there steps back over the rotation (its NO routine once, the
// model back); the next NO is the step's own and offers the line.
TEST_F(StepBack, TwiceAfterARotationAboutTwoPoints) {
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "stepped back" : "left");
    fresh();
    sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
    const kxpos::P12 before = model_at(41);
    const int o = catstand_point_add(0, 0, 0), up = catstand_point_add(0, 0, 5);
    catstand_script script = {Pick(41, "MODEL"), Pick(o, "SEL PT1"), Pick(up, "SEL PT2"),
                              Key("90", "KEY ANGLE"), Yes("YES:ROTATE")};
    if (back) script.insert(script.end(), {No(), No()});
    std::string failure;
    const Trace trace = run("COVROT", script, &failure);
    EXPECT_EQ(back ? "COVROT: no answer to the prompt \"SEL LN\"" : "", failure);
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "VSLTRA"));
    EXPECT_EQ(back ? 1 : 0, std::count(trace.begin(), trace.end(), "VSLTRN"));
    if (back) {
      EXPECT_EQ("SLPT1N", trace.back());
      EXPECT_EQ("", kxpos::differs(model_at(41), before));
      EXPECT_EQ(0, updass(rS1));
    } else {
      EXPECT_NE("", kxpos::differs(model_at(41), before));
      EXPECT_EQ(1, updass(rS1));
    }
    EXPECT_EQ("", misplaced());
  }
}

}  // namespace

}  // namespace step_back_test
