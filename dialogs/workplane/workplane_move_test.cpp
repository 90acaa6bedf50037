// MOVE WP against the stand-in CATIA session and, for IN WORKB, the
// stand-in workbench: where each move leaves the workplane, its mark, the
// workplane mode, the store image, the highlights and the message line.
#include "dialogs/workplane/workplane_move.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catbind/catia_routines.h"

#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_image.h"
#include "dialogs/selection/workplane_show.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_engine.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "tests/support/standin_workbench.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm.h"
#include "workbench/ctest.h"
#include "workbench/edb.h"

namespace workplane_move_test {

namespace {

using Ids = std::vector<std::string>;
using Lit = std::vector<int>;

int wp_mode() {
  int mode = -1;
  cst_conf_wp_modus_opt_f(&mode);
  return mode;
}

// R without components, its only child A (the main part); below A the
// children B and C, below B the child D, below C the child E. A to E each
// have one model, handles 11 to 15 ("model A" ... "model E"); session
// numbers are the handles less 10. The workplane is A, mode 1.
class Workplane : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    dialog_state_reset();
    R = doc("ER");
    A = doc("EA");
    B = doc("EB");
    C = doc("EC");
    D = doc("ED");
    E = doc("EE");
    link(R, A, "N0");
    link(A, B, "N1");
    link(A, C, "N2");
    link(B, D, "N3");
    link(C, E, "N4");
    cst_storage_rootdocdesc_set(R.c_str());
    int handle = 11;
    for (const std::string &d : tree()) {
      if (d == R) continue;
      std::string com = loaded(d, handle, handle * 10, handle - 10);
      cst_docfile_set(com.c_str(), "DESCRIPTION", ("model " + edesc(d)).c_str());
      model_of[d] = handle++;
    }
    place(A);
    const int one = 1;
    cst_conf_wp_modus_opt_set_f(&one);
  }
  void TearDown() override {
    edb_frame_steps_set(nullptr);
    Session::TearDown();
  }

  Ids tree() const { return {R, A, B, C, D, E}; }
  static std::string edesc(const std::string &d) {
    return std::string(cst_document_get(d.c_str(), "edesc_id")).substr(1);
  }
  // The workplane where a test wants it, mark and all.
  void place(const std::string &d) {
    for (const std::string &x : tree()) cst_document_workplane_unset(x.c_str());
    cst_storage_workplane_set(d.c_str());
    cst_document_workplane_set(d.c_str());
  }
  Ids marked() const {
    Ids out;
    for (const std::string &x : tree())
      if (cst_document_workplane_get(x.c_str())) out.push_back(x);
    return out;
  }
  static std::string workplane() {
    char id[CST_ID_BUFLEN];
    return cst_storage_workplane(id) ? id : "";
  }
  // Every model of the tree lit, as a command before may have left them.
  static void light_all() {
    for (int number = 1; number <= 5; ++number) {
      const int one = 1;
      int error = 0;
      giohlt(&one, &number, &one, &error);
    }
  }
  static Lit lit() {
    Lit out;
    for (int h = 11; h <= 15; ++h)
      if (catstand_model_highlighted(h)) out.push_back(h);
    return out;
  }
  // The models of the documents, in handle order.
  Lit models(const Ids &docs) {
    Lit out;
    for (const std::string &d : docs) out.push_back(model_of[d]);
    std::sort(out.begin(), out.end());
    return out;
  }
  // Runs the routine, its trace lines kept.
  std::string run(int (*routine)()) {
    catstand_log_clear();
    catstand_area_remove("EDMSTORA");
    return kxtest::capture_stdout([&] { EXPECT_EQ(0, routine()); });
  }
  // After a move to `to`: one mark, on it, ROOT naming it, mode 0, the
  // image written with that workplane, the models below it lit.
  void moved_to(const std::string &to, const Ids &below) {
    EXPECT_EQ(Ids{to}, marked());
    EXPECT_EQ(to, workplane());
    EXPECT_EQ(0, wp_mode());
    EXPECT_EQ(models(below), lit());
    std::string image;
    ASSERT_EQ(1, catstand_area("EDMSTORA", &image)) << "the store was not written back";
    // The image, read back into an emptied store, names the same workplane.
    cst_storage_rm();
    int error = -1;
    storgt(&error);
    EXPECT_EQ(0, error);
    EXPECT_EQ(to, workplane());
  }

