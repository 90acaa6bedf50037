// The status panel against the stand-in CATIA host: what the user sees
// after a command, built from the store's command status lines.
#include "dialogs/module/status_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "store/conf.h"
#include "store/conf_test_util.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "tests/support/log_capture.h"

namespace {

using Lines = std::vector<std::string>;

class StatusPanel : public ::testing::Test {
 protected:
  void SetUp() override { fresh_command("RREALL"); }
  void TearDown() override {
    catbind_state_reset();
    catstand_reset();
  }

  // A new command of that function code in a fresh CATIA session: the
  // dialog declaration makes the panel's names known, the init routine
  // resets the panel record, the store holds no status line.
  static void fresh_command(const char *code) {
    catbind_state_reset();
    catstand_reset();
    catstand_install();
    for (const char *name : {"STATPAN", "STATLST", "STATCOL", "COMMAND", "STATCNL"})
      catstand_dialog_declare(name, "");
    dialog_state_reset();
    dyn_vlist_all_rm();  // handles count from 0 again
    std::memset(edbglo.funcCode, ' ', sizeof edbglo.funcCode);
    std::memcpy(edbglo.funcCode, code, std::min(std::strlen(code), size_t{6}));
    cst_storage_cmd_status_rm();
  }

  static void status_lines(const Lines &lines) {
    cst_storage_cmd_status_rm();
    for (const std::string &l : lines) cst_storage_cmd_status_append(l.c_str());
  }

  static Lines numbered(int n) {
    Lines out;
    for (int i = 1; i <= n; ++i) out.push_back("status line " + std::to_string(i));
    return out;
  }

