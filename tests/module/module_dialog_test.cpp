// The workbench module's dialog run by the stand-in's dialog engine, most of
// its routines still placeholders: module start, each command under a script,
// and E-PLOT, which only its code starts. The status panel's routines are
// built; the loaded module's store holds no status line, so isstat answers 1
// and no command waits for the panel's OK.
#include <string>
#include <vector>

#include "dialogs/module/module_test_util.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_elements.h"
#include "standins/catia/catstand_engine.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"

namespace {

using kxtest::ModuleTest;
using namespace catstand_user;
using Trace = std::vector<std::string>;

TEST_F(ModuleTest, ModuleStartRunsHmkmotThenTheStartRoutine) {
  load_copy("wbsync.so", menu_dir("data", nullptr));
  std::string failure;
  std::string out = kxtest::capture_stdout([&] { EXPECT_EQ(catstand_engine_start(&failure), 1); });
  EXPECT_EQ(catstand_engine_trace(), (Trace{"HMKMOT", "DBINIT"}));
  EXPECT_EQ(catstand_dialog_started(), 1);  // CATIA's own, through the table
  // The start routine is built: it prints the module's banner.
  EXPECT_NE(out.find("RHVModule:"), std::string::npos) << out;
  EXPECT_EQ(out.find("not in this module yet"), std::string::npos) << out;
}

TEST_F(ModuleTest, ReadRunsItsStepsInOrder) {
  load_copy("wbsync.so", menu_dir("data", nullptr));
  std::string failure;
  kxtest::capture_stdout(
      [&] { EXPECT_EQ(catstand_engine_menu({"READ"}, {Yes()}, &failure), 1) << failure; });
  // No status line: no panel, and the command ends without waiting for OK.
  EXPECT_EQ(catstand_engine_trace(),
            (Trace{"REAINI", "DBRAKT", "DBRASS", "STATLI", "ISSTAT", "COMEXI"}));
  // Its panel was declared before the init routine ran, and is not built.
  ASSERT_NE(catstand_dialog_object("STATCNL"), nullptr);
  EXPECT_EQ(catstand_dialog_object("STATCNL")->type, "BUTTON");
  EXPECT_EQ(catstand_dialog_object("STATPAN")->created, 0);
  EXPECT_EQ(catstand_call_count("HMKCRE"), 0);

  // NO to the prompt: statno, which has no panel to hide.
  kxtest::capture_stdout(
      [&] { EXPECT_EQ(catstand_engine_menu({"READ"}, {No()}, &failure), 1) << failure; });
  EXPECT_EQ(Trace(catstand_engine_trace().end() - 3, catstand_engine_trace().end()),
            (Trace{"REAINI", "STATNO", "COMEXI"}));
  EXPECT_EQ(catstand_call_count("HMKOBV"), 0);
}

TEST_F(ModuleTest, EplotStartsByItsCodeOnly) {
  load_copy("wbsync.so", menu_dir("data", nullptr));
  std::string failure;
  kxtest::capture_stdout(
      [&] { EXPECT_EQ(catstand_engine_command("CDEPLO", {Yes()}, &failure), 1) << failure; });
  EXPECT_EQ(catstand_engine_trace(), (Trace{"EPLINI", "EPLOT", "EPLEXI"}));
  EXPECT_EQ(catstand_engine_menu_code({"PLOT"}), "CDPRINT");
  EXPECT_EQ(catstand_engine_menu({"E-PLOT"}, {Yes()}, &failure), 0);
}

// Every command runs to its end under a script that takes one way through
// it; placeholders answer 0, so no predicate skips anything but isstat and
// the multi-position list's: the loaded module's store holds no list, so
// its question is never offered.
TEST_F(ModuleTest, EveryCommandRunsUnderAScript) {
  kxtest::ScopedEnv no_viewer("KALVEX_HELPERTOOL", "");  // HELP starts nothing
  load_copy("wbsync.so", menu_dir("data", nullptr));
  // What TRANSLAT and MOVE AXIS pick: two points, two axis systems.
  const double frame1[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const double frame2[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 0, 0};
  const int point1 = catstand_point_add(0, 0, 0), point2 = catstand_point_add(1, 0, 0);
  const int axis1 = catstand_axis_add(frame1), axis2 = catstand_axis_add(frame2);
  auto reread = [](const char *init) {
    return Trace{init, "DBSASS", "DBRRAS", "STATLI", "ISSTAT", "COMEXI"};
  };
  struct Case {
    const char *code;
    catstand_script script;
    Trace trace;
  } cases[] = {
      {"CASUPD",
       {Yes(), Button("SELECTED"), Button("SAVE")},
       {"UPDINI", "DBUASS", "STATLI", "ISSTAT", "UPDLIST", "UPDOK", "STATLI", "UPDEXI"}},
      {"CASUPG",
       {Yes(), Button("CANCEL")},
       {"UPGINI", "DBUASS", "STATLI", "ISSTAT", "UPDCAN", "STATLI", "UPDEXI"}},
      {"DBUEXE", {No()}, {"DBUINI", "STATNO", "COMEXI"}},
      {"CASUPP", {Yes()}, {"UPPINI", "DBUASS", "STATLI", "ISSTAT", "COMEXI"}},
      {"CASRRA", {Yes()}, reread("RRAINI")},
      {"CASRRG", {Yes("GEOMETRIES")}, reread("RRGINI")},
      {"CASRRP", {Yes("POSITIONS")}, reread("RRPINI")},
      {"CASRRS", {Yes("RESYNC")}, reread("RRSINI")},
      {"DBCEXE", {Yes()}, {"DBCINI", "DBWRIT", "STATLI", "ISSTAT", "COMEXI"}},
      {"DBSEXE", {Yes()}, {"DBSINI", "DBWRIT", "STATLI", "ISSTAT", "COMEXI"}},
      {"DBMCRE",
       {Yes(), Button("SELALL"), Button("SAVE")},
       {"MUCINI", "MULCRE", "MUSELA", "MUCROK", "ISSTAT", "MUCEXI"}},
      {"CHLTWB", {Pick(1)}, {"HWBINI", "VMSEL", "HLTWB", "COMEXI"}},
      {"CHLTWB",
       {Yes("LIST"), Button("SEARCH"), No()},
       {"HWBINI", "VMSEL", "OVMPLI", "OVMPSR", "HLTWN", "COMEXI"}},
      {"CMINFO",
       {Yes("ACTIVE MODEL"), Button("INFOCNL")},
       {"INFINI", "ACTINF", "INFOCN", "COMEXI"}},
      {"CASDRP",
       {Pick(1), Yes("DROP"), Button("NO")},
       {"OVDINI", "OVHLA", "OVTPOP", "CHKDR", "ASSDRP", "OPTDLG", "OPTDLN", "ASSREM", "COMEXI"}},
      {"CASDRP",
       {Yes("PART LIST"), Button("OK"), Yes("DROP"), Button("YES")},
       {"OVDINI", "OVMWLI", "OVMWOK", "OVHLA", "OVTPOP", "CHKDR", "ASSDRP", "OPTDLG", "OPTDEL",
        "ARTDEL", "COMEXI"}},
      {"CASRPL",
       {Pick(1), Yes("REPLACE")},
       {"ASRPIN", "OVHLA", "OVTPOP", "ASSRPL", "ASREPL", "COMEXI"}},
      {"CASRDT", {Yes()}, {"ADDINI", "ASSRDT", "STATLI", "ISSTAT", "COMEXI"}},
      {"CASSSP",
       {Yes("PART LIST"), Button("OK")},
       {"WPMOVI", "OVMWLI", "OVMWOK", "WPSEL", "COMEXI"}},
      {"CASSWP", {Yes()}, {"WPMOVI", "WPSET", "COMEXI"}},
      {"CASMWU", {Yes()}, {"WPMOVI", "WPMOVU", "COMEXI"}},
      {"CASMWD", {Yes()}, {"WPMOVI", "WPMOVD", "COMEXI"}},
      {"COVTRA",
       {Pick(1), Pick(point1, "PT1"), Pick(point2), Key(""), Pick(4, "VECT1"), Yes("MOVE")},
       {"OVTRIN", "MLTPOS", "VMSEL", "MLTPOSN", "OVHLA", "OVTPOP", "SLPT1Y", "SLPT2Y", "V0SEP",
        "CNGDPN", "CNGDIP", "V0SEP", "VSPMOV", "COMEXI"}},
      {"COVTRA",
       {Pick(1), Pick(2, "SEL LN"), Key("25"), Yes()},
       {"OVTRIN", "MLTPOS", "VMSEL", "MLTPOSN", "OVHLA", "OVTPOP", "VSEL", "VGETR8", "VSLTRA",
        "COMEXI"}},
      {"COVROT",
       {Yes("LIST"), Button("MULTISEL"), Button("OK"), Pick(1, "SEL LN"), Key("30"), Yes()},
       {"OVROIN", "MLTPOS", "VMSEL", "MLTPOSN", "OVMPLI", "OVMPLS", "OVMPOK", "VSEL", "VGETR8",
        "VSLTRA", "COMEXI"}},
      {"COVMOA",
       {Pick(1), Pick(axis1), Pick(axis2), Yes("MOVE")},
       {"OVMOIN", "MLTPOS", "VMSEL", "MLTPOSN", "OVHLA", "V0NSEA", "V0NSEA", "VSEA", "V0SEA",
        "V0SEA", "VSEA2", "V0SA3", "V0SA2", "VSAMOV", "COMEXI"}},
      {"CSYMM",
       {Pick(1), Pick(2), Yes()},
       {"SYMINI", "MLTPOS", "VMSEL", "MLTPOSN", "OVHLA", "SLSY1Y", "S0SY1", "ASSSYM", "COMEXI"}},
      {"COVMOL",
       {Pick(1), Pick(2), Pick(3), Yes()},
       {"OVMOIN", "MLTPOS", "VMSEL", "MLTPOSN", "OVHLA", "OVTPOP", "VSEL", "VSEL2", "VSLMOV",
        "COMEXI"}},
      {"COVTRS", {Yes()}, {"ASTOIN", "ASSTOR", "COMEXI"}},
      {"COVTRU",
       {Pick(1), Yes("TRANSFOR"), No()},
       {"ASTRIN", "VMSEL", "OVHLA", "OVTPOP", "ASRUSE", "VMSEL", "POSMON", "COMEXI"}},
      {"CDPRINT", {Yes()}, {"PRTINI", "PLOTUT", "PANEXI"}},
      {"CDEFLT", {Choose("WPTYPE", "TYPEDEF")}, {"DEFINI", "DEFSEL"}},
      {"CHLPGN", {Yes()}, {"HELPER"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    const size_t before = catstand_engine_trace().size();
    std::string failure;
    kxtest::capture_stdout(
        [&] { EXPECT_EQ(catstand_engine_command(c.code, c.script, &failure), 1) << failure; });
    const Trace trace(catstand_engine_trace().begin() + static_cast<long>(before),
                      catstand_engine_trace().end());
    EXPECT_EQ(trace, c.trace);
  }
}

}  // namespace
