#include "workbench/help_show.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/conf.h"
#include "tests/support/files.h"
#include "tests/support/log_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "workbench/docdesc_test_util.h"

namespace {

std::vector<std::string> ran;
int status = 0;

int record(const char *command) {
  ran.push_back(command);
  return status;
}

class HelpShow : public kxtree::Tree {
 protected:
  void SetUp() override {
    kxtree::Tree::SetUp();
    ran.clear();
    status = 0;
  }
};

TEST_F(HelpShow, TheViewerCommands) {
  struct Case {
    const char *helper, *alias, *page, *command;
  } cases[] = {
      {"netscape -remote x", "file:/h/help.html", "cmd1",
       "netscape -remote x file:/h/help.html'#cmd1' &"},
      {"xpdf", "/h/help.pdf", "cmd1", "xpdf /h/help.pdf 'cmd1' &"},
      {"acroread -tempFile", "/h/help.pdf", "cmd1", "acroread -tempFile /h/help.pdf &"},
      {"netnav -e netscape", "-command URLSHOW file:/h/i.html", "cmd1",
       "netnav -e netscape -command URLSHOW file:/h/i.html &"},
      {"netscapex", "A", "cmd1", "netscapex A &"},  // the first word compared exactly
      {"netscape", "A", nullptr, "netscape A &"},
      {"xpdf", "A", "", "xpdf A &"},
      {"xpdf", "", nullptr, "xpdf  &"},
      {"xpdf", "", "p", "xpdf  'p' &"},
      // The page is one shell word, whatever it holds; a "%" is no format.
      {"xpdf", "A", "50%d %s%%", "xpdf A '50%d %s%%' &"},
      {"xpdf", "A", "a'b; $(rm -rf ~) `x` \"q\"", "xpdf A 'a'\\''b; $(rm -rf ~) `x` \"q\"' &"},
      {"netscape", "A", "p q&r", "netscape A'#p q&r' &"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.command);
    cst_conf_hlphelper_opt_set(c.helper);
    cst_conf_hlpalias_opt_set(c.alias);
    ran.clear();
    EXPECT_EQ(0, help_show_with_runner(c.page, record));
    ASSERT_EQ(1u, ran.size());
    EXPECT_EQ(c.command, ran[0]);
  }
}

TEST_F(HelpShow, Results) {
  cst_conf_hlphelper_opt_set("");
  EXPECT_EQ(1, help_show_with_runner("p", record));
  EXPECT_EQ(1, help_show_f());
  EXPECT_TRUE(ran.empty());
  cst_conf_hlphelper_opt_set("xpdf");
  status = -1;
  EXPECT_EQ(2, help_show_with_runner("p", record));
  status = 256;  // the shell ran, whatever the command's own status
  EXPECT_EQ(0, help_show_with_runner("p", record));
}

// A viewer that cannot be found is not handed to the shell in the
// background, where its failure would go unseen: the start fails and the
// log names the program.
TEST_F(HelpShow, AViewerThatCannotBeFoundIsNotStarted) {
  kxtest::TempDir tmp;
  const std::string dir = tmp.path();
  {
    std::ofstream s(dir + "/plain");
    s << "#!/bin/sh\n";
  }
  chmod((dir + "/plain").c_str(), 0600);
  kxtest::ScopedEnv path("PATH", dir.c_str());
  const std::string missing = dir + "/kx-absent-viewer";
  const std::string plain = dir + "/plain";
  const std::string directory = dir;
  for (const std::string &helper :
       {std::string("kx-absent-viewer -remote"), missing, plain, directory, std::string("plain")}) {
    SCOPED_TRACE(helper);
    cst_conf_hlphelper_opt_set(helper.c_str());
    cst_conf_hlpalias_opt_set("help.html");
    int result = -1;
    const std::string log = kxtest::capture_log([&] { result = help_show("p"); });
    EXPECT_EQ(2, result);
    const std::string program = helper.substr(0, helper.find(' '));
    EXPECT_NE(log.find(program), std::string::npos) << log;
  }
}

// The shell that starts the viewer expands a "~" or a variable in its
// program's name: the lookup finds the program as the shell will.
TEST_F(HelpShow, AViewerNamedThroughHomeIsFound) {
  kxtest::TempDir tmp;
  const std::string dir = tmp.path();
  std::filesystem::create_directory(dir + "/bin");
  const std::string ran = dir + "/ran";
  {
    std::ofstream s(dir + "/bin/kx-viewer");
    s << "#!/bin/sh\ntouch '" << ran << "'\n";
  }
  chmod((dir + "/bin/kx-viewer").c_str(), 0700);
  kxtest::ScopedEnv home("HOME", dir.c_str());
  for (const char *helper : {"~/bin/kx-viewer", "$HOME/bin/kx-viewer"}) {
    SCOPED_TRACE(helper);
    std::remove(ran.c_str());
    cst_conf_hlphelper_opt_set(helper);
    cst_conf_hlpalias_opt_set("");
    EXPECT_EQ(0, help_show("p"));
    for (int i = 0; i < 3000 && access(ran.c_str(), F_OK) != 0; i++) usleep(10000);
    EXPECT_EQ(0, access(ran.c_str(), F_OK));
  }
}

// Through the real shell: the page reaches the viewer as one argument,
// byte for byte, also where nothing stands before its "#" (which would
// start a comment and end the command at a newline).
TEST_F(HelpShow, ThePageReachesTheViewerUnchanged) {
  kxtest::TempDir tmp;
  const std::string dir = tmp.path();
  std::string out = dir + "/args";
  for (const char *viewer : {"xpdf", "netscape"}) {
    std::ofstream s(dir + "/" + viewer);
    s << "#!/bin/sh\nprintf '[%s]\\n' \"$@\" > '" << out << ".part'\nmv '" << out << ".part' '"
      << out << "'\n";
    s.close();
    chmod((dir + "/" + viewer).c_str(), 0700);
  }
  std::string path_before = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir + ":" + path_before).c_str(), 1);
  std::string page =
      "50% of a'b; $(touch " + dir + "/pwned) `x` \"q\" %s\ntouch " + dir + "/pwned #";
  struct Case {
    const char *helper, *alias, *args;
  } cases[] = {
      {"xpdf", "-z 2 help.pdf", "[-z]\n[2]\n[help.pdf]\n[PAGE]\n"},
      {"netscape", "", "[#PAGE]\n"},
      {"netscape", "-remote help.html", "[-remote]\n[help.html#PAGE]\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.helper) + " " + c.alias);
    std::remove(out.c_str());
    cst_conf_hlphelper_opt_set(c.helper);
    cst_conf_hlpalias_opt_set(c.alias);
    EXPECT_EQ(0, help_show(page.c_str()));
    // The viewer runs in the background: wait for what it wrote.
    for (int i = 0; i < 3000 && access(out.c_str(), F_OK) != 0; i++) usleep(10000);
    std::string args = c.args;
    args.replace(args.find("PAGE"), 4, page);
    EXPECT_EQ(args, kxtest::slurp(out));
  }
  setenv("PATH", path_before.c_str(), 1);
  EXPECT_NE(0, access((dir + "/pwned").c_str(), F_OK));
}

}  // namespace