  static const catstand_object &object(const char *name) {
    static const catstand_object none;
    const catstand_object *o = catstand_dialog_object(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? *o : none;
  }

  static Lines shown() {
    Lines out;
    for (const catstand_line &l : object("STATCOL").lines) out.push_back(l.text);
    return out;
  }

  static int calls(const char *routine, const std::string &args) {
    int n = 0;
    for (const catstand_call &c : catstand_calls())
      if (c.routine == routine && c.args == args) ++n;
    return n;
  }

  // statli with the message layer's lines (titles not in the message file)
  // kept out of the test's output.
  static void run_statli() {
    kxtest::capture_log([] { statli(); });
  }
};

// How many lines the list shows, and that the record ends as isstat needs
// it: the list freed, status_show kept.
TEST_F(StatusPanel, ListSizeByNumberOfLines) {
  const struct {
    int lines;
    int size;  // "LSTSIZE "; 0: no panel
  } cases[] = {{0, 0}, {1, 4}, {3, 4}, {4, 4}, {20, 20}, {21, 10}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.lines);
    fresh_command("RREALL");
    status_lines(numbered(c.lines));
    run_statli();
    EXPECT_EQ(edbsta.status_lines_handle, -1);
    EXPECT_EQ(edbsta.status_line_count, 0);
    EXPECT_EQ(dyn_databl_stamp(0), 0u);  // the list's handle was freed
    EXPECT_EQ(isstat(), c.size ? 0 : 1);
    EXPECT_EQ(edbsta.status_show, c.size ? 1 : 0);
    EXPECT_EQ(edbsta.status_state, c.size ? 1 : 0);
    if (!c.size) {
      EXPECT_EQ(object("STATPAN").created, 0);
      EXPECT_EQ(catstand_dialog_object("SESSION"), nullptr);
      EXPECT_EQ(catstand_call_count("HMKCRE"), 0);
      continue;
    }
    EXPECT_EQ(object("SESSION").created, 1);
    EXPECT_EQ(object("STATPAN").created, 1);
    EXPECT_EQ(object("STATPAN").visible, 1);
    EXPECT_EQ(object("STATPAN").ints.at("DSPDIR"), 0);
    EXPECT_EQ(object("STATLST").ints.at("LSTSIZE"), c.size);
    EXPECT_EQ(object("STATLST").ints.at("LSTWIDTH"), 81);
    EXPECT_EQ(object("STATLST").ints.at("NOTITLE"), 1);
    EXPECT_EQ(object("STATCOL").ints.at("NOTITLE"), 1);
    EXPECT_EQ(object("COMMAND").ints.at("CENTER"), 1);
    EXPECT_EQ(object("STATCNL").type, "CHOICE");
    EXPECT_EQ(object("STATCNL").parent, object("COMMAND").id);
    EXPECT_EQ(object("STATCOL").parent, object("STATLST").id);
    EXPECT_EQ(object("STATLST").parent, object("STATPAN").id);
    EXPECT_EQ(object("STATPAN").parent, object("SESSION").id);
    EXPECT_EQ(shown(), numbered(c.lines));
    EXPECT_EQ(object("STATCOL").highlights, 1);
  }
}

// A line longer than a list entry is cut to 100 characters, and the panel
// is still built.
TEST_F(StatusPanel, LongLineIsCutTo100) {
  const std::string long_line(99, 'x');
  cst_storage_cmd_status_append((long_line + "yz and more").c_str());
  cst_storage_cmd_status_append("short");
  run_statli();
  EXPECT_EQ(shown(), (Lines{long_line + "y", "short"}));
  EXPECT_EQ(calls("GMOKCH", std::to_string(object("STATCOL").id) + " 1 100"), 2);
}

// Titles by function code; a text of the message file replaces the built-in
// one; the title is put on the declared panel before the panel is created.
TEST_F(StatusPanel, TitleByFunctionCode) {
  kxconf::TempDir dir;
  dir.write("lumbrook.msg", "@MESSAGES\n{57} Sitzung vom Arbeitsplatz gelesen\n");
  const struct {
    const char *code;
    int message;
    const char *title;
  } cases[] = {
      {"UPDALL", 53, "Status: Update All"},
      {"UPDPOS", 52, "Status: Update Positions"},
      {"UPDGEO", 51, "Status: Update Geometries"},
      {"CREATE", 55, "Status: Create Model"},
      {"SAVEAS", 56, "Status: Save As Model"},
      {"DBUINI", 54, "Status: Update Active Model"},
      {"RREALL", 57, "Sitzung vom Arbeitsplatz gelesen"},
      {"RRGINI", 58, "Status: Reread geometries from workbench"},
      {"RRPINI", 59, "Status: Reread geometry positons from workbench"},
      {"RRSINI", 49, "Status: Resynchronize CATIA session with workbench"},
      {"ADDINI", 50, "Action Status"},
      {"UPDAL", 50, "Action Status"},  // the whole code counts, blanks too
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    fresh_command(c.code);
    cst_conf_table_init();
    cst_conf_datadir_opt_set(dir.path().c_str());
    status_lines({"one"});
    run_statli();
    EXPECT_EQ(edbglo.nextMsgNo, c.message);
    EXPECT_EQ(object("STATPAN").title, c.title);
    const std::string id = std::to_string(object("STATPAN").id);
    EXPECT_EQ(calls("GMOPRO", id + " " + std::to_string(std::strlen(c.title))), 1);
    const auto &log = catstand_calls();
    auto titled = std::find_if(log.begin(), log.end(),
                               [](const catstand_call &k) { return k.routine == "GMOPRO"; });
    auto created = std::find_if(log.begin(), log.end(), [](const catstand_call &k) {
      return k.routine == "HMKCRE" && k.args == "SESSION PANEL STATPAN";
    });
    EXPECT_LT(titled, created);
  }
}

// The session object is left to a panel the command already put up.
TEST_F(StatusPanel, SessionObjectUnlessAnotherPanelProvidesIt) {
  const struct {
    const char *code;
    int drop_panel, upd_panel;
    bool creates;
  } cases[] = {
      {"XRASIN", 1, 0, false}, {"XRASIN", 0, 1, true},  {"UPDALL", 0, 1, false},
      {"UPDGEO", 0, 1, false}, {"MULCRE", 0, 1, false}, {"EXPALL", 0, 1, false},
      {"UPDALL", 1, 0, true},  {"UPDPOS", 0, 1, true},  {"CREATE", 1, 1, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.code) + " drop " + std::to_string(c.drop_panel) + " update " +
                 std::to_string(c.upd_panel));
    fresh_command(c.code);
    edbovm.dropPanelBuilt = c.drop_panel;
    edbupd.upd_panel_built = c.upd_panel;
    int error = 0;
    if (!c.creates) hmkcre("        ", "SESSION ", "SESSION ", &error);  // the other panel's
    catstand_log_clear();
    status_lines({"one"});
    run_statli();
    EXPECT_EQ(calls("HMKCRE", " SESSION SESSION"), c.creates ? 1 : 0);
    EXPECT_EQ(object("STATPAN").created, 1);
    EXPECT_EQ(shown(), Lines{"one"});
  }
}

// A second statli in the command refills the panel it built: nothing is
// created again, the new lines replace the old ones; with no lines left the
// panel stays hidden and the dialog does not wait.
TEST_F(StatusPanel, SecondCallRefills) {
  fresh_command("UPDALL");
  status_lines(numbered(3));
  run_statli();
  const int created = catstand_call_count("HMKCRE");
  status_lines({"after the panel", "second"});
  catstand_log_clear();
  run_statli();
  EXPECT_EQ(catstand_call_count("HMKCRE"), 0);
  EXPECT_EQ(calls("HMKOBV", "STATPAN 0"), 1);
  EXPECT_EQ(calls("GMORAL", std::to_string(object("STATPAN").id)), 1);
  EXPECT_EQ(calls("HMKOBV", "STATPAN 1"), 1);
  EXPECT_EQ(object("STATPAN").visible, 1);
  EXPECT_EQ(shown(), (Lines{"after the panel", "second"}));
  EXPECT_EQ(object("STATPAN").title, "Status: Update All");
  EXPECT_EQ(isstat(), 0);
  EXPECT_GT(created, 0);

  status_lines({});
  run_statli();
  EXPECT_EQ(object("STATPAN").visible, 0);
  EXPECT_EQ(edbsta.status_state, 1);
  EXPECT_EQ(isstat(), 1);
}

