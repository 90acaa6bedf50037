// MOVE AXIS: axis systems picked or built, the direction, the move and its
// undo, through the dialog engine on the module's catalogue and routine by
// routine, on the shared assembly.
#include "dialogs/positioning/move_axis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/module/module_image.h"
#include "dialogs/positioning/axis_build.h"
#include "dialogs/positioning/axis_picks.h"
#include "dialogs/positioning/command_start.h"
#include "dialogs/positioning/positioning_fixture.h"
#include "dialogs/positioning/two_points.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_elements.h"
#include "standins/catia/catstand_engine.h"
#include "tests/support/capture.h"

namespace move_axis_test {

namespace {

using namespace catstand_user;
using kxpos::differs;
using kxpos::P12;
using V = std::vector<double>;

V cross(const V &a, const V &b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const double *a, const double *b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Axis system 1 and 2: turned and shifted, with different origins.
const P12 kA = kxpos::turned(2, 90, 1, 2, 3);
const P12 kB = {0, 0.6, 0.8, 0, -0.8, 0.6, 1, 0, 0, 10, 0, -4};

class MoveAxis : public kxpos::Assembly {
 protected:
  void SetUp() override {
    Assembly::SetUp();
    sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
    kxtest::capture_stdout([] { mtgii(); });
    ASSERT_EQ(catstand_engine_refusal(), "");
  }
  static std::string run(const char *code, const catstand_script &script) {
    std::string failure;
    kxtest::capture_stdout([&] { catstand_engine_command(code, script, &failure); });
    return failure;
  }
  static V axis(const P12 &m, int column) {
    return {m[3 * column], m[3 * column + 1], m[3 * column + 2]};
  }
  static V at(const P12 &m, const V &local) {
    return kxpos::carried(m, local[0], local[1], local[2]);
  }
  // The move carrying `from` onto `to`: back into from's frame, then out of to's.
  static P12 carrying(const P12 &from, const P12 &to) {
    return kxpos::then(kxpos::inverse(from), to);
  }

  // The script's items for an axis system, picked or built. A build of m
  // takes three points (the origin, one along x, one towards y) or, with
  // `lines`, the origin, a line along x and a plane whose normal leans
  // towards y.
  static catstand_script picked(const P12 &m, const char *prompt) {
    return {Pick(catstand_axis_add(m.data()), prompt)};
  }
  static catstand_script built(const P12 &m, bool lines) {
    const V o = at(m, {0, 0, 0});
    const int origin = catstand_point_add(o[0], o[1], o[2]);
    int second = 0, third = 0;
    if (!lines) {
      const V x = at(m, {2, 0, 0}), y = at(m, {1, 3, 0});
      second = catstand_point_add(x[0], x[1], x[2]);
      third = catstand_point_add(y[0], y[1], y[2]);
    } else {
      const V x = axis(m, 0), y = axis(m, 1), z = axis(m, 2);
      const double along[3] = {5 * x[0], 5 * x[1], 5 * x[2]}, somewhere[3] = {7, 7, 7};
      second = catstand_line_add(along, somewhere);
      // z × (x - y/2) = y + x/2
      const double u[3] = {z[0], z[1], z[2]};
      const double v[3] = {x[0] - y[0] / 2, x[1] - y[1] / 2, x[2] - y[2] / 2};
      third = catstand_plane_add(somewhere, u, v);
    }
    return {Pick(origin, "SEL POINT1"), Pick(second, "SEL POINT2"), Pick(third, "SEL POINT3"),
            Yes("YES")};
  }
};

// Pick or build for each axis system, with 0 or 1 change of direction:
// the chosen models are carried from axis system 1 onto 2 (or back), in
// CATIA and in the store; no temporary element is left; NO at the move
// (vsamon) puts every model back.
TEST_F(MoveAxis, PickedOrBuiltWithAndWithoutAChangeOfDirection) {
  for (bool build1 : {false, true})
    for (bool build2 : {false, true})
      for (int changes : {0, 1}) {
        SCOPED_TRACE(::testing::Message()
                     << "build1 " << build1 << " build2 " << build2 << " changes " << changes);
        fresh();
        kxtest::capture_stdout([] { mtgii(); });
        sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
        const kxpos::Snapshot before = kxpos::Snapshot::take();
        catstand_script script = {Pick(41, "MODEL")};
        for (const catstand_item &i : build1 ? built(kA, false) : picked(kA, "SEL AXIS1"))
          script.push_back(i);
        for (const catstand_item &i : build2 ? built(kB, true) : picked(kB, "SEL AXIS2"))
          script.push_back(i);
        for (int n = 0; n < changes; ++n) script.push_back(Key("", "ENTER:CHANGE DIRECTION"));
        script.push_back(Yes("YES:MOVE"));
        ASSERT_EQ("", run("COVMOA", script));
        EXPECT_EQ(std::vector<int>{}, catstand_shown());
        EXPECT_EQ(changes ? "MOVE AXIS2 -> AXIS1" : "MOVE AXIS1 -> AXIS2",
                  catstand_message_line().back());
        // The records the move was given: a build reads back as the frame.
        EXPECT_EQ("", differs(V(kA.begin(), kA.end()), V(tracom.axis1, tracom.axis1 + 12)));
        EXPECT_EQ("", differs(V(kB.begin(), kB.end()), V(tracom.axis2, tracom.axis2 + 12)));
        const P12 t = changes ? carrying(kB, kA) : carrying(kA, kB);
        EXPECT_EQ("", differs(kxpos::then(before.models.at(41), t), model_at(41)));
        EXPECT_EQ("", misplaced());
        EXPECT_EQ(std::vector<int>{}, catstand_temporaries());
        EXPECT_EQ(std::vector<int>{}, catstand_user_deleted());
        EXPECT_EQ(0, tracom.tmpVector + tracom.tmpPoint1 + tracom.tmpPoint2 + tracom.elemAxis1 +
                         tracom.elemAxis2 + edbapt.buildElem1 + edbapt.savedElem1);

        kxtest::capture_stdout([] { vsamon(); });
        for (const auto &[handle, placement] : before.models)
          EXPECT_EQ("", differs(placement, model_at(handle))) << handle;
      }
}

// A build's record: orthonormal and right-handed, x along the first
// direction, y towards the third pick, whatever the picks' lengths; each
// direction reversed twice comes back.
TEST_F(MoveAxis, BuiltRecordIsARightHandedFrame) {
  const int origin = catstand_point_add(1, 1, 1);
  const double d[3] = {3, 0, 4}, p[3] = {0, 0, 0};
  const int line = catstand_line_add(d, p), third = catstand_point_add(0, 9, 1);
  for (int pick : {origin, line, third}) {
    catstand_picked_set(pick);
    kxtest::capture_stdout([&] {
      if (pick == origin) vsep1();
      if (pick == line) vsep2();
      if (pick == third) vsep3();
    });
  }
  kxtest::capture_stdout([] { cdir2(), cdir2(), cdir3(), cdir3(), mkaxi(); });
  ASSERT_EQ(1, tracom.axis1Set);
  const double *r = tracom.axis1;
  EXPECT_EQ("", differs({r[0], r[1], r[2]}, {0.6, 0, 0.8}));
  EXPECT_EQ("", differs(V(r + 6, r + 9), cross(V(r, r + 3), V(r + 3, r + 6))));
  EXPECT_NEAR(0.0, dot(r, r + 3), 1e-12);
  EXPECT_NEAR(1.0, dot(r + 3, r + 3), 1e-12);
  const double towards[3] = {-1, 8, 0};  // the third pick seen from the origin
  EXPECT_GT(dot(r + 3, towards), 0.0);
  EXPECT_EQ("", differs(V(r + 9, r + 12), {1, 1, 1}));
  // The picks kept for axis system 1, the fields free for axis system 2.
  EXPECT_EQ((std::vector<int>{origin, line, third}),
            (std::vector<int>{edbapt.savedElem1, edbapt.savedElem2, edbapt.savedElem3}));
  EXPECT_EQ(0, edbapt.buildElem1);
  // The temporary display is gone; the axis system stays, highlighted.
  EXPECT_EQ(std::vector<int>{tracom.elemAxis1}, catstand_temporaries());

  // Undone: the first two picks back, both directions shown again.
  kxtest::capture_stdout([] { mkaxin(); });
  EXPECT_EQ(0, tracom.axis1Set);
  EXPECT_EQ((std::vector<int>{origin, line, 0}),
            (std::vector<int>{edbapt.buildElem1, edbapt.buildElem2, edbapt.buildElem3}));
  for (int shown : {tracom.tmpArrow, tracom.elemLine1, tracom.tmpElem3, tracom.elemLine2})
    EXPECT_NE(0, shown);
  EXPECT_EQ(4u, catstand_temporaries().size());
}

// The module errors of the picks, at the 1.0E-6 boundaries, and what each
// leaves: 20992 and 20993 clear the step's field, 20994 and 20995 keep the
// pick.
TEST_F(MoveAxis, PickErrors) {
  const double d[3] = {1, 0, 0}, p[3] = {0, 0, 0};
  const int line = catstand_line_add(d, p);
  const int origin = catstand_point_add(0, 0, 0);
  auto point = [](double x, double y, double z) { return catstand_point_add(x, y, z); };
  struct Case {
    const char *what;
    std::vector<int> picks;  // the build's picks, in order
    int error;               // shown at the last pick; 0 none
    int field;               // the last pick's field afterwards
  } cases[] = {
      {"origin is a line", {line}, 20992, 0},
      {"second is the origin again", {origin, origin}, 20993, 0},
      {"third is the second again", {origin, line, line}, 20993, 0},
      {"third is the origin again", {origin, line, origin}, 20993, 0},
      {"second on the origin, 1.0E-6 off", {origin, point(1e-6, -1e-6, 1e-6)}, 20995, -1},
      {"second just further", {origin, point(1.5e-6, 0, 0)}, 0, -1},
      {"third on the origin", {origin, point(1, 0, 0), point(1e-6, 0, -1e-6)}, 20995, -1},
      {"three on a line", {origin, point(0.5, 0.9e-6, 0), point(1, 0, 0)}, 20994, -1},
      {"second 1.0E-6 off the line", {origin, point(0.5, 1e-6, 0), point(1, 0, 0)}, 0, -1},
      {"third equals second", {origin, point(2, 2, 0), point(2, 2, 0)}, 20994, -1},
      // x differs by 1.0E-6 only: y is the reference, and on it the second
      // lies on the line (x chosen would put it off).
      {"reference coordinate y", {origin, point(0, 0.5, 0), point(1e-6, 1, 0)}, 20994, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_log_clear();
    vsep1n();
    int *fields[] = {&edbapt.buildElem1, &edbapt.buildElem2, &edbapt.buildElem3};
    int (*steps[])() = {vsep1, vsep2, vsep3};
    for (size_t i = 0; i < c.picks.size(); ++i) {
      catstand_picked_set(c.picks[i]);
      kxtest::capture_stdout([&] { steps[i](); });
    }
    EXPECT_EQ(c.error ? std::vector<int>{c.error} : std::vector<int>{}, catstand_shown());
    EXPECT_EQ(c.field < 0 ? c.picks.back() : c.field, *fields[c.picks.size() - 1]);
    kxtest::capture_stdout([] { vsep2n(), vsep3n(); });
  }
}

// The same axis system twice: 20932 and no move offered. Equal origins:
// nothing shown between them, no direction step, message 3, dirFlag TRUE;
// a built one counts as equal within 0.001, a picked one only exactly.
TEST_F(MoveAxis, SameAxisSystemAndEqualOrigins) {
  const int a = catstand_axis_add(kA.data());
  catstand_picked_set(a);
  kxtest::capture_stdout([] { v0nsea(), vsea(), vsea2(); });
  EXPECT_EQ(std::vector<int>{20932}, catstand_shown());
  EXPECT_EQ(1, v0sa2());

  P12 near = kB;
  near[9] = kA[9] + 0.001, near[10] = kA[10] - 0.001, near[11] = kA[11] + 0.0005;
  catstand_picked_set(catstand_axis_add(near.data()));
  kxtest::capture_stdout([] { vsea2(); });
  EXPECT_EQ(0, v0sa2());
  EXPECT_EQ(0, v0sa3());  // picked: compared exactly, the vector is shown
  kxtest::capture_stdout([] { vsno2a(); });

  // Built with its origin on axis system 1's origin, 0.001 off: no vector.
  const int o = catstand_point_add(near[9], near[10], near[11]);
  const int x = catstand_point_add(near[9] + 1, near[10], near[11]);
  const int y = catstand_point_add(near[9], near[10] + 1, near[11]);
  tracom.dirFlag = 0;
  for (int pick : {o, x, y}) {
    catstand_picked_set(pick);
    kxtest::capture_stdout([&] { pick == o ? vsep1() : pick == x ? vsep2() : vsep3(); });
  }
  kxtest::capture_stdout([] { mkaxi(); });
  EXPECT_EQ(0, v0sa2());
  EXPECT_EQ(1, v0sa3());
  EXPECT_EQ(0, tracom.tmpPoint1 + tracom.tmpPoint2);
  EXPECT_EQ(1, tracom.dirFlag);
  EXPECT_EQ("MOVE AXIS1 -> AXIS2", catstand_message_line().back());
}

// Changing direction by picking: another element is 20931 and changes
// nothing; the vector itself reverses it. When the new vector cannot be
// made, the move follows the vector still shown.
TEST_F(MoveAxis, DirectionChangeByPickAndItsFailures) {
  set_mode(1);
  select(P1, p1);
  catstand_picked_set(catstand_axis_add(kA.data()));
  kxtest::capture_stdout([] { vsea(); });
  catstand_picked_set(catstand_axis_add(kB.data()));
  kxtest::capture_stdout([] { vsea2(); });
  const int shown = tracom.tmpVector;
  catstand_picked_set(tracom.tmpPoint1);
  kxtest::capture_stdout([] { cngdia(); });
  EXPECT_EQ(std::vector<int>{20931}, catstand_shown());
  EXPECT_EQ(1, tracom.dirFlag);
  EXPECT_EQ(shown, tracom.tmpVector);

  catstand_picked_set(shown);
  kxtest::capture_stdout([] { cngdia(); });
  EXPECT_EQ(0, tracom.dirFlag);
  EXPECT_FALSE(catstand_element_state_get(shown, nullptr));
  catstand_element_state vector;
  ASSERT_TRUE(catstand_element_state_get(tracom.tmpVector, &vector));
  const V back = {kA[9] - kB[9], kA[10] - kB[10], kA[11] - kB[11]};
  const double n = std::hypot(back[0], back[1], back[2]);
  EXPECT_EQ("", differs({back[0] / n, back[1] / n, back[2] / n},
                        V(vector.description.begin() + 2, vector.description.begin() + 5)));
  EXPECT_TRUE(vector.highlighted);
  EXPECT_EQ("MOVE AXIS2 -> AXIS1", catstand_message_line().back());

  catstand_fail("GCWTVE", 7777);
  const int still = tracom.tmpVector;
  kxtest::capture_stdout([] { cngdin(); });
  EXPECT_EQ(7777, catstand_shown().back());
  EXPECT_EQ(0, tracom.dirFlag);
  EXPECT_EQ(still, tracom.tmpVector);
  const P12 before = model_at(41);
  kxtest::capture_stdout([] { vsamov(); });
  EXPECT_EQ("", differs(kxpos::then(before, carrying(kB, kA)), model_at(41)));
}

// After TRANSLAT its point fields hold the user's own points; MOVE AXIS
// with equal origins, NO at the move and at "SEL AXIS2" deletes none of
// them, nor any other element of the user.
TEST_F(MoveAxis, UserPointsAreNeverDeleted) {
  const int p = catstand_point_add(0, 0, 0), q = catstand_point_add(1, 0, 0);
  ASSERT_EQ("", run("COVTRA",
                    {Pick(41, "MODEL"), Pick(p, "SEL PT1"), Pick(q, "SEL PT2"), Yes("YES:MOVE")}));
  ASSERT_EQ(p, tracom.tmpPoint1);
  const int a1 = catstand_axis_add(kA.data()), a2 = catstand_axis_add(kA.data());
  const std::string failure = run("COVMOA", {Pick(41, "MODEL"), Pick(a1, "SEL AXIS1"),
                                             Pick(a2, "SEL AXIS2"), No(), No(), Yes()});
  EXPECT_NE("", failure);  // the last item ends the script
  const std::vector<std::string> &trace = catstand_engine_trace();
  EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), "VSNO2A"));
  EXPECT_EQ(std::vector<int>{}, catstand_user_deleted());

