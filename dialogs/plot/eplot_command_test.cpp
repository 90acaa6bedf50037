// E-PLOT against the stand-in CATIA session's drafting and the stand-in
// workbench: which drafts and views are searched, the entries collected, and
// what each outcome of the request shows.
#include "dialogs/plot/eplot_command.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_geometry.h"
#include "store/conf.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "tests/support/standin_workbench.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm.h"
#include "workbench/ctest.h"
#include "workbench/edb.h"

namespace eplot_command_test {

namespace {

// The root document with the active model 1 (component W1), frames "ZR DIN
// A3" and "ZR DIN A4", the default indicators BLATT and RAHMEN. The
// workbench answers 105 unless a test says otherwise.
class Eplot : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    dialog_state_reset();
    const std::string R = doc("ER");
    cst_storage_rootdocdesc_set(R.c_str());
    loaded(R, 1, 1, 1, "W1");
    catstand_applications_set({"KALVEXAP"});
    catstand_active_set(1);
    cst_conf_framefrnames_opt_set("{ZR DIN A3} {ZR DIN A4}");

    ASSERT_NE(wb_.start(), 0) << "the stand-in workbench did not come up";
    reply("code 105\n");
    cst_conf_edbconnfile_opt_set(wb_.path("qellis.inf").c_str());
    cst_conf_edbconnect_opt_set("file");
    edb_frame_steps steps = {};
    steps.catia_raise = [](int) { return 1; };
    steps.workbench_raise = [](int) { return 1; };
    edb_frame_steps_set(&steps);
  }
  void TearDown() override {
    edb_frame_steps_set(nullptr);
    commEnd();
    Session::TearDown();
  }

  void reply(const std::string &text) { wb_.write("MODEL_EPLOT.reply", text); }
  // A draft with one view holding dittos of the details.
  static void sheet(const std::string &draft, const std::string &view,
                    const std::vector<std::string> &details) {
    const int v = catstand_view_add(catstand_draft_add(1, draft.c_str()), view.c_str(), 0, 0);
    for (const std::string &d : details) catstand_ditto_add(v, catstand_detail_add(1, d.c_str()));
  }
  // E-PLOT's YES; the numbers shown.
  static std::vector<int> run() {
    catstand_log_clear();
    kxtest::capture_stdout([] { eplot(); });
    return catstand_shown();
  }
  // The slot of the first request's COMMAND (a list appended to an empty one
  // starts with a blank); "<none>" without a request.
  std::string sent(const std::string &slot) {
    const std::string set = wb_.read("request-1.obj");
    if (set.empty()) return "<none>";
    const size_t at = set.find("{" + slot + "} ");
    if (at == std::string::npos) return "<no slot>";
    const size_t from = at + slot.size() + 3;
    return set.substr(from, set.find('\n', from) - from);
  }
  static bool root_has_lists() {
    const sys_obj *root = sys_objset_obj_get(cst_storage(), "ROOT");
    for (const char *slot : {"DRAFTS", "VIEWS", "FRAMES"})
      if (root && sys_obj_slotvalue_get(root, slot)) return true;
    return false;
  }

  kxtest::StandinWorkbench wb_;
};

// A model's only draft is searched whatever its name; the entry goes to the
// workbench and out of ROOT.
TEST_F(Eplot, OnlyDraftWhateverItsName) {
  sheet("SHEET", "RAHMEN 1", {"ZR DIN A3 Q"});
  EXPECT_EQ(std::vector<int>{20759}, run());
  EXPECT_EQ(" {SHEET}", sent("DRAFTS"));
  EXPECT_EQ(" {RAHMEN 1}", sent("VIEWS"));
  EXPECT_EQ(" {ZR DIN A3 Q}", sent("FRAMES"));
  EXPECT_EQ("W1", sent("ID"));
  EXPECT_FALSE(root_has_lists());
}

