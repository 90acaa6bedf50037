// The help module run by the stand-in: the help key in "HELP_QEL", the page
// from "docview.conf" and the command line the viewer gets. The viewers are
// recording scripts on PATH (netscape, xpdf, netnav) that write their name
// and arguments, one a line, once they have run.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "standins/catia/catstand_areas.h"
#include "tests/smallmods/small_module.h"
#include "tests/support/capture.h"
#include "tests/support/files.h"
#include "tests/support/scoped_env.h"

namespace {

using kxtest::ScopedEnv;

constexpr const char *kAlias = "-command URLSHOW file:/help/index.html";

class Docview : public kxtest::SmallModuleTest {
 protected:
  void SetUp() override {
    SmallModuleTest::SetUp();
    data_ = dir_ + "/data";
    std::filesystem::create_directories(data_);
    std::filesystem::create_directories(dir_ + "/bin");
    for (const char *viewer : {"netscape", "xpdf", "netnav"}) {
      const std::string script = dir_ + "/bin/" + viewer;
      std::ofstream(script) << "#!/bin/sh\n{ echo \"$(basename \"$0\")\"; for a in \"$@\"; do "
                               "printf '[%s]\\n' \"$a\"; done; } > "
                            << dir_ << "/args.tmp && mv " << dir_ << "/args.tmp " << dir_
                            << "/args\n";
      chmod(script.c_str(), 0755);
    }
    const char *path = std::getenv("PATH");
    env_.emplace_back("PATH", (dir_ + "/bin:" + (path ? path : "/usr/bin:/bin")).c_str());
    env_.emplace_back("KALVEX_SCRIPTDIR", data_.c_str());
    env_.emplace_back("KALVEX_RCFILE", (dir_ + "/none.obj").c_str());
    env_.emplace_back("KALVEX_RM_MODELS", "0");
    env_.emplace_back("KALVEX_HELPFILE", kAlias);
    for (const char *unset :
         {"KALVEX_LOGF", "KALVEX_HELPERTOOL", "KALVEX_DEBUG", "CATIADEBUG", "KALVEX_APPDEF"})
      env_.emplace_back(unset, nullptr);
  }

  void help_file(const std::string &text) { std::ofstream(data_ + "/docview.conf") << text; }

  // Runs the module; its result, what it printed in *out.
  int run(std::string *out) {
    catstand_small_module module = load("docview");
    int result = -1;
    *out = kxtest::capture_stdout([&] { result = catstand_small_enter(module); });
    return result;
  }

  // What the viewer got: its name and its arguments; "" when none ran
  // within a while (it runs in the background).
  std::string viewer(int tries = 400) {
    for (int i = 0; i < tries; ++i) {
      const std::string args = kxtest::slurp(dir_ + "/args");
      if (!args.empty()) return args;
      usleep(25000);
    }
    return "";
  }

  static int count(const std::string &text, const std::string &part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  std::string data_;
  std::deque<ScopedEnv> env_;
};

const char kHelpFile[] =
    "@ROOT\n{DO_HL_I_WB} hl/inwb.html\n{MAIN__HELP} main.html\n{AB} ab.html\n\n";

TEST_F(Docview, TheViewerGetsThePageOfTheKeyInItsForm) {
  struct Case {
    const char *helper;  // null: the default viewer
    const char *area;
    const char *expected;
  } cases[] = {
      {"netscape -x", "DO_HL_I_WB",
       "netscape\n[-x]\n[-command]\n[URLSHOW]\n[file:/help/index.html#hl/inwb.html]\n"},
      {"xpdf", "DO_HL_I_WB",
       "xpdf\n[-command]\n[URLSHOW]\n[file:/help/index.html]\n[hl/inwb.html]\n"},
      // The default viewer: the alias alone, as separate words.
      {nullptr, "DO_HL_I_WB",
       "netnav\n[-e]\n[netscape]\n[-command]\n[URLSHOW]\n[file:/help/index.html]\n"},
      // A key shorter than the area is looked up without its blanks.
      {"xpdf", "AB        ", "xpdf\n[-command]\n[URLSHOW]\n[file:/help/index.html]\n[ab.html]\n"},
      // A key the file does not map: the alias alone.
      {"xpdf", "UNMAPPED  ", "xpdf\n[-command]\n[URLSHOW]\n[file:/help/index.html]\n"},
  };
  help_file(kHelpFile);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.helper ? c.helper : "default");
    std::filesystem::remove(dir_ + "/args");
    catstand_area_set("HELP_QEL", c.area);
    std::optional<ScopedEnv> helper;
    if (c.helper) helper.emplace("KALVEX_HELPERTOOL", c.helper);
    std::string out;
    EXPECT_EQ(run(&out), 0) << out;
    EXPECT_NE(out.find("RHV DOCVIEW"), std::string::npos) << out;
    EXPECT_NE(out.find("RHV 2.0.1"), std::string::npos) << out;
    EXPECT_EQ(viewer(), c.expected);
  }
}

