/*
 * Tests the positioning moves on the kxpos::Assembly fixture: cronba's bases and refusals, vrotz's
 * matrix, assmov carrying one axis system or line onto another, asstra's rotation and shift about
 * a line, and which update the apply step picks. SetUp puts every test in workplane mode 1 with P1
 * selected, so the update is updmat. Each test then calls the public routines and checks the
 * recorded "last_trafo", model placements, trarue.undoTrafo and the MOVE flags. Failures are
 * checked through the codes the stand logs as shown and the calls it counts.
 */
#include "dialogs/positioning/transformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dialogs/positioning/positioning_fixture.h"
#include "tests/support/capture.h"

namespace transformation_test {

namespace {

using kxpos::carried;
using kxpos::differs;
using kxpos::P12;

class Transformation : public kxpos::Assembly {
 protected:
  void SetUp() override {
    Assembly::SetUp();
    set_mode(1);
    select(P1, p1);
  }
  // The move the last update recorded ("last_trafo").
  static P12 recorded() {
    // status starts at -1, so a read that never sets it fails the check just as an absent slot
    // would.
    P12 t(12);
    int status = -1;
    cst_storage_last_trafo_f(t.data(), &status);
    EXPECT_EQ(0, status);
    return t;
  }
  // A line record: direction, then a point.
  static std::vector<double> line(double dx, double dy, double dz, double px = 0, double py = 0,
                                  double pz = 0) {
    // Positions 0 and 1 of a line record are unused, so they are zero. The direction sits at 2 to
    // 4 and the point at 5 to 7, which is where base_of reads them.
    return {0, 0, dx, dy, dz, px, py, pz};
  }
  static std::vector<double> cross(const double *u, const double *v) {
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  }
};

// Each base is right-handed and orthonormal, its z the normalised
// direction, its origin the line's point.
TEST_F(Transformation, CronbaGivesARightHandedBaseAlongTheLine) {
  // The list covers each branch of the auxiliary-vector choice: signed unit axes, (1, -1, 0) with
  // z zero, (2, 0, -1) with y zero, (0, 3, 4) with x zero, and all three nonzero. {0, 0, 49}
  // checks that the direction is normalised before the unit-axis test.
  const std::vector<std::vector<double>> directions = {
      {1, 0, 0},
      {-1, 0, 0},
      {0, 1, 0},
      {0, -1, 0},
      {0, 0, 1},
      {0, 0, -1},
      {0, 0, 49},
      {1, 2, 3},
      {1, -1, 0},
      {2, 0, -1},
      {0, 3, 4},
      {-0.3, 1e-7, 5},
      // Lengths whose square leaves the range of a double.
      {1e300, 1e300, 0},
      {0, 1e200, 0},
      {1e-170, 0, 0},
      {0, 3e-300, -4e-300}};
  for (const auto &d : directions) {
    SCOPED_TRACE(::testing::Message() << d[0] << " " << d[1] << " " << d[2]);
    const std::vector<double> l = line(d[0], d[1], d[2], 5, 6, 7);
    double base[12];
    int ier = -1;
    cronba(l.data(), base, &ier);
    ASSERT_EQ(0, ier);
    // n is taken with hypot as well, so the huge and tiny directions give a finite length here
    // too.
    const double n = std::hypot(d[0], d[1], d[2]);
    EXPECT_EQ("", differs({base[6], base[7], base[8]}, {d[0] / n, d[1] / n, d[2] / n}));
    EXPECT_EQ("", differs({base[9], base[10], base[11]}, {5, 6, 7}));
    // For an orthonormal base, x × y equal to z means the base is right-handed and not a mirror.
    EXPECT_EQ("", differs(cross(base, base + 3), {base[6], base[7], base[8]}));  // x × y = z
    EXPECT_NEAR(0.0, base[0] * base[3] + base[1] * base[4] + base[2] * base[5], 1e-12);
    EXPECT_NEAR(1.0, base[0] * base[0] + base[1] * base[1] + base[2] * base[2], 1e-12);
    EXPECT_NEAR(1.0, base[3] * base[3] + base[4] * base[4] + base[5] * base[5], 1e-12);
  }
  // Exactly, as the examples have them.
  struct Exact {
    std::vector<double> d, base;
  } exact[] = {
      {{1, 0, 0}, {0, 1, 0, 0, 0, 1, 1, 0, 0, 5, 6, 7}},
      {{0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7}},
      {{0, 0, 49}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7}},
  };
  // Worked case for direction (1, 0, 0): z = (1, 0, 0) and the auxiliary w = (0, 0, 1). w is
  // already at right angles to z, so y = (0, 0, 1) and x = y × z = (0, 1, 0). These values are
  // exact, which is why EXPECT_EQ is used here with no tolerance.
  for (const Exact &e : exact) {
    const std::vector<double> l = line(e.d[0], e.d[1], e.d[2], 5, 6, 7);
    double base[12];
    int ier = -1;
    cronba(l.data(), base, &ier);
    EXPECT_EQ(e.base, std::vector<double>(base, base + 12));
  }
}

TEST_F(Transformation, CronbaRefusesADirectionWithoutBase) {
  const double nan = std::nan("");
  // The refused cases are a zero direction, a NaN component, an infinite component, and a NaN in
  // the point; the finiteness check covers positions 2 to 7.
  for (const std::vector<double> &l :
       {line(0, 0, 0), line(nan, 0, 1), line(HUGE_VAL, 0, 0), line(0, 0, 1, nan, 0, 0)}) {
    // Only base[0] is 42; the rest start at zero. The check on base[0] shows that a refusal writes
    // nothing.
    double base[12] = {42};
    int ier = 0;
    const std::string out = kxtest::capture_stdout([&] { cronba(l.data(), base, &ier); });
    EXPECT_EQ(1111, ier);
    EXPECT_EQ("!!!!!!!!!!!!!!!!\nFEHLER IN CRONBA\n!!!!!!!!!!!!!!!!\n", out);
    EXPECT_EQ(42, base[0]);
  }
}

TEST_F(Transformation, VrotzTurnsTheXAxisToCosMinusSin) {
  const double a = 0.5;
  double r[12];
  // The expected values use the same cos and sin calls, so the comparison is exact.
  vrotz(&a, r);
  EXPECT_EQ((std::vector<double>{std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1,
                                 0, 0, 0}),
            std::vector<double>(r, r + 12));
}

// MOVE AXIS: axis system 1 at the world axes, 2 shifted by (10, 0, 0).
// After the move the MOVE flags are cleared and the inverse is kept.
TEST_F(Transformation, MoveAxisCarriesOneAxisSystemOntoTheOther) {
  const P12 axis1 = kxpos::identity(), axis2 = kxpos::shifted(10, 0, 0);
  // Swapping the two ends must reverse the move: +10 one way and -10 the other. Flags at 1 and
  // build elements at 7 let the test see them cleared on each pass.
  for (double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    tracom.axis1Set = tracom.axis2Set = tracom.dirFlag = 1;
    edbapt.buildElem1 = edbapt.buildElem2 = edbapt.buildElem3 = 7;
    const P12 before = model_at(41);
    int ier = -1;
    if (sign > 0)
      assmov(axis1.data(), axis2.data(), &ier);
    else
      assmov(axis2.data(), axis1.data(), &ier);
    ASSERT_EQ(0, ier);
    // With axis system 1 at the identity, m1's inverse is the identity, so the move is axis system
    // 2 itself: a shift of 10 * sign. The undo is the opposite shift.
    EXPECT_EQ("", differs(recorded(), kxpos::shifted(10 * sign, 0, 0)));
    EXPECT_EQ("", differs(model_at(41), kxpos::then(before, kxpos::shifted(10 * sign, 0, 0))));
    EXPECT_EQ("", differs(std::vector<double>(trarue.undoTrafo, trarue.undoTrafo + 12),
                          kxpos::shifted(-10 * sign, 0, 0)));
    EXPECT_EQ(0, tracom.axis1Set + tracom.axis2Set + tracom.dirFlag + tracom.lineFlag);
    EXPECT_EQ(0, edbapt.buildElem1 + edbapt.buildElem2 + edbapt.buildElem3);
    EXPECT_EQ("", misplaced());
  }
  EXPECT_TRUE(catstand_shown().empty());
}

// MOVE LINE from (1, 0, 0) at the origin onto (0, 0, 1) at (0, 0, 5):
// never a mirror. The line wins over the axis flag.
TEST_F(Transformation, MoveLineCarriesOneLineOntoTheOther) {
  // Both flags are set. end_base tests lineFlag first, so both ends are taken as line records.
  tracom.lineFlag = tracom.axis2Set = 1;
  const std::vector<double> from = line(1, 0, 0), onto = line(0, 0, 1, 0, 0, 5);
  int ier = -1;
  assmov(from.data(), onto.data(), &ier);
  ASSERT_EQ(0, ier);
  const P12 t = recorded();
  EXPECT_EQ("", differs(carried(t, 0, 0, 0), {0, 0, 5}));
  EXPECT_EQ("", differs(carried(t, 1, 0, 0), {0, 0, 6}));  // the direction goes to (0, 0, 1)
  // A determinant of +1 rules out a reflection, even though both points alone could also be
  // matched by a mirror.
  EXPECT_NEAR(1.0, kxpos::determinant(t), 1e-12);
  EXPECT_EQ("", misplaced());
}

// ROTATE by 90 degrees about (0, 0, 1) through (1, 0, 0); TRANSLAT along
// (0, 0, 2) by 5.
TEST_F(Transformation, AsstraRotatesAboutAndShiftsAlongTheLine) {
  // Traced for the slanted case: a 180-degree turn about (1, 1, 0)/√2 takes p to 2(p·u)u − p, so
  // (1, 0, 0) goes to (0, 1, 0). The shift of 2 along u adds (√2, √2, 0). The translate case shows
  // that length runs along the normalised direction: 5, not 10.
  struct Case {
    const char *what;
    double angle, length;
    std::vector<double> line, point, image;
  } cases[] = {
      {"rotate", 90, 0, line(0, 0, 1, 1, 0, 0), {2, 0, 0}, {1, 1, 0}},
      {"translate", 0, 5, line(0, 0, 2), {3, 4, 5}, {3, 4, 10}},
      {"both, along a slanted line",
       180,
       2,
       line(1, 1, 0),
       {1, 0, 0},
       {std::sqrt(2.0), 1 + std::sqrt(2.0), 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    tracom.lineFlag = 1;  // asstra clears no flag
    int ier = -1;
    asstra(&c.angle, &c.length, c.line.data(), &ier);
    ASSERT_EQ(0, ier);
    const P12 t = recorded();
    EXPECT_EQ("", differs(carried(t, c.point[0], c.point[1], c.point[2]), c.image));
    // Composing the move with trarue.undoTrafo must give the identity, which shows the kept undo
    // is the exact inverse.
    EXPECT_EQ("",
              differs(kxpos::then(t, std::vector<double>(trarue.undoTrafo, trarue.undoTrafo + 12)),
                      kxpos::identity()));
    EXPECT_EQ(1, tracom.lineFlag);
  }
  EXPECT_EQ("", misplaced());
}

// No base: 51720 shown once, nothing applied, nothing recorded, no NaN
// anywhere; the flags and the undo as they were.
TEST_F(Transformation, AMoveWithoutBaseIsRefused) {
  const std::vector<double> zero = line(0, 0, 0), good = line(0, 0, 1);
  const double angle = 90, length = 0;
  // A marker value: if it is still 3 afterwards, no undo was written.
  trarue.undoTrafo[0] = 3;
  struct Case {
    const char *what;
    int line_flag, axis_flag;
    bool rotate;
  } cases[] = {
      {"MOVE LINE from a zero direction", 1, 0, false},
      {"MOVE with neither lines nor axis systems", 0, 0, false},
      {"ROTATE about a zero direction", 0, 0, true},
  };
  // All three cases reach 51720 by different paths: cronba's 1111 for a line, end_base finding
  // neither flag, and about_line mapping cronba's refusal.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_log_clear();
    tracom.lineFlag = static_cast<unsigned char>(c.line_flag);
    tracom.axis2Set = static_cast<unsigned char>(c.axis_flag);
    int ier = 0;
    // The capture swallows cronba's "FEHLER IN CRONBA" lines, so they do not reach the test
    // output.
    kxtest::capture_stdout([&] {
      if (c.rotate)
        asstra(&angle, &length, zero.data(), &ier);
      else
        assmov(zero.data(), good.data(), &ier);
    });
    EXPECT_EQ(51720, ier);
    EXPECT_EQ(std::vector<int>{51720}, catstand_shown());
    // No G7MMOV call means no update reached the stand. The empty last_trafo() means nothing was
    // recorded.
    EXPECT_EQ(0, catstand_call_count("G7MMOV"));
    EXPECT_EQ("", last_trafo());
    EXPECT_EQ(3, trarue.undoTrafo[0]);
    EXPECT_EQ(c.line_flag, tracom.lineFlag);
    for (int h : {41, 42, 81}) {
      for (double v : model_at(h)) EXPECT_TRUE(std::isfinite(v)) << h;
    }
  }
  EXPECT_EQ("", misplaced());
}

// The apply step's choice: the list first (whatever the mode), unless
// REUSE's variant; then the mode.
TEST_F(Transformation, TheApplyStepChoosesTheUpdate) {
  struct Case {
    int flag, mode;
    bool by_mode;
    const char *update;
  } cases[] = {
      {-1, 0, false, "UPDMAT"}, {-1, 1, false, "UPDMAT"}, {-1, 2, false, "GEOMOV"},
      {-1, 3, false, "MLTMOV"}, {0, 2, false, "GEOMOV"},  {1, 2, false, "UPDMAT"},
      {1, 3, false, "UPDMAT"},  {1, 2, true, "GEOMOV"},   {1, 3, true, "MLTMOV"},
      {1, 7, true, "UPDMAT"},
  };
  // The list of multiple positions is deleted so that updmat has no listed models to move.
  cst_storage_mulpos_delete_f();  // with the list, updmat would move its models
  // The trace settings make each update's "START" line appear in the captured output, which is how
  // the chosen update is recognised.
  ctest.trace_unit = 6;
  ctest.trace_level = 45;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.flag) + " " + std::to_string(c.mode) +
                 (c.by_mode ? " by mode" : ""));
    edbglo.multiPosFlag = c.flag;
    set_mode(c.mode);
    edbglo.sameRelCount = edbglo.sameGeoCount = 0;  // each update then stops at once
    edbovm.lstCount = 0;
    const P12 t = kxpos::identity();
    int ier = -1;
    const std::string out = kxtest::capture_stdout([&] {
      if (c.by_mode)
        trafo_apply_by_mode(t.data(), &ier);
      else
        trafo_apply(t.data(), &ier);
    });
    EXPECT_EQ(0, ier);
    // rfind with position 0 is a starts-with test: the output must begin with the chosen update's
    // START line.
    EXPECT_EQ(out.rfind(std::string(c.update) + " START", 0), 0u) << out;
    // Every other update's START line must be absent; the rfind test skips the one that was
    // chosen.
    for (const char *other : {"UPDMAT START", "GEOMOV START", "MLTMOV START"})
      if (std::string(other).rfind(c.update, 0) != 0) {
        EXPECT_EQ(out.find(other), std::string::npos);
      }
  }
  ctest.trace_level = 0;
}