// A line that can no longer be taken from the list: 20765 without
// parameters, the lines before it stay, the filling ends there.
TEST_F(StatusPanel, UnreadableLineShows20765AndKeepsEarlierLines) {
  status_lines(numbered(5));
  // The list goes away while the second line is being added.
  catstand_on_call("GMOKCH", [] {
    catstand_on_call("GMOKCH", [] { dyn_ele_free_f(&edbsta.status_lines_handle); });
  });
  run_statli();
  EXPECT_EQ(shown(), numbered(2));
  ASSERT_EQ(catstand_messages().size(), 1u);
  const catstand_message &m = catstand_messages()[0];
  EXPECT_EQ(m.number, 20765);
  EXPECT_TRUE(m.ints.empty() && m.reals.empty() && m.texts.empty());
  EXPECT_EQ(catstand_call_count("GUEPAR"), 1);
  EXPECT_EQ(object("STATCOL").highlights, 0);
  EXPECT_EQ(edbsta.status_lines_handle, -1);
  EXPECT_EQ(edbsta.status_show, 1);
  EXPECT_EQ(isstat(), 0);
}

// A failing CATIA routine ends statli at once; the list is freed all the
// same.
TEST_F(StatusPanel, FailingCatiaRoutineStopsAtOnce) {
  const struct {
    const char *routine;
    int state;  // status_state afterwards
    size_t lines;
    int panel_created;
  } cases[] = {
      {"HMKCRE", 0, 0, 0},  // the session object
      {"GMOPRO", 0, 0, 0}, {"HMKATI", 0, 0, 1}, {"GMOKCH", 1, 0, 1}, {"HMKHLT", 1, 3, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.routine);
    fresh_command("RRSINI");
    status_lines(numbered(3));
    catstand_fail(c.routine, 99);
    run_statli();
    EXPECT_EQ(edbsta.status_state, c.state);
    EXPECT_EQ(shown().size(), c.lines);
    EXPECT_EQ(object("STATPAN").created, c.panel_created);
    EXPECT_EQ(edbsta.status_lines_handle, -1);
    EXPECT_EQ(dyn_databl_stamp(0), 0u);
    EXPECT_TRUE(catstand_shown().empty());  // no message of its own
  }
}

// The OK button: a choice beginning "YES" is reset and taken off the
// screen; the panel is hidden in every case.
TEST_F(StatusPanel, OkButton) {
  const struct {
    const char *choice;
    bool reset;
  } cases[] = {{"YES", true}, {"YES, OK", true}, {"NO", false}, {"", false}, {"yes", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.choice);
    fresh_command("CREATE");
    status_lines({"one"});
    run_statli();
    catstand_dialog_choose("STATCNL", c.choice, 1);
    catstand_log_clear();
    EXPECT_EQ(statcn(), 0);
    EXPECT_EQ(calls("HMKHLT", "STATCNL"), 1);
    EXPECT_EQ(catstand_call_count("GMORAZ"), c.reset ? 1 : 0);
    EXPECT_EQ(catstand_call_count("GMOMDR"), c.reset ? 1 : 0);
    EXPECT_EQ(object("STATCNL").choice, c.reset ? "" : c.choice);
    EXPECT_EQ(object("STATPAN").visible, 0);
  }
  // A failing routine stops it before the panel is hidden.
  fresh_command("CREATE");
  status_lines({"one"});
  run_statli();
  catstand_fail("GMIKCH", 99);
  statcn();
  EXPECT_EQ(object("STATPAN").visible, 1);
}

// NO to the command's prompt hides only a panel this command built, and
// changes no field.
TEST_F(StatusPanel, NoAnswerHidesOnlyABuiltPanel) {
  for (int lines : {0, 2}) {
    SCOPED_TRACE(lines);
    fresh_command("SAVEAS");
    status_lines(numbered(lines));
    run_statli();
    catstand_log_clear();
    const edbsta_record before = edbsta;
    EXPECT_EQ(statno(), 0);
    EXPECT_EQ(catstand_call_count("HMKOBV"), lines ? 1 : 0);
    EXPECT_EQ(object("STATPAN").visible, 0);
    EXPECT_EQ(std::memcmp(&before, &edbsta, sizeof edbsta), 0);
  }
}

// At trace level 45 statli tells how many lines it shows and each of them.
TEST_F(StatusPanel, TraceLines) {
  status_lines({"first", "second"});
  ctest.trace_unit = 6;
  ctest.trace_level = 45;
  std::string out = kxtest::capture_stdout([] { run_statli(); });
  EXPECT_EQ(out,
            "STATLI  AAAA START\n"
            "STATLI  status lines: 2\n"
            "STATLI  first\n"
            "STATLI  second\n"
            "STATLI  ZZZZ RETURN\n");
  ctest.trace_level = 44;
  EXPECT_EQ(kxtest::capture_stdout([] { run_statli(); }), "");
}

}  // namespace
