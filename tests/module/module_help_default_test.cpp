// HELP and DEFAULT run by the stand-in's dialog engine in the loaded module,
// and the help key that each command leaves in CATIA application data.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/module/module_test_util.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_engine.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"

namespace {

using kxtest::ModuleTest;
using kxtest::ScopedEnv;
using namespace catstand_user;

std::string help_area() {
  std::string bytes;
  return catstand_area("HELP_QEL", &bytes) ? bytes : "<none>";
}

// Runs a command by its code under the script and expects the engine to return 1. Output is
// captured, which keeps the test log quiet.
void run(const char *code, const catstand_script &script) {
  std::string failure;
  kxtest::capture_stdout(
      [&] { EXPECT_EQ(catstand_engine_command(code, script, &failure), 1) << failure; });
}

// The current choice of the WPTYPE switch, or "<no switch>" when no such object was declared.
std::string preselected() {
  const catstand_object *o = catstand_dialog_object("WPTYPE");
  return o ? o->choice : "<no switch>";
}

TEST_F(ModuleTest, HelpWithoutAViewerShowsMessage6Then20970) {
  ScopedEnv helper("KALVEX_HELPERTOOL", "");
  load_copy("wbsync.so", menu_dir("data", nullptr));
  run("CHLPGN", {Yes()});
  EXPECT_EQ(catstand_message_line(), std::vector<std::string>{"Try to connect to helper"});
  EXPECT_EQ(catstand_shown(), std::vector<int>{20970});
  // The indexes are positions in the call log, and a later call of the same routine overwrites an
  // earlier one. GIISTP must come before GUEROR.
  int giistp = -1, gueror = -1, i = 0;
  for (const catstand_call &c : catstand_calls()) {
    if (c.routine == "GIISTP") giistp = i;
    if (c.routine == "GUEROR") gueror = i;
    ++i;
  }
  EXPECT_LT(giistp, gueror);
  EXPECT_EQ(catstand_error_mode(), 1);
}

TEST_F(ModuleTest, HelpStartsTheViewerWithTheAliasAsWritten) {
  std::string script = dir_ + "/viewer.sh";
  // The script writes each argument in brackets to args.tmp and then renames it to args. The poll
  // below never reads a half-written file.
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > " << dir_
                        << "/args.tmp\nmv " << dir_ << "/args.tmp " << dir_ << "/args\n";
  chmod(script.c_str(), 0755);
  ScopedEnv helper("KALVEX_HELPERTOOL", script.c_str());
  ScopedEnv alias("KALVEX_HELPFILE", "-command URLSHOW 'file:/doc/help one.html'");
  load_copy("wbsync.so", menu_dir("data", nullptr));
  run("CHLPGN", {Yes()});
  EXPECT_TRUE(catstand_shown().empty());
  // The viewer runs in the background: wait for what it wrote, a while.
  std::string args;
  // Polls up to 200 times, 25 ms apart, which is about five seconds at most.
  for (int i = 0; i < 200 && args.empty(); ++i) {
    std::ifstream in(dir_ + "/args");
    std::stringstream text;
    text << in.rdbuf();
    args = text.str();
    if (args.empty()) usleep(25000);
  }
  // The quoted URL arrives as one argument with its blank kept.
  EXPECT_EQ(args, "[-command]\n[URLSHOW]\n[file:/doc/help one.html]\n");
}

TEST_F(ModuleTest, EachCommandLeavesItsHelpKey) {
  load_copy("wbsync.so", menu_dir("data", nullptr));
  run("CASRRE", {Yes()});
  EXPECT_EQ(help_area(), "READ__MAIN");
  run("CDEFLT", {No()});
  EXPECT_EQ(help_area(), "DEFAUL_HLP");
}

TEST_F(ModuleTest, DefaultOffersTheModesAndKeepsThePick) {
  // Both variables are set before the load so the module sees them when DEFAULT runs.
  ScopedEnv geopos("KALVEX_GEOPOS", "1");
  ScopedEnv wpmodus("KALVEX_WPMODUS", "3");
  load_copy("wbsync.so", menu_dir("data", nullptr));
  run("CDEFLT", {No()});
  EXPECT_EQ(preselected(), "TYPEMUL");
  std::vector<std::string> created;
  // Collects the arguments of each HMKCRE call: the session, panel, switch and its four choices,
  // in creation order.
  for (const catstand_call &c : catstand_calls())
    if (c.routine == "HMKCRE") created.push_back(c.args);
  EXPECT_EQ(created, (std::vector<std::string>{" SESSION SESSION", "SESSION PANEL PANEL",
                                               "PANEL SWITCH WPTYPE", "WPTYPE CHOICE TYPEGEO",
                                               "WPTYPE CHOICE TYPEDEF", "WPTYPE CHOICE TYPEASS",
                                               "WPTYPE CHOICE TYPEMUL"}));

  // Each pick is seen by the next DEFAULT's preselection; a failed read and
  // a value naming no choice leave the mode as it was.
  struct Case {
    const char *pick;
    const char *fail;  // a routine failing once
    const char *after;
  } cases[] = {
      {"TYPEGEO", nullptr, "TYPEGEO"},  {"TYPEDEF", nullptr, "TYPEDEF"},
      {"TYPEASS", "GMIKEY", "TYPEDEF"}, {"TYPE", nullptr, "TYPEDEF"},
      {"TYPEMUL", nullptr, "TYPEMUL"},
  };
  // The cases depend on their order. After the GMIKEY read fails and after the unknown "TYPE", the
  // mode stays TYPEDEF from the case before.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pick);
    // The named routine fails once with code 4740.
    if (c.fail) catstand_fail(c.fail, 4740);
    run("CDEFLT", {Choose("WPTYPE", c.pick)});
    // A second DEFAULT answered No only reads the preselection the pick left behind.
    run("CDEFLT", {No()});
    EXPECT_EQ(preselected(), c.after);
  }
}

}  // namespace
