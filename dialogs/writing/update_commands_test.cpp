// UPDATE ALL, POSITION and GEOMETRY against the stand-in CATIA host and the
// stand-in workbench: what changed in the session, what the user sees, what
// goes on the wire and what the store keeps.
#include "dialogs/writing/update_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/status_panel.h"
#include "dialogs/writing/update_collect.h"
#include "dialogs/writing/update_fixture.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/jobj.h"
#include "store/member_list.h"
#include "store/storage.h"
#include "tests/support/standin_workbench.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm.h"
#include "workbench/docdesc_state.h"
#include "workbench/edb.h"

namespace {

using Lines = std::vector<std::string>;

using namespace kxupdatecmd;

// The session:
//
//   R  r1 (model 1, group 10)
//   +- rA (N1)  A  a1 (model 2, group 20)
//   |  +- rB (N2)  B  b1 b2 (one model 3, group 30), b3 (model 5, group 50)
//   +- rT (N3)  T (temporary)  t1 (model 4, group 40)
//
// Every model as it was read: its CATIA title is its description, its DD
// name the exchange map's, every component changeable.
class Update : public UpdateSession {
 protected:
  void build() override {
    open_session();
    earlier_ = all_requests();
    R = doc("ER");
    A = doc("EA");
    B = doc("EB");
    T = doc("ET");
    rA = link(R, A, "N1");
    rB = link(A, B, "N2");
    rT = link(R, T, "N3");
    cst_document_tmpflag_set(T.c_str(), 1);
    cst_storage_rootdocdesc_set(R.c_str());
    r1 = model(R, 1, 10, "W-R1", "root part");
    a1 = model(A, 2, 20, "W-A1", "bracket");
    b1 = model(B, 3, 30, "W-B1", "screw");
    b2 = model(B, 3, 30, "W-B2", "screw");
    b3 = model(B, 5, 50, "W-B3", "nut");
    t1 = model(T, 4, 40, "W-T1", "temporary");
  }

  // The command run: its init routine, then the update step.
  static void run(const char *code) {
    if (std::strcmp(code, "UPDALL") == 0)
      updini();
    else if (std::strcmp(code, "UPDGEO") == 0)
      upgini();
    else if (std::strcmp(code, "UPDPOS") == 0)
      uppini();
    else
      std::memcpy(edbglo.funcCode, code, 6);
    catstand_log_clear();
    dbuass();
  }

  int all_requests() const {
    int n = 0;
    while (!wb_.read("request-" + std::to_string(n + 1) + ".obj").empty()) ++n;
    return n;
  }
  // Requests since the fixture was built.
  int requests() const { return all_requests() - earlier_; }
  // The marks the last update carried.
  std::string wire() const {
    return wb_.read("request-" + std::to_string(all_requests()) + ".update");
  }

  static const catstand_object &object(const char *name) {
    static const catstand_object none;
    const catstand_object *o = catstand_dialog_object(name);
    return o ? *o : none;
  }
  static Lines lines(const char *name) {
    Lines out;
    for (const catstand_line &l : object(name).lines) {
      std::string t = l.text;
      t.erase(t.find_last_not_of(' ') + 1);
      out.push_back(t);
    }
    return out;
  }
  static Lines status_lines() {
    Lines out;
    for (const std::string &l : cst_member_list_split(cst_storage_cmd_status())) {
      std::string t = l;
      t.erase(t.find_last_not_of(' ') + 1);
      out.push_back(t);
    }
    return out;
  }
  static int was_active(const std::string &id) {
    int v = -1;
    cst_docfile_was_active(id.c_str(), &v);
    return v;
  }
  static int updpos(const std::string &id) { return cst_docfile_pos_changed(id.c_str()); }

  int earlier_ = 0;

 public:
  std::string R, A, B, T, rA, rB, rT, r1, a1, b1, b2, b3, t1;
};

}  // namespace