// Only the first 30 characters of draft and view names are tested; each
// detail adds one entry per frame name it holds; a blank frame name matches
// nothing.
TEST_F(Eplot, NamesAndEntries) {
  const std::string thirty(30, 'x');
  cst_conf_framefrnames_opt_set("{ZR DIN A3} {} {ZR DIN A4}");
  const int draft = catstand_draft_add(1, "BLATT 1");
  const int view = catstand_view_add(draft, "RAHMEN A", 0, 0);
  catstand_ditto_add(view, catstand_detail_add(1, "ZR DIN A3"));
  catstand_ditto_add(view, catstand_detail_add(1, "ZR DIN A4 / ZR DIN A3"));
  catstand_ditto_add(view, catstand_detail_add(1, "TITLE"));
  const int late_view = catstand_view_add(draft, (thirty + "RAHMEN").c_str(), 0, 0);
  catstand_ditto_add(late_view, catstand_detail_add(1, "ZR DIN A4"));
  sheet(thirty + "BLATT 2", "RAHMEN B", {"ZR DIN A4"});
  EXPECT_EQ(std::vector<int>{20759}, run());
  EXPECT_EQ(" {BLATT 1} {BLATT 1} {BLATT 1}", sent("DRAFTS"));
  EXPECT_EQ(" {RAHMEN A} {RAHMEN A} {RAHMEN A}", sent("VIEWS"));
  EXPECT_EQ(" {ZR DIN A3} {ZR DIN A4 / ZR DIN A3} {ZR DIN A4 / ZR DIN A3}", sent("FRAMES"));
  // The dialog state keeps the last names examined, cut to 30.
  EXPECT_EQ(thirty + std::string(50, ' '), std::string(edbglo.frame_draw_name, 80));
}

// Nothing to report shows message 18 and sends nothing: no indicator, or no
// detail that is a frame.
TEST_F(Eplot, NothingFound) {
  struct Case {
    const char *what;
    std::function<void()> arrange;
  } cases[] = {
      {"no frame detail", [] { sheet("BLATT 1", "RAHMEN", {"TITLE"}); }},
      {"blank view indicator",
       [] {
         sheet("BLATT 2", "RAHMEN", {"ZR DIN A4"});
         cst_conf_frameview_opt_set(" ");
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    EXPECT_TRUE(run().empty());
    EXPECT_EQ(std::vector<std::string>{"NO DRAWING SHEET DETECTED"}, catstand_message_line());
    EXPECT_EQ("<none>", sent("DRAFTS"));
  }
}

// What each outcome of the request shows; the lists leave ROOT whenever they
// were sent.
TEST_F(Eplot, OutcomesOfTheRequest) {
  wb_.write("root.obj", "@ROOT\n{X} 1\n\n");
  struct Case {
    const char *what;
    std::function<void()> arrange;
    int shown;
  } cases[] = {
      {"done", [&] { reply("code 105\n"); }, 20759},
      {"cancelled", [&] { reply("code 110\n"); }, 20760},
      {"failed", [&] { reply("code 102\nset root.obj\n"); }, 20765},
      {"warning", [&] { reply("code 103\nset root.obj\n"); }, 20765},
      {"no listener", [&] { wb_.stop(); }, 20764},  // last: the stand-in stays down
  };
  sheet("BLATT", "RAHMEN", {"ZR DIN A4"});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    EXPECT_EQ(std::vector<int>{c.shown}, run());
    if (c.shown != 20764) {
      EXPECT_FALSE(root_has_lists());
    }
  }
}

// CATIA's error during the walk is shown and nothing is sent; an active
// model the store does not hold gives 20636.
TEST_F(Eplot, Failures) {
  sheet("BLATT", "RAHMEN", {"ZR DIN A4"});
  catstand_fail("GISVI1", 4242);
  EXPECT_EQ(std::vector<int>{4242}, run());
  EXPECT_EQ("<none>", sent("DRAFTS"));

  catstand_model_add(2, 2, 2);
  catstand_active_set(2);
  EXPECT_EQ(std::vector<int>{20636}, run());
  EXPECT_EQ("<none>", sent("DRAFTS"));
}

}  // namespace

}  // namespace eplot_command_test