  // NO at "SEL AXIS2" straight after axis system 1: the fields still hold
  // what TRANSLAT left unless the command's start forgot them.
  ASSERT_EQ("", run("COVTRA",
                    {Pick(41, "MODEL"), Pick(p, "SEL PT1"), Pick(q, "SEL PT2"), Yes("YES:MOVE")}));
  EXPECT_NE("", run("COVMOA", {Pick(41, "MODEL"), Pick(a1, "SEL AXIS1"), No(), Yes()}));
  EXPECT_EQ(std::vector<int>{}, catstand_user_deleted());
  EXPECT_TRUE(catstand_element_state_get(p, nullptr));
  EXPECT_TRUE(catstand_element_state_get(q, nullptr));
}

// The build's confirmation taken back when it made no axis system 1 (axis
// system 1 picked, the confirmation refused or failed, or an earlier
// MOVE's build left unfinished): the picked axis system stays and stays
// axis system 1.
TEST_F(MoveAxis, TakingBackTheBuildKeepsAPickedAxisSystem) {
  auto build2 = [](int base) {
    return catstand_script{Pick(catstand_point_add(base, 0, 0), "SEL POINT1"),
                           Pick(catstand_point_add(base + 1, 0, 0), "SEL POINT2"),
                           Pick(catstand_point_add(base, 1, 0), "SEL POINT3")};
  };
  auto with = [](catstand_script a, const catstand_script &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // NO at "YES" (after the last direction step) runs mkaxin.
  const catstand_script refuse = {No(), No()};
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    fresh();
    kxtest::capture_stdout([] { mtgii(); });
    sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
    if (c == 2)  // an earlier MOVE left after building axis system 1
      run("COVMOA", with({Pick(41, "MODEL")}, built(kB, false)));
    const int user = catstand_axis_add(kA.data());
    const catstand_script start = {Pick(41, "MODEL"), Pick(user, "SEL AXIS1")};
    if (c == 1) {
      catstand_fail("GCWAXS", 7777);
      run("COVMOA", with(start, with(build2(20), {Yes("YES")})));
      kxtest::capture_stdout([] { mkaxin(); });
    } else {
      EXPECT_NE("", run("COVMOA", with(start, with(build2(20), refuse))));
      const std::vector<std::string> &trace = catstand_engine_trace();
      EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), "MKAXIN"));
    }
    EXPECT_EQ(std::vector<int>{}, catstand_user_deleted());
    EXPECT_TRUE(catstand_element_state_get(user, nullptr));
    EXPECT_EQ(1, tracom.axis1Set);
    EXPECT_EQ(user, tracom.elemAxis1);
  }
}