TEST_F(Docview, WithoutTheAreaTheDefaultKeyIsUsedWithOneMessage) {
  help_file(kHelpFile);
  ScopedEnv helper("KALVEX_HELPERTOOL", "xpdf");
  std::string out;
  EXPECT_EQ(run(&out), 0) << out;
  EXPECT_EQ(count(out, "failed to get qel help data:  ERROR="), 1) << out;
  EXPECT_NE(out.find("use default <MAIN__HELP>"), std::string::npos) << out;
  EXPECT_EQ(viewer(), "xpdf\n[-command]\n[URLSHOW]\n[file:/help/index.html]\n[main.html]\n");
}

TEST_F(Docview, NoHelpFileOrNoRootGivesTheAliasAlone) {
  ScopedEnv helper("KALVEX_HELPERTOOL", "xpdf");
  catstand_area_set("HELP_QEL", "DO_HL_I_WB");
  for (const bool file : {false, true}) {
    SCOPED_TRACE(file ? "file without ROOT" : "no file");
    if (file) help_file("@OTHER\n{DO_HL_I_WB} hl/inwb.html\n\n");
    std::filesystem::remove(dir_ + "/args");
    std::string out;
    EXPECT_EQ(run(&out), 0) << out;
    EXPECT_EQ(viewer(), "xpdf\n[-command]\n[URLSHOW]\n[file:/help/index.html]\n");
  }
}

TEST_F(Docview, FailuresBeforeTheViewerStartsNone) {
  help_file(kHelpFile);
  catstand_area_set("HELP_QEL", "DO_HL_I_WB");
  {
    ScopedEnv helper("KALVEX_HELPERTOOL", "");
    std::string out;
    EXPECT_EQ(run(&out), 1);
    EXPECT_NE(out.find("No help system defined in environment!"), std::string::npos) << out;
  }
  {
    // The log file cannot be opened: the start-up's code, and the help key
    // is not even read.
    ScopedEnv log("KALVEX_LOGF", (dir_ + "/no/such/dir/log").c_str());
    catstand_log_clear();
    std::string out;
    EXPECT_EQ(run(&out), 4);
    EXPECT_NE(out.find("initialisation failed, please check your environment"), std::string::npos)
        << out;
    EXPECT_EQ(catstand_call_count("GIAPER"), 0);
  }
  EXPECT_EQ(viewer(40), "");
}

// The sample help file maps every key the workbench module's commands
// leave, and serves as the data directory's file.
TEST_F(Docview, TheSampleHelpFileMapsEveryKey) {
  const std::string sample = std::string(KX_SOURCE_DIR) + "/smallmods/docview.conf";
  sys_objset *set = sys_objset_create();
  ASSERT_EQ(sys_objset_file_read1(set, sample.c_str()), 1);
  const sys_obj *root = sys_objset_obj_get(set, "ROOT");
  for (const char *key :
       {"MAIN__HELP", "READ__MAIN", "UPDATE_ALL", "UPDATE_ACT", "UPDATE_POS", "UPDATE_GEO",
        "REREAD_ALL", "REREAD_GEO", "REREAD_POS", "REREA_SYNC", "DOCU_CREAT", "DO_SAVE_AS",
        "MULT_CREAT", "DO_HL_I_WB", "DOCU__INFO", "AS_MS_DROP", "AS_MS_REPL", "AS_MS_ADDT",
        "AS_MS_MVWP", "AS_MP_TRAN", "AS_MP_ROTA", "AS_MP_MOVE", "AS_MP_TRAF", "PLOT__HELP",
        "EPLOT_HELP", "DEFAUL_HLP"}) {
    const char *page = sys_obj_slotvalue_get(root, key);
    EXPECT_TRUE(page && *page) << key;
  }
  sys_objset_rm(&set);

  std::filesystem::copy_file(sample, data_ + "/docview.conf");
  catstand_area_set("HELP_QEL", "DO_HL_I_WB");
  ScopedEnv helper("KALVEX_HELPERTOOL", "netscape");
  std::string out;
  EXPECT_EQ(run(&out), 0) << out;
  EXPECT_EQ(viewer(),
            "netscape\n[-command]\n[URLSHOW]\n[file:/help/index.html#document.html#hlinwb]\n");
}

// The page comes from the help file and the running command: the shell
// takes it as one word in every form.
TEST_F(Docview, APageRunsNothing) {
  const std::string page =
      "a;touch " + dir_ + "/semi;$(touch " + dir_ + "/sub)`touch " + dir_ + "/tick`$HOME";
  help_file("@ROOT\n{DO_HL_I_WB} " + page + "\n\n");
  catstand_area_set("HELP_QEL", "DO_HL_I_WB");
  for (const char *helper : {"netscape", "xpdf"}) {
    SCOPED_TRACE(helper);
    std::filesystem::remove(dir_ + "/args");
    ScopedEnv tool("KALVEX_HELPERTOOL", helper);
    std::string out;
    EXPECT_EQ(run(&out), 0) << out;
    const std::string got = viewer();
    EXPECT_NE(got.find(page + "]"), std::string::npos) << got;
  }
  for (const char *made : {"semi", "sub", "tick"})
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/" + made)) << made;
}

}  // namespace
