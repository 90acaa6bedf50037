// The workbench module's dialog run by the stand-in's dialog engine, its
// routines still placeholders: module start, each command under a script,
// and E-PLOT, which only its code starts.
#include <string>
#include <vector>

#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_engine.h"
#include "tests/module/module_test_util.h"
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
  EXPECT_EQ(out, " DBINIT: not in this module yet\n");
}

TEST_F(ModuleTest, ReadRunsItsStepsInOrder) {
  load_copy("wbsync.so", menu_dir("data", nullptr));
  std::string failure;
  kxtest::capture_stdout([&] {
    EXPECT_EQ(catstand_engine_menu({"READ"}, {Yes(), Button("STATCNL")}, &failure), 1) << failure;
  });
  EXPECT_EQ(catstand_engine_trace(),
            (Trace{"REAINI", "DBRAKT", "DBRASS", "STATLI", "ISSTAT", "STATCN", "COMEXI"}));
  // Its panel was declared before the init routine ran.
  ASSERT_NE(catstand_dialog_object("STATCNL"), nullptr);
  EXPECT_EQ(catstand_dialog_object("STATCNL")->type, "BUTTON");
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
// it; placeholders answer 0, so no predicate skips anything.
TEST_F(ModuleTest, EveryCommandRunsUnderAScript) {
  kxtest::ScopedEnv no_viewer("KALVEX_HELPERTOOL", "");  // HELP starts nothing
  load_copy("wbsync.so", menu_dir("data", nullptr));
  const catstand_item statcnl = Button("STATCNL");
  auto reread = [](const char *init) {
    return Trace{init, "DBSASS", "DBRRAS", "STATLI", "ISSTAT", "STATCN", "COMEXI"};
  };
  struct Case {
    const char *code;
    catstand_script script;
    Trace trace;
  } cases[] = {
      {"CASUPD",
       {Yes(), statcnl, Button("SELECTED"), Button("SAVE")},
       {"UPDINI", "DBUASS", "STATLI", "ISSTAT", "STATCN", "UPDLIST", "UPDOK", "STATLI", "UPDEXI"}},
      {"CASUPG",
       {Yes(), statcnl, Button("CANCEL")},
       {"UPGINI", "DBUASS", "STATLI", "ISSTAT", "STATCN", "UPDCAN", "STATLI", "UPDEXI"}},
      {"DBUEXE", {No()}, {"DBUINI", "STATNO", "COMEXI"}},
      {"CASUPP", {Yes(), No()}, {"UPPINI", "DBUASS", "STATLI", "ISSTAT", "STATNO", "COMEXI"}},
      {"CASRRA", {Yes(), statcnl}, reread("RRAINI")},
      {"CASRRG", {Yes("GEOMETRIES"), statcnl}, reread("RRGINI")},
      {"CASRRP", {Yes("POSITIONS"), statcnl}, reread("RRPINI")},
      {"CASRRS", {Yes("RESYNC"), statcnl}, reread("RRSINI")},
      {"DBCEXE", {Yes(), statcnl}, {"DBCINI", "DBWRIT", "STATLI", "ISSTAT", "STATCN", "COMEXI"}},
      {"DBSEXE", {Yes(), statcnl}, {"DBSINI", "DBWRIT", "STATLI", "ISSTAT", "STATCN", "COMEXI"}},
      {"DBMCRE",
       {Yes(), Button("SELALL"), Button("SAVE"), statcnl},
       {"MUCINI", "MULCRE", "MUSELA", "MUCROK", "ISSTAT", "STATCN", "MUCEXI"}},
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
      {"CASRDT", {Yes(), statcnl}, {"ADDINI", "ASSRDT", "STATLI", "ISSTAT", "STATCN", "COMEXI"}},
      {"CASSSP",
       {Yes("PART LIST"), Button("OK")},
       {"WPMOVI", "OVMWLI", "OVMWOK", "WPSEL", "COMEXI"}},
      {"CASSWP", {Yes()}, {"WPMOVI", "WPSET", "COMEXI"}},
      {"CASMWU", {Yes()}, {"WPMOVI", "WPMOVU", "COMEXI"}},
      {"CASMWD", {Yes()}, {"WPMOVI", "WPMOVD", "COMEXI"}},
      {"COVTRA",
       {Pick(1), Pick(2, "PT1"), Pick(3), Key(""), Pick(4, "VECT1"), Yes("MOVE")},
       {"OVTRIN", "MLTPOS", "VMSEL", "MLTPOSN", "OVHLA", "OVTPOP", "SLPT1Y", "SLPT2Y", "V0SEP",
        "CNGDPN", "CNGDIP", "VSPMOV", "COMEXI"}},
      {"COVTRA",
       {Yes("Multi"), Pick(2, "SEL LN"), Key("25"), Yes()},
       {"OVTRIN", "MLTPOS", "VMSEL", "MLTPOSN", "USELST", "VSEL", "VGETR8", "VSLTRA", "COMEXI"}},
      {"COVROT",
       {Yes("LIST"), Button("MULTISEL"), Button("OK"), Pick(1, "SEL LN"), Key("30"), Yes()},
       {"OVROIN", "MLTPOS", "VMSEL", "MLTPOSN", "OVMPLI", "OVMPLS", "OVMPOK", "VSEL", "LSTUSE",
        "VGETR8", "VSLTRA", "COMEXI"}},
      {"COVMOA",
       {Pick(1), Pick(2), Pick(3), Yes("MOVE")},
       {"OVMOIN", "MLTPOS", "VMSEL", "MLTPOSN", "OVHLA", "V0SEA", "V0NSEA", "VSEA", "V0SA2",
        "V0SEA", "V0NSEA", "VSEA2", "V0SA3", "VSAMOV", "COMEXI"}},
      {"CSYMM",
       {Pick(1), Pick(2), Yes()},
       {"SYMINI", "MLTPOS", "VMSEL", "MLTPOSN", "OVHLA", "SLSY1Y", "S0SY1", "ASSSYM", "COMEXI"}},
      {"COVMOL",
       {Pick(1), Pick(2), Pick(3), Yes()},
       {"OVMOIN", "MLTPOS", "VMSEL", "MLTPOSN", "OVHLA", "OVTPOP", "VSEL", "VSEL2", "VSLMOV",
        "COMEXI"}},
      {"COVTRS", {Yes()}, {"ASTOIN", "ASSTOR", "COMEXI"}},
      {"COVTRU", {Pick(1), No()}, {"ASTRIN", "VMSEL", "OVHLA", "OVTPOP", "POSMON", "COMEXI"}},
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