namespace {

enum Change {
  kTemporaryOnly,    // t1 swapped and moved: the temporary document only
  kMovesOnly,        // b3 moved; t1's was_active 1 in the store
  kNotAllowedOnly,   // a1 swapped, CHANGEABLE 0
  kFirstLevelMoved,  // rA's updass
  kSecondLevelMoved  // rB's updass
};

TEST_F(Update, WhatIsSentDecidesByChangeAndCommand) {
  struct Case {
    Change change;
    const char *code;
    int shown;            // the number the step ends with
    const char *carried;  // a line the update carried; null: nothing sent
  } cases[] = {
      {kTemporaryOnly, "UPDALL", 20508, nullptr},
      {kTemporaryOnly, "UPDPOS", 20510, nullptr},
      // ALL without a model to write goes as positions only, at once.
      {kMovesOnly, "UPDALL", 20506, "component W-T1 UPDPOS 0 was_active 0"},
      {kMovesOnly, "UPDPOS", 20506, "component W-B3 UPDPOS 1 was_active 0"},
      {kMovesOnly, "UPDGEO", 20508, nullptr},
      {kNotAllowedOnly, "UPDALL", 20942, nullptr},
      {kNotAllowedOnly, "UPDGEO", 20942, nullptr},
      {kFirstLevelMoved, "UPDPOS", 20510, nullptr},
      {kFirstLevelMoved, "UPDALL", 20508, nullptr},
      {kSecondLevelMoved, "UPDPOS", 20506, "relation N2 UPDASS 1"},
      {kSecondLevelMoved, "UPDALL", 20506, "relation N2 UPDASS 1"},
  };
  int sent = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.change) + " " + c.code);
    again();
    switch (c.change) {
      case kTemporaryOnly:
        catstand_model_swap_set(4, 1);
        cst_docfile_pos_changed_set(t1.c_str(), 1);
        break;
      case kMovesOnly:
        cst_docfile_pos_changed_set(b3.c_str(), 1);
        cst_docfile_was_active_set(1, t1.c_str());
        break;
      case kNotAllowedOnly:
        catstand_model_swap_set(2, 1);
        cst_docfile_changeable_set(a1.c_str(), 0);
        break;
      case kFirstLevelMoved:
        cst_docrel_updass_set(1, rA.c_str());
        break;
      case kSecondLevelMoved:
        cst_docrel_updass_set(1, rB.c_str());
        break;
    }
    run(c.code);
    EXPECT_EQ(catstand_shown(), std::vector<int>{c.shown});
    EXPECT_EQ(requests(), c.carried ? 1 : 0);
    EXPECT_EQ(edbupd.upd_row_count, 0);
    EXPECT_EQ(object("PANEL").created, 0);
    if (!c.carried) continue;
    ++sent;
    EXPECT_NE(wire().find(c.carried), std::string::npos) << wire();
    // Sent as positions only, and the placement flags cleared after it, the
    // first level's included.
    EXPECT_EQ(wire().find("was_active 1"), std::string::npos) << wire();
    EXPECT_EQ(updpos(b3), 0);
    EXPECT_EQ(cst_docrel_updass(rB.c_str()), 0);
    EXPECT_EQ(cst_docrel_updass(rA.c_str()), 0);
  }
  EXPECT_EQ(sent, 4);
}

