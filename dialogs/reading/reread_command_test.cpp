// The REREAD commands against the stand-in CATIA host: the init routines,
// and the reread step against the stand-in workbench.
#include "dialogs/reading/reread_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/catia_fixture.h"
#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_models.h"
#include "standins/catia/catstand_reads.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "workbench/ctest.h"
#include "workbench/entry_test_util.h"

namespace reread_command_test {

namespace {

std::string help_area() {
  std::string bytes;
  return catstand_area("HELP_QEL", &bytes) ? bytes : "<none>";
}

class RereadInit : public kxdialogs::CatiaSession {};

TEST_F(RereadInit, EachCommandSetsItsCodeAndHelpKeyAndEmptiesThePanel) {
  struct Case {
    int (*init)();
    const char *code, *key;
  } cases[] = {
      {rraini, "RREALL", "REREAD_ALL"},
      {rrgini, "RRGINI", "REREAD_GEO"},
      {rrpini, "RRPINI", "REREAD_POS"},
      {rrsini, "RRSINI", "REREA_SYNC"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    catstand_reset();
    edbsta = {7, 12, 3, 1};
    std::memcpy(edbglo.funcCode, "UPDALL", 6);
    EXPECT_EQ(c.init(), 0);
    EXPECT_EQ(std::string(edbglo.funcCode, 6), c.code);
    EXPECT_EQ(help_area(), c.key);
    EXPECT_EQ(edbsta.status_state, 0);
    EXPECT_EQ(edbsta.status_lines_handle, -1);
    EXPECT_EQ(edbsta.status_line_count, 0);
    EXPECT_EQ(edbsta.status_show, 0);
    // No area was read: the store is not claimed here.
    EXPECT_EQ(catstand_call_count("GIAREA"), 0);
    EXPECT_TRUE(catstand_shown().empty());
  }
  // The second YES step touches nothing.
  const size_t calls = catstand_calls().size();
  EXPECT_EQ(dbrras(), 0);
  EXPECT_EQ(catstand_calls().size(), calls);
}

// --- The reread step ---------------------------------------------------------------------

// What the steps around the request saw: at its start (the store's copy)
// the models' titles and how many CATIA calls had been made; at its end
// (the session closed, the reply merged) the store's components by
// workbench id.
struct AtRequest {
  std::string titles;
  size_t calls = 0;
  std::string merged;
};
AtRequest &at_request() {
  static AtRequest seen;
  return seen;
}

std::string titles() {
  return catstand_model_title(11) + "|" + catstand_model_title(12);
}

// "<workbench id>:<JMDLO>:<UPDPOS>" of each component of the root, in order.
std::string root_components() {
  char root[CST_ID_BUFLEN];
  if (!cst_storage_rootdocdesc(root)) return "<no root>";
  std::string out;
  char com[CST_ID_BUFLEN];
  for (int j = 0, n = cst_document_docfile_count_get(root); j < n; ++j) {
    cst_document_docfile_get(root, j, com);
    auto slot = [&](const char *name) {
      const char *v = cst_docfile_get(com, name);
      return std::string(v ? v : "-");
    };
    out += (out.empty() ? "" : " ") + slot("ID") + ":" + slot("JMDLO") + ":" + slot("UPDPOS");
  }
  return out;
}

class RereadStep : public kxentry::EntrySession {
 protected:
  void SetUp() override {
    EntrySession::SetUp();
    session();
  }

  // The session before the command, afresh.
  void session() {
    kxtree::Tree::reset();
    catbind_state_reset();
    catstand_reset();
    catstand_install();
    cst_conf_edbexmap_opt_set(exchange_.c_str());
    cst_conf_edbconnect_opt_set("catiacomm");
    cst_conf_framedefredraw_opt_set(0);  // the frames are the load's own business
    // The store and session steps for real; the window moves only noted.
    static const edb_frame_steps steps = {
        [] {
          kxentry::note("copy");
          at_request().titles = titles();
          at_request().calls = catstand_calls().size();
          cst_storage_backup();
        },
        [] {
          kxentry::note("swap");
          cst_storage_reset();
        },
        [] {
          kxentry::note("open");
          return commInit();
        },
        [] {
          kxentry::note("close");
          at_request().merged = root_components();
          commEnd();
        },
        [](int) { return 1; },
        [](int) { return 1; },
    };
    edb_frame_steps_set(&steps);
    at_request() = {};
    dialog_state_reset();
    ctest.trace_unit = 6;
    ctest.trace_level = 0;

    // R: r1 (W1, model 11, the model CATIA shows) and r4 (W4, model 13, its
    // position changed in CATIA); below it A: a1 (W2, model 12, the swap
    // model).
    R = doc("ER");
    A = doc("EA");
    link(R, A, "N1", "1");
    cst_storage_rootdocdesc_set(R.c_str());
    r1 = loaded(R, 11, 110, 1, "W1");
    r4 = loaded(R, 13, 130, 3, "W4");
    a1 = loaded(A, 12, 120, 2, "W2");
    named(r1, 11, "w1", "Root part");
    named(r4, 13, "w4", "Moved part");
    named(a1, 12, "w2", "Sub part");
    cst_docfile_georel_id_set(r4.c_str(), "G4");
    cst_docfile_matrix_set(r4.c_str(), kMoved);
    cst_docfile_pos_changed_set(r4.c_str(), 1);
    catstand_active_set(11);
    catstand_model_swap_set(11, 1);
    cst_storage_active_model_set(11);
    cst_storage_swap_model_set(12);
  }

  void named(const std::string &id, int handle, const std::string &file, const char *title) {
    cst_docfile_exlocation_set(id.c_str(), (exchange_ + "/" + file + ".model").c_str());
    cst_docfile_desc_set(id.c_str(), title);
    cst_docfile_ddname_set(id.c_str(), "EXMAP");
    catstand_model_names_set(handle, "EXMAP", title);
  }

  // The command's init, then its reread step; what it wrote on standard
  // output.
  std::string run(int (*init)()) {
    return kxtest::capture_stdout([&] {
      init();
      catstand_log_clear();
      dbsass();
    });
  }

  // Positions of calls of the routine, before and after the request.
  std::pair<int, int> around_request(const char *routine) {
    std::pair<int, int> n{0, 0};
    const auto &calls = catstand_calls();
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].routine == routine) ++(i < at_request().calls ? n.first : n.second);
    return n;
  }

