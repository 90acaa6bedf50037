// The load warning of READ and REREAD: the two conditions over every
// option value, and the functions run by the stand-in's dialog engine with
// the module's catalogue, as the scripted user answers the panel.
#include "package/load_warning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/module/dialog_state.h"
#include "package/catalog.h"
#include "package/receipt.h"
#include "package/request_fixture.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_engine.h"
#include "store/conf.h"
#include "tests/support/capture.h"
#include "tests/support/log_capture.h"

namespace load_warning_test {

namespace {

using namespace catstand_user;

// The option's values, null for unset.
const char *const kOptions[] = {nullptr, "0", "1", "2", "3", "4", "-1"};

void set_option(const char *value) {
  cst_conf_table_init();
  if (value) cst_conf_load_panel_opt_set(value);
}

// Whether a warning is due: READ with 1 or 3, REREAD with 2 or 3; values
// outside 0 to 3 build the panel too.
bool due(const char *option, bool read) {
  const int o = option ? std::atoi(option) : 0;
  if (o < 0 || o > 3) return true;
  return o == 3 || (read ? o == 1 : o == 2);
}

TEST(LoadWarningConditions, OverEveryOption) {
  for (const char *option : kOptions) {
    for (const char *code : {"XRASIN", "XRRSIN", "XWPSIN"}) {
      SCOPED_TRACE(std::string(option ? option : "unset") + " " + code);
      set_option(option);
      std::memcpy(edbglo.funcCode, code, 6);
      const int o = option ? std::atoi(option) : 0;
      const bool read = std::strcmp(code, "XRASIN") == 0, reread = std::strcmp(code, "XRRSIN") == 0;
      const bool in_range = o >= 0 && o <= 3;
      // YES/NO offered (0) when a warning is due or the value is outside 0 to 3.
      const bool warn = o == 3 || (o == 1 && read) || (o == 2 && reread);
      EXPECT_EQ(xldon(), warn || !in_range ? 0 : 1);
      // ILDASK offered (0) when no warning is due, or outside 0 to 3.
      EXPECT_EQ(xldoff(), warn ? 1 : 0);
    }
  }
}

class LoadWarning : public kxpackage::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    declare();
  }
  void declare() {
    pak_routine_table(table_, nullptr);
    word_ = table_;
    pak_declare(&word_);
    ASSERT_EQ(catstand_engine_refusal(), "");
    ASSERT_STREQ(pak_program_error(), "");
  }
  // Runs the function with the script; the routines the engine called.
  std::vector<std::string> run(const char *code, const catstand_script &script) {
    const size_t before = catstand_engine_trace().size();
    std::string why;
    kxtest::capture_stdout(
        [&] { EXPECT_EQ(catstand_engine_command(code, script, &why), 1) << why; });
    const auto &trace = catstand_engine_trace();
    return std::vector<std::string>(trace.begin() + static_cast<long>(before), trace.end());
  }
  static bool has(const std::vector<std::string> &trace, const char *routine) {
    return std::find(trace.begin(), trace.end(), routine) != trace.end();
  }
  static bool panel_made() {
    const catstand_object *o = catstand_dialog_object("LOADPAN");
    return o && o->created;
  }

  cat_routine_entry table_[PAK_TABLE_ENTRIES];
  cat_routine_entry *word_ = nullptr;
};

// Every option value with READ and REREAD: no hand-over, so the request
// itself is refused; what counts is the branch the function takes.
TEST_F(LoadWarning, FunctionsOverEveryOption) {
  for (const char *option : kOptions) {
    for (bool read : {true, false}) {
      SCOPED_TRACE(std::string(option ? option : "unset") + (read ? " READ" : " REREAD"));
      catstand_reset();
      catstand_install();
      declare();
      set_option(option);
      const bool warning = due(option, read);
      // A due warning waits for the user: NO, then EXIT.
      catstand_script script;
      if (warning) script.push_back(Button("NO"));
      script.push_back(Exit());
      const std::vector<std::string> trace = run(read ? "CASREA" : "CASRRD", script);
      EXPECT_EQ(panel_made(), warning);
      EXPECT_EQ(has(trace, "LOADLN"), warning);
      // The request goes on at once where the ILDASK branch counts (no
      // warning, or a value outside 0 to 3).
      const int o = option ? std::atoi(option) : 0;
      const bool at_once = !warning || o < 0 || o > 3;
      EXPECT_EQ(has(trace, read ? "XCOMRQ" : "XRRASS"), at_once);
      EXPECT_EQ(trace.front(), read ? "XRASIN" : "XRRSIN");
      EXPECT_EQ(trace.back(), "COMEXI");
    }
  }
}