// A moved sub-assembly below the first level and two changed models: the
// rows wait on the panel, last collected first, and nothing is sent.
TEST_F(Update, ChangedModelsWaitOnThePanel) {
  catstand_model_swap_set(3, 1);  // b1 and b2: one row
  catstand_model_swap_set(1, 1);
  cst_docrel_updass_set(1, rB.c_str());
  cst_docfile_desc_set(r1.c_str(), "root part");
  run("UPDALL");
  EXPECT_EQ(catstand_shown(), std::vector<int>{});
  EXPECT_EQ(requests(), 0);
  EXPECT_EQ(edbupd.upd_row_count, 2);
  EXPECT_EQ(edbupd.upd_changed, 1);
  EXPECT_EQ(lines("PARTLIST"), (Lines{"screw", "root part"}));
  EXPECT_EQ(lines("STOIDLST"), (Lines{b1, r1}));
  EXPECT_EQ(lines("SELECTED"), (Lines{b1, r1}));
  EXPECT_EQ(cst_jobj_listed(30), 1);
  EXPECT_EQ(cst_jobj_listed(10), 1);
  // No model counts as written until the panel's OK writes it.
  for (const std::string &id : {r1, a1, b1, b2, b3, t1}) EXPECT_EQ(was_active(id), 0) << id;
  EXPECT_EQ(cst_docrel_updass(rB.c_str()), 1);
  EXPECT_EQ(object("PANEL").created, 1);
  EXPECT_EQ(object("PANEL").visible, 1);
  EXPECT_EQ(object("PARTLIST").highlights, 2);  // by updpan, then by the step
  EXPECT_EQ(edbupd.upd_panel_built, 1);

  // Run again in the same command: the panel is shown again, not rebuilt.
  catstand_model_swap_set(3, 1);
  cst_jobj_listed_unset(10);
  cst_jobj_listed_unset(30);
  catstand_log_clear();
  dbuass();
  EXPECT_EQ(catstand_call_count("HMKCRE"), 0);
  EXPECT_EQ(lines("PARTLIST"), (Lines{"screw", "root part"}));
  EXPECT_EQ(object("PANEL").visible, 1);
  EXPECT_EQ(requests(), 0);
}

