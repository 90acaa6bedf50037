#include "dialogs/positioning/placement_update.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialogs/positioning/positioning_fixture.h"
#include "dialogs/positioning/transformation.h"
#include "tests/support/capture.h"

namespace placement_update_test {

namespace {

using kxpos::differs;
using kxpos::P12;

// A move that turns about two axes and shifts.
const P12 &move() {
  static const P12 t = kxpos::then(kxpos::turned(0, 20), kxpos::turned(2, 30, 4, -3, 2));
  return t;
}

class PlacementUpdate : public kxpos::Assembly {
 protected:
  using Id = std::string kxpos::Assembly::*;
  std::string text_of(const std::vector<Id> &ids) const {
    std::string out;
    for (Id id : ids) out += (out.empty() ? "{" : " {") + this->*id + "}";
    return out;
  }
  static void list(const std::string &text) {
    sys_obj_slot_set(cst_root_obj(), "MultiPosList", text.c_str());
  }
  static P12 recorded() {
    P12 t(12);
    int status = -1;
    cst_storage_last_trafo_f(t.data(), &status);
    return t;
  }
  // The lines of a snapshot difference that name the workplane or its mode.
  static std::string workplane_lines(const std::string &diff) {
    std::string out, line;
    for (char ch : diff) {
      if (ch != '\n') {
        line += ch;
        continue;
      }
      if (line.find("WORKPLANE") != std::string::npos ||
          line.find("workplane_desc_id") != std::string::npos ||
          line.find("wp_modus") != std::string::npos)
        out += line + "\n";
      line.clear();
    }
    return out;
  }
  std::string doc_under(const std::string &parent, const std::string &nha) {
    std::string d = doc("EE");
    const std::string rel = link(parent, d, nha);
    cst_docrel_D12matrix_set(rel.c_str(), kxpos::shifted(1, 1, 1).data());
    docdesc_abs_matrix_set_all(R.c_str(), kxpos::identity().data());
    return d;
  }
};

// In each mode and with the list: every model sits at abs x MATRIX after
// the move, the picked model moved by exactly T, "last_trafo" is T, the
// store written, and (the relation updates) the active model placed last.
TEST_F(PlacementUpdate, EveryModeKeepsEachModelAtItsPlacement) {
  // Ids by member: each case runs on a fresh assembly with ids of its own.
  struct Case {
    const char *what;
    int mode, flag;
    std::vector<Id> list;
    Id document, component;
    int picked, active;
  } cases[] = {
      {"mode 0", 0, -1, {}, &PlacementUpdate::P1, &PlacementUpdate::p1, 41, 42},
      {"mode 1", 1, -1, {}, &PlacementUpdate::P1, &PlacementUpdate::p1, 41, 42},
      {"mode 2", 2, -1, {}, &PlacementUpdate::W, &PlacementUpdate::gW, 22, 99},
      {"mode 3", 3, -1, {}, &PlacementUpdate::P1, &PlacementUpdate::p1, 41, 99},
      {"the list",
       2,
       1,
       {&PlacementUpdate::rQ, &PlacementUpdate::rS1},
       &PlacementUpdate::S1,
       &PlacementUpdate::s1,
       31,
       42},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    set_mode(c.mode);
    edbglo.multiPosFlag = c.flag;
    if (!c.list.empty()) list(text_of(c.list));
    if (c.mode == 3)
      mark_parts({this->*c.document});
    else
      select(this->*c.document, this->*c.component);
    catstand_active_set(c.active);
    const P12 before = model_at(c.picked), document_before = absolute(this->*c.document);
    catstand_log_clear();
    int ier = -1;
    kxtest::capture_stdout([&] { trafo_apply(move().data(), &ier); });
    EXPECT_EQ(0, ier);
    EXPECT_TRUE(catstand_shown().empty());
    EXPECT_EQ("", misplaced());
    EXPECT_EQ("", differs(model_at(c.picked), kxpos::then(before, move())));
    if (c.mode != 2 || c.flag == 1) {
      EXPECT_EQ("", differs(absolute(this->*c.document), kxpos::then(document_before, move())));
    }
    EXPECT_EQ("", differs(recorded(), move()));
    EXPECT_TRUE(store_written());
    if (c.active != 99) {
      EXPECT_EQ(c.active, last_moved());
    }
    // One workbench relation, one relative placement, wherever it is used.
    if (c.mode == 1 || c.mode == 3) {
      EXPECT_EQ("", differs(relative(rP2), relative(rP1)));
    }
    if (c.mode == 0 || c.flag == 1) {
      EXPECT_EQ("", differs(relative(rS2), relative(rS1)));
    }
  }
}

// What the workbench is told to update: relation marks in modes 0, 1 and 3
// (none for a temporary document in modes 0 and 1), UPDPOS in mode 2 (none
// in a temporary document).
TEST_F(PlacementUpdate, MarksWhatTheWorkbenchMustUpdate) {
  using Marks = std::vector<std::pair<Id, int>>;
  struct Case {
    const char *what;
    int mode;
    Id document, component;
    Marks marks, positions;
  } cases[] = {
      {"mode 0, deep pick",
       0,
       &PlacementUpdate::P1,
       &PlacementUpdate::p1,
       {{&PlacementUpdate::rS1, 1},
        {&PlacementUpdate::rS2, 1},
        {&PlacementUpdate::rP1, 0},
        {&PlacementUpdate::rW, 0}},
       {{&PlacementUpdate::p1, 0}}},
      {"mode 1",
       1,
       &PlacementUpdate::P1,
       &PlacementUpdate::p1,
       {{&PlacementUpdate::rP1, 1}, {&PlacementUpdate::rP2, 1}, {&PlacementUpdate::rS1, 0}},
       {}},
      {"mode 1, temporary",
       1,
       &PlacementUpdate::T,
       &PlacementUpdate::t1,
       {{&PlacementUpdate::rT, 0}},
       {}},
      {"mode 3, temporary",
       3,
       &PlacementUpdate::T,
       &PlacementUpdate::t1,
       {{&PlacementUpdate::rT, 1}},
       {}},
      {"mode 2",
       2,
       &PlacementUpdate::W,
       &PlacementUpdate::gW,
       {{&PlacementUpdate::rW, 0}, {&PlacementUpdate::rB, 0}},
       {{&PlacementUpdate::gR, 1},
        {&PlacementUpdate::gW, 1},
        {&PlacementUpdate::gB, 1},
        {&PlacementUpdate::w1, 0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    set_mode(c.mode);
    edbglo.multiPosFlag = -1;
    std::string tmp;
    if (c.mode == 2) {  // the geometry in the temporary document too
      tmp = loaded(T, 52, 520, 42, "WG");
      cst_docfile_georel_id_set(tmp.c_str(), "GG");
    }
    if (c.mode == 3)
      mark_parts({this->*c.document});
    else
      select(this->*c.document, this->*c.component);
    const P12 gw_matrix = matrix(gW);
    int ier = -1;
    kxtest::capture_stdout([&] { trafo_apply(move().data(), &ier); });
    EXPECT_EQ(0, ier);
    for (const auto &[rel, mark] : c.marks) EXPECT_EQ(mark, updass(this->*rel)) << this->*rel;
    for (const auto &[com, pos] : c.positions) EXPECT_EQ(pos, updpos(this->*com)) << this->*com;
    if (c.mode == 2) {
      EXPECT_EQ(0, updpos(tmp));
      for (const std::string &g : {gR, gB, tmp}) EXPECT_EQ("", differs(matrix(g), matrix(gW))) << g;
      const char *old = cst_docfile_get(gW.c_str(), "OLD_MATRIX");
      EXPECT_TRUE(old && *old);
      EXPECT_NE("", differs(matrix(gW), gw_matrix));
      EXPECT_EQ("", misplaced());
    }
  }
  // A second move raises a mark from 1 to 2.
  fresh();
  set_mode(1);
  select(P1, p1);
  int ier = -1;
  updmat(move().data(), &ier);
  updmat(move().data(), &ier);
  EXPECT_EQ(2, updass(rP1));
}

// The listed relations move in turn, each with the workplane on its father
// in mode 0; afterwards the workplane, its marks and the mode are as they
// were, also when the loop ends early. An early end writes no store.
TEST_F(PlacementUpdate, TheListPutsTheWorkplaneBackHoweverItEnds) {
  const std::string E = doc_under(B, "NE");  // nothing to move below it
  const std::string rE = cst_document_get(E.c_str(), "higher");
  struct Case {
    const char *what;
    std::string list;
    std::vector<int> shown;
  } cases[] = {
      {"two entries", "{" + rS1 + "} {" + rQ + "}", {}},
      {"an entry without a component", "{" + rQ + "} {" + rE + "}", {20999}},
      {"an entry that cannot be read", "{" + rQ + "} {} {" + rS1 + "}", {20974}},
  };
  for (bool root_is_workplane : {false, true}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.what) + (root_is_workplane ? ", root workplane" : ""));
      catstand_log_clear();
      catstand_area_remove("EDMSTORA");
      if (root_is_workplane) {
        sys_obj_slot_rm(cst_root_obj(), "workplane_desc_id");
        sys_obj_slot_rm(sys_objset_obj_get(cst_storage(), W.c_str()), "WORKPLANE");
      }
      set_mode(3);
      edbglo.multiPosFlag = 1;
      list(c.list);
      const kxpos::Snapshot before = kxpos::Snapshot::take();
      const P12 q_before = absolute(Q);
      int ier = -1;
      const std::string out = kxtest::capture_stdout([&] { updmat(move().data(), &ier); });
      EXPECT_EQ(c.shown.empty() ? 0 : c.shown[0], ier);
      EXPECT_EQ(c.shown, catstand_shown());
      EXPECT_EQ(c.shown.empty(), store_written());
      EXPECT_EQ(3, mode());
      EXPECT_EQ("", workplane_lines(kxpos::Snapshot::take().against(before)));
      EXPECT_EQ(root_is_workplane ? R : W, workplane());
      EXPECT_EQ(-1, edbglo.sameRelList);
      // Q, the first (or second) entry, moved in every case.
      EXPECT_EQ("", differs(absolute(Q), kxpos::then(q_before, move())));
      if (c.shown == std::vector<int>{20974}) {
        EXPECT_NE(out.find("UPDMAT no DescId found"), std::string::npos) << out;
      }
    }
  }
}

// A listed relation below another listed one, or under the same workbench
// relation, moves with it once, not again on its own, whichever comes
// first in the list.
TEST_F(PlacementUpdate, ANestedEntryMovesOnce) {
  struct Case {
    const char *what;
    std::vector<Id> list;
    Id moved, passed_over;  // the relations marked and not marked
  } cases[] = {
      {"below, after",
       {&PlacementUpdate::rS1, &PlacementUpdate::rP1},
       &PlacementUpdate::rS1,
       &PlacementUpdate::rP1},
      {"below, before",
       {&PlacementUpdate::rP1, &PlacementUpdate::rS1},
       &PlacementUpdate::rS1,
       &PlacementUpdate::rP1},
      {"below the same relation, before",
       {&PlacementUpdate::rP2, &PlacementUpdate::rS1},
       &PlacementUpdate::rS1,
       &PlacementUpdate::rP2},
      {"two levels below, before",
       {&PlacementUpdate::rS1, &PlacementUpdate::rW},
       &PlacementUpdate::rW,
       &PlacementUpdate::rS1},
      {"same relation",
       {&PlacementUpdate::rS1, &PlacementUpdate::rS2},
       &PlacementUpdate::rS2,
       &PlacementUpdate::rP1},
      {"listed twice",
       {&PlacementUpdate::rS1, &PlacementUpdate::rS1},
       &PlacementUpdate::rS1,
       &PlacementUpdate::rP1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    edbglo.multiPosFlag = 1;
    list(text_of(c.list));
    const P12 s1 = absolute(S1), p1_at = absolute(P1);
    int ier = -1;
    kxtest::capture_stdout([&] { updmat(move().data(), &ier); });
    EXPECT_EQ(0, ier);
    EXPECT_EQ("", differs(absolute(S1), kxpos::then(s1, move())));
    EXPECT_EQ("", differs(absolute(P1), kxpos::then(p1_at, move())));
    EXPECT_EQ("", differs(relative(rS2), relative(rS1)));
    EXPECT_EQ(1, updass(this->*c.moved));
    EXPECT_EQ(0, updass(this->*c.passed_over));
    EXPECT_EQ("", misplaced());
  }
}

// Bad input and CATIA failures: the code shown once, the store not written.
TEST_F(PlacementUpdate, FailuresAreShownOnceAndWriteNothing) {
  struct Case {
    const char *what;
    int mode;
    const char *routine;  // fails with 4711; null: an unreadable list
    int code;
  } cases[] = {
      {"mode 1, g7mmov", 1, "G7MMOV", 4711},     {"mode 1, g7mmat", 1, "G7MMAT", 4711},
      {"mode 1, gumin3", 1, "GUMIN3", 4711},     {"mode 1, g7mcjn", 1, "G7MCJN", 4711},
      {"mode 2, g7mmov", 2, "G7MMOV", 4711},     {"mode 2, gumin3", 2, "GUMIN3", 4711},
      {"mode 3, g7mmat", 3, "G7MMAT", 4711},     {"mode 1, unreadable", 1, nullptr, 20974},
      {"mode 2, unreadable", 2, nullptr, 20974},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    set_mode(c.mode);
    edbglo.multiPosFlag = -1;
    if (c.mode == 3)
      mark_parts({P1});
    else
      select(c.mode == 2 ? W : P1, c.mode == 2 ? gW : p1);
    if (c.routine) {
      catstand_fail(c.routine, c.code);
    } else if (c.mode == 2) {
      dyn_ele_free_f(&edbglo.sameGeoList);
      edbglo.sameGeoList = 4242;  // a handle naming no list
    } else {
      dyn_ele_free_f(&edbglo.sameRelList);
      edbglo.sameRelList = 4242;
    }
    int ier = 0;
    const std::string out = kxtest::capture_stdout([&] { trafo_apply(move().data(), &ier); });
    EXPECT_EQ(std::vector<int>{c.code}, catstand_shown());
    if (c.mode == 1) {
      EXPECT_EQ(c.code, ier);
    }
    EXPECT_FALSE(store_written());
    if (!c.routine) {
      EXPECT_NE(out.find(c.mode == 2 ? "no Component Id found" : "no DescId found"),
                std::string::npos);
    }
    if (c.mode == 2) edbglo.sameGeoList = -1;
    if (c.mode == 1 && !c.routine) edbglo.sameRelList = -1;
  }
}

// A move whose placements overflow only further on (a component far out
// in the second occurrence or listed relation; T scales by 1E154) is
// refused with 51720 before anything is written: the store and every model
// as before, the store not written, the undo level the earlier move's.
TEST_F(PlacementUpdate, AMoveThatOverflowsLaterOnWritesNothing) {
  struct Case {
    const char *what;
    int mode, flag;
    Id document, component, far;
    int far_model;
    double scale;
  } cases[] = {
      {"mode 0", 0, -1, &PlacementUpdate::P1, &PlacementUpdate::p1, &PlacementUpdate::p3, 81,
       1e154},
      {"mode 1", 1, -1, &PlacementUpdate::P1, &PlacementUpdate::p1, &PlacementUpdate::p3, 81,
       1e154},
      {"mode 2", 2, -1, &PlacementUpdate::W, &PlacementUpdate::gW, &PlacementUpdate::p3, 81, 1e308},
      {"mode 3", 3, -1, &PlacementUpdate::P1, &PlacementUpdate::p1, &PlacementUpdate::p3, 81,
       1e154},
      {"the list", 0, 1, &PlacementUpdate::S1, &PlacementUpdate::s1, &PlacementUpdate::q1, 91,
       1e154},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    const P12 far = kxpos::shifted(1e200, 0, 0);
    cst_docfile_D12matrix_set((this->*c.far).c_str(), far.data());
    const char *far_doc = cst_docfile_document_get((this->*c.far).c_str());
    catstand_model_placement_set(c.far_model, kxpos::then(far, absolute(far_doc)).data());
    set_mode(c.mode);
    edbglo.multiPosFlag = c.flag;
    if (c.mode == 3)
      mark_parts({this->*c.document});
    else
      select(this->*c.document, this->*c.component);
    int ier = -1;
    kxtest::capture_stdout([&] { trafo_apply(move().data(), &ier); });
    ASSERT_EQ(0, ier);
    if (c.mode == 3) mark_parts({this->*c.document});
    const std::string undo = kxpos::undo_level_text();
    const kxpos::Snapshot before = kxpos::Snapshot::take();
    catstand_area_remove("EDMSTORA");
    catstand_log_clear();
    const P12 huge = {c.scale, 0, 0, 0, c.scale, 0, 0, 0, c.scale, 0, 0, 0};
    kxtest::capture_stdout([&] { trafo_apply(huge.data(), &ier); });
    EXPECT_EQ(51720, ier);
    EXPECT_EQ(std::vector<int>{51720}, catstand_shown());
    const kxpos::Snapshot after = kxpos::Snapshot::take();
    EXPECT_TRUE(before.slots == after.slots) << after.against(before, 0);
    EXPECT_TRUE(before.models == after.models) << after.against(before, 0);
    EXPECT_FALSE(store_written());
    EXPECT_EQ(undo, kxpos::undo_level_text());
  }
}

// Multiselection: unmarked parts are named on standard output; a part
// whose first occurrence has no component is passed over; the selection
// fields are cleared after.
TEST_F(PlacementUpdate, MultiselectionPassesOverAPartWithoutComponent) {
  const std::string E1 = doc_under(W, "NE"), E2 = doc_under(B, "NE");
  loaded(E2, 95, 950, 85);
  catstand_model_placement_set(95, absolute(E2).data());
  const P12 e2_rel = relative(cst_document_get(E2.c_str(), "higher"));
  set_mode(3);
  mark_parts({E1});
  std::memset(edbovm.lstSelDocId, 'x', 30);
  catstand_log_clear();
  const std::string out = kxtest::capture_stdout([&] { mltmov(move().data()); });
  EXPECT_EQ(0, catstand_call_count("G7MMOV"));
  EXPECT_EQ("", differs(relative(cst_document_get(E2.c_str(), "higher")), e2_rel));
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_TRUE(store_written());
  EXPECT_EQ(std::string(30, ' '), std::string(edbovm.lstSelDocId, 30));
  EXPECT_EQ(std::string(30, ' '), std::string(edbglo.curComId, 30));
  // Groups P1 P2, T, E1 E2, Q: all but the third unmarked.
  for (int n : {0, 1, 3})
    EXPECT_NE(out.find("MLTMOV part id list nbr " + std::to_string(n) + " not selected"),
              std::string::npos)
        << out;
  EXPECT_EQ(out.find("part id list nbr 2 not selected"), std::string::npos) << out;
}

}  // namespace

}  // namespace placement_update_test
