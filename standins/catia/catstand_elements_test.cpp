// Picks and temporary elements in the stand-in's element table, through
// the binding stubs as a module calls them.
#include "standins/catia/catstand_elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "catbind/catia_routines.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_geometry.h"
#include "standins/catia/catstand_session_fixture.h"

namespace catstand_elements_test {

namespace {

using V = std::vector<double>;

class Elements : public kxtest::CatiaSession {
 protected:
  static constexpr int one = 1, zero = 0;

  static V read(int element, int *error, int kind = 1) {
    double values[12];
    std::fill(std::begin(values), std::end(values), -9.0);
    int count = 0;
    girma2(&kind, &element, &count, values, error);
    return *error ? V{} : V(values, values + count);
  }
  static int type(int element) {
    int t = -1, a = 0, b = 0, error = 0;
    girtps(&one, &element, &t, &a, &b, &error);
    return error ? -error : t;
  }
  static void near(const V &want, const V &got) {
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(want[i], got[i], 1e-12) << i;
  }
};

// What each kind reads back as, its type, and the kind a pick of it gives.
TEST_F(Elements, DescriptionsTypesAndPicks) {
  const double d[3] = {0, 3, 4}, p[3] = {1, 2, 3}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  const double axis[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 7, 8, 9};
  struct Case {
    int element, kind;
    V description;
  } cases[] = {
      {catstand_point_add(1, 2, 3), 1, {1, 2, 3}},
      {catstand_line_add(d, p), 2, {0, 0, 0, 0.6, 0.8, 1, 2, 3}},
      {catstand_plane_add(p, u, v), 4, {1, 1, 0, 2, 0, 1, 3, 0, 0}},
      {catstand_axis_add(axis), CATSTAND_KIND_AXIS, V(axis, axis + 12)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    int error = -1;
    near(c.description, read(c.element, &error, c.kind == 1 ? 0 : 1));
    EXPECT_EQ(0, error);
    EXPECT_EQ(c.kind, type(c.element));
    catstand_picked_set(c.element);
    int picked = 0, kind = -1;
    EXPECT_EQ(0, gmisel(&zero, &picked, &kind, &error));
    EXPECT_EQ(c.element, picked);
    EXPECT_EQ(c.kind, kind);
  }
  int error = 0;
  EXPECT_TRUE(read(99999, &error).empty());
  EXPECT_EQ(CATSTAND_ERR_NO_GEOMETRY, error);
  // A model picked as a whole has no kind.
  catstand_picked_set(41);
  int picked = 0, kind = -1;
  EXPECT_EQ(0, gmisel(&zero, &picked, &kind, &error));
  EXPECT_EQ(0, kind);
}

// Temporaries: gcwtpt and gcwtve always, gcwln and gcwaxs while gictmm's
// mode is 1; ids never come back; gidelt 0 takes only the running
// command's temporaries; deleting user geometry is recorded apart.
TEST_F(Elements, TemporariesAndTheirDeletion) {
  const int user = catstand_point_add(0, 0, 0);
  int error = 0, tip = 0, vector = 0, line = 0, kept = 0, axes = 0;
  const double at[3] = {1, 1, 1}, along[3] = {0, 0, 2}, end[3] = {1, 1, 5};
  const double x[3] = {2, 0, 0}, y[3] = {1, 1, 0};
  gcwtpt(&one, &one, at, &tip, &error);
  const int kind24 = 24;
  EXPECT_EQ(0, gcwtve(&one, &one, &kind24, &tip, along, &vector, &error));
  gcwln(&one, at, &one, end, &one, &kept, &error);  // gictmm mode 0: not temporary
  gictmm(&one, &error);
  gcwln(&one, at, &one, end, &one, &line, &error);
  EXPECT_EQ(0, gcwaxs(&one, at, x, y, &one, &axes, &error));
  gictmm(&zero, &error);
  EXPECT_EQ((std::vector<int>{tip, vector, line, axes}), catstand_temporaries());
  near({0, 0, 0, 0, 1, 1, 1, 1}, read(vector, &error));
  near({1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}, read(axes, &error));
  catstand_element_state state;
  ASSERT_TRUE(catstand_element_state_get(vector, &state));
  EXPECT_EQ(24, state.display);
  EXPECT_FALSE(state.highlighted);
  EXPECT_EQ(0, giihlt(&one, &vector, &one, &error));
  ASSERT_TRUE(catstand_element_state_get(vector, &state));
  EXPECT_TRUE(state.highlighted);

  EXPECT_EQ(0, gidelt(&one, &tip, &error));
  EXPECT_EQ(1, gidelt(&one, &tip, &error));  // gone; its id is not used again
  EXPECT_EQ(CATSTAND_ERR_NO_GEOMETRY, error);
  int next = 0;
  gcwtpt(&one, &one, at, &next, &error);
  EXPECT_GT(next, axes);
  EXPECT_EQ(0, gidelt(&one, &zero, &error));
  EXPECT_EQ(std::vector<int>{}, catstand_temporaries());
  EXPECT_TRUE(catstand_element_state_get(kept, nullptr));
  EXPECT_TRUE(catstand_user_deleted().empty());
  EXPECT_EQ(0, gidelt(&one, &user, &error));
  EXPECT_EQ(std::vector<int>{user}, catstand_user_deleted());
}

// gcwtve starts at a point only, in the display kinds CATIA has; gcwaxs
// makes y the part of the second direction at right angles to x, z = x × y,
// and refuses parallel directions.
TEST_F(Elements, VectorAndAxisSystemRefusals) {
  const double d[3] = {1, 0, 0}, p[3] = {0, 0, 0};
  const int point = catstand_point_add(0, 0, 0), line = catstand_line_add(d, p);
  int error = 0, made = 0;
  const int three = 3;
  EXPECT_EQ(1, gcwtve(&one, &one, &three, &point, d, &made, &error));
  EXPECT_EQ(CATSTAND_ERR_DISPLAY_KIND, error);
  EXPECT_EQ(1, gcwtve(&one, &one, &zero, &line, d, &made, &error));
  EXPECT_EQ(CATSTAND_ERR_NOT_A_POINT, error);
  EXPECT_EQ(0, made);

  const double o[3] = {5, 6, 7}, first[3] = {0, 2, 0}, second[3] = {3, 1, 0};
  ASSERT_EQ(0, gcwaxs(&one, o, first, second, &one, &made, &error));
  near({0, 1, 0, 1, 0, 0, 0, 0, -1, 5, 6, 7}, read(made, &error));
  const double back[3] = {0, -4, 0};
  EXPECT_EQ(1, gcwaxs(&one, o, first, back, &one, &made, &error));
  EXPECT_EQ(CATSTAND_ERR_PARALLEL, error);
}

// gumvec: the unit right-handed product, refused for parallel vectors;
// guvuvv: the unit vector and the length, refused for zero.
TEST_F(Elements, VectorRoutines) {
  const double a[3] = {2, 0, 0}, b[3] = {0, 3, 0}, c[3] = {-4, 0, 0}, z[3] = {0, 0, 0};
  double out[3] = {9, 9, 9}, length = 0;
  int error = 0;
  EXPECT_EQ(0, gumvec(a, b, out, &error));
  near({0, 0, 1}, V(out, out + 3));
  EXPECT_EQ(0, gumvec(b, a, out, &error));
  near({0, 0, -1}, V(out, out + 3));
  EXPECT_EQ(1, gumvec(a, c, out, &error));
  EXPECT_EQ(CATSTAND_ERR_PARALLEL, error);
  near({0, 0, -1}, V(out, out + 3));  // untouched
  const int three = 3;
  const double v[3] = {0, 3, 4};
  EXPECT_EQ(0, guvuvv(&three, v, out, &length, &error));
  near({0, 0.6, 0.8}, V(out, out + 3));
  EXPECT_EQ(5.0, length);
  EXPECT_EQ(1, guvuvv(&three, z, out, &length, &error));
  EXPECT_EQ(CATSTAND_ERR_ZERO_VECTOR, error);
}

// gmisew answers the window set for the pick, 1 at first; girscr gives each
// window's scale as set.
TEST_F(Elements, PickWindowAndItsScale) {
  int window = 0, a = 0, b = 0, error = 0;
  gmisew(&zero, &window, &a, &b, &error);
  EXPECT_EQ(1, window);
  catstand_pick_window_set(3);
  gmisew(&zero, &window, &a, &b, &error);
  EXPECT_EQ(3, window);
  catstand_screen screen = catstand_screen_get();
  screen.reals[2] = 0.25;
  catstand_screen_set(screen);
  int count = 0, value = 0, first[4], second[4];
  double reals[4], arrays[48];
  girscr(&one, &count, &value, &second[0], &first[0], reals, arrays, &error);
  EXPECT_EQ(0.25, reals[window - 1]);
}

}  // namespace

}  // namespace catstand_elements_test