TEST_F(Update, RefusedSendKeepsTheFlagsAndWritesTheStore) {
  struct Case {
    int code;  // the workbench's answer
    int shown;
    bool look;  // message 1 in the message line first
  } cases[] = {{120, 20765, true}, {130, 20762, true}, {110, 20760, false}, {0, 20765, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    again();
    reply(c.code);
    cst_docfile_pos_changed_set(b3.c_str(), 1);
    cst_docrel_updass_set(1, rB.c_str());
    run("UPDPOS");
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(catstand_shown(), std::vector<int>{c.shown});
    EXPECT_EQ(catstand_message_line(), c.look ? Lines{"Look upon your workbench !"} : Lines{});
    EXPECT_EQ(updpos(b3), 1);
    EXPECT_EQ(cst_docrel_updass(rB.c_str()), 1);
    std::string image;
    EXPECT_EQ(catstand_area("EDMSTORA", &image), 1);
  }
}

// A function code unknown to the step keeps the type of the run before.
TEST_F(Update, StaleFunctionCodeKeepsTheType) {
  cst_docfile_pos_changed_set(b3.c_str(), 1);
  run("UPDGEO");
  EXPECT_EQ(catstand_shown(), std::vector<int>{20508});
  run("XXXXXX");
  EXPECT_EQ(catstand_shown(), std::vector<int>{20508});  // ALL would have sent
  EXPECT_EQ(requests(), 0);
  run("UPDALL");
  EXPECT_EQ(requests(), 1);
  cst_docfile_pos_changed_set(b3.c_str(), 1);
  run("XXXXXX");
  EXPECT_EQ(requests(), 2);
}

// A model changed but not changeable, held by several documents: one line.
// A renamed model is taken whatever CHANGEABLE says.
TEST_F(Update, NotAllowedOncePerModelGroup) {
  std::string other = model(A, 3, 30, "W-A2", "screw");  // b1's model again
  catstand_model_swap_set(3, 1);
  const std::string long_description(120, 'd');
  for (const std::string &id : {b1, b2, other}) {
    cst_docfile_changeable_set(id.c_str(), 0);
    cst_docfile_desc_set(id.c_str(), long_description.c_str());
  }
  catstand_model_names_set(3, kDd, long_description.c_str());
  run("UPDALL");
  EXPECT_EQ(status_lines(), Lines{("NOT ALLOWED TO CHANGE :" + long_description).substr(0, 95)});
  EXPECT_EQ(catstand_shown(), std::vector<int>{20942});

  again();
  catstand_model_names_set(2, kDd, "bracket renamed");
  cst_docfile_changeable_set(a1.c_str(), 0);
  run("UPDALL");
  EXPECT_EQ(lines("PARTLIST"), Lines{"bracket"});
  EXPECT_EQ(status_lines(), Lines{});
}

TEST_F(Update, InitRoutinesStartTheCommand) {
  struct Case {
    int (*init)();
    const char *code, *help;
    int stacks;         // made
    const char *fails;  // GUSINI fails at once; null: never
    bool help_kept;     // the help key recorded
  } cases[] = {
      {updini, "UPDALL", "UPDATE_ALL", 3, nullptr, true},
      {upgini, "UPDGEO", "UPDATE_GEO", 3, nullptr, true},
      {uppini, "UPDPOS", "UPDATE_POS", 0, nullptr, true},
      {updini, "UPDALL", "UPDATE_ALL", 0, "GUSINI", false},  // the rest skipped
      {upgini, "UPDGEO", "UPDATE_GEO", 0, "GUSINI", true},   // its key came first
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code + std::string(c.fails ? " failing" : ""));
    again();
    edbsta.status_show = 1;
    edbsta.status_state = 1;
    edbupd.upd_panel_built = 1;
    edbupd.upd_row_count = 9;
    cst_conf_function_name_opt_set("OLD");
    if (c.fails) catstand_fail(c.fails, 4711);
    catstand_log_clear();
    c.init();
    EXPECT_EQ(std::string(edbglo.funcCode, 6), c.code);
    EXPECT_EQ(edbsta.status_show, 0);
    EXPECT_EQ(edbsta.status_state, 0);
    EXPECT_EQ(edbsta.status_lines_handle, -1);
    EXPECT_EQ(catstand_call_count("GUSINI"), c.fails ? 1 : c.stacks);
    EXPECT_EQ(catstand_shown(), c.fails ? std::vector<int>{4711} : std::vector<int>{});
    std::string key;
    EXPECT_EQ(catstand_area("HELP_QEL", &key), c.help_kept ? 1 : 0);
    if (c.help_kept) {
      EXPECT_EQ(key, c.help);
    }
    const bool panel = c.init != uppini;
    EXPECT_EQ(edbupd.upd_panel_built, panel ? 0 : 1);
    EXPECT_EQ(edbupd.upd_row_count, panel && !c.fails ? 0 : 9);
    EXPECT_EQ(std::string(cst_conf_function_name_opt()), c.init == updini ? "UPDALL" : "OLD");
  }
}

// Called on its own, the collection takes the models already reported from
// the work stack.
TEST_F(Update, CollectionAloneReadsTheWorkStack) {
  catstand_model_swap_set(2, 1);
  cst_docfile_changeable_set(a1.c_str(), 0);
  const int four = 4, length = 4, reported = 20;
  int error = 0, count = 0;
  gusini(&four, &edbupd.upd_work_stack, &error);
  guspus(&edbupd.upd_work_stack, &length, &reported, &count, &error);
  const std::string docid = field30(A);
  unsigned char title_flag = 0;
  int result = -1;
  error = -1;
  EXPECT_EQ(dbupdt2(docid.data(), &title_flag, &result, &error), 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(title_flag, 0);
  EXPECT_EQ(status_lines(), Lines{});
  EXPECT_EQ(catstand_stack_count(edbupd.upd_work_stack), 1);
  // A stack CATIA does not know ends it with CATIA's code shown.
  gusend(&edbupd.upd_work_stack, &error);
  catstand_log_clear();
  dbupdt2(docid.data(), &title_flag, &result, &error);
  EXPECT_EQ(error, CATSTAND_ERR_NO_STACK);
  EXPECT_EQ(catstand_shown(), std::vector<int>{CATSTAND_ERR_NO_STACK});
}

TEST_F(Update, BadInputEndsTheStep) {
  struct Case {
    const char *what;
    void (*spoil)(Update &);
    int shown;  // the step's own number, shown last
  } cases[] = {
      {"no root", [](Update &) { cst_storage_rootdocdesc_set(""); }, 20655},
      {"a root that names no document", [](Update &) { cst_storage_rootdocdesc_set("nosuch"); },
       20960},
      {"the document list gone while read",
       [](Update &) { catstand_on_call("G7MCJO", [] { dyn_vlist_all_rm(); }); }, 20974},
      {"a component without model", [](Update &u) { cst_docfile_jmdlo_set(u.a1.c_str(), 0); },
       20650},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    again();
    cst_docfile_pos_changed_set(b3.c_str(), 1);
    c.spoil(*this);
    run("UPDALL");
    ASSERT_FALSE(catstand_shown().empty());
    EXPECT_EQ(catstand_shown().back(), c.shown);
    EXPECT_EQ(requests(), 0);
    EXPECT_EQ(catstand_stack_count(edbupd.upd_work_stack), -1);  // freed
  }
}

}  // namespace