// Axis system 1 built, a build of axis system 2 begun and taken back, then
// the confirmation of axis system 1 taken back: its own directions are
// shown again, and confirming anew gives the same axis system.
TEST_F(MoveAxis, TakingBackAxisSystem1AfterABuildOfAxisSystem2) {
  auto pick = [](int element, int (*routine)()) {
    catstand_picked_set(element);
    kxtest::capture_stdout([&] { routine(); });
  };
  pick(catstand_point_add(0, 0, 0), vsep1);
  pick(catstand_point_add(2, 0, 0), vsep2);
  pick(catstand_point_add(1, 3, 0), vsep3);
  kxtest::capture_stdout([] { cdir3(), mkaxi(); });
  const V first(tracom.axis1, tracom.axis1 + 12);
  ASSERT_EQ("", differs(first, {1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0}));
  pick(catstand_point_add(10, 0, 0), vsep1);
  pick(catstand_point_add(10, 0, 4), vsep2);  // x of axis system 2 along z
  kxtest::capture_stdout([] { vsep2n(), vsep1n(), mkaxin(); });
  catstand_element_state line, arrow;
  ASSERT_TRUE(catstand_element_state_get(tracom.elemLine1, &line));
  EXPECT_EQ("", differs({1, 0, 0}, V(line.description.begin() + 2, line.description.begin() + 5)));
  ASSERT_TRUE(catstand_element_state_get(tracom.tmpElem3, &arrow));
  EXPECT_EQ("",
            differs({0, -1, 0}, V(arrow.description.begin() + 2, arrow.description.begin() + 5)));
  EXPECT_EQ(4u, catstand_temporaries().size());
  kxtest::capture_stdout([] { mkaxi(); });
  EXPECT_EQ("", differs(first, V(tracom.axis1, tracom.axis1 + 12)));
}