  static constexpr const char *kMoved =
      "1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 5.0 6.0 7.0 1.0";
  std::string R, A, r1, r4, a1;
};

TEST_F(RereadStep, FailuresAreMappedAfterTheModelsGotTheirTitlesBack) {
  const kxtest::Content before = kxtest::content(cst_storage());
  struct Case {
    int (*init)();
    const char *reply;  // the workbench's answer; null: nobody listens
    int shown;
    bool message;  // message 1 before the error
    bool swap_back;
  } cases[] = {
      {rraini, "code 110\n", 20760, false, true},  // cancelled
      {rrgini, "code 120\n", 20765, true, false},  // failed
      {rrpini, "code 100\nset tree.set\nmisbehave noroot\n", 20765, true, false},
      {rrsini, "misbehave close\n", 20765, true, false},  // no reply
      {rraini, nullptr, 20764, false, true},              // no connection
  };
  wb_.write("tree.set", "@ROOT\n{EDESC_ID} ER\n");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.reply ? c.reply : "unreachable");
    if (c.reply)
      wb_.write("ASSEMBLY_REREAD.reply", c.reply);
    else
      unreachable();
    cst_storage_cmd_status_append("line of the last command");
    catstand_active_set(11);  // aktmod records it again as the store's active model
    std::memset(edbglo.rootDocId, 'x', sizeof edbglo.rootDocId);
    kxentry::take_frame();
    run(c.init);

    EXPECT_EQ(catstand_shown(), std::vector<int>{c.shown});
    EXPECT_EQ(catstand_message_line(), c.message
                                           ? std::vector<std::string>{"Look upon your workbench !"}
                                           : std::vector<std::string>{});
    // Named after their files during the request, titled again before the
    // error is shown.
    EXPECT_EQ(at_request().titles, "w1|w2");
    EXPECT_EQ(titles(), "Root part|Sub part");
    std::vector<std::string> order;
    for (const catstand_call &call : catstand_calls())
      if (call.routine == "G7MREN" || call.routine == "GIISTP" ||
          (call.routine == "GUEROR" && call.args != "0"))
        if (order.empty() || order.back() != call.routine) order.push_back(call.routine);
    EXPECT_EQ(order, (c.message ? std::vector<std::string>{"G7MREN", "GIISTP", "G7MREN", "GUEROR"}
                                : std::vector<std::string>{"G7MREN", "GUEROR"}));
    EXPECT_EQ(around_request("G7MREN"), std::make_pair(3, 3));
    EXPECT_EQ(kxentry::take_frame().find("swap") != std::string::npos, c.swap_back);
    // The tree as it was; the last command's status lines gone.
    EXPECT_EQ(cst_storage_cmd_status(), nullptr);
    EXPECT_EQ(kxtest::content(cst_storage()), before);
    EXPECT_EQ(std::string(edbglo.rootDocId, 30), std::string(30, ' '));
  }
}