namespace {

std::vector<int> raised;  // the window steps of the direct update, in order

// Option "newupd" 0: every changed model written at once, once per group,
// and the tree sent without a panel. b1 and b2 share a changed model, a1's
// model changed but may not be, B's relation moved.
TEST_F(Update, DirectUpdateWritesEachGroupOnce) {
  cst_conf_edb_opt_set("newupd", "0");
  for (const char *option : {"smd-weight-support", "comment-support", "qel-custom-update"})
    cst_conf_edb_opt_set(option, "0");
  const std::string exchange = catstand_directory("exchange");
  catstand_dd_add(kDd, exchange.c_str(), "MODEL", 0);
  cst_conf_edbexmap_opt_set(exchange.c_str());
  raised.clear();
  edb_frame_steps steps = {};
  steps.catia_raise = [](int raise) {
    raised.push_back(raise);
    return 0;
  };
  steps.workbench_raise = [](int raise) {
    raised.push_back(10 + raise);
    return 0;
  };
  edb_frame_steps_set(&steps);
  cst_docrel_updass_set(1, rB.c_str());
  catstand_model_swap_set(3, 1);
  catstand_model_swap_set(2, 1);
  cst_docfile_changeable_set(a1.c_str(), 0);

  run("UPDALL");
  EXPECT_EQ(catstand_shown(), std::vector<int>{20942});
  EXPECT_EQ(catstand_call_count("G7MWRI"), 1);
  EXPECT_NE(catstand_model_path(kDd, "screw"), "");
  EXPECT_EQ(status_lines(), Lines{"NOT ALLOWED TO CHANGE :bracket"});
  ASSERT_EQ(requests(), 1);
  EXPECT_EQ(wire(),
            "TICKET none\n"
            "component W-R1 UPDPOS 0 was_active 0\n"
            "relation N1 UPDASS 0\n"
            "component W-A1 UPDPOS 0 was_active 0\n"
            "relation N2 UPDASS 1\n"
            "component W-B1 UPDPOS 0 was_active 1\n"
            "component W-B2 UPDPOS 0 was_active 0\n"
            "component W-B3 UPDPOS 0 was_active 0\n"
            "relation N3 UPDASS 0\n"
            "component W-T1 UPDPOS 0 was_active 0\n");
  // The written model now lives in the exchange directory.
  EXPECT_EQ(std::string(cst_docfile_ddname(b1.c_str())), kDd);
  EXPECT_EQ(std::string(cst_docfile_get(b1.c_str(), "EXTERNAL_LOCATION")),
            exchange + "/W-B1.model");
  // After the send: flags and marks cleared, CATIA raised again.
  EXPECT_EQ(cst_docrel_updass(rB.c_str()), 0);
  EXPECT_EQ(cst_jobj_saved(30), 0);
  EXPECT_EQ(raised, (std::vector<int>{0, 11, 1}));
  EXPECT_EQ(catstand_stack_count(edbupd.upd_work_stack), -1);
}

}  // namespace

