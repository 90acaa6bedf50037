// The update panel against what its tests did not try: CATIA calls failing
// at a selection event, presses after the panel closed, and the workbench's
// other replies.
#include "dialogs/update_panel_steps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "catbind/catia_routines.h"
#include "dialogs/appdata_store.h"
#include "dialogs/dialog_state.h"
#include "dialogs/update_commands.h"
#include "dialogs/status_panel.h"
#include "dialogs/update_panel.h"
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
#include "tests/catia/catia_test_util.h"
#include "tests/support/appdata_image.h"
#include "tests/support/capture.h"
#include "tests/update/exit_test_util.h"
#include "tests/workbench/standin_workbench.h"
#include "workbench/comm.h"
#include "workbench/ctest.h"

namespace {

using Lines = std::vector<std::string>;
using Shown = std::vector<int>;

constexpr const char *kDd = "EXCH";
constexpr int kActive = 9;

std::string trimmed(std::string t) {
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

Lines lines_of(const char *object) {
  Lines out;
  if (const catstand_object *o = catstand_dialog_object(object))
    for (const catstand_line &l : o->lines) out.push_back(trimmed(l.text));
  return out;
}

int visible(const char *object) {
  const catstand_object *o = catstand_dialog_object(object);
  return o ? o->visible : -1;
}

int was_active(const std::string &id) {
  int v = -1;
  cst_docfile_was_active(id.c_str(), &v);
  return v;
}

// The session as the panel tests build it: root R with c1, c2, c3 (models 1, 2, 3 in groups 10, 20,
// 30, each changed in CATIA) and, below relation N1, A with a1 (model 4, group 40, unchanged).
// Titles are the descriptions, DD names the exchange map's. The panel offers c3, c2, c1 (last
// collected first).
class PanelEdges : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    ASSERT_TRUE(kxexit::connect()) << "the exit library loaded is not the test build";
    ASSERT_NE(wb_.start(), 0) << "the stand-in workbench did not come up";
    build();
  }
  void TearDown() override {
    commEnd();
    control_.reset();
    Session::TearDown();
  }
  void again() {
    TearDown();
    Session::SetUp();
    build();
  }
  void build() {
    control_ = std::make_unique<kxexit::Control>();
    dialog_state_reset();
    cst_conf_edbconnfile_opt_set(wb_.path("qellis.inf").c_str());
    cst_conf_edbconnect_opt_set("file");
    exchange_ = catstand_directory("exchange");
    catstand_dd_add(kDd, exchange_.c_str(), "MODEL", 0);
    cst_conf_edbexmap_opt_set(exchange_.c_str());
    cst_conf_exmap_ddname_set(kDd);
    for (const char *option : {"smd-weight-support", "comment-support", "qel-custom-update"})
      cst_conf_edb_opt_set(option, "0");
    reply(100);
    for (const char *name : {"PANEL", "SELECTED", "PARTLIST", "STOIDLST", "UPD_CMD", "SAVE",
                             "CANCEL", "UPDOPT", "BBOXCHK"})
      catstand_dialog_declare(name, "");
    catstand_model_add(kActive, 90, 0);
    catstand_active_set(kActive);
    R = doc("ER");
    A = doc("EA");
    rA = link(R, A, "N1");
    cst_storage_rootdocdesc_set(R.c_str());
    c1 = model(R, 1, 10, "W-C1", "first");
    c2 = model(R, 2, 20, "W-C2", "second");
    c3 = model(R, 3, 30, "W-C3", "third");
    a1 = model(A, 4, 40, "W-A1", "fourth");
    for (int handle : {1, 2, 3}) catstand_model_swap_set(handle, 1);
    requests_before_ = requests();
  }
  static std::string model(const std::string &document, int handle, int group,
                           const std::string &wbid, const std::string &title) {
    std::string id = loaded(document, handle, group, handle, wbid);
    cst_docfile_exlocation_set(id.c_str(), ("/wb/" + wbid + ".model").c_str());
    cst_docfile_desc_set(id.c_str(), title.c_str());
    cst_docfile_ddname_set(id.c_str(), kDd);
    cst_docfile_changeable_set(id.c_str(), 1);
    cst_docfile_was_active_set(0, id.c_str());
    cst_docfile_pos_changed_set(id.c_str(), 0);
    catstand_model_names_set(handle, kDd, title.c_str());
    return id;
  }
  // The workbench's answer: its code, with a status line for 100.
  void reply(int code) {
    wb_.write("ASSEMBLY_UPDATE.set", "@ROOT\n{STATS} {Assembly updated}\n");
    wb_.write("ASSEMBLY_UPDATE.reply",
              "code " + std::to_string(code) + "\nset ASSEMBLY_UPDATE.set\n");
  }

  // UPDATE ALL up to the panel.
  static void offer() {
    updini();
    dbuass();
    catstand_log_clear();
  }
  // A selection event: the rows (from 1) marked, then the list's routine.
  static void select(std::vector<int> rows) {
    for (int row : rows) catstand_dialog_select("SELECTED", row, 1);
    updlist();
  }
  static Lines selection() {
    Lines out;
    for (const std::string &e : catstand_stack_entries(edbupd.upd_select_stack))
      out.push_back(trimmed(e));
    return out;
  }

  int requests() const {
    int n = 0;
    while (!wb_.read("request-" + std::to_string(n + 1) + ".obj").empty()) ++n;
    return n;
  }
  int sent() const { return requests() - requests_before_; }
  std::string wire() const { return wb_.read("request-" + std::to_string(requests()) + ".update"); }
  bool written(const char *wbid) const {
    return access((exchange_ + "/" + wbid + ".model").c_str(), F_OK) == 0;
  }
  // The store as written back into CATIA's application data, "" for none.
  static std::string written_back() {
    std::string image;
    return catstand_area("EDMSTORA", &image) ? image : "";
  }

  kxtest::StandinWorkbench wb_;
  std::unique_ptr<kxexit::Control> control_;
  std::string exchange_;
  int requests_before_ = 0;

 public:
  std::string R, A, rA, c1, c2, c3, a1;
};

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
