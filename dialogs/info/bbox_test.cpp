// The bounding box: elements of the master and of placed details, layer
// passes, the unit factor, and a cost that grows with instance elements.
#include <cmath>
#include <cstring>
#include <string>

#include "dialogs/info/bbox.h"
#include "standins/catia/catstand_geometry.h"
#include "store/conf.h"
#include "tests/support/model_info_fixture.h"

namespace {

using BboxTest = ModelInfoTest;

// Holds the two corners bbox_f copied out and its answer; bbox_f writes all six coordinates
// whenever both pointers are given, so the arrays need no initial values.
struct Result {
  double lo[3], hi[3];
  int answer;
};

Result box() {
  Result r;
  r.answer = bbox_f(r.lo, r.hi);
  return r;
}

// Puts into the workspace (0 for the master, otherwise a detail from catstand_detail_add) one
// element of the given type and layer, whose box CATIA will report as given.
int element(int workspace, double x0, double y0, double z0, double x1, double y1, double z1,
            int layer = 0, const char *type = "SOL") {
  int e = catstand_element_add(workspace, type, layer);
  double lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
  catstand_element_box_set(e, lo, hi);
  return e;
}

// A placement moving by (x, y, z), turned by `degrees` about Z.
const double *at(double x, double y, double z, double degrees = 0) {
  // Every call overwrites this one buffer, so each placement is handed on before at() is called
  // again.
  static double p[12];
  double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
  // The first three values are where X goes, the next three Y, then Z, then the shift; at 45
  // degrees the unit cube's corner (1, 1, 0) lands at (0, 2·sqrt(0.5), 0).
  double v[12] = {c, s, 0, -s, c, 0, 0, 0, 1, x, y, z};
  std::copy(v, v + 12, p);
  return p;
}

// Uses a 1e-12 tolerance so that corners turned through sin and cos still compare; the do-while
// lets the macro stand as one statement.
#define EXPECT_CORNERS(r, x0, y0, z0, x1, y1, z1) \
  do {                                            \
    EXPECT_NEAR(x0, (r).lo[0], 1e-12);            \
    EXPECT_NEAR(y0, (r).lo[1], 1e-12);            \
    EXPECT_NEAR(z0, (r).lo[2], 1e-12);            \
    EXPECT_NEAR(x1, (r).hi[0], 1e-12);            \
    EXPECT_NEAR(y1, (r).hi[1], 1e-12);            \
    EXPECT_NEAR(z1, (r).hi[2], 1e-12);            \
  } while (0)

// With nothing selected the Box never starts, so bbox copies out its initial zeros.
TEST_F(BboxTest, EmptyModelAndMasterElements) {
  Result empty = box();
  EXPECT_CORNERS(empty, 0, 0, 0, 0, 0, 0);
  // The first box is copied, not merged with the zeros it starts from.
  element(0, 5, 6, 7, 8, 9, 10);
  // The lowercase type is expected to be matched by bbox's "*NRBS" mask, since this element sets
  // the lower X and upper Y.
  element(0, 2, 7, 8, 3, 12, 9, 0, "nrbs");
  element(0, -100, -100, -100, 100, 100, 100, 0, "PT");  // not a box type
  Result r = box();
  // X runs from 2 (nrbs) to 8 (SOL), Y from 6 to 12, Z from 7 to 10; the PT element lies outside
  // every box type.
  EXPECT_CORNERS(r, 2, 6, 7, 8, 12, 10);
}

// 1.0005 and 0.999 lie within 0.001 of 1 and are left as they are, 25.4 scales every coordinate,
// and 0.0 is unusable, so the answer is 1 and the corners are unscaled.
TEST_F(BboxTest, UnitFactor) {
  struct Case {
    double unit;
    int answer;
    double scale;
  } cases[] = {{1.0005, 0, 1}, {0.999, 0, 1}, {25.4, 0, 25.4}, {0.0, 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.unit);
    reset();
    element(0, 1, 2, 3, 4, 5, 6);
    catstand_unit_set(c.unit);
    Result r = box();
    EXPECT_EQ(c.answer, r.answer);
    EXPECT_CORNERS(r, c.scale, 2 * c.scale, 3 * c.scale, 4 * c.scale, 5 * c.scale, 6 * c.scale);
  }
  // No usable unit: the Error only when debugging.
  reset();
  catstand_unit_set(0.0);
  box();
  EXPECT_EQ("", last_message());
  cst_conf_debug_opt_set(1);
  box();
  // The unit is formatted with %f, and CATIA reported no error, so IER is 0.
  EXPECT_EQ("No correct SessionUnit found UNIT = 0.000000 IER = 0", last_message());
}

// One GCWBOX call shows that the detail's box is worked out once and then placed twice: X runs
// from -5 to 10 + 1.
TEST_F(BboxTest, DetailInstancedTwiceIsWorkedOutOnce) {
  int detail = catstand_detail_add();
  element(detail, 0, 0, 0, 1, 1, 1);
  catstand_instance_add(0, detail, at(10, 0, 0));
  catstand_instance_add(0, detail, at(-5, 0, 0));
  Result r = box();
  EXPECT_CORNERS(r, -5, 0, 0, 11, 1, 1);
  EXPECT_EQ(1, catstand_call_count("GCWBOX"));
  // bbox ends with gicmas, so the master is current again after the detail was visited.
  EXPECT_EQ(0, catstand_workspace());
}

TEST_F(BboxTest, TurnedInstanceTakesItsEightCorners) {
  int detail = catstand_detail_add();
  element(detail, 0, 0, 0, 1, 1, 1);
  catstand_instance_add(0, detail, at(0, 0, 0, 45));
  Result r = box();
  double h = std::sqrt(0.5);
  EXPECT_CORNERS(r, -h, 0, 0, h, 2 * h, 1);
}

// Outer has no elements of its own: inner at (1, 1, 1) gives 1..2, and the placement at 100 gives
// 101..102; counting outer's origin would lower the corner to 100.
TEST_F(BboxTest, DetailHoldingOnlyInstancesAddsNoOrigin) {
  int inner = catstand_detail_add(), outer = catstand_detail_add();
  element(inner, 0, 0, 0, 1, 1, 1);
  catstand_instance_add(outer, inner, at(1, 1, 1));
  catstand_instance_add(0, outer, at(100, 100, 100));
  Result r = box();
  EXPECT_CORNERS(r, 101, 101, 101, 102, 102, 102);
}

// The option "3 5" runs two passes with those layers made current, so the layer-7 element stays
// out; afterwards the kept layer and filter are set back.
TEST_F(BboxTest, LayerList) {
  element(0, 3, 3, 3, 4, 4, 4, 3);
  element(0, 5, 5, 5, 6, 6, 6, 5);
  element(0, 70, 70, 70, 71, 71, 71, 7);
  catstand_layer_set(9);
  catstand_filter_set(4, 0);
  cst_conf_bbox_layer_opt_set("3 5");
  Result r = box();
  EXPECT_CORNERS(r, 3, 3, 3, 6, 6, 6);
  EXPECT_EQ(3, catstand_call_count("GICCLA"));  // 3, 5 and back to 9
  EXPECT_EQ(9, catstand_layer());
  EXPECT_EQ(4, catstand_filter());
  EXPECT_EQ(0, catstand_filter_definition());

  // An empty list: nothing selected, layer and filter read and restored.
  catstand_log_clear();
  // An empty option splits into no values and so switches to a list of zero passes: the layer and
  // filter are read and set back, but nothing is selected.
  cst_conf_bbox_layer_opt_set("");
  Result none = box();
  EXPECT_CORNERS(none, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(1, catstand_call_count("GIRCUR"));
  EXPECT_EQ(0, catstand_call_count("GUMSEL"));
  EXPECT_EQ(9, catstand_layer());

  // The user's layer and filter, untouched (-1), or not applied (-2).
  catstand_filter_set(4, 2);
  catstand_layer_set(5);
  // A lone -1 runs one pass under the user's own layer 5 and filter; a lone -2 clears both filter
  // flags, so all three elements count.
  cst_conf_bbox_layer_opt_set("-1");
  Result own = box();
  EXPECT_CORNERS(own, 5, 5, 5, 6, 6, 6);
  cst_conf_bbox_layer_opt_set("-2");
  Result all = box();
  EXPECT_CORNERS(all, 3, 3, 3, 71, 71, 71);
}

// Each level shifts one copy by 2, so twelve levels reach X = 24 + 1; there are 2 GIRWDI calls per
// level and 8 GUMAT6 calls per instance.
TEST_F(BboxTest, CostGrowsWithInstanceElementsNotPlacements) {
  // Twelve levels, two instances of the next detail at each: 4,096
  // placements of the innermost element, 24 instance elements.
  int inner = catstand_detail_add();
  element(inner, 0, 0, 0, 1, 1, 1);
  int below = inner;
  for (int level = 0; level < 12; ++level) {
    // Only the last level places its instances in the master.
    int workspace = level == 11 ? 0 : catstand_detail_add();
    catstand_instance_add(workspace, below, at(0, 0, 0));
    catstand_instance_add(workspace, below, at(2, 0, 0));
    below = workspace;
  }
  Result r = box();
  EXPECT_CORNERS(r, 0, 0, 0, 12 * 2 + 1, 1, 1);
  EXPECT_EQ(1, catstand_call_count("GCWBOX"));
  EXPECT_EQ(24, catstand_call_count("GIRWDI"));
  EXPECT_EQ(24 * 8, catstand_call_count("GUMAT6"));
}

// The instance of the detail inside itself is skipped while the detail is being worked out, so
// only its own element remains.
TEST_F(BboxTest, DetailInsideItselfEnds) {
  int detail = catstand_detail_add();
  element(detail, 0, 0, 0, 1, 1, 1);
  catstand_instance_add(detail, detail, at(5, 0, 0));
  catstand_instance_add(0, detail, at(0, 0, 0));
  Result r = box();
  EXPECT_CORNERS(r, 0, 0, 0, 1, 1, 1);
}

}  // namespace

// Boxes of details nesting themselves or nothing, odd layer lists, CATIA
// failing.
namespace {

using BboxEdges = ModelInfoTest;

// A cube from (x0, x0, x0) to (x1, x1, x1).
int cube(int workspace, double x0, double x1, int layer = 0) {
  return element(workspace, x0, x0, x0, x1, x1, x1, layer);
}

// The A-in-B-in-A cycle is cut wherever the walk enters it, so only bounds are asserted; the empty
// detail placed at -50 adds nothing, so X stays at 1.
TEST_F(BboxEdges, BoxOfDetailsNestingThemselvesOrNothing) {
  int a = catstand_detail_add(), b = catstand_detail_add(), empty = catstand_detail_add();
  cube(a, 1, 2);
  cube(b, 3, 4);
  catstand_instance_add(a, b, at(0, 0, 0));
  catstand_instance_add(b, a, at(100, 0, 0));  // A in B in A
  catstand_instance_add(0, a, at(0, 0, 0));
  catstand_instance_add(0, empty, at(-50, 0, 0));
  Result r = box();
  EXPECT_EQ(1, r.lo[0]);
  EXPECT_LE(4, r.hi[0]);
  EXPECT_TRUE(std::isfinite(r.hi[0]));
  EXPECT_EQ(0, catstand_workspace());

  // A detail nested deep, its only elements at the bottom.
  reset();
  int below = catstand_detail_add();
  cube(below, 1, 2);
  // Each of the 300 levels shifts by 1, so the cube 1..2 ends at 301..302 in X, while Y keeps its
  // 1.
  for (int level = 0; level < 300; ++level) {
    int d = catstand_detail_add();
    catstand_instance_add(d, below, at(1, 0, 0));
    below = d;
  }
  catstand_instance_add(0, below, at(0, 0, 0));
  Result deep = box();
  EXPECT_DOUBLE_EQ(301, deep.lo[0]);
  EXPECT_DOUBLE_EQ(302, deep.hi[0]);
  EXPECT_DOUBLE_EQ(1, deep.lo[1]);
}

// "{3 5}" is one item, which strtol reads as 3; "abc" and "{}" read as layer 0; "-1 -1" is two
// values, not the lone -1; a lone "-3", or a number clamped to INT_MIN, is below -2 and so clears
// the model's filter flag; INT_MAX names an empty layer; the test expects "3 {5" to give an empty
// box, as a list with no values does.
TEST_F(BboxEdges, LayerListsOfOddSyntax) {
  struct Case {
    const char *option;
    double lo, hi;
  } cases[] = {{"{3 5}", 3, 4},  // one element: layer 3
               {" 3   5 ", 3, 6},
               {"3 {5", 0, 0},
               {"abc", 0, 1},
               {"-1 -1", 0, 0},
               {"{}", 0, 1},
               {"-3", 0, 6},
               {"99999999999999999999", 0, 0},
               {"-99999999999999999999", 0, 6}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.option);
    reset();
    cube(0, 0, 1, 0);
    cube(0, 3, 4, 3);
    cube(0, 5, 6, 5);
    catstand_layer_set(7);
    catstand_filter_set(11, 12);
    cst_conf_bbox_layer_opt_set(c.option);
    Result r = box();
    // The user's layer 7 and filter (11, 12) must be back after every case, whichever passes ran.
    EXPECT_EQ(7, catstand_layer());
    EXPECT_EQ(11, catstand_filter());
    EXPECT_EQ(12, catstand_filter_definition());
    EXPECT_EQ(0, catstand_workspace());
    EXPECT_EQ(c.lo, r.lo[0]);
    EXPECT_EQ(c.hi, r.hi[0]);
  }
}

// The option "0" switches the layers, so the layer and filter reads and writes are reached before
// each routine is made to fail.
TEST_F(BboxEdges, BoxCatiaFailures) {
  for (const char *routine : {"GUMSEL", "GUSPOP", "GCWBOX", "GIRWDI", "GICDET", "GICMAS", "GIRCUR",
                              "GIRFCU", "GIRCFL", "GICCLA", "GICFIL", "GIRUNI"}) {
    SCOPED_TRACE(routine);
    reset();
    cst_conf_bbox_layer_opt_set("0");
    catstand_layer_set(7);
    catstand_filter_set(11, 12);
    int d = catstand_detail_add();
    cube(d, 1, 2);
    cube(0, 3, 4);
    catstand_instance_add(0, d, at(0, 0, 0));
    catstand_fail(routine, 9, -1);
    Result r = box();
    EXPECT_TRUE(std::isfinite(r.lo[0]));
    EXPECT_EQ(1, catstand_error_mode());
    // What could not be read is not "restored" over the user's own.
    if (std::strcmp(routine, "GICCLA") != 0) {
      EXPECT_EQ(7, catstand_layer());
    }
    if (std::strcmp(routine, "GICFIL") != 0) {
      EXPECT_EQ(11, catstand_filter());
      EXPECT_EQ(12, catstand_filter_definition());
    }
  }
}

}  // namespace