// A record with a number that is none, or origins so far apart that their
// difference overflows: no move, 51720, the store and the models as they
// were.
TEST_F(MoveAxis, NonFiniteAxisSystemsMoveNothing) {
  const double nan = std::nan("");
  P12 nan_origin = kB;
  nan_origin[10] = nan;
  const P12 far1 = kxpos::shifted(-1e308, 0, 0), far2 = kxpos::shifted(1e308, 0, 0);
  struct Case {
    const char *what;
    P12 a, b;
  } cases[] = {{"nan origin", kA, nan_origin}, {"overflow", far1, far2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    set_mode(1);
    select(P1, p1);
    const P12 undo(trarue.undoTrafo, trarue.undoTrafo + 12);
    const kxpos::Snapshot before = kxpos::Snapshot::take();
    catstand_picked_set(catstand_axis_add(c.a.data()));
    kxtest::capture_stdout([] { v0nsea(), vsea(); });
    catstand_picked_set(catstand_axis_add(c.b.data()));
    kxtest::capture_stdout([] { vsea2(), vsamov(); });
    EXPECT_EQ(std::vector<int>{51720}, catstand_shown());
    EXPECT_EQ("", kxpos::Snapshot::take().against(before));
    EXPECT_EQ(undo, P12(trarue.undoTrafo, trarue.undoTrafo + 12));
  }
}

}  // namespace

}  // namespace move_axis_test