TEST_F(LoadWarning, YesCarriesTheRequestOutNoDoesNot) {
  set_option("1");
  std::vector<std::string> trace = run("CASREA", {Button("YES"), Exit()});
  const std::vector<std::string> yes = {"LOADLG", "XCOMRQ", "DBRASS", "STATLI", "XT0WARN"};
  EXPECT_NE(std::search(trace.begin(), trace.end(), yes.begin(), yes.end()), trace.end());
  EXPECT_EQ(catstand_dialog_object("LOADPAN")->visible, 0) << "hidden after YES";
  EXPECT_EQ(catstand_dialog_object("INFOA")->title,
            "This operation may cause loss of data if you did not");
  EXPECT_EQ(catstand_dialog_object("INFOB")->title, "save them.");
  EXPECT_EQ(catstand_dialog_object("INFOC")->title, "Do you really want to proceed?");
  EXPECT_EQ(catstand_dialog_object("LOADPAN")->title, "Warning!");
  EXPECT_EQ(catstand_dialog_object("LOADCMD")->ints.at("CENTER"), 1);

  trace = run("CASREA", {Button("NO"), Exit()});
  EXPECT_FALSE(has(trace, "XCOMRQ"));
  EXPECT_FALSE(has(trace, "DBRASS"));
  EXPECT_EQ(catstand_dialog_object("LOADPAN")->visible, 0) << "hidden after NO";
}

// NO drops the request: the set holds nothing a later dispatch could take.
TEST_F(LoadWarning, NoDropsTheRequest) {
  set_option("1");
  four_documents();
  const kxtest::Content store = kxtest::content(cst_storage());
  peer_.write("request.obj", "@ROOT\n{EDESC_ID} ROOT\n{DOCCOMS} {KR}\n\n@KR\n{ID} r\n\n");
  serve({"recv_objset hs.txt\nobjset request.obj\n"});
  run("CASREA", {Button("NO"), Exit()});
  EXPECT_EQ(peer_.wait(), 0);
  ASSERT_NE(gii_comm_objset(), nullptr);
  EXPECT_TRUE(sys_objset_empty(gii_comm_objset()));
  EXPECT_EQ(kxtest::content(cst_storage()), store);
}

// A READ the user declined, or left at the panel, then a REREAD whose
// receipt fails: the REREAD refuses, the store and the loaded models as
// the earlier READ left them.
TEST_F(LoadWarning, LeftRequestIsNotCarriedOutByTheNextFunction) {
  struct Case {
    const char *what;
    catstand_script answer;
  } cases[] = {
      {"declined", {Button("NO"), Exit()}},
      {"left at the panel", {Exit()}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    cst_storage_clear();
    handles_.clear();
    set_option("1");
    // The store and the models a READ answered YES left.
    four_documents();
    const kxtest::Content store = kxtest::content(cst_storage());
    // The READ names the root alone: a REREAD of it would drop A to D.
    peer_.stop();
    peer_.write("request.obj", "@ROOT\n{EDESC_ID} ROOT\n{DOCCOMS} {KR}\n\n@KR\n{ID} r\n\n");
    serve({"recv_objset hs.txt\nobjset request.obj\n"});
    run("CASREA", c.answer);
    EXPECT_EQ(peer_.wait(), 0);

    // Nobody listens at the port the REREAD is handed.
    hand_over(kxpackage::closed_port());
    catstand_log_clear();
    const std::string log = kxtest::capture_log([&] { run("CASRRD", {Exit()}); });
    EXPECT_NE(log.find("Error: no valid communication storage found!\n"), std::string::npos) << log;
    const std::vector<int> shown = gueror_calls();
    EXPECT_NE(std::find(shown.begin(), shown.end(), 20764), shown.end());
    EXPECT_EQ(kxtest::content(cst_storage()), store);
    for (const auto &[wbid, handle] : handles_) EXPECT_EQ(catstand_model_loaded(handle), 1) << wbid;
  }
}

TEST_F(LoadWarning, EachReadBuildsThePanelAgain) {
  set_option("3");
  for (int n = 1; n <= 2; ++n) run("CASRRD", {Button("NO"), Exit()});
  // Eight objects each time: SESSION, LOADPAN, INFOA to INFOC, LOADCMD, YES, NO.
  EXPECT_EQ(catstand_call_count("HMKCRE"), 16);
  EXPECT_EQ(edbovm.dropPanelBuilt, 1);

  // Shown again, not built, while the mark stands.
  catstand_log_clear();
  kxtest::capture_stdout([] { loadli(); });
  EXPECT_EQ(catstand_call_count("HMKCRE"), 0);
  EXPECT_EQ(catstand_dialog_object("LOADPAN")->visible, 1);
}

TEST_F(LoadWarning, PanelFailureIsOnlyTraced) {
  set_option("1");
  std::memcpy(edbglo.funcCode, "XRASIN", 6);
  ctest.trace_level = 45;
  for (const char *name : {"ILDASK", "LOADPAN", "INFOA", "INFOB", "INFOC"})
    catstand_dialog_declare(name, "TEXT");
  catstand_fail("HMKATI", 61);
  const std::string out = kxtest::capture_stdout([] { EXPECT_EQ(loadli(), 0); });
  EXPECT_NE(out.find("LOADLI ERROR IN HMKATI, IER=61"), std::string::npos) << out;
  EXPECT_EQ(edbovm.dropPanelBuilt, 0);
  EXPECT_TRUE(catstand_shown().empty());
  const catstand_object *yes = catstand_dialog_object("YES");
  EXPECT_TRUE(!yes || !yes->created) << "nothing after the failing call";
}

}  // namespace

}  // namespace load_warning_test