namespace {

// A screw used n times: one model group of n components in the root
// document, the first half not changeable. The work per component stays the
// same as n grows: the group's was_active is set once per pass, the models
// not allowed to change are found in a set, not by reading the stack.
class ScrewGroup : public kxcatia::Session {
 protected:
  struct Work {
    double calls, objects;  // per component
    int stack_reads, lines;
  };
  Work run_with(int n) {
    catbind_state_reset();
    catstand_reset();
    catstand_install();
    reset();
    dialog_state_reset();
    for (const char *name :
         {"PANEL", "SELECTED", "PARTLIST", "STOIDLST", "UPD_CMD", "SAVE", "CANCEL"})
      catstand_dialog_declare(name, "");
    const std::string root = doc("ER");
    cst_storage_rootdocdesc_set(root.c_str());
    catstand_model_add(7, 70, 7);
    catstand_model_swap_set(7, 1);
    catstand_model_names_set(7, "EXCHANGE", "screw");
    for (int i = 0; i < n; ++i) {
      std::string id = component(root);
      load(id, 7, 70, 7);
      cst_docfile_exlocation_set(id.c_str(), "/wb/screw.model");
      cst_docfile_desc_set(id.c_str(), "screw");
      cst_docfile_changeable_set(id.c_str(), i < n / 2 ? 0 : 1);
    }
    updini();
    docdesc_state_reset();
    catstand_log_clear();
    dbuass();
    docdesc_work w{};
    docdesc_state_work_get(&w);
    return {static_cast<double>(catstand_call_count(nullptr)) / n,
            static_cast<double>(w.objects) / n, catstand_call_count("GUSREA"),
            static_cast<int>(cst_member_list_split(cst_storage_cmd_status()).size())};
  }
};

TEST_F(ScrewGroup, WorkPerComponentIsConstant) {
  const Work small = run_with(1000);
  const Work large = run_with(100000);
  EXPECT_EQ(edbupd.upd_row_count, 1);
  EXPECT_EQ(large.lines, 1);
  EXPECT_EQ(small.stack_reads, large.stack_reads);  // the rows only
  EXPECT_LT(large.calls, small.calls * 1.01);
  EXPECT_LT(large.objects, small.objects * 1.01 + 0.01);
  EXPECT_LT(large.objects, 3.0);
}

}  // namespace

// UPDATE commands at their edges: what a command leaves behind for the next
// one (CATIA stacks, status line lists), and failures on the way to the
// panel.
namespace {

using namespace kxupdatecmd;

// R  r1 (model 1)
// +- rA  A  a1 (model 2, not changeable)
//    +- rB  B  b1 (model 3)
class UpdateEdges : public UpdateSession {
 protected:
  void build() override {
    open_session();
    R = doc("ER");
    A = doc("EA");
    B = doc("EB");
    rA = link(R, A, "N1");
    rB = link(A, B, "N2");
    cst_storage_rootdocdesc_set(R.c_str());
    r1 = model(R, 1, 10, "W-R1", "root part");
    a1 = model(A, 2, 20, "W-A1", "bracket");
    b1 = model(B, 3, 30, "W-B1", "screw");
    cst_docfile_changeable_set(a1.c_str(), 0);
  }
  // A change that is sent at once: a not-changeable model swapped (its
  // "NOT ALLOWED" status line) and a moved component.
  void sendable_change() {
    catstand_model_swap_set(2, 1);
    cst_docfile_pos_changed_set(b1.c_str(), 1);
  }

