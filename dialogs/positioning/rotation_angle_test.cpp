// ROTATE's angle from two picks and the direction of the rotation, routine
// by routine on the stand-in's geometry; the direction step through the
// engine by the way the models were chosen.
#include "dialogs/positioning/rotation_angle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/module/module_image.h"
#include "dialogs/positioning/line_moves.h"
#include "dialogs/positioning/positioning_fixture.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_elements.h"
#include "standins/catia/catstand_engine.h"
#include "tests/support/capture.h"

namespace rotation_angle_test {

namespace {

using namespace catstand_user;
using V = std::vector<double>;

class RotationAngle : public kxpos::Assembly {
 protected:
  void SetUp() override {
    Assembly::SetUp();
    std::memcpy(edbglo.funcCode, "OVROIN", 6);
    // The axis: z through the origin.
    const double axis[8] = {0, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(tracom.line1, axis, sizeof axis);
  }
  static int line(V d) {
    const double p[3] = {0, 0, 0};
    return catstand_line_add(d.data(), p);
  }
  static int point(V p) { return catstand_point_add(p[0], p[1], p[2]); }
  static int plane(V u, V v) {
    const double o[3] = {0, 0, 0};
    return catstand_plane_add(o, u.data(), v.data());
  }
};

TEST_F(RotationAngle, AngleOfTwoPicks) {
  const double c120 = std::cos(120 * M_PI / 180), s120 = std::sin(120 * M_PI / 180);
  struct Case {
    const char *what;
    int first, second;
    const char *message;  // "" for none
    double angle;
    std::vector<int> shown;
  } cases[] = {
      {"lines at 120", line({1, 0, 0}), line({c120, s120, 0}), "ANGLE:  60.000", 60.0, {}},
      {"lines at 90", line({1, 0, 0}), line({0, 1, 0}), "ANGLE:  90.000", 90.0, {}},
      {"parallel lines", line({1, 0, 0}), line({1, 0, 0}), "ANGLE:   0.000", 0.0, {20996}},
      {"anti-parallel lines", line({0, 1, 0}), line({0, -1, 0}), "ANGLE:   0.000", 0.0, {20996}},
      {"line 30 to a plane's normal",
       plane({1, 0, 0}, {0, 1, 0}),
       line({0.5, 0, std::sqrt(0.75)}),
       "ANGLE:  60.000",
       60.0,
       {}},
      {"two planes",
       plane({1, 0, 0}, {0, 1, 0}),
       plane({0, 1, 0}, {0, 0, 1}),
       "ANGLE:  90.000",
       90.0,
       {}},
      // The perpendiculars from the axis: (1, 0, 0) and (0, 2, 0).
      {"points at 90", point({1, 0, 5}), point({0, 2, -3}), "ANGLE:  90.000", 90.0, {}},
      {"points on opposite sides",
       point({1, 0, 0}),
       point({-2, 0, 5}),
       "ANGLE:   0.000",
       0.0,
       {20996}},
      {"point on the axis", point({0, 0, 3}), point({1, 0, 0}), "", 0.0, {}},
      // Unprojected: (1, 0, 1) against the point's (1, 0, 0).
      {"point and a slanted line", point({3, 0, 0}), line({1, 0, 1}), "ANGLE:  45.000", 45.0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_log_clear();
    tracom.rotAngle = tracom.trLength = 7.0;
    at(c.first, ovrs1);
    EXPECT_EQ(c.first, edbovr.angleElem1);
    at(c.second, ovrs2);
    EXPECT_EQ(c.second, edbovr.angleElem2);
    EXPECT_DOUBLE_EQ(c.angle, tracom.rotAngle);
    EXPECT_EQ(0.0, tracom.trLength);
    EXPECT_EQ(c.shown, catstand_shown());
    const std::vector<std::string> &lines = catstand_message_line();
    if (*c.message) {
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(c.message, lines.back());
    } else {
      EXPECT_TRUE(lines.empty());
    }
  }
  at(0, ovrs2n);
  EXPECT_EQ(0, edbovr.angleElem2);
  EXPECT_NE(0, edbovr.angleElem1);
  at(0, ovrs1n);
  EXPECT_EQ(0, edbovr.angleElem1);
}

TEST_F(RotationAngle, AngleBetweenVectors) {
  struct Case {
    V a, b;
    double angle;
    int ier;
  } cases[] = {
      {{1, 0, 0}, {1, 5E-7, 0}, 0.0, 0},  // within the component tolerance
      {{2, 0, 0}, {-1, 0, 0}, 180.0, 0},
      {{1, 0, 0}, {0, 3, 0}, 90.0, 0},
      {{1, 0, 0}, {1, 1, 0}, 45.0, 0},
      {{0, 0, 0}, {1, 0, 0}, 0.0, 1},
      {{1, 0, 0}, {0, 9E-7, 0}, 0.0, 1},
      // Huge directions: their squares overflow, their angles do not.
      {{1E308, 0, 0}, {1, 0, 0}, 0.0, 0},
      {{1E200, 1E200, 0}, {1E200, 0, 0}, 45.0, 0},
      {{1E308, 1E308, 0}, {-1, -1, 0}, 180.0, 0},
  };
  for (const Case &c : cases) {
    double angle = -1;
    int ier = -1;
    kxtest::capture_stdout([&] { utlar1(c.a.data(), c.b.data(), &angle, &ier); });
    EXPECT_DOUBLE_EQ(c.angle, angle) << c.a[1] << " " << c.b[0];
    EXPECT_EQ(c.ier, ier);
  }
}

// After the line pick's symbol and any number of changes, the arrow starts
// at the tip of the arm in tmpElem3 and points the way that tip moves when
// turned by the stored angle about the axis.
TEST_F(RotationAngle, DirectionChangesFollowTheArrow) {
  const double d[3] = {0, 0, 1}, p[3] = {1, 0, 0};
  at(catstand_line_add(d, p), vsel);
  ASSERT_NE(0, tracom.tmpArrow);
  catstand_element_state arc;
  ASSERT_TRUE(catstand_element_state_get(tracom.tmpCircle, &arc));
  EXPECT_TRUE(arc.temporary);
  tracom.rotAngle = 30.0;
  auto check = [&](double sign) {
    EXPECT_EQ(sign * 30.0, tracom.rotAngle);
    catstand_element_state arm, arrow;
    ASSERT_TRUE(catstand_element_state_get(tracom.tmpElem3, &arm));
    ASSERT_TRUE(catstand_element_state_get(tracom.tmpArrow, &arrow));
    EXPECT_EQ(24, arrow.display);
    const double s = edbapt.arrowScale / 0.4;
    const V tip = {arm.description[5] + s * arm.description[2] - p[0],
                   arm.description[6] + s * arm.description[3] - p[1],
                   arm.description[7] + s * arm.description[4]};
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(p[i] + tip[static_cast<size_t>(i)], arrow.description[5 + static_cast<size_t>(i)],
                  1e-9);
    // d x tip is the way the tip moves under a positive turn.
    const V moves = {-tip[1], tip[0], 0};
    const double along = moves[0] * arrow.description[2] + moves[1] * arrow.description[3];
    EXPECT_GT(tracom.rotAngle * along, 0.0);
  };
  check(1);
  at(0, cnrdin);
  check(-1);
  at(tracom.tmpArrow, cnrdia);
  check(1);
  EXPECT_EQ(std::vector<int>{}, catstand_shown());

  // Anything but the arrow: 20931, nothing changes.
  const int arms[2] = {tracom.tmpVecC1, tracom.tmpElem3}, arrow = tracom.tmpArrow;
  at(tracom.tmpVecC1, cnrdia);
  EXPECT_EQ(std::vector<int>{20931}, catstand_shown());
  EXPECT_EQ(30.0, tracom.rotAngle);
  EXPECT_EQ(arms[0], tracom.tmpVecC1);
  EXPECT_EQ(arms[1], tracom.tmpElem3);
  EXPECT_EQ(arrow, tracom.tmpArrow);
  // A failed redraw keeps the sign.
  catstand_fail("GCWTVE", 7777);
  at(0, cnrdin);
  EXPECT_EQ(7777, catstand_shown().back());
  EXPECT_EQ(30.0, tracom.rotAngle);
}

// About a picked line the direction step is offered without V0SA3 when
// the models were picked, with it when they come from the list.
TEST_F(RotationAngle, DirectionStepAboutALineByTheWay) {
  kxtest::capture_stdout([] { mtgii(); });
  const int a = line({1, 0, 0}), b = line({0, 1, 0});
  // A line pick of no line leaves no vector shown, so V0SA3 answers 1.
  const catstand_script steps = {Pick(1, "SEL LN"), No(), Pick(a, "ANGLE: SEL PT1"),
                                 Pick(b, "ANGLE: SEL PT2")};
  struct Case {
    const char *what;
    bool list;
    catstand_item first, last;
    bool asked, changed;
  } cases[] = {
      {"listed", true, Yes("Multi Position"), Yes("YES:ROTATE"), true, false},
      {"picked", false, Pick(41, "MODEL"), Key("", "ENTER:CHANGE DIRECTION"), false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.list) sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
    tracom.tmpVector = 0;
    catstand_script script = steps;
    script.insert(script.begin(), c.first);
    script.push_back(c.last);
    const size_t from = catstand_engine_trace().size();
    std::string failure;
    kxtest::capture_stdout([&] { catstand_engine_command("COVROT", script, &failure); });
    const std::vector<std::string> trace(catstand_engine_trace().begin() + static_cast<long>(from),
                                         catstand_engine_trace().end());
    auto has = [&](const char *r) { return std::count(trace.begin(), trace.end(), r) > 0; };
    EXPECT_EQ(c.asked, has("V0SA3"));
    EXPECT_EQ(c.changed, has("CNRDIN"));
    if (c.list) {
      EXPECT_EQ("", failure);
    }
  }
}

}  // namespace

}  // namespace rotation_angle_test