  std::string R, A, B, C, D, E;
  std::map<std::string, int> model_of;
};

TEST_F(Workplane, DownWalksTheLevelListAndUpClimbsToTheMainPart) {
  struct Step {
    int (*routine)();
    std::string *to;  // null: refused with 20910, nothing moved
    std::vector<std::string *> below;
    std::string message;
  } steps[] = {
      {wpmovd, &B, {&B, &D}, "model B"},
      {wpmovd, &C, {&C, &E}, "model C"},  // the sibling comes before the child
      {wpmovd, &D, {&D}, "model D"},
      {wpmovd, &E, {&E}, "model E"},
      {wpmovd, nullptr, {}, ""},
      {wpmovu, &C, {&C, &E}, "model C"},
      {wpmovu, &A, {&A, &B, &C, &D, &E}, "model A"},
      {wpmovu, nullptr, {}, ""},
  };
  std::string expected = A;
  for (const Step &s : steps) {
    SCOPED_TRACE((s.routine == wpmovd ? "DOWN to " : "UP to ") + (s.to ? *s.to : "none"));
    const Lit before = lit();
    run(s.routine);
    if (!s.to) {
      EXPECT_EQ(Lit{20910}, catstand_shown());
      EXPECT_EQ(Ids{expected}, marked());
      EXPECT_EQ(before, lit());
      EXPECT_TRUE(catstand_message_line_calls().empty());
      EXPECT_EQ(0, catstand_area("EDMSTORA", nullptr));
      continue;
    }
    expected = *s.to;
    EXPECT_TRUE(catstand_shown().empty());
    Ids below;
    for (const std::string *d : s.below) below.push_back(*d);
    moved_to(*s.to, below);
    EXPECT_EQ((std::vector<catstand_stp>{{s.message, 0, 0, 0}}), catstand_message_line_calls());
  }

  // The root is above the main part: UP from it is refused the same way.
  place(R);
  run(wpmovu);
  EXPECT_EQ(Lit{20910}, catstand_shown());
  EXPECT_EQ(Ids{R}, marked());
  EXPECT_EQ(R, workplane());
}

TEST_F(Workplane, RefusedMoves) {
  struct Case {
    const char *what;
    std::function<void()> arrange;
    int (*routine)();
    int shown;
  } cases[] = {
      // A workplane that is no document of the root's tree: DOWN has no
      // place to go on from.
      {"DOWN outside the tree", [&] { place(doc("EX")); }, wpmovd, 20654},
      {"UP without a main part",
       [&] {
         cst_storage_rm();
         std::string root = doc("ER");
         cst_storage_rootdocdesc_set(root.c_str());
         place(root);
       },
       wpmovu, 20633},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    const std::string before = workplane();
    run(c.routine);
    EXPECT_EQ(Lit{c.shown}, catstand_shown());
    EXPECT_EQ(before, workplane());
    EXPECT_EQ(0, catstand_area("EDMSTORA", nullptr));
  }
}

// A highlight CATIA refuses ends the move where it was: its code shown, the
// store not written back.
TEST_F(Workplane, ARefusedHighlightEndsTheMoveUnwritten) {
  catstand_fail("GIOHLT", 4711);
  run(wpmovd);
  EXPECT_EQ(Lit{4711}, catstand_shown());
  EXPECT_EQ(0, catstand_area("EDMSTORA", nullptr));
  EXPECT_TRUE(catstand_message_line_calls().empty());
}