 public:
  std::string R, A, B, rA, rB, r1, a1, b1;
};

// The status line list the update step takes is freed by the status step
// that follows it; no list is left behind per send, on either path.
TEST_F(UpdateEdges, StatusStepFreesTheListOfTheSend) {
  for (const char *newupd : {"1", "0"}) {
    SCOPED_TRACE(newupd);
    again();
    cst_conf_edb_opt_set("newupd", newupd);
    for (const char *option : {"smd-weight-support", "comment-support", "qel-custom-update"})
      cst_conf_edb_opt_set(option, "0");
    sendable_change();
    updini();
    dbuass();
    const int taken = edbsta.status_lines_handle;
    ASSERT_GE(taken, 0);
    ASSERT_GT(edbsta.status_line_count, 0);
    statli();
    EXPECT_EQ(dyn_databl_stamp(taken), 0ULL) << "the send's list is still held";
    EXPECT_EQ(edbsta.status_lines_handle, -1);
  }
}

// A second UPDATE after the first makes its stacks anew and frees the ones
// the first command made; the work stack lives for one step only.
TEST_F(UpdateEdges, RepeatedCommandsLeaveNoStacks) {
  for (int (*init)() : {updini, upgini}) {
    init();
    const int made[] = {edbupd.upd_comp_stack, edbupd.upd_line_stack, edbupd.upd_select_stack};
    dbuass();
    EXPECT_EQ(catstand_stack_count(edbupd.upd_work_stack), -1);
    uppini();  // POSITION makes none and frees none
    for (int stack : made) EXPECT_GE(catstand_stack_count(stack), 0) << stack;
    init();
    for (int stack : made) EXPECT_EQ(catstand_stack_count(stack), -1) << stack;
    EXPECT_EQ(catstand_stack_count(edbupd.upd_comp_stack), 0);
    EXPECT_EQ(edbupd.upd_row_count, 0);
    EXPECT_EQ(catstand_stack_count(edbupd.upd_select_stack), 0);
  }
}

// An earlier stack that CATIA no longer knows is no reason to stop the
// command's set-up.
TEST_F(UpdateEdges, StaleStackIdsDoNotStopTheInit) {
  edbupd.upd_comp_stack = 4711;
  edbupd.upd_line_stack = 4712;
  edbupd.upd_select_stack = 4713;
  updini();
  EXPECT_EQ(catstand_shown(), std::vector<int>{});
  EXPECT_EQ(catstand_stack_count(edbupd.upd_comp_stack), 0);
  EXPECT_EQ(catstand_stack_count(edbupd.upd_line_stack), 0);
  EXPECT_EQ(catstand_stack_count(edbupd.upd_select_stack), 0);
}

// A CATIA call failing while the rows are collected or put on the lists
// ends the step with CATIA's code: no panel, and the work stack still freed.
TEST_F(UpdateEdges, FailingCatiaCallEndsTheStep) {
  for (const char *routine : {"GUSPUS", "GUSREA", "GMOKCH", "GMORAL", "GUSINI"}) {
    SCOPED_TRACE(routine);
    again();
    catstand_model_swap_set(3, 1);
    updini();
    catstand_log_clear();
    catstand_fail(routine, 7777);
    dbuass();
    const std::vector<int> shown = catstand_shown();
    EXPECT_NE(std::find(shown.begin(), shown.end(), 7777), shown.end());
    const catstand_object *panel = catstand_dialog_object("PANEL");
    EXPECT_TRUE(panel == nullptr || panel->created == 0);
    EXPECT_EQ(catstand_stack_count(edbupd.upd_work_stack), -1);
  }
}

// A CATIA title that differs from the description by trailing blanks only
// is the same title: nothing to write.
TEST_F(UpdateEdges, TrailingBlanksDoNotRenameAModel) {
  catstand_model_names_set(3, kDd, "screw     ");
  cst_docfile_desc_set(r1.c_str(), "root part  ");
  updini();
  catstand_log_clear();
  dbuass();
  EXPECT_EQ(catstand_shown(), std::vector<int>{20508});
  EXPECT_EQ(edbupd.upd_row_count, 0);
}

}  // namespace
