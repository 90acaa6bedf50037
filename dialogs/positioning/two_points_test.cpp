// TRANSLAT by two points through the dialog engine on the module's
// catalogue and routine by routine, on the shared assembly.
#include "dialogs/positioning/two_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dialogs/module/module_image.h"
#include "dialogs/positioning/axis_picks.h"
#include "dialogs/positioning/positioning_fixture.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_elements.h"
#include "standins/catia/catstand_engine.h"
#include "tests/support/capture.h"

namespace two_points_test {

namespace {

using namespace catstand_user;
using kxpos::differs;
using kxpos::P12;

class TwoPoints : public kxpos::Assembly {
 protected:
  void SetUp() override {
    Assembly::SetUp();
    sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
    kxtest::capture_stdout([] { mtgii(); });
  }
  static std::string run(const catstand_script &script) {
    std::string failure;
    kxtest::capture_stdout([&] { catstand_engine_command("COVTRA", script, &failure); });
    return failure;
  }
};

// Magnitudes at most 1.0/10^10 in single precision become 0.0, the sign
// tested first; the next double above stays.
TEST_F(TwoPoints, Snapping) {
  const double epsilon = 1.000000013351432E-10;
  const double above = std::nextafter(epsilon, 1.0);
  struct Case {
    double in, out;
  } cases[] = {{1.0E-10, 0.0}, {-1.0E-10, 0.0}, {2.0E-10, 2.0E-10}, {-2.0E-10, -2.0E-10},
               {epsilon, 0.0}, {-epsilon, 0.0}, {above, above},     {-above, -above},
               {0.0, 0.0},     {5.0, 5.0}};
  for (const Case &c : cases) EXPECT_EQ(c.out, snapped(c.in)) << c.in;
  EXPECT_TRUE(std::isnan(snapped(std::numeric_limits<double>::quiet_NaN())));

  // As a pick reads them.
  at(catstand_point_add(1.0E-10, -2.0E-10, above), slpt1y);
  EXPECT_EQ(0.0, tracom.point1[0]);
  EXPECT_EQ(-2.0E-10, tracom.point1[1]);
  EXPECT_EQ(above, tracom.point1[2]);
}

// Through the engine with 0, 1 and 2 reversals: the chosen models move by
// +/-(p2 - p1) in CATIA and in the store; the vector is gone afterwards
// and the user's points stay; NO (vspmon) puts them back.
TEST_F(TwoPoints, TranslateWithReversals) {
  for (int reversals : {0, 1, 2}) {
    SCOPED_TRACE(reversals);
    fresh();
    sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
    kxtest::capture_stdout([] { mtgii(); });
    const int p = catstand_point_add(1, 2, 3), q = catstand_point_add(4, 6, 3);
    const kxpos::Snapshot before = kxpos::Snapshot::take();
    catstand_script script = {Pick(41, "MODEL"), Pick(p, "SEL PT1"), Pick(q, "SEL PT2")};
    for (int n = 0; n < reversals; ++n) script.push_back(Key("", "ENTER:CHANGE DIRECTION"));
    script.push_back(Yes("YES:MOVE"));
    ASSERT_EQ("", run(script));
    EXPECT_EQ(std::vector<int>{}, catstand_shown());
    EXPECT_EQ(reversals ? "DIRECTION CHANGED" : "TRANSFORMATION DEFINED",
              catstand_message_line().back());
    const double sign = reversals % 2 ? -1.0 : 1.0;
    const P12 t = kxpos::shifted(3 * sign, 4 * sign, 0);
    EXPECT_EQ("", differs(kxpos::then(before.models.at(41), t), model_at(41)));
    EXPECT_EQ("", misplaced());
    EXPECT_EQ("", differs(kxpos::inverse(t), P12(trarue.undoTrafo, trarue.undoTrafo + 12)));
    EXPECT_EQ(std::vector<int>{}, catstand_temporaries());
    EXPECT_EQ(std::vector<int>{}, catstand_user_deleted());

    kxtest::capture_stdout([] { vspmon(); });
    for (const auto &[handle, placement] : before.models)
      EXPECT_EQ("", differs(placement, model_at(handle))) << handle;
  }
}

// 20930 for the first point again, 20931 for a pick other than the
// vector: nothing changes. Two points at one place pass and show a zero
// vector. A reversal whose vector cannot be made leaves the direction as
// shown, and the move follows it.
TEST_F(TwoPoints, ErrorsAndAFailedReversal) {
  set_mode(1);
  select(P1, p1);
  const int p = catstand_point_add(0, 0, 0), q = catstand_point_add(0, 0, 5);
  at(p, slpt1y);
  at(p, slpt2y);
  EXPECT_EQ(std::vector<int>{20930}, catstand_shown());
  EXPECT_EQ(0, tracom.transDefined);
  EXPECT_EQ(0, tracom.tmpVector);
  EXPECT_EQ(1, v0sep());

  at(catstand_point_add(0, 0, 0), slpt2y);  // another element at the same place
  EXPECT_EQ(1, tracom.transDefined);
  catstand_element_state zero;
  ASSERT_TRUE(catstand_element_state_get(tracom.tmpVector, &zero));
  EXPECT_EQ("", differs({0, 0, 0}, std::vector<double>(zero.description.begin() + 2,
                                                       zero.description.begin() + 5)));
  kxtest::capture_stdout([] { slpt2n(); });
  EXPECT_EQ(0, tracom.tmpVector);

  at(q, slpt2y);
  catstand_element_state vector;
  ASSERT_TRUE(catstand_element_state_get(tracom.tmpVector, &vector));
  EXPECT_EQ(0, vector.display);
  EXPECT_TRUE(vector.highlighted);
  EXPECT_EQ(tracom.tmpVector, tracom.elemLine1);
  EXPECT_EQ(0, edbglo.trafoDefined);
  const int shown = tracom.tmpVector;
  at(q, cngdip);
  EXPECT_EQ(20931, catstand_shown().back());
  EXPECT_EQ(1, tracom.dirFlag);
  EXPECT_EQ(shown, tracom.tmpVector);

  at(shown, cngdip);
  EXPECT_EQ(0, tracom.dirFlag);
  EXPECT_FALSE(catstand_element_state_get(shown, nullptr));
  catstand_fail("GCWTVE", 7777);
  kxtest::capture_stdout([] { cngdpn(); });
  EXPECT_EQ(7777, catstand_shown().back());
  EXPECT_EQ(0, tracom.dirFlag);
  const P12 before = model_at(41);
  kxtest::capture_stdout([] { vspmov(); });
  EXPECT_EQ("", differs(kxpos::then(before, kxpos::shifted(0, 0, -5)), model_at(41)));
  EXPECT_TRUE(catstand_element_state_get(p, nullptr));
  EXPECT_TRUE(catstand_element_state_get(q, nullptr));
}

// Points whose difference is no number, or overflows: no move, 51720, the
// store and the models as they were.
TEST_F(TwoPoints, NonFiniteTranslationMovesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double p, q;
  } cases[] = {{-1e308, 1e308}, {0.0, nan}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.q);
    fresh();
    set_mode(1);
    select(P1, p1);
    const P12 undo(trarue.undoTrafo, trarue.undoTrafo + 12);
    const kxpos::Snapshot before = kxpos::Snapshot::take();
    at(catstand_point_add(c.p, 0, 0), slpt1y);
    at(catstand_point_add(c.q, 0, 0), slpt2y);
    kxtest::capture_stdout([] { vspmov(); });
    EXPECT_EQ(std::vector<int>{51720}, catstand_shown());
    EXPECT_EQ("", kxpos::Snapshot::take().against(before));
    EXPECT_EQ(undo, P12(trarue.undoTrafo, trarue.undoTrafo + 12));
  }
}

// ROTATE's axis through two points: display kind 4 and trafoDefined 1.
TEST_F(TwoPoints, RotateShowsItsAxisOtherwise) {
  std::memcpy(edbglo.funcCode, "OVROIN", 6);
  at(catstand_point_add(0, 0, 0), slpt1y);
  at(catstand_point_add(1, 0, 0), slpt2y);
  catstand_element_state vector;
  ASSERT_TRUE(catstand_element_state_get(tracom.tmpVector, &vector));
  EXPECT_EQ(4, vector.display);
  EXPECT_EQ(1, edbglo.trafoDefined);
}

}  // namespace

}  // namespace two_points_test
