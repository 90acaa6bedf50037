// UPDATE commands at their edges: what a command leaves behind for the next
// one (CATIA stacks, status line lists), and failures on the way to the
// panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/reading/status_panel.h"
#include "dialogs/writing/update_commands.h"
#include "dialogs/writing/update_fixture.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "tests/support/standin_workbench.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm.h"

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
