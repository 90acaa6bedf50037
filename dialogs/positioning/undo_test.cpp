#include "dialogs/positioning/undo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/module/appdata_store.h"
#include "dialogs/positioning/placement_update.h"
#include "dialogs/positioning/positioning_fixture.h"
#include "dialogs/positioning/transformation.h"
#include "tests/support/capture.h"
#include "workbench/docdesc.h"

namespace undo_test {

namespace {

using kxpos::differs;
using kxpos::P12;

const P12 &move() {
  static const P12 t = kxpos::then(kxpos::turned(1, 35), kxpos::turned(2, -20, 7, 1, -4));
  return t;
}

class Undo : public kxpos::Assembly {
 protected:
  using Id = std::string kxpos::Assembly::*;

  void choose(int mode, int flag, Id document, Id component) {
    set_mode(mode);
    edbglo.multiPosFlag = flag;
    if (mode == 3 && flag != 1)
      mark_parts({this->*document});
    else
      select(this->*document, this->*component);
  }
  // The apply step with the inverse kept, as the confirming routines do.
  static void applied(bool by_mode = false) {
    int ier = -1;
    kxtest::capture_stdout([&] {
      by_mode ? trafo_apply_by_mode(move().data(), &ier) : trafo_apply(move().data(), &ier);
    });
    ASSERT_EQ(0, ier);
    undo_kept();
  }
  static void undo_kept() {
    const P12 undo = kxpos::inverse(move());
    std::memcpy(trarue.undoTrafo, undo.data(), sizeof trarue.undoTrafo);
  }
  static void set_updass(const std::string &rel, int value) {
    cst_docrel_updass_set_f(&value, &kLen, field30(rel).data());
  }
  static void set_updpos(const std::string &component, int value) {
    cst_docfile_pos_changed_set_f(&kLen, field30(component).data(), &value);
  }
  static std::string posmon_out() {
    return kxtest::capture_stdout([] { posmon(); });
  }
};

// Each mode and the list: after the move and posmon the store and every
// model are as before. Marks pending before the move survive it (a
// relation marked 1 is 1 again, a component's UPDPOS 1 stays 1); the
// workplane and its mode are as they were after the list's undo; the store
// is written and the active model is the one before.
TEST_F(Undo, PosmonTakesBackEveryKindOfMove) {
  struct Case {
    const char *what;
    int mode, flag;
    Id document, component;
  } cases[] = {
      {"mode 0", 0, -1, &Undo::P1, &Undo::p1},
      {"mode 1", 1, -1, &Undo::P1, &Undo::p1},
      {"mode 2", 2, -1, &Undo::W, &Undo::gW},
      {"mode 3", 3, -1, &Undo::P1, &Undo::p1},
      {"the list", 2, 1, &Undo::S1, &Undo::s1},
      // Marked by the move though temporary: the mark goes too.
      {"mode 3, a temporary document", 3, -1, &Undo::T, &Undo::t1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    set_updass(rP1, 1);
    set_updass(rS1, 1);
    set_updpos(gB, 1);
    choose(c.mode, c.flag, c.document, c.component);
    const kxpos::Snapshot before = kxpos::Snapshot::take();
    applied();
    ASSERT_NE("", kept(kxpos::Snapshot::take().against(before)));
    catstand_area_remove("EDMSTORA");
    catstand_log_clear();
    EXPECT_EQ("", posmon_out());
    EXPECT_TRUE(catstand_shown().empty());
    EXPECT_EQ("", kept(kxpos::Snapshot::take().against(before)));
    EXPECT_EQ(c.mode, mode());
    EXPECT_EQ(W, workplane());
    EXPECT_TRUE(store_written());
    EXPECT_EQ(99, catstand_active());
    if (c.mode == 3) {
      EXPECT_EQ(-1, edbovm.lstFlagsHandle);
    }
  }
}

// The geometry undo moves the picked model back by trarue.undoTrafo, not
// by what it computes: a planted inverse shows where it went.
TEST_F(Undo, TheGeometryUndoMovesThePickedModelByTheUndoTrafo) {
  choose(2, -1, &Undo::W, &Undo::gW);
  const P12 before = model_at(22);
  applied();
  const P12 planted = kxpos::shifted(0, 0, 50);
  std::memcpy(trarue.undoTrafo, planted.data(), sizeof trarue.undoTrafo);
  posmon_out();
  EXPECT_EQ("", differs(model_at(22), kxpos::then(kxpos::then(before, move()), planted)));
  EXPECT_EQ("", differs(model_at(62), kxpos::then(matrix(gB), absolute(B))));
}

// TRAFO REUSE in mode 2 with a flag 1 left over ran geomov: its undo takes
// the geometry path too, though the flag says the list.
TEST_F(Undo, TheUndoFollowsThePathTheMoveTook) {
  choose(2, -1, &Undo::W, &Undo::gW);
  const kxpos::Snapshot before = kxpos::Snapshot::take();
  applied(true);
  edbglo.multiPosFlag = 1;
  posmon_out();
  EXPECT_EQ("", kept(kxpos::Snapshot::take().against(before)));
}

// An update that stopped early is taken back as far as it went: the picked
// model moved before the list could not be read goes home; a listed
// relation the list never reached keeps its pending mark 2.
TEST_F(Undo, AnUpdateThatStoppedEarlyIsUndoneAsFarAsItWent) {
  choose(0, -1, &Undo::P1, &Undo::p1);
  dyn_ele_free_f(&edbglo.sameRelList);
  edbglo.sameRelList = 4242;  // names no list
  const kxpos::Snapshot before = kxpos::Snapshot::take();
  int ier = 0;
  kxtest::capture_stdout([&] { trafo_apply(move().data(), &ier); });
  ASSERT_EQ(20974, ier);
  undo_kept();
  edbglo.sameRelList = -1;
  posmon_out();
  EXPECT_EQ("", kept(kxpos::Snapshot::take().against(before)));

  fresh();
  sys_obj_slot_set(cst_root_obj(), "MultiPosList", ("{" + rS1 + "} {} {" + rQ + "}").c_str());
  set_updass(rQ, 2);
  choose(0, 1, &Undo::S1, &Undo::s1);
  const kxpos::Snapshot listed = kxpos::Snapshot::take();
  kxtest::capture_stdout([&] { trafo_apply(move().data(), &ier); });
  ASSERT_EQ(20974, ier);
  posmon_out();
  EXPECT_EQ("", kept(kxpos::Snapshot::take().against(listed)));
  EXPECT_EQ(2, updass(rQ));
}

// A multiselection move that failed inside a later occurrence had placed
// that occurrence's first model before its relation was updated: the undo
// puts that model home too.
TEST_F(Undo, AMultiselectionMoveStoppedInsideAnOccurrenceIsUndoneInFull) {
  choose(3, -1, &Undo::P1, &Undo::p1);
  const kxpos::Snapshot before = kxpos::Snapshot::take();
  // The fourth model move fails: the second occurrence's second model.
  catstand_on_call("G7MMOV", [] {
    catstand_on_call("G7MMOV", [] {
      catstand_on_call("G7MMOV",
                       [] { catstand_on_call("G7MMOV", [] { catstand_fail("G7MMOV", 4711); }); });
    });
  });
  kxtest::capture_stdout([] { mltmov(move().data()); });
  ASSERT_EQ(std::vector<int>{4711}, catstand_shown());
  ASSERT_NE("", misplaced());
  undo_kept();
  posmon_out();
  EXPECT_EQ("", misplaced());
  EXPECT_EQ("", kept(kxpos::Snapshot::take().against(before)));
}

// Without a swap model: the warning line whatever the trace level, and the
// move is still taken back in full. With one, its axis systems are hidden
// on a stack that is kept.
TEST_F(Undo, WithoutASwapModelItWarnsAndUndoesAll) {
  choose(0, -1, &Undo::P1, &Undo::p1);
  const kxpos::Snapshot before = kxpos::Snapshot::take();
  applied();
  sys_obj_slot_rm(cst_root_obj(), "swap_model_id");
  ctest.trace_level = 0;
  EXPECT_EQ("POSMON WARNING: No swap model found\n", posmon_out());
  EXPECT_EQ("ROOT.swap_model_id: 99 -> <absent>\n", kept(kxpos::Snapshot::take().against(before)));
  EXPECT_TRUE(store_written());
}

// A failure is shown; the store is not written and the swap model stays
// active.
TEST_F(Undo, AFailureWritesNothingAndSwapsNothingBack) {
  choose(0, -1, &Undo::P1, &Undo::p1);
  applied();
  catstand_active_set(11);
  catstand_area_remove("EDMSTORA");
  catstand_fail("G7MMOV", 4711);
  posmon_out();
  EXPECT_EQ(std::vector<int>{4711}, catstand_shown());
  EXPECT_FALSE(store_written());
  EXPECT_EQ(99, catstand_active());
}

// A move is taken back only on the store it was made on. After the store
// was read anew, reloaded from another module's image, cut by DROP or
// extended by ADD TMP, posmon finds the level made on another store: the
// store and the models stay as they are, nothing is written or shown, and
// no relation loses its placement to a saved copy the store never had. The
// level is gone, so it cannot come back either.
TEST_F(Undo, AMoveIsTakenBackOnlyOnTheStoreItWasMadeOn) {
  struct Case {
    const char *what;
    std::function<void()> between;
  } cases[] = {
      {"READ: the store read anew",
       [this] {
         cst_storage_clear();
         tree();
       }},
      {"the claim of another module's image, older than the move",
       [] {
         catstand_area_set("MODULEID", "EXTLKMOD");
         int error = -1;
         kxtest::capture_stdout([&] { stlock(&error); });
         ASSERT_EQ(0, error);
       }},
      {"DROP of a sub-assembly the move reached", [this] { docdesc_remove_subass(B.c_str()); }},
      {"ADD TMP below the workplane",
       [this] {
         const std::string x = doc("EX");
         placed(W, x, "NX", kxpos::shifted(0, 0, 9));
         cst_document_tmpflag_set(x.c_str(), 1);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    cst_conf_module_name_opt_set("GIIMOD01");
    int error = 0;
    storwr(&error);
    std::string image, length;
    ASSERT_TRUE(catstand_area("EDMSTORA", &image) && catstand_area("STORDLEN", &length));
    choose(0, -1, &Undo::P1, &Undo::p1);  // P2 below B moves too: one nha id
    applied();
    catstand_area_set("EDMSTORA", image);
    catstand_area_set("STORDLEN", length);
    c.between();
    const kxpos::Snapshot before = kxpos::Snapshot::take();
    const int active = catstand_active();
    catstand_area_remove("EDMSTORA");
    catstand_log_clear();
    const std::string out = posmon_out();
    EXPECT_EQ("", out);
    EXPECT_EQ(std::string::npos, out.find("FEHLER"));
    EXPECT_TRUE(catstand_shown().empty());
    EXPECT_EQ("", kxpos::Snapshot::take().against(before, 0));
    EXPECT_FALSE(store_written());
    EXPECT_EQ(active, catstand_active());
    EXPECT_EQ(0, catstand_call_count("G7MMOV") + catstand_call_count("G7MSWA"));
    EXPECT_EQ("0  moved:", kxpos::undo_level_text());
  }
}

// With nothing to take back (no move yet, the move taken back already, an
// update that reached no model) posmon changes nothing, writes nothing and
// swaps no model.
TEST_F(Undo, WithNothingToTakeBackPosmonWritesNothing) {
  struct Case {
    const char *what;
    std::function<void()> before;
  } cases[] = {
      {"no move yet", [] {}},
      {"the move taken back already",
       [this] {
         choose(0, -1, &Undo::P1, &Undo::p1);
         applied();
         posmon_out();
       }},
      {"an update that reached nothing",
       [this] {
         choose(0, -1, &Undo::P1, &Undo::p1);
         dyn_ele_free_f(&edbglo.sameRelList);
         edbglo.sameRelList = -1;
         edbglo.sameRelCount = 0;
         applied();
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    c.before();
    const kxpos::Snapshot before = kxpos::Snapshot::take();
    catstand_area_remove("EDMSTORA");
    catstand_log_clear();
    EXPECT_EQ("", posmon_out());
    EXPECT_TRUE(catstand_shown().empty());
    EXPECT_EQ("", kxpos::Snapshot::take().against(before, 0));
    EXPECT_FALSE(store_written());
    EXPECT_EQ(0, catstand_call_count("G7MMOV") + catstand_call_count("G7MSWA") +
                     catstand_call_count("GUMSEL"));
  }
}

}  // namespace

}  // namespace undo_test
