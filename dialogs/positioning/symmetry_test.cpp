// SYMMETRY through the dialog engine on the module's catalogue and routine
// by routine, on the shared assembly.
#include "dialogs/positioning/symmetry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/module/module_image.h"
#include "dialogs/positioning/positioning_fixture.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_elements.h"
#include "standins/catia/catstand_engine.h"
#include "store/conf.h"
#include "tests/support/capture.h"

namespace symmetry_test {

namespace {

using namespace catstand_user;
using kxpos::differs;
using kxpos::P12;
using V = std::vector<double>;

class Symmetry : public kxpos::Assembly {
 protected:
  void SetUp() override {
    Assembly::SetUp();
    start();
  }
  void start() {
    sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
    cst_conf_asssym_allowed_opt_set("1");
    kxtest::capture_stdout([] { mtgii(); });
  }
  static std::string run(const catstand_script &script) {
    std::string failure;
    kxtest::capture_stdout([&] { catstand_engine_command("CSYMM", script, &failure); });
    return failure;
  }
  static int line(V d, V p) { return catstand_line_add(d.data(), p.data()); }
  static bool has(const std::vector<std::string> &lines, const char *text) {
    for (const std::string &l : lines)
      if (l == text) return true;
    return false;
  }
};

// Each kind: the model mirrored by CATIA's transformation, the inverse
// kept, the moved relation's matrix a mirror (determinant -1) or a turn
// (+1), the message shown; the two lines' plane erased after the move; NO
// puts everything back.
TEST_F(Symmetry, EachKindThroughTheEngine) {
  const double o[3] = {0, 0, 2}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  struct Case {
    const char *what;
    int kind;  // 0 point, 1 line, 2 plane, 3 two lines
    P12 expected;
    double determinant;
    const char *message;
  } cases[] = {
      {"point", 0, {-1, 0, 0, 0, -1, 0, 0, 0, -1, 2, 4, 6}, -1, "POINT SYMMETRY DEFINED"},
      // The line along z through (1, 0, 0): a half turn.
      {"line", 1, {-1, 0, 0, 0, -1, 0, 0, 0, 1, 2, 0, 0}, 1, "LINE SYMMETRY DEFINED"},
      {"plane", 2, {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 4}, -1, "PLANE SYMMETRY DEFINED"},
      // The plane x = 1 through both lines.
      {"two lines", 3, {-1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 0}, -1, "PLANE SYMMETRY DEFINED"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    start();
    catstand_script script = {Pick(41, "MODEL")};
    if (c.kind == 0) script.push_back(Pick(catstand_point_add(1, 2, 3), "SYMM ELEM"));
    if (c.kind == 1 || c.kind == 3) script.push_back(Pick(line({0, 0, 1}, {1, 0, 0}), "SYMM ELEM"));
    if (c.kind == 2) script.push_back(Pick(catstand_plane_add(o, u, v), "SYMM ELEM"));
    if (c.kind == 3) {
      script.push_back(No());
      script.push_back(Pick(line({0, 1, 0}, {1, 5, 0}), "LINIE: SEL LN"));
    }
    script.push_back(Yes("YES:SYMMETRY"));
    const kxpos::Snapshot before = kxpos::Snapshot::take();
    const P12 relation_before = relative(rS1);
    ASSERT_EQ("", run(script));
    EXPECT_EQ(std::vector<int>{}, catstand_shown());
    EXPECT_TRUE(has(catstand_message_line(), c.message));
    EXPECT_EQ("",
              differs(kxpos::inverse(c.expected), P12(trarue.undoTrafo, trarue.undoTrafo + 12)));
    EXPECT_EQ("", differs(kxpos::then(before.models.at(41), c.expected), model_at(41)));
    EXPECT_EQ("", misplaced());
    EXPECT_NEAR(c.determinant * kxpos::determinant(relation_before),
                kxpos::determinant(relative(rS1)), 1e-9);
    if (c.kind == 3) {
      EXPECT_NE(0, tracom.elemSymPlane);
      EXPECT_FALSE(catstand_element_state_get(tracom.elemSymPlane, nullptr));
    }
    kxtest::capture_stdout([] { asssyn(); });
    EXPECT_EQ("", kept(kxpos::Snapshot::take().against(before)));
  }
}

// A picked point is snapped; any other length records no kind; the second
// line builds a plane without its texts, and taking it back erases it
// with message 12 and leaves the line symmetry.
TEST_F(Symmetry, PicksRoutineByRoutine) {
  at(catstand_point_add(1.0E-11, 2.0, -3.0E-11), slsy1y);
  EXPECT_EQ("", differs({0.0, 2.0, 0.0}, V(tracom.point1, tracom.point1 + 3)));
  EXPECT_EQ(1, tracom.pointSymFlag);
  EXPECT_EQ(1, s0sy1());

  const double axes[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  at(catstand_axis_add(axes), slsy1y);
  EXPECT_EQ(0, tracom.pointSymFlag + tracom.dirFlag + tracom.planeSymFlag + tracom.lineFlag);

  const int first = line({0, 0, 1}, {1, 0, 0});
  at(first, slsy1y);
  EXPECT_EQ(0, s0sy1());
  EXPECT_EQ(first, tracom.elemLine1);
  at(line({0, 1, 0}, {1, 5, 0}), slsy2y);
  const int plane = tracom.elemSymPlane;
  EXPECT_EQ(1, tracom.lineFlag);
  EXPECT_EQ((std::vector<bool>{false, false}), catstand_element_texts(plane));
  catstand_log_clear();
  at(0, slsy2n);
  EXPECT_EQ("LINE SYMMETRY DEFINED", catstand_message_line().back());
  EXPECT_EQ(12, edbglo.nextMsgNo);
  EXPECT_FALSE(catstand_element_state_get(plane, nullptr));
  EXPECT_EQ(0, tracom.lineFlag);
  EXPECT_EQ(1, tracom.dirFlag);
  at(0, slsy1n);
  EXPECT_EQ(1, s0sy1());
}

// No model moves: without a recorded kind (the element of an earlier
// symmetry is not used), after a failed plane build (no earlier plane is
// used), or when SYMMETRY is not allowed (20634).
TEST_F(Symmetry, NothingMovesWithoutASoundElement) {
  set_mode(1);
  select(P1, p1);
  const double o[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  const double axes[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int plane = catstand_plane_add(o, u, v);
  const int a = line({0, 0, 1}, {1, 0, 0}), same = line({0, 0, 1}, {1, 0, 0});
  struct Case {
    const char *what;
    std::vector<std::pair<int, int (*)()>> picks;
    const char *allowed;
    std::vector<int> shown;
  } cases[] = {
      {"no kind", {{plane, slsy1y}, {catstand_axis_add(axes), slsy1y}}, "1", {}},
      {"no plane", {{plane, slsy1y}, {a, slsy1y}, {same, slsy2y}}, "1", {CATSTAND_ERR_NO_PLANE}},
      {"not allowed", {{plane, slsy1y}}, "0", {20634}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    cst_conf_asssym_allowed_opt_set(c.allowed);
    for (const auto &[element, routine] : c.picks) at(element, routine);
    const kxpos::Snapshot before = kxpos::Snapshot::take();
    std::memcpy(trarue.undoTrafo, axes, sizeof axes);
    at(0, asssym);
    EXPECT_EQ(c.shown, catstand_shown());
    EXPECT_EQ("", kxpos::Snapshot::take().against(before));
    EXPECT_EQ("", differs(V(axes, axes + 12), V(trarue.undoTrafo, trarue.undoTrafo + 12)));
    catstand_log_clear();
  }
}

// The second line's pick or read refused: taking the step back erases no
// plane, not the one the user picked for an earlier symmetry, and leaves
// the line symmetry.
TEST_F(Symmetry, ARefusedSecondLineErasesNoPlane) {
  set_mode(1);
  select(P1, p1);
  const double o[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  for (const char *refused : {"GMISEL", "GIRMA2"}) {
    SCOPED_TRACE(refused);
    const int plane = catstand_plane_add(o, u, v);
    at(plane, slsy1y);
    at(0, asssym);
    at(line({0, 0, 1}, {1, 0, 0}), slsy1y);
    catstand_fail(refused, 77);
    at(line({0, 1, 0}, {1, 0, 0}), slsy2y);
    at(0, slsy2n);
    EXPECT_TRUE(catstand_element_state_get(plane, nullptr));
    EXPECT_EQ(0, tracom.lineFlag);
    EXPECT_EQ(1, tracom.dirFlag);
  }
}

}  // namespace

}  // namespace symmetry_test
