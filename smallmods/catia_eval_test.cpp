// The older shell command runner: program and command as given, the
// arguments as one word the shell takes literally.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/shell.h"
#include "smallmods/catia_eval.h"
#include "store/conf.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::string> taken(int count, char **lines) {
  std::vector<std::string> out(lines, lines + count);
  sys_system_eval_free(count, lines);
  return out;
}

TEST(CatiaEval, ArgumentsJoinedAsOneWord) {
  kxtest::TempDir dir;
  const std::string x = dir.path() + "/X";
  struct Case {
    const char *program;
    std::vector<const char *> args;
    std::vector<std::string> lines;
  } cases[] = {
      {"echo", {"a", "b"}, {"x a b"}},
      // The words the program gets: the arguments are always one.
      {"printf '[%s]'", {"a", "b"}, {"[x][a b]"}},
      {"printf '[%s]'", {}, {"[x][]"}},
      {"printf '[%s]'",
       {"$(touch X)", ";", "`id`", "$HOME", "it's"},
       {"[x][$(touch X) ; `id` $HOME it's]"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lines.front());
    int count = -1;
    char **lines = nullptr;
    int result = 0;
    switch (c.args.size()) {
      case 0:
        result = CATIA_eval(&count, &lines, c.program, "x", 0);
        break;
      case 2:
        result = CATIA_eval(&count, &lines, c.program, "x", 2, c.args[0], c.args[1]);
        break;
      default:
        result = CATIA_eval(&count, &lines, c.program, "x", 5, c.args[0], c.args[1], c.args[2],
                            c.args[3], c.args[4]);
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(taken(count, lines), c.lines);
  }
  // Run where an X would be made: none is.
  int count = 0;
  char **lines = nullptr;
  const std::string program = "cd " + dir.path() + " && echo";
  EXPECT_EQ(CATIA_eval(&count, &lines, program.c_str(), "x", 1, "$(touch X)`touch X`"), 1);
  EXPECT_EQ(taken(count, lines), std::vector<std::string>{"x $(touch X)`touch X`"});
  EXPECT_FALSE(std::filesystem::exists(x));
}

TEST(CatiaEval, WithoutAProgramTheDataDirectoryScriptRuns) {
  kxtest::TempDir dir;
  kxtest::ScopedEnv appdef("KALVEX_APPDEF", nullptr);
  cst_conf_table_init();
  cst_conf_datadir_opt_set(dir.path().c_str());
  const std::string script = dir.path() + "/appdefault.sh";
  std::ofstream(script) << "#!/bin/sh\necho \"$0|$1|$2|$#\"\n";
  chmod(script.c_str(), 0755);
  int count = 0;
  char **lines = nullptr;
  EXPECT_EQ(CATIA_eval(&count, &lines, nullptr, "get", 2, "a", "b"), 1);
  EXPECT_EQ(taken(count, lines), std::vector<std::string>{script + "|get|a b|2"});

  // The Debug line above level 45; the lines may also be dropped.
  cst_conf_debug_opt_set(46);
  FILE *log = std::tmpfile();
  sys_err_logfile_set(log);
  EXPECT_EQ(CATIA_eval(nullptr, nullptr, nullptr, "get", 0), 1);
  sys_err_logfile_set(nullptr);
  const std::string logged = kxtest::read_stream(log);
  std::fclose(log);
  EXPECT_NE(logged.find("Command: '" + script + "' get ''"), std::string::npos) << logged;
}

// The data directory comes from the environment or an option file: its
// path is one word, whatever it holds.
TEST(CatiaEval, TheDataDirectoryIsOneWord) {
  kxtest::TempDir top;
  const std::string dir = top.path() + "/my data;touch X;$(touch Y)";
  std::filesystem::create_directories(dir);
  const std::string script = dir + "/appdefault.sh";
  std::ofstream(script) << "#!/bin/sh\necho \"ran $1\"\n";
  chmod(script.c_str(), 0755);
  kxtest::ScopedEnv appdef("KALVEX_APPDEF", nullptr);
  kxtest::ScopedEnv datadir("KALVEX_SCRIPTDIR", dir.c_str());
  cst_conf_table_init();
  int count = 0;
  char **lines = nullptr;
  // Run from the directory where an X or a Y would be made.
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(top.path());
  EXPECT_EQ(CATIA_eval(&count, &lines, nullptr, "get", 0), 1);
  std::filesystem::current_path(was);
  EXPECT_EQ(taken(count, lines), std::vector<std::string>{"ran get"});
  for (const char *made : {"X", "Y"})
    EXPECT_FALSE(std::filesystem::exists(top.path() + "/" + made)) << made;
  cst_conf_table_init();
}

}  // namespace
