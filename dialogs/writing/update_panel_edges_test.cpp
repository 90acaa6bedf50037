// The update panel against what its tests did not try: CATIA calls failing
// at a selection event, presses after the panel closed, and the workbench's
// other replies.
#include "dialogs/writing/update_panel_steps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/writing/update_commands.h"
#include "dialogs/reading/status_panel.h"
#include "dialogs/writing/update_panel.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/dyn.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "workbench/catia_test_util.h"
#include "tests/support/appdata_image.h"
#include "tests/support/capture.h"
#include "userexit/exit_test_util.h"
#include "dialogs/writing/panel_fixture.h"
#include "tests/support/standin_workbench.h"
#include "workbench/comm.h"
#include "workbench/ctest.h"

namespace {

using namespace kxupdate;

class PanelEdges : public PanelSession {};

// A CATIA call failing at a selection event shows its code; the next event
// then works as if nothing had happened, and the exit finds nothing wrong.
TEST_F(PanelEdges, SelectionSurvivesAFailingCall) {
  for (const char *routine :
       {"GUSEND", "GUSINI", "GMIPTR", "GMOPTR", "GMIQVA", "GMIKCH", "GUSPUS"}) {
    SCOPED_TRACE(routine);
    offer();
    select({1, 3});
    catstand_fail(routine, 4800);
    updlist();
    EXPECT_EQ(catstand_shown(), Shown{4800});
    catstand_log_clear();
    catstand_dialog_select("SELECTED", 1, 0);
    catstand_dialog_select("SELECTED", 3, 0);
    select({2});
    EXPECT_EQ(catstand_shown(), Shown{});
    EXPECT_EQ(selection(), Lines{c2});
    EXPECT_EQ(edbupd.upd_selected_count, 1);
    updexi();
    EXPECT_EQ(catstand_shown(), Shown{});
    EXPECT_EQ(cst_jobj_swaped(20), 1);
    again();
  }
}

// Rows whose index text is blank or fills the 30 characters: a full id is
// kept whole, a blank one is not written and the rest goes on.
TEST_F(PanelEdges, IndexTextsBlankAndFull) {
  offer();
  const std::string full(30, 'X');
  // The user's CATIA shows what it holds: the lines rewritten in place.
  auto *index = const_cast<catstand_object *>(catstand_dialog_object("STOIDLST"));
  ASSERT_NE(index, nullptr);
  ASSERT_EQ(index->lines.size(), 3u);
  index->lines[0].text = full;                  // row 1 (c3)
  index->lines[1].text = std::string(30, ' ');  // row 2 (c2)
  select({1, 2, 3});
  EXPECT_EQ(selection(), (Lines{c1, "", full}));
  updok();
  ASSERT_FALSE(catstand_shown().empty());
  EXPECT_EQ(catstand_shown().back(), 20506);
  EXPECT_TRUE(written("W-C1"));
  EXPECT_FALSE(written("W-C2"));
  EXPECT_FALSE(written("W-C3"));
  EXPECT_EQ(was_active(c1), 0);
  EXPECT_EQ(was_active(c2), 1);
  EXPECT_EQ(was_active(c3), 1);
}

// A second press after the panel closed writes and sends nothing more.
TEST_F(PanelEdges, PressAfterThePanelClosed) {
  for (bool cancel_first : {false, true}) {
    SCOPED_TRACE(cancel_first ? "CANCEL then OK" : "OK twice");
    offer();
    select({1, 3});
    cancel_first ? updcan() : updok();
    const int writes = catstand_call_count("G7MWRI"), requests = sent();
    updok();
    EXPECT_EQ(catstand_call_count("G7MWRI"), writes);
    EXPECT_LE(sent(), requests + 1);
    EXPECT_EQ(catstand_stack_count(edbupd.upd_select_stack), 0);
    updexi();
    again();
  }
}

// The workbench's answers after rows were written: the number shown, the
// written group's marks, and the store written back in every case.
TEST_F(PanelEdges, RepliesAfterRowsWereWritten) {
  const struct {
    int reply;  // 0: nobody listening
    int shown;
    int swaped;
    int was_active;
  } cases[] = {{100, 20506, 0, 0}, {105, 20506, 0, 0}, {110, 20760, 1, 1},
               {120, 20765, 1, 1}, {130, 20762, 1, 1}, {0, 20764, 1, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.reply);
    if (c.reply != 0)
      reply(c.reply);
    else
      cst_conf_edbconnfile_opt_set((exchange_ + "/nobody.inf").c_str());
    offer();
    select({3});  // c1
    updok();
    ASSERT_FALSE(catstand_shown().empty());
    EXPECT_EQ(catstand_shown().back(), c.shown);
    EXPECT_TRUE(written("W-C1"));
    EXPECT_EQ(cst_jobj_swaped(10), c.swaped);
    EXPECT_EQ(was_active(c1), c.was_active);
    EXPECT_EQ(was_active(c2), 1);
    EXPECT_EQ(cst_jobj_listed(10), 0);
    EXPECT_EQ(cst_jobj_saved(10), 0);
    EXPECT_NE(written_back(), "");
    again();
  }
}

// The exit of a command whose panel was never built.
TEST_F(PanelEdges, ExitWithoutPanel) {
  updini();
  catstand_log_clear();
  updexi();
  EXPECT_EQ(catstand_shown(), Shown{});
  for (const std::string &id : {c1, c2, c3, a1}) EXPECT_EQ(was_active(id), 0) << id;
}

// A CATIA call of the OK step failing before the send: its code shown,
// nothing sent or written back; the exit afterwards still clears the panel.
TEST_F(PanelEdges, OkCallFailsBeforeTheSend) {
  for (const char *routine : {"GMIQID", "GMORAL", "HMKHLT", "GUSPOP", "GMIQVA", "GMIKCH", "GMORAZ",
                              "HMKOBV", "GUSREA", "GIONAM"}) {
    SCOPED_TRACE(routine);
    cst_conf_edb_opt_set("bbox-support", "2");
    offer();
    catstand_dialog_choose("SAVE", "YES", 1);
    select({1, 3});
    catstand_fail(routine, 4802);
    updok();
    EXPECT_EQ(catstand_shown(), Shown{4802});
    EXPECT_EQ(sent(), 0);
    EXPECT_EQ(written_back(), "");
    catstand_log_clear();
    updexi();
    EXPECT_EQ(catstand_shown(), Shown{});
    for (const std::string &id : {c1, c2, c3}) EXPECT_EQ(was_active(id), 1) << id;
    for (int group : {10, 20, 30}) EXPECT_EQ(cst_jobj_listed(group), 0) << group;
    for (int stack : {edbupd.upd_select_stack, edbupd.upd_comp_stack, edbupd.upd_line_stack})
      EXPECT_EQ(catstand_stack_count(stack), 0) << stack;
    again();
  }
}

// A selection event that failed half-way leaves no selection behind: OK
// then writes nothing, and the model it did not write keeps its marks and
// is offered again by the next update.
TEST_F(PanelEdges, SelectionFailedHalfWay) {
  cst_jobj_swaped_set(10);
  cst_docfile_sqel_geo_set(c1.c_str(), 1);
  offer();
  catstand_on_call("GMIKCH",
                   [] { catstand_on_call("GMIKCH", [] { catstand_fail("GMIKCH", 4803); }); });
  select({1, 3});  // c1 read, c3 fails
  ASSERT_EQ(catstand_call_count("GMIKCH"), 2);
  EXPECT_EQ(catstand_shown(), Shown{4803});
  EXPECT_EQ(edbupd.upd_selected_count, 0);
  updok();
  EXPECT_EQ(catstand_shown().back(), 20506);
  EXPECT_EQ(catstand_call_count("G7MWRI"), 0);
  EXPECT_EQ(cst_jobj_swaped(10), 1);
  EXPECT_EQ(cst_docfile_act_in_sqel(c1.c_str()), 1);
  EXPECT_EQ(was_active(c1), 1);
  updexi();
  offer();
  const Lines offered = lines_of("STOIDLST");
  EXPECT_NE(std::find(offered.begin(), offered.end(), c1), offered.end());
}

// The exit replaces the store during the write (reloaded under "CUSTOLIB"):
// the OK step keeps nothing of the store it had before and goes on.
TEST_F(PanelEdges, ExitRewritesTheStoreDuringTheWrite) {
  cst_conf_edb_opt_set("qel-custom-update", "2");
  offer();
  select({3});  // c1
  cst_docfile_set(c2.c_str(), "MARK", "from the exit");
  const std::string rewritten = kxtest::image_of_store();
  control_->say("update custolib " + control_->file("custolib", rewritten) + "\n");
  updok();
  EXPECT_EQ(control_->calls("update"), 1);
  EXPECT_EQ(catstand_shown(), Shown{20506});
  EXPECT_TRUE(written("W-C1"));
  EXPECT_EQ(sent(), 1);
  EXPECT_EQ(was_active(c1), 0);
  EXPECT_EQ(was_active(c2), 1);
  EXPECT_STREQ(cst_docfile_get(c2.c_str(), "MARK"), "from the exit");
}

// At trace level 45 the store goes to "storage3.dump" in the exchange
// directory after each popped row, nowhere else; the steps run as without
// trace.
TEST_F(PanelEdges, TraceLevelDumpsIntoTheExchangeDirectory) {
  ctest.trace_level = 45;
  kxtest::capture_stdout([&] {
    offer();
    select({1, 3});
    updok();
    updexi();
  });
  ctest.trace_level = 0;
  EXPECT_EQ(access((exchange_ + "/storage3.dump").c_str(), F_OK), 0);
  EXPECT_NE(access("storage3.dump", F_OK), 0);
  EXPECT_EQ(catstand_shown(), Shown{20506});
  EXPECT_TRUE(written("W-C1"));
  EXPECT_EQ(was_active(c1), 0);
}

// A model used in two documents (one group): offered once; once written and
// sent, both components count as sent and both take the new DLNAME.
TEST_F(PanelEdges, GroupSpanningDocuments) {
  const std::string twin = model(A, 1, 10, "W-C1B", "first");
  cst_conf_edbexmap_dln_opt_set("EXLIB");
  catstand_model_names_set(1, kDd, "renamed");
  cst_docfile_sqel_geo_set(twin.c_str(), 1);
  offer();
  ASSERT_EQ(lines_of("STOIDLST").size(), 3u);
  const Lines offered = lines_of("STOIDLST");
  const int row =
      static_cast<int>(std::find(offered.begin(), offered.end(), c1) - offered.begin()) + 1;
  select({row});
  updok();
  EXPECT_EQ(catstand_shown(), Shown{20506});
  EXPECT_EQ(catstand_call_count("G7MWRI"), 1);
  for (const std::string &id : {c1, twin}) {
    EXPECT_EQ(was_active(id), 0) << id;
    EXPECT_STREQ(cst_docfile_dlname(id.c_str()), "EXLIB") << id;
    EXPECT_EQ(cst_docfile_act_in_sqel(id.c_str()), 0) << id;
  }
  EXPECT_STREQ(cst_docfile_desc(c1.c_str()), "renamed");
  EXPECT_EQ(cst_jobj_listed(10), 0);
  EXPECT_EQ(cst_jobj_swaped(10), 0);
  EXPECT_EQ(was_active(c2), 1);
}

// The exit frees every dynamic list, the reply's status lines among them:
// the handle OK kept must not outlive it, or the next status step frees
// whatever list now has that number.
TEST_F(PanelEdges, ExitLeavesNoStaleStatusLines) {
  offer();
  select({3});
  updok();
  ASSERT_GE(edbsta.status_lines_handle, 0);
  const int stale = edbsta.status_lines_handle;
  updexi();
  int reused = -1;
  for (int i = 0; i <= stale; ++i) reused = dyn_databl_register(4, "kept");
  ASSERT_EQ(reused, stale);
  kxtest::capture_stdout([] { statli(); });
  EXPECT_NE(dyn_databl_stamp(reused), 0u);
}

// A CATIA call failing in the exit: its code shown, the other passes done.
TEST_F(PanelEdges, ExitCallFails) {
  for (const char *routine : {"GUSPOP", "G7MCJO"}) {
    SCOPED_TRACE(routine);
    offer();
    select({2});
    catstand_fail(routine, 4804);
    updexi();
    ASSERT_FALSE(catstand_shown().empty());
    EXPECT_EQ(catstand_shown().back(), 4804);
    for (const std::string &id : {c1, c3}) EXPECT_EQ(was_active(id), 1) << id;
    for (int group : {10, 20, 30}) EXPECT_EQ(cst_jobj_listed(group), 0) << group;
    for (int stack : {edbupd.upd_comp_stack, edbupd.upd_line_stack})
      EXPECT_EQ(catstand_stack_count(stack), 0) << stack;
    again();
  }
}

}  // namespace
