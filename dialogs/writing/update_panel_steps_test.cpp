// The update panel's selection, OK, CANCEL and exit against the stand-in
// CATIA host and the stand-in workbench: the routines called as the dialog
// calls them, then UPDATE ALL run by the stand-in's dialog engine in the
// loaded module.
#include "dialogs/writing/update_panel_steps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_test_util.h"
#include "dialogs/module/status_panel.h"
#include "dialogs/writing/command_fixture.h"
#include "dialogs/writing/panel_fixture.h"
#include "dialogs/writing/update_commands.h"
#include "dialogs/writing/update_panel.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_engine.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/jobj.h"
#include "store/state.h"
#include "store/storage.h"
#include "tests/support/appdata_image.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/standin_workbench.h"
#include "userexit/exit_test_util.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm.h"
#include "workbench/ctest.h"
#include "workbench/edb.h"

namespace update_panel_steps_test {

namespace {

using namespace kxpanel;

class Panel : public PanelSession {};

// The n-th next call of the routine (1: the next) fails with the code.
void fail_call(const char *routine, int n, int code) {
  const std::string name = routine;
  catstand_on_call(routine, [name, n, code] {
    if (n <= 1)
      catstand_fail(name.c_str(), code);
    else
      fail_call(name.c_str(), n - 1, code);
  });
}

TEST_F(Panel, SelectionIsReplacedAtEveryEvent) {
  offer();
  ASSERT_EQ(lines_of("STOIDLST"), (Lines{c3, c2, c1}));
  select({1, 3});
  EXPECT_EQ(selection(), (Lines{c1, c3}));  // from the last line up
  EXPECT_EQ(edbupd.upd_selected_count, 2);
  catstand_dialog_select("SELECTED", 1, 0);
  catstand_dialog_select("SELECTED", 3, 0);
  select({2});
  EXPECT_EQ(selection(), Lines{c2});
  EXPECT_EQ(edbupd.upd_selected_count, 1);
  EXPECT_EQ(catstand_shown(), Shown{});

  // A failing read ends the event with CATIA's code shown.
  catstand_fail("GMIQVA", 4711);
  updlist();
  EXPECT_EQ(catstand_shown(), Shown{4711});
}

// OK with nothing selected still sends (upd_changed): no model written,
// every offered model marked changed for the next update.
TEST_F(Panel, OkWithoutSelectionSendsAndKeepsTheOffer) {
  offer();
  updok();
  EXPECT_EQ(catstand_shown(), Shown{20506});
  EXPECT_EQ(sent(), 1);
  EXPECT_EQ(catstand_call_count("G7MWRI"), 0);
  for (const std::string &id : {c1, c2, c3}) EXPECT_EQ(was_active(id), 1) << id;
  EXPECT_EQ(was_active(a1), 0);
  for (int group : {10, 20, 30}) {
    EXPECT_EQ(cst_jobj_listed(group), 0) << group;
    EXPECT_EQ(cst_jobj_saved(group), 0) << group;
  }
  EXPECT_EQ(visible("PANEL"), 0);
  EXPECT_TRUE(lines_of("PARTLIST").empty());
  EXPECT_EQ(catstand_stack_count(edbupd.upd_comp_stack), 0);
  EXPECT_EQ(catstand_stack_count(edbupd.upd_line_stack), 0);
  EXPECT_NE(written_back(), "");
  EXPECT_EQ(edbsta.status_line_count, 1);
  EXPECT_EQ(edbsta.status_show, 1);
}

// The written models go as changed (was_active 1 on the wire); after a
// successful send they count as sent, and the placement marks are cleared.
TEST_F(Panel, OkWritesTheSelectedRowsAndSends) {
  cst_docrel_updass_set(1, rA.c_str());
  cst_docfile_pos_changed_set(a1.c_str(), 1);
  cst_docfile_sqel_geo_set(c1.c_str(), 1);
  offer();
  catstand_dialog_choose("SAVE", "YES", 1);
  select({1, 3});
  updok();
  EXPECT_EQ(catstand_shown(), Shown{20506});
  EXPECT_TRUE(written("W-C1"));
  EXPECT_TRUE(written("W-C3"));
  EXPECT_FALSE(written("W-C2"));
  EXPECT_NE(wire().find("component W-C1 UPDPOS 0 was_active 1"), std::string::npos) << wire();
  EXPECT_NE(wire().find("component W-C2 UPDPOS 0 was_active 0"), std::string::npos) << wire();
  EXPECT_NE(wire().find("component W-A1 UPDPOS 1 was_active 0"), std::string::npos) << wire();
  EXPECT_EQ(was_active(c1), 0);
  EXPECT_EQ(was_active(c3), 0);
  EXPECT_EQ(was_active(c2), 1);
  EXPECT_EQ(cst_jobj_swaped(10), 0);
  EXPECT_EQ(cst_docfile_act_in_sqel(c1.c_str()), 0);
  EXPECT_EQ(cst_docrel_updass(rA.c_str()), 0);
  EXPECT_EQ(cst_docfile_pos_changed(a1.c_str()), 0);
  // The pressed choice is reset.
  EXPECT_EQ(catstand_dialog_object("SAVE")->value, 0);
  EXPECT_EQ(catstand_stack_count(edbupd.upd_select_stack), 0);
}

TEST_F(Panel, WorkbenchRefusalKeepsTheModelsSwapped) {
  struct Case {
    int code;
    int shown;
    bool look;  // message 1 in the message line
  } cases[] = {{110, 20760, false}, {120, 20765, true}, {130, 20762, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    again();
    reply(c.code);
    cst_docfile_pos_changed_set(a1.c_str(), 1);
    offer();
    select({1});
    updok();
    EXPECT_EQ(catstand_shown(), Shown{c.shown});
    EXPECT_EQ(catstand_message_line(), c.look ? Lines{"Look upon your workbench !"} : Lines{});
    EXPECT_EQ(cst_jobj_swaped(10), 1);
    EXPECT_EQ(was_active(c1), 1);  // as the write left it
    EXPECT_EQ(cst_jobj_saved(10), 0);
    EXPECT_EQ(cst_docfile_pos_changed(a1.c_str()), 1);
    EXPECT_NE(written_back(), "");
  }
}

// The box switch is offered from option "bbox-support" 2 on; OK keeps what
// the user chose in the option, so the next panel starts with it.
TEST_F(Panel, BoundingBoxSwitchIsKept) {
  struct Case {
    const char *option;  // null: absent
    int user;            // the switch as the user leaves it; -1: not offered
    int after;
  } cases[] = {{nullptr, -1, 0}, {"0", -1, 0}, {"1", -1, 1}, {"2", 0, 2},
               {"2", 1, 3},      {"3", 1, 3},  {"3", 0, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.option ? c.option : "absent");
    again();
    if (c.option) cst_conf_bbox_support_opt_set(c.option);
    offer();
    const catstand_object *box = catstand_dialog_object("BBOXCHK");
    EXPECT_EQ(box->created, c.user >= 0 ? 1 : 0);
    if (c.option && c.user >= 0) {
      EXPECT_EQ(box->value, std::strcmp(c.option, "3") == 0 ? 1 : 0);
    }
    if (c.user >= 0) catstand_dialog_choose("BBOXCHK", "", c.user);
    updok();
    EXPECT_EQ(cst_conf_bbox_support_opt(), c.after);
    if (c.user < 0) continue;
    // The next panel of the session offers the switch as left.
    offer();
    EXPECT_EQ(catstand_dialog_object("BBOXCHK")->value, c.user);
  }
}

TEST_F(Panel, CancelSendsNothingAndTheExitLeavesNoEntries) {
  offer();
  select({1, 3});
  updcan();
  EXPECT_EQ(catstand_shown(), Shown{});
  EXPECT_EQ(sent(), 0);
  EXPECT_EQ(catstand_call_count("G7MWRI"), 0);
  EXPECT_EQ(written_back(), "");
  EXPECT_EQ(cst_jobj_swaped(10), 1);
  EXPECT_EQ(cst_jobj_swaped(30), 1);
  for (const std::string &id : {c1, c2, c3}) EXPECT_EQ(was_active(id), 1) << id;
  for (int group : {10, 20, 30}) EXPECT_EQ(cst_jobj_listed(group), 0) << group;
  EXPECT_EQ(visible("PANEL"), 0);
  updexi();
  EXPECT_EQ(catstand_shown(), Shown{});
  for (int stack : {edbupd.upd_select_stack, edbupd.upd_comp_stack, edbupd.upd_line_stack})
    EXPECT_EQ(catstand_stack_count(stack), 0) << stack;
  EXPECT_EQ(edbglo.sameRelList, -1);
  EXPECT_EQ(edbovm.lstFlagsHandle, -1);
}

// The exit after a panel left open: the selection SWAPED, the offer marked.
TEST_F(Panel, ExitClearsAnOpenPanel) {
  offer();
  select({2});
  updexi();
  EXPECT_EQ(catstand_shown(), Shown{});
  EXPECT_EQ(cst_jobj_swaped(20), 1);
  for (const std::string &id : {c1, c2, c3}) EXPECT_EQ(was_active(id), 1) << id;
  for (int stack : {edbupd.upd_select_stack, edbupd.upd_comp_stack, edbupd.upd_line_stack})
    EXPECT_EQ(catstand_stack_count(stack), 0) << stack;
}

// What the module and the model's names decide before the write.
TEST_F(Panel, NamesBeforeTheWrite) {
  struct Case {
    const char *what;
    const char *module;
    const char *title;  // the model's CATIA title
    const char *description, *ddname, *dlname;
    bool sqel_kept;
  } cases[] = {
      {"renamed", "WBSYNC", "renamed", "renamed", kDd, "DLX", false},
      {"blank title", "WBSYNC", "", "CATIAMODELNAME", kDd, "DLX", false},
      {"VYX_GII", "VYX_GII", "renamed", "first", "OLD", "OLDDL", false},
      {"S_QEL1", "S_QEL1", "first", "first", "OLD", "OLDDL", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    again();
    cst_conf_module_name_opt_set(c.module);
    cst_conf_edbexmap_dln_opt_set("DLX");
    std::string twin = model(R, 1, 10, "W-C1B", "first");  // c1's model again
    catstand_model_names_set(1, kDd, c.title);
    cst_docfile_sqel_geo_set(c1.c_str(), 1);
    cst_docfile_dlname_set(c1.c_str(), "OLDDL");
    cst_docfile_dlname_set(twin.c_str(), "OLDDL");
    catstand_dd_add("OLD", exchange_.c_str(), "MODEL", 0);
    offer();
    cst_docfile_ddname_set(c1.c_str(), "OLD");
    ASSERT_EQ(lines_of("STOIDLST"), (Lines{c3, c2, c1}));
    select({3});
    updok();
    ASSERT_FALSE(catstand_shown().empty());
    EXPECT_EQ(catstand_shown().back(), 20506);
    EXPECT_EQ(std::string(cst_docfile_desc(c1.c_str())), c.description);
    EXPECT_EQ(std::string(cst_docfile_ddname(c1.c_str())), c.ddname);
    EXPECT_EQ(std::string(cst_docfile_dlname(c1.c_str())), c.dlname);
    EXPECT_EQ(std::string(cst_docfile_dlname(twin.c_str())), c.dlname);
    EXPECT_EQ(cst_docfile_act_in_sqel(c1.c_str()), c.sqel_kept ? 1 : 0);
  }
}

// A refusal by the exit is no error: the row counts as written (was_active
// 0, SAVED 0), nothing is written and the update is still sent.
TEST_F(Panel, RefusingExitStillSends) {
  cst_conf_edb_opt_set("qel-custom-update", "1");
  control_->say("update refuse 3\n");
  offer();
  select({3});
  updok();
  EXPECT_EQ(control_->calls("update"), 1);
  EXPECT_EQ(catstand_shown(), Shown{20506});
  EXPECT_FALSE(written("W-C1"));
  EXPECT_EQ(sent(), 1);
  EXPECT_NE(wire().find("component W-C1 UPDPOS 0 was_active 0"), std::string::npos) << wire();
  EXPECT_EQ(was_active(c1), 0);  // written, not offered
  EXPECT_EQ(was_active(c2), 1);
  EXPECT_EQ(edbsta.status_line_count, 2);  // the refusal and the reply
}

// A model whose write fails is left out with a status line naming it and
// its error, shown once; the others are written and sent.
TEST_F(Panel, AFailedModelWriteLeavesThatModelOut) {
  struct Case {
    const char *what;
    const char *routine;
    int call;  // the routine's call that fails: the second model's
    int code;
    bool exit;  // the update exit on: a model not made current is not written
  } cases[] = {
      {"write fails", "G7MWRI", 2, 4712, false},
      // Each model is made current and the active one put back.
      {"not made current", "G7MSWA", 3, 1, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    again();
    if (c.exit) cst_conf_edb_opt_set("qel-custom-update", "1");
    offer();
    select({1, 2, 3});
    fail_call(c.routine, c.call, c.code);
    updok();
    EXPECT_EQ(std::count(catstand_shown().begin(), catstand_shown().end(), c.code), 1);
    ASSERT_FALSE(catstand_shown().empty());
    EXPECT_EQ(catstand_shown().back(), 20506);
    EXPECT_EQ(sent(), 1);
    EXPECT_NE(written_back(), "");
    EXPECT_TRUE(written("W-C1"));
    EXPECT_FALSE(written("W-C2"));
    EXPECT_TRUE(written("W-C3"));
    const std::string lines = cst_storage_cmd_status() ? cst_storage_cmd_status() : "";
    EXPECT_NE(lines.find(std::to_string(c.code) + ": model not written second"), std::string::npos)
        << lines;
  }
}

// When the only selected model fails to write and nothing else changed,
// nothing goes to the workbench and no "assembly updated" follows the error.
TEST_F(Panel, NothingWrittenIsNoUpdate) {
  again();
  offer();
  select({2});
  edbupd.upd_changed = 0;  // no placement moved: the models are all there is
  fail_call("G7MWRI", 1, 4712);
  updok();
  EXPECT_EQ(catstand_shown(), Shown{4712});
  EXPECT_EQ(control_->calls("update"), 0);
  EXPECT_EQ(sent(), 0);
  for (const char *id : {"W-C1", "W-C2", "W-C3"}) EXPECT_FALSE(written(id)) << id;
}

TEST_F(Panel, BadInput) {
  // A selected component without model handle.
  again();
  offer();
  select({3});  // c1
  cst_docfile_jmdlo_set(c1.c_str(), 0);
  updok();
  ASSERT_FALSE(catstand_shown().empty());
  EXPECT_EQ(catstand_shown().back(), 20650);
  EXPECT_EQ(written_back(), "");

  // The same on CANCEL: CATIA's last interface error, then the number; the
  // exit still clears the other groups.
  again();
  offer();
  select({3});  // c1
  cst_docfile_jmdlo_set(c1.c_str(), 0);
  updcan();
  EXPECT_EQ(catstand_shown(), Shown{20650});
  EXPECT_EQ(catstand_call_count("GILERR"), 1);
  catstand_log_clear();
  updexi();
  EXPECT_EQ(catstand_shown(), Shown{20650});
  EXPECT_EQ(was_active(c2), 1);
  EXPECT_EQ(cst_jobj_listed(20), 0);
}

// CATIA loses a model while the workbench has the user: the failure shown,
// the other rows, the marks and the write-back done.
TEST_F(Panel, ModelLostAfterTheSend) {
  offer();
  select({1, 3});
  cst_conf_edb_opt_set("newupd", "0");  // the workbench's frame steps run
  edb_frame_steps steps = {};
  steps.workbench_raise = [](int) { return 0; };
  steps.catia_raise = [](int raise) {
    if (raise == 1) catstand_fail("G7MCJO", 4713);  // back from the workbench
    return 0;
  };
  edb_frame_steps_set(&steps);
  updok();
  edb_frame_steps_set(nullptr);
  EXPECT_EQ(catstand_shown(), (Shown{4713, 20506}));
  EXPECT_EQ(catstand_call_count("GILERR"), 1);
  EXPECT_EQ(was_active(c3), 0);  // the second popped row
  EXPECT_EQ(was_active(c2), 1);
  EXPECT_NE(written_back(), "");
}

// A selected model dropped from the session before OK: not written, still
// offered; the others go on.
TEST_F(Panel, SelectedModelDropped) {
  offer();
  select({1, 3});
  const int one = 1, overlay = 3;
  int error = 0;
  giodrp(&one, &overlay, &error);
  ASSERT_EQ(error, 0);
  updok();
  ASSERT_FALSE(catstand_shown().empty());
  EXPECT_EQ(catstand_shown().back(), 20506);
  EXPECT_FALSE(written("W-C3"));
  EXPECT_TRUE(written("W-C1"));
  EXPECT_EQ(was_active(c3), 1);
  EXPECT_EQ(cst_jobj_listed(30), 0);
  EXPECT_EQ(was_active(c1), 0);
  EXPECT_NE(written_back(), "");
}

}  // namespace

namespace {

using namespace catstand_user;

// UPDATE ALL in the built module, started as in CATIA, with the session
// store handed over in application data as another module would leave it.
class UpdateAllCommand : public kxupdate::CommandSession {
 protected:
  // A component of the root with its model loaded and changed in CATIA.
  static std::string changed(const char *doc, int handle, const char *wbid, const char *title) {
    char com[CST_ID_BUFLEN];
    cst_docfile_create(doc, com);
    cst_document_docfile_add(doc, com);
    cst_docfile_exlocation_set(com, (std::string("/vault/") + wbid + ".model").c_str());
    cst_docfile_set(com, "ID", wbid);
    cst_docfile_set(com, "DESCRIPTION", title);
    cst_docfile_jmdlo_set(com, handle);
    cst_docfile_jobj_set(com, handle * 10);
    cst_jobj_jmdlo_append(handle * 10, com);
    cst_docfile_changeable_set(com, 1);
    cst_docfile_pos_changed_set(com, 0);
    catstand_model_add(handle, handle * 10, handle);
    catstand_model_swap_set(handle, 1);
    catstand_model_names_set(handle, "EXCHANGE", title);
    return com;
  }

  // Loads and starts the module, then hands it the store: a root holding
  // three changed models, the second also moved.
  void start() {
    catstand_model_add(9, 90, 0);
    catstand_active_set(9);
    load_copy("wbsync.so", menu_dir("data", nullptr));
    std::string failure;
    kxtest::capture_stdout([&] { ASSERT_EQ(1, catstand_engine_start(&failure)) << failure; });
    cst_state_reset();
    char root[CST_ID_BUFLEN];
    cst_document_create(root);
    cst_storage_rootdocdesc_set(root);
    c1 = changed(root, 1, "W-C1", "first");
    c2 = changed(root, 2, "W-C2", "second");
    c3 = changed(root, 3, "W-C3", "third");
    cst_docfile_pos_changed_set(c2.c_str(), 1);
    const std::string image = kxtest::image_of_store();
    catstand_area_set("STORDLEN", kxtest::length_bytes(static_cast<int>(image.size())));
    catstand_area_set("EDMSTORA", image);
    catstand_area_set("MODULEID", "CUSTOLIB");
    wb_.write("ASSEMBLY_UPDATE.set", "@ROOT\n{STATS} {Assembly updated}\n");
    wb_.write("ASSEMBLY_UPDATE.reply", "code 100\nset ASSEMBLY_UPDATE.set\n");
    catstand_log_clear();
  }
  std::string run(const catstand_script &script) {
    std::string failure;
    return kxtest::capture_stdout(
        [&] { EXPECT_EQ(1, catstand_engine_command("CASUPD", script, &failure)) << failure; });
  }
  bool written(const char *wbid) const {
    return access((exchange_ + "/" + wbid + ".model").c_str(), F_OK) == 0;
  }

  std::string c1, c2, c3;
};

TEST_F(UpdateAllCommand, SelectedRowsWrittenAndSent) {
  start();
  run({Yes(), Select({1, 3}), Button("SAVE")});
  EXPECT_EQ(Shown{20506}, catstand_shown());
  // Rows 1 and 3 of c3, c2, c1; the lists emptied by OK.
  EXPECT_EQ(lines_of("STOIDLST"), Lines{});
  EXPECT_TRUE(written("W-C1"));
  EXPECT_TRUE(written("W-C3"));
  EXPECT_FALSE(written("W-C2"));
  // Type 0: the written models and the moved one both on the wire.
  const std::string wire = wb_.read("request-1.update");
  EXPECT_NE(wire.find("component W-C1 UPDPOS 0 was_active 1"), std::string::npos) << wire;
  EXPECT_NE(wire.find("component W-C2 UPDPOS 1 was_active 0"), std::string::npos) << wire;
  EXPECT_NE(wire.find("component W-C3 UPDPOS 0 was_active 1"), std::string::npos) << wire;
  EXPECT_EQ(lines_of("STATCOL"), Lines{"Assembly updated"});
  const std::vector<std::string> &trace = catstand_engine_trace();
  EXPECT_NE(std::find(trace.begin(), trace.end(), "UPDEXI"), trace.end());

  // The store the module wrote back.
  int error = 0;
  storgt(&error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(was_active(c1), 0);
  EXPECT_EQ(was_active(c3), 0);
  EXPECT_EQ(was_active(c2), 1);  // offered, not written: still changed
  EXPECT_EQ(cst_docfile_pos_changed(c2.c_str()), 0);
  for (int group : {10, 20, 30}) {
    EXPECT_EQ(cst_jobj_listed(group), 0) << group;
    EXPECT_EQ(cst_jobj_saved(group), 0) << group;
  }
}

}  // namespace

// The update panel against what its tests did not try: CATIA calls failing
// at a selection event, presses after the panel closed, and the workbench's
// other replies.
namespace {

using namespace kxpanel;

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

}  // namespace update_panel_steps_test
