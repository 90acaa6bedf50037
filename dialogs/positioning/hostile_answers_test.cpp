// CATIA's hostile answers to the positioning commands: zero, parallel and
// coincident directions, singular placements, NaN and 1E308 in description
// blocks and keyed values. Each case gives an error number or moves
// nothing, and neither the store nor CATIA's placements hold a number that
// is not finite.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_image.h"
#include "dialogs/positioning/positioning_fixture.h"
#include "dialogs/positioning/trafo_store.h"
#include "dialogs/positioning/undo.h"
#include "standins/catia/catstand_elements.h"
#include "standins/catia/catstand_engine.h"
#include "store/storage.h"
#include "tests/support/capture.h"

namespace hostile_answers_test {

namespace {

using namespace catstand_user;
using V = std::vector<double>;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Finite, but doubling it overflows: 1e308 + 1e308 = 2e308 exceeds the largest double, about
// 1.8e308, and becomes infinity.
constexpr double kHuge = 1e308;

// An element whose description is exactly these numbers.
int raw(int element, const V &description) {
  catstand_element_description_set(element, description);
  return element;
}
// A point element whose coordinates are p; the point added at the origin only supplies the element
// id whose description is then replaced.
int point(V p) {
  return raw(catstand_point_add(0, 0, 0), p);
}
// A line element with direction d and point p: the description keeps the direction at indices 2 to
// 4 and the point at 5 to 7, the layout vsel reads into tracom.line1, with the first two numbers
// 0.
int line(V d, V p) {
  const double x[3] = {1, 0, 0}, o[3] = {0, 0, 0};
  return raw(catstand_line_add(x, o), {0, 0, d[0], d[1], d[2], p[0], p[1], p[2]});
}
// An axis system from a 12-number record: three axis vectors, then the origin at indices 9 to 11.
int axes(V record) {
  return catstand_axis_add(record.data());
}
// Unit axes with the given origin; at_origin({5, 0, 0}) ends in 5, 0, 0.
V at_origin(V origin) {
  return {1, 0, 0, 0, 1, 0, 0, 0, 1, origin[0], origin[1], origin[2]};
}
// A uniform scale about the origin with no shift; scaled(kHuge) turns a coordinate of 2 into
// 2e308, which is infinity.
V scaled(double factor) {
  return {factor, 0, 0, 0, factor, 0, 0, 0, factor, 0, 0, 0};
}

// One hostile case: the function code handed to catstand_engine_command, a function that builds
// its script of picks, declines, keys and confirmations, and the defaults (nothing stored, mode 0,
// one run, no undo, not refused) that most cases keep.
struct Case {
  const char *name, *code;
  catstand_script (*script)();
  V stored = {};  // REUSE: the stored transformation
  // A transformation finite in itself that overflows composed with the
  // placements: the command runs `runs` times in workplane `mode`, or once
  // and then the undo with `undo` as CATIA's inverse; the last step is
  // refused with 51720, changing nothing.
  int mode = 0, runs = 1;
  V undo = {};
  bool refused = false;
};

// REUSE picks model 41 and confirms; what it applies is the case's stored transformation.
catstand_script reuse() {
  return catstand_script{Pick(41, "MODEL"), Yes("YES:TRANSFOR")};
}
// A translation of 1e308 along x: finite once, so TranslatHugeTwice's first run goes through and
// the second, which would compose to 2e308, must be refused.
catstand_script translat_huge() {
  return catstand_script{Pick(41, "MODEL"), Pick(point({0, 0, 0}), "SEL PT1"),
                         Pick(point({kHuge, 0, 0}), "SEL PT2"), Yes("YES:MOVE")};
}

// Each case's script is built anew for every run, since the elements it picks are created inside
// the lambda.
const Case kCases[] = {
    {"TranslatPointsNaN", "COVTRA",
     [] {
       return catstand_script{Pick(41, "MODEL"), Pick(point({0, 0, 0}), "SEL PT1"),
                              Pick(point({kNaN, 0, 0}), "SEL PT2"), Yes("YES:MOVE")};
     }},
    {"TranslatPointsHuge", "COVTRA",
     [] {
       return catstand_script{Pick(41, "MODEL"), Pick(point({-kHuge, 0, 0}), "SEL PT1"),
                              Pick(point({kHuge, 0, 0}), "SEL PT2"), Yes("YES:MOVE")};
     }},
    {"TranslatPointsCoincident", "COVTRA",
     [] {
       return catstand_script{Pick(41, "MODEL"), Pick(point({1, 2, 3}), "SEL PT1"),
                              Pick(point({1, 2, 3}), "SEL PT2"), Yes("YES:MOVE")};
     }},
    {"TranslatKeyedInf", "COVTRA",
     [] {
       // The length is keyed as text, so "inf" and "nan" reach the command as typed values rather
       // than as picked geometry.
       return catstand_script{Pick(41, "MODEL"), No(), Pick(line({0, 0, 1}, {0, 0, 0}), "SEL LN"),
                              Key("inf", "KEY LENGTH"), Yes("YES:TRANSLATE")};
     }},
    {"TranslatKeyedNaN", "COVTRA",
     [] {
       return catstand_script{Pick(41, "MODEL"), No(), Pick(line({0, 0, 1}, {0, 0, 0}), "SEL LN"),
                              Key("nan", "KEY LENGTH"), Yes("YES:TRANSLATE")};
     }},
    {"TranslatLineNaNDirection", "COVTRA",
     [] {
       return catstand_script{Pick(41, "MODEL"), No(),
                              Pick(line({kNaN, kNaN, kNaN}, {0, 0, 0}), "SEL LN"),
                              Key("5", "KEY LENGTH"), Yes("YES:TRANSLATE")};
     }},
    {"TranslatLineZeroDirection", "COVTRA",
     [] {
       return catstand_script{Pick(41, "MODEL"), No(), Pick(line({0, 0, 0}, {0, 0, 0}), "SEL LN"),
                              Key("5", "KEY LENGTH"), Yes("YES:TRANSLATE")};
     }},
    {"RotateHalfTurnAboutAFarLine", "COVROT",
     [] {
       // A half turn about a line parallel to z through x = 1e308 sends x to 2e308 − x; for a
       // model near x = 0 that is infinity.
       return catstand_script{Pick(41, "MODEL"), No(),
                              Pick(line({0, 0, 1}, {kHuge, 0, 0}), "SEL LN"),
                              Key("180", "KEY ANGLE"), Yes("YES:ROTATE")};
     }},
    {"RotateKeyedNaN", "COVROT",
     [] {
       return catstand_script{Pick(41, "MODEL"), No(), Pick(line({0, 0, 1}, {0, 0, 0}), "SEL LN"),
                              Key("nan", "KEY ANGLE"), Yes("YES:ROTATE")};
     }},
    {"RotatePickedParallelHugeDirection", "COVROT",
     [] {
       // The two lines that define the turn have parallel directions, (1e308, 0, 0) and (1, 0, 0),
       // one of them huge.
       return catstand_script{Pick(41, "MODEL"),
                              No(),
                              Pick(line({0, 0, 1}, {0, 0, 0}), "SEL LN"),
                              No(),
                              Pick(line({kHuge, 0, 0}, {0, 0, 0}), "SEL PT1/LN1"),
                              Pick(line({1, 0, 0}, {0, 0, 0}), "SEL PT2/LN2"),
                              Yes("YES:ROTATE")};
     }},
    {"MoveLineNaNPoint", "COVMOL",
     [] {
       return catstand_script{Pick(41, "MODEL"), Pick(line({1, 0, 0}, {0, 0, 0}), "SEL LN"),
                              Pick(line({0, 0, 1}, {kNaN, 0, 0}), "SEL LN"), Yes("YES:MOVE")};
     }},
    {"MoveLineZeroDirection", "COVMOL",
     [] {
       return catstand_script{Pick(41, "MODEL"), Pick(line({1, 0, 0}, {0, 0, 0}), "SEL LN"),
                              Pick(line({0, 0, 0}, {0, 0, 5}), "SEL LN"), Yes("YES:MOVE")};
     }},
    {"MoveLineHugeApart", "COVMOL",
     [] {
       return catstand_script{Pick(41, "MODEL"), Pick(line({1, 0, 0}, {-kHuge, 0, 0}), "SEL LN"),
                              Pick(line({1, 0, 0}, {kHuge, 0, 0}), "SEL LN"), Yes("YES:MOVE")};
     }},
    {"MoveAxisSingular", "COVMOA",
     [] {
       // AXIS2's first two axes, (1, 0, 0) and (2, 0, 0), are parallel, so its record spans no
       // frame.
       return catstand_script{Pick(41, "MODEL"), Pick(axes(at_origin({0, 0, 0})), "SEL AXIS1"),
                              Pick(axes({1, 0, 0, 2, 0, 0, 0, 0, 1, 5, 0, 0}), "SEL AXIS2"),
                              Yes("YES:MOVE")};
     }},
    {"MoveAxisNaNOrigin", "COVMOA",
     [] {
       return catstand_script{Pick(41, "MODEL"), Pick(axes(at_origin({0, 0, 0})), "SEL AXIS1"),
                              Pick(axes(at_origin({kNaN, 0, 0})), "SEL AXIS2"), Yes("YES:MOVE")};
     }},
    {"MoveAxisHugeApart", "COVMOA",
     [] {
       // Origins at −1e308 and 1e308: their difference, 2e308, overflows.
       return catstand_script{Pick(41, "MODEL"), Pick(axes(at_origin({-kHuge, 0, 0})), "SEL AXIS1"),
                              Pick(axes(at_origin({kHuge, 0, 0})), "SEL AXIS2"), Yes("YES:MOVE")};
     }},
    {"SymmetryFarPoint", "CSYMM",
     [] {
       // A point reflection through x = 1e308 sends x to 2e308 − x, which overflows.
       return catstand_script{Pick(41, "MODEL"), Pick(point({kHuge, 0, 0}), "SYMM ELEM"),
                              Yes("YES:SYMMETRY")};
     }},
    {"SymmetryNaNPoint", "CSYMM",
     [] {
       return catstand_script{Pick(41, "MODEL"), Pick(point({kNaN, 0, 0}), "SYMM ELEM"),
                              Yes("YES:SYMMETRY")};
     }},
    {"SymmetryPlaneOfParallelVectors", "CSYMM",
     [] {
       const double o[3] = {0, 0, 0}, u[3] = {1, 0, 0};
       // Both spanning vectors are u, so their cross product, and with it the plane's normal, is
       // zero.
       return catstand_script{Pick(41, "MODEL"), Pick(catstand_plane_add(o, u, u), "SYMM ELEM"),
                              Yes("YES:SYMMETRY")};
     }},
    {"SymmetryLineZeroDirection", "CSYMM",
     [] {
       return catstand_script{Pick(41, "MODEL"), Pick(line({0, 0, 0}, {0, 0, 0}), "SYMM ELEM"),
                              Yes("YES:SYMMETRY")};
     }},
    {"ReuseNaN", "COVTRU", reuse, {1, 0, 0, 0, 1, 0, 0, 0, 1, kNaN, 0, 0}},
    {"ReuseHugeScale", "COVTRU", reuse, scaled(kHuge), 0, 1, {}, true},
    {"ReuseHugeScaleGeometry", "COVTRU", reuse, scaled(kHuge), 2, 1, {}, true},
    {"TranslatHugeTwice", "COVTRA", translat_huge, {}, 0, 2, {}, true},
    {"ReuseHugeShiftTwiceGeometry", "COVTRU", reuse, at_origin({kHuge, 0, 0}), 2, 2, {}, true},
    {"UndoByAHugeInverse", "COVTRU", reuse, at_origin({0, 0, 5}), 2, 1, scaled(kHuge), true},
};

class HostileAnswers : public kxpos::Assembly, public ::testing::WithParamInterface<Case> {
 protected:
  // Before each case the root object's "MultiPosList" slot is removed and option
  // "assembly-symmetry" set to "1", which allows SYMMETRY in every workplane mode, so the SYMMETRY
  // cases reach their picks in mode 0; mtgii's output is swallowed.
  void SetUp() override {
    Assembly::SetUp();
    sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
    cst_conf_asssym_allowed_opt_set("1");
    kxtest::capture_stdout([] { mtgii(); });
  }
  // The store's placements and transformations and CATIA's placements:
  // each one that holds a number that is not finite.
  static std::string not_finite(const kxpos::Snapshot &s) {
    std::string out;
    // Only slots whose key holds "matrix" or "trafo" in any letter case are read; a slot is listed
    // once, at its first number that is not finite, with its whole text so a mismatch shows what
    // changed.
    for (const auto &[key, text] : s.slots) {
      std::string lower;
      for (char c : key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower.find("matrix") == std::string::npos && lower.find("trafo") == std::string::npos)
        continue;
      std::vector<double> numbers;
      kxpos::Snapshot::numbers(text, &numbers);
      for (double v : numbers)
        if (!std::isfinite(v)) {
          out += key + ": " + text + "\n";
          break;
        }
    }
    // Each model appears at most once, by handle, however many of its numbers are not finite.
    for (const auto &[handle, at] : s.models)
      for (double v : at)
        if (!std::isfinite(v)) {
          out += "model " + std::to_string(handle) + "\n";
          break;
        }
    return out;
  }
  // Handles of models whose placement differs; before.models.at throws std::out_of_range for a
  // model that exists only after the step, which fails the test.
  static std::string moved(const kxpos::Snapshot &before, const kxpos::Snapshot &after) {
    std::string out;
    for (const auto &[handle, at] : after.models)
      if (!kxpos::differs(before.models.at(handle), at).empty())
        out += "model " + std::to_string(handle) + " ";
    return out;
  }
};

TEST_P(HostileAnswers, AnErrorOrNoMoveAndEveryNumberFinite) {
  const Case &c = GetParam();
  // The case's transformation is handed over as the last one and asstor run with its output
  // swallowed, then the handover is emptied.
  if (!c.stored.empty()) {
    cst_storage_last_trafo_set_f(c.stored.data());
    kxtest::capture_stdout([] { asstor(); });
    cst_storage_last_trafo_set("");
  }
  if (c.mode != 0) set_mode(c.mode);
  std::string failure;
  // The steps before the last one, each carried out.
  for (int run = 1; run < c.runs + (c.undo.empty() ? 0 : 1); ++run) {
    // The earlier steps number runs − 1, plus one when an undo follows: one for TranslatHugeTwice,
    // one for UndoByAHugeInverse, none for a single-run case; any message shown there stops the
    // case.
    const catstand_script script = c.script();
    catstand_log_clear();
    kxtest::capture_stdout([&] { catstand_engine_command(c.code, script, &failure); });
    ASSERT_EQ(std::vector<int>{}, catstand_shown()) << failure;
  }
  // The undo case replaces the inverse the earlier run left with the huge scale, so the undo
  // itself is the step that overflows.
  if (!c.undo.empty()) std::memcpy(trarue.undoTrafo, c.undo.data(), sizeof trarue.undoTrafo);
  // Kept with the undo level text so a refused step can be shown to leave both as they were.
  double undo_trafo[12];
  std::memcpy(undo_trafo, trarue.undoTrafo, sizeof undo_trafo);
  const std::string undo_before = kxpos::undo_level_text();
  // Taken after the earlier steps, so only the last step is judged.
  const kxpos::Snapshot before = kxpos::Snapshot::take();
  catstand_log_clear();
  if (c.undo.empty()) {
    const catstand_script script = c.script();
    kxtest::capture_stdout([&] { catstand_engine_command(c.code, script, &failure); });
  } else {
    // The last step is the undo, posmon, which runs without a script.
    kxtest::capture_stdout([] { posmon(); });
  }
  const kxpos::Snapshot after = kxpos::Snapshot::take();
  // Only REUSE's case starts with a number that is not finite: the stored
  // transformation it is given.
  EXPECT_EQ(not_finite(before), not_finite(after));
  // A shown message is accepted as the case's error number; with none, the step must have moved no
  // model.
  const std::vector<int> shown = catstand_shown();
  if (shown.empty()) {
    EXPECT_EQ("", moved(before, after)) << failure;
  }
  // No element the user made may be deleted, whatever the case.
  EXPECT_EQ(std::vector<int>{}, catstand_user_deleted());
  // A refused step shows exactly 51720 and leaves every slot, every model, the undo transformation
  // and the undo level unchanged.
  if (c.refused) {
    EXPECT_EQ(std::vector<int>{51720}, shown);
    EXPECT_TRUE(before.slots == after.slots) << after.against(before, 0);
    EXPECT_TRUE(before.models == after.models) << moved(before, after);
    EXPECT_EQ(0, std::memcmp(undo_trafo, trarue.undoTrafo, sizeof undo_trafo));
    EXPECT_EQ(undo_before, kxpos::undo_level_text());
  }
}

// Each test is named by its case's name field, which gtest needs unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Positioning, HostileAnswers, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace

}  // namespace hostile_answers_test