// A failing update is shown once, by the update; the caller stops: no flag
// cleared, the undo as it was.
TEST_F(Transformation, AFailedUpdateIsShownOnceAndStopsTheMove) {
  tracom.axis1Set = tracom.axis2Set = 1;
  trarue.undoTrafo[0] = 3;
  // In mode 1, assmov's update goes through G7MMOV; forcing it to fail with 4711 checks that the
  // failure is shown once and the caller stops.
  catstand_fail("G7MMOV", 4711);
  const P12 axis1 = kxpos::identity(), axis2 = kxpos::shifted(10, 0, 0);
  int ier = 0;
  assmov(axis1.data(), axis2.data(), &ier);
  EXPECT_EQ(4711, ier);
  EXPECT_EQ(std::vector<int>{4711}, catstand_shown());
  EXPECT_EQ(1, tracom.axis1Set);
  EXPECT_EQ(1, tracom.axis2Set);
  EXPECT_EQ(3, trarue.undoTrafo[0]);

  catstand_log_clear();
  // ier still holds 4711 here. asstra sets it to 0 first, so 4712 can only come from the forced
  // G7MMAT failure.
  catstand_fail("G7MMAT", 4712);
  const double angle = 90, length = 0;
  const std::vector<double> l = line(0, 0, 1);
  asstra(&angle, &length, l.data(), &ier);
  EXPECT_EQ(4712, ier);
  EXPECT_EQ(std::vector<int>{4712}, catstand_shown());
  EXPECT_EQ(3, trarue.undoTrafo[0]);
}

}  // namespace

}  // namespace transformation_test