// The init starts the list state afresh but leaves the selection-flag
// handle as it found it; DROP's fields and the saved workplane mode are not
// its own either.
TEST_F(Workplane, InitResetsTheListStateButTheFlags) {
  edbovm.lstPanelBuilt = edbovm.dropPanelBuilt = edbovm.drop_check_passed = 1;
  edbovm.lstState = LST_CONFIRMED;
  edbovm.lstCount = 4;
  edbovm.lstHlModel = 3;
  edbovm.lstHandle = 7;
  edbovm.lstFlagsHandle = 8;
  edbovm.lstSelJmdlo = 41;
  edbovm.savedWpMode = 3;
  for (char *field : {edbovm.lstSelLine, edbovm.lstSelDocId, edbovm.lstSelComId})
    std::memset(field, 'x', field == edbovm.lstSelLine ? sizeof edbovm.lstSelLine : 30);
  run(wpmovi);
  EXPECT_EQ(0, edbovm.lstPanelBuilt);
  EXPECT_EQ(LST_NONE, edbovm.lstState);
  EXPECT_EQ(0, edbovm.lstCount);
  EXPECT_EQ(0, edbovm.lstHlModel);
  EXPECT_EQ(-1, edbovm.lstHandle);
  EXPECT_EQ(std::string(sizeof edbovm.lstSelLine, ' '),
            std::string(edbovm.lstSelLine, sizeof edbovm.lstSelLine));
  EXPECT_EQ(std::string(30, ' '), std::string(edbovm.lstSelDocId, 30));
  EXPECT_EQ(std::string(30, ' '), std::string(edbovm.lstSelComId, 30));
  EXPECT_EQ(8, edbovm.lstFlagsHandle);
  EXPECT_EQ(1, edbovm.dropPanelBuilt);
  EXPECT_EQ(1, edbovm.drop_check_passed);
  EXPECT_EQ(41, edbovm.lstSelJmdlo);
  EXPECT_EQ(3, edbovm.savedWpMode);
}