TEST_F(RereadStep, TheSwapModelIsMadeActiveBeforeTheRequest) {
  wb_.write("ASSEMBLY_REREAD.reply", "code 110\n");
  std::string out = run(rrgini);
  EXPECT_EQ(around_request("G7MSWA"), std::make_pair(1, 0));
  for (const catstand_call &call : catstand_calls()) {
    if (call.routine == "G7MSWA") {
      EXPECT_EQ(call.args, "1 12 1 0");
    }
  }
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;

  // No swap model: the warning whatever the trace level, and no switch.
  cst_storage_swap_model_set(0);
  out = run(rrgini);
  EXPECT_EQ(catstand_call_count("G7MSWA"), 0);
  EXPECT_NE(out.find("DBSASS WARNING: No swap model found"), std::string::npos) << out;
  EXPECT_TRUE(received(2));

  // CATIA naming no active model: its error, no switch, no warning; the
  // request goes out all the same.
  cst_storage_swap_model_set(12);
  catstand_active_set(0);
  out = run(rrgini);
  EXPECT_EQ(catstand_call_count("G7MSWA"), 0);
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
  EXPECT_TRUE(received(3));
  EXPECT_EQ(catstand_shown().back(), 20760);
}

TEST_F(RereadStep, AStoreThatCannotBeClaimedAsksNothing) {
  wb_.write("ASSEMBLY_REREAD.reply", "code 110\n");
  catstand_area_fail("GIAPER", "MODULEID", 4711);
  run(rraini);
  EXPECT_EQ(catstand_shown(), std::vector<int>{4711});
  EXPECT_EQ(catstand_call_count("G7MREN"), 0);
  EXPECT_EQ(kxentry::take_frame(), "");
  EXPECT_FALSE(received(1));
}

// The reply's tree: the root's W1 and W4 (at the workbench's position G4),
// and below a relation moved by (100, 0, 0) the sub-assembly's W2.
const char *const kReply =
    "@ROOT\n{EDESC_ID} ER\n{DOCCOMS} {K1} {K4}\n{SUBASSRELATIONS} {L1}\n\n"
    "@K1\n{ID} W1\n{DESCRIPTION} Root part new\n\n"
    "@K4\n{ID} W4\n{DOCREL_ID} G4\n{DESCRIPTION} Moved part new\n\n"
    "@L1\n{NHA_ID} N1\n{MATRIX_INDEX} 1\n{SUBASSRELATIONS} {A1}\n"
    "{MATRIX} 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 100.0 0.0 0.0 1.0\n\n"
    "@A1\n{EDESC_ID} EA\n{DOCCOMS} {K2}\n\n"
    "@K2\n{ID} W2\n{DESCRIPTION} Sub part new\n\n";

// The merge the workbench's reply went through tells the mode: POSITION
// and RESYNC take over the model CATIA shows (W1's 11), GEOMETRY and
// RESYNC carry the position changed in CATIA (W4's UPDPOS).
TEST_F(RereadStep, EachCommandAsksForItsMergeMode) {
  struct Case {
    int (*init)();
    const char *merged;
  } cases[] = {
      {rraini, "W1:-:0 W4:13:0"},
      {rrgini, "W1:-:0 W4:13:1"},
      {rrpini, "W1:11:0 W4:13:0"},
      {rrsini, "W1:11:0 W4:13:1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.merged);
    session();
    reply("ASSEMBLY_REREAD", 100, kReply);
    run(c.init);
    EXPECT_EQ(at_request().merged, c.merged);
  }
}

// A warning is loaded as success; the models still loaded are moved, none
// is read; each gets the reply's title.
TEST_F(RereadStep, AWarningReplyIsLoadedByMovingTheLoadedModels) {
  reply("ASSEMBLY_REREAD", 103, kReply);
  catstand_log_clear();
  run(rrpini);
  EXPECT_EQ(catstand_shown(), std::vector<int>{20504});
  EXPECT_TRUE(catstand_reads().empty());
  EXPECT_EQ(catstand_call_count("G7MMOV"), 3);
  double at[12] = {};
  int handle = 12, error = 0;
  g7mmat(&handle, at, &error);
  EXPECT_EQ(at[9], 100.0);
  EXPECT_EQ(at_request().titles, "w1|w2");
  EXPECT_EQ(titles(), "Root part new|Sub part new");
  EXPECT_EQ(catstand_model_title(13), "Moved part new");
  char root[CST_ID_BUFLEN];
  cst_storage_rootdocdesc(root);
  EXPECT_EQ(std::string(edbglo.rootDocId, 30),
            std::string(root) + std::string(30 - std::strlen(root), ' '));
  EXPECT_NE(std::string(root), R);
  EXPECT_EQ(cst_storage_cmd_status(), nullptr);  // nothing failed: no panel
  // Written back for the other modules.
  std::string image;
  EXPECT_TRUE(catstand_area("EDMSTORA", &image));
}

// A reply without a tree changes nothing; with no tree in the session
// either, the load has no root to start from.
TEST_F(RereadStep, NoTreeOnEitherSideGives20655) {
  cst_storage_rm();
  wb_.write("ASSEMBLY_REREAD.reply", "code 105\n");
  std::string out = run(rrsini);
  EXPECT_EQ(catstand_shown(), std::vector<int>{20655});
  // No swap model: the warning here and again in the load.
  EXPECT_NE(out.find("DBSASS WARNING: No swap model found"), std::string::npos) << out;
}

}  // namespace

}  // namespace reread_command_test