// The message of the new workplane: its first component's DESCRIPTION from
// character "modelnametype" on, cut or padded to 35; the first 35 when that
// lies past its end; a document without components shows blanks.
TEST_F(Workplane, MessageFromModelnametype) {
  const std::string desc = "0123456789abcdefghijklmnopqrstuvwxyzABCD";  // 40
  char com[CST_ID_BUFLEN];
  cst_document_docfile_get(B.c_str(), 0, com);
  cst_docfile_set(com, "DESCRIPTION", desc.c_str());
  struct Case {
    const char *type;
    std::string shown;
  } cases[] = {
      {"1", desc.substr(0, 35)},  {"5", desc.substr(4, 35)}, {"38", desc.substr(37)}, {"40", "D"},
      {"41", desc.substr(0, 35)},  // beyond the description
      {"0", desc.substr(0, 35)},   // below 1 counts as 1
      {"-3", desc.substr(0, 35)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    cst_conf_mnametype_opt_set(c.type);
    place(A);
    run(wpmovd);
    ASSERT_EQ(1u, catstand_message_line_calls().size());
    EXPECT_EQ(c.shown, catstand_message_line_calls()[0].text);
  }

  cst_document_all_doccoms_remove(C.c_str());
  place(B);
  run(wpmovd);
  EXPECT_EQ(C, workplane());
  EXPECT_EQ((std::vector<catstand_stp>{{"", 0, 0, 0}}), catstand_message_line_calls());
}

// SET by a pick: everything unlit, the picked model's document lit, shown
// and made the workplane; a model of no store document leaves everything
// unlit and the workplane as it was.
TEST_F(Workplane, SetByAPick) {
  catstand_model_add(30, 300, 20);  // the session's own, in no document
  light_all();
  catstand_picked_set(13);
  run(wpsel);
  EXPECT_TRUE(catstand_shown().empty());
  moved_to(C, {C, E});
  EXPECT_EQ((std::vector<catstand_stp>{{"model C", 0, 0, 0}}), catstand_message_line_calls());

  // Components the store holds outside every Document: models 31 and 32.
  const std::string orphan = loaded(doc("EX"), 31, 310, 21);
  cst_docfile_document_set(orphan.c_str(), "");
  cst_docfile_document_set(loaded(doc("EY"), 32, 320, 22).c_str(), "777");
  for (int model : {30, 31, 32}) {
    SCOPED_TRACE(model);
    catstand_picked_set(model);
    run(wpsel);
    EXPECT_EQ(Lit{20940}, catstand_shown());
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(Ids{C}, marked());
    EXPECT_EQ(C, workplane());
    EXPECT_EQ(0, catstand_area("EDMSTORA", nullptr));
  }
}

// The same commands through the dialog engine on the module's catalogue:
// the init routine lights the current workplane, SET takes a part from the
// part list, UP and DOWN move.
TEST_F(Workplane, ThroughTheDialog) {
  kxtest::capture_stdout([] { mtgii(); });
  ASSERT_EQ(catstand_engine_refusal(), "");
  using namespace catstand_user;
  std::string failure;
  auto command = [&](const char *code, const catstand_script &script) {
    catstand_area_remove("EDMSTORA");
    kxtest::capture_stdout(
        [&] { EXPECT_EQ(1, catstand_engine_command(code, script, &failure)) << failure; });
  };

  // The part list lists A, B, D, C, E: the fourth is C.
  command("CASSSP", {Yes("YES:PART LIST"), Select({4}), Button("OK")});
  EXPECT_TRUE(catstand_shown().empty());
  moved_to(C, {C, E});
  EXPECT_EQ(0, edbovm.lstHlModel);

  command("CASMWD", {Yes()});  // C to D
  moved_to(D, {D});
  command("CASMWU", {Yes()});  // D to B; wpmovi lit D first, UP unlit A's tree
  moved_to(B, {B, D});
  EXPECT_TRUE(catstand_shown().empty());
  const std::vector<std::string> expected = {"WPMOVI", "WPMOVU", "COMEXI"};
  const std::vector<std::string> &trace = catstand_engine_trace();
  EXPECT_EQ(expected, std::vector<std::string>(trace.end() - 3, trace.end()));
}

// While the part list shows, SET may still take a pick: the picked model's
// document becomes the workplane, not the line marked in the list, and is
// shown as after any pick.
TEST_F(Workplane, APickWhileThePartListShows) {
  kxtest::capture_stdout([] { mtgii(); });
  ASSERT_EQ(catstand_engine_refusal(), "");
  using namespace catstand_user;
  std::string failure;
  const size_t before = catstand_engine_trace().size();
  kxtest::capture_stdout([&] {
    EXPECT_EQ(1, catstand_engine_command("CASSSP", {Yes("YES:PART LIST"), Select({4}), Pick(14)},
                                         &failure))
        << failure;
  });
  EXPECT_TRUE(catstand_shown().empty());
  moved_to(D, {D});
  ASSERT_FALSE(catstand_message_line().empty());
  EXPECT_EQ("model D", catstand_message_line().back());
  const std::vector<std::string> &trace = catstand_engine_trace();
  EXPECT_EQ((std::vector<std::string>{"WPMOVI", "OVMWLI", "OVMWLS", "WPSEL", "COMEXI"}),
            std::vector<std::string>(trace.begin() + static_cast<long>(before), trace.end()));
}

// IN WORKB: the workbench names the workplane by its path of relation keys
// and its edesc id.
class InWorkbench : public Workplane {
 protected:
  void SetUp() override {
    Workplane::SetUp();
    if (port_ == 0) port_ = wb_.start();
    ASSERT_NE(port_, 0) << "the stand-in workbench did not come up";
    cst_conf_edbconnfile_opt_set(wb_.path("qellis.inf").c_str());
    cst_conf_edbconnect_opt_set("file");
    // The windows stay where they are.
    edb_frame_steps steps = {};
    steps.catia_raise = [](int) { return 1; };
    steps.workbench_raise = [](int) { return 1; };
    edb_frame_steps_set(&steps);
    ctest.trace_unit = 6;  // standard output, as the module start sets it
  }
  void TearDown() override {
    commEnd();
    Workplane::TearDown();
  }
  void reply(const std::string &text) { wb_.write("ASSEMBLY_WP_CHANGE.reply", text); }
  void named(const std::string &path, const std::string &edesc) {
    wb_.write("wp.set", "@ROOT\n{NHA_ID_LIST} " + path + "\n{EDESC_ID} " + edesc + "\n\n");
    reply("code 100\nset wp.set\n");
  }

  kxtest::StandinWorkbench wb_;
  int port_ = 0;
};

// Through the dialog engine: IN WORKB's question answered YES.
TEST_F(InWorkbench, AValidPathMovesAndShows) {
  kxtest::capture_stdout([] { mtgii(); });
  ASSERT_EQ(catstand_engine_refusal(), "");
  named("{N2}", "EC");
  catstand_log_clear();
  catstand_area_remove("EDMSTORA");
  std::string failure;
  const std::string out = kxtest::capture_stdout([&] {
    EXPECT_EQ(1, catstand_engine_command("CASSWP", {catstand_user::Yes()}, &failure)) << failure;
  });
  EXPECT_EQ((std::vector<std::string>{"WPMOVI", "WPSET", "COMEXI"}), catstand_engine_trace());
  EXPECT_TRUE(catstand_shown().empty());
  moved_to(C, {C, E});
  EXPECT_EQ((std::vector<catstand_stp>{{"model C", 1, 0, 0}}), catstand_message_line_calls());
  EXPECT_EQ(std::string::npos, out.find("FEHLER")) << out;
}

// Whatever keeps the workbench from setting a workplane is 20911, with the
// result on standard output whatever the trace level; the workplane stays.
TEST_F(InWorkbench, NoWorkplaneSetGives20911) {
  struct Case {
    const char *what;
    std::function<void()> arrange;
    int result;
  } cases[] = {
      {"unknown document", [&] { named("{N9}", "EX"); }, 99},
      {"cancelled", [&] { reply("code 110\n"); }, 1},
      {"failed", [&] { reply("code 120\n"); }, 11},
      {"no connection", [&] { wb_.stop(); }, 3},  // last: the stand-in stays down
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    const std::string out = run(wpset);
    EXPECT_EQ(Lit{20911}, catstand_shown());
    EXPECT_EQ(Ids{A}, marked());
    EXPECT_EQ(A, workplane());
    EXPECT_NE(std::string::npos,
              out.find(" FEHLER IN edb_upd_wp_f, IER   = " + std::to_string(c.result)))
        << out;
    EXPECT_TRUE(catstand_message_line_calls().empty());
  }
}

// Named again, the current workplane keeps its mark: the old mark is
// cleared before the new one is set.
TEST_F(InWorkbench, TheCurrentWorkplaneNamedAgainKeepsItsMark) {
  named("{N2}", "EC");
  place(C);
  run(wpset);
  EXPECT_TRUE(catstand_shown().empty());
  moved_to(C, {C, E});
}

// wpset2 on its own, as the package module calls it: nothing but the store.
TEST_F(Workplane, Wpset2ShowsTheStoresWorkplane) {
  place(B);
  light_all();
  run(wpset2);
  EXPECT_TRUE(catstand_shown().empty());
  moved_to(B, {B, D});
  EXPECT_EQ((std::vector<catstand_stp>{{"model B", 1, 0, 0}}), catstand_message_line_calls());

  // A workplane without components: lit, written, no message.
  cst_document_all_doccoms_remove(D.c_str());
  place(D);
  run(wpset2);
  EXPECT_TRUE(catstand_message_line_calls().empty());
  EXPECT_EQ(1, catstand_area("EDMSTORA", nullptr));
}

}  // namespace

}  // namespace workplane_move_test
