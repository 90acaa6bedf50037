// PLOT against the stand-in CATIA session and the stand-in plot batch and
// TIFF join tool (programs on PATH and in the bin directory, which keep each
// run's input, arguments and environment): the input file per sheet, the
// codes the batch reports, the TIFF join, the model write, and that no
// outside text reaches the shell as more than one word.
#include "dialogs/plot/plot_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/module/dialog_state.h"
#include "dialogs/plot/plot_run.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docfile_info.h"
#include "store/plotfile.h"
#include "tests/support/capture.h"
#include "tests/support/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "workbench/catia_test_util.h"

namespace plot_command_test {

namespace {

const char *const kConfiguration =
    "*PAPER A3\n"
    "*RTY 3\n"
    "  *RUN\n"
    "*PROJECT x\n"
    "*SCALE 1.0 \\\n"
    "   *FIT YES\n"
    "*PASSWORD y\n"
    "*RTYPE 2\n"
    "*COPIES 2\n"
    "*TITLE *project\n";

std::string replaced(std::string text, const std::string &from, const std::string &to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

bool exists(const std::string &path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Model 1 active (DD name MODELS, title MODEL7), the component W1 of a
// document, its model file /wb/files/drawing7.model; the plot options
// pointing into the test's directory.
class Plot : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    dialog_state_reset();
    ex_ = dir_.mkdir("ex");
    runs_ = dir_.mkdir("runs");
    catstand_dd_add("MODELS", catstand_directory("models").c_str(), "MODEL", 0);
    com_ = loaded(doc("ED"), 1, 1, 1, "W1");
    cst_docfile_exlocation_set(com_.c_str(), "/wb/files/drawing7.model");
    catstand_active_set(1);
    catstand_model_names_set(1, "MODELS", "MODEL7");

    cst_conf_edbexmap_opt_set(ex_.c_str());
    cst_conf_plotmap_ddname_set("PLOTDD");
    cst_conf_tiff_ddname_set("TIFFDD");
    cst_conf_plotin_opt_set(dir_.path("plotin").c_str());
    cst_conf_plot_conf_opt_set(dir_.write("plotconf", kConfiguration).c_str());
    cst_conf_plottrace_opt_set(dir_.path("trace").c_str());
    cst_conf_plottyp_opt_set("HPGL2");
    cst_conf_bindir_opt_set(KX_PLOT_TOOLS);
    const char *path = std::getenv("PATH");
    env_path_.emplace("PATH", (std::string(KX_PLOT_TOOLS) + ":" + (path ? path : "")).c_str());
    env_runs_.emplace("CATSTAND_PLOT_DIR", runs_.c_str());
  }
  void TearDown() override {
    env_runs_.reset();
    env_path_.reset();
    Session::TearDown();
  }

  // A plot sheet of the component, its plot file in the exchange directory.
  std::string sheet(const std::string &title) {
    char id[CST_ID_BUFLEN];
    cst_plotfile_create(id);
    cst_plotfile_update(id, "DRAFT", "VIEW", "FRAME", (ex_ + "/drawing7.hpgl2." + title).c_str(),
                        1.0, 2.0);
    cst_docfile_plotfile_add(com_.c_str(), id);
    return id;
  }
  std::vector<std::string> sheets(int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back(sheet("S" + std::to_string(i)));
    return out;
  }
  // catutil's outcome per run, one line each (catutil_main.cpp).
  void plan(const std::string &lines) { dir_.write("runs/catutil.plan", lines); }

  // PLOT's YES; the number it showed last.
  int plot() {
    catstand_log_clear();
    kxtest::capture_stdout([] { plotut(); });
    const std::vector<int> &shown = catstand_shown();
    return shown.empty() ? 0 : shown.back();
  }
  int runs() { return std::atoi(dir_.read("runs/runs").c_str()); }
  std::string run_file(int n, const char *what) {
    return dir_.read("runs/run-" + std::to_string(n) + "." + what);
  }
  std::string env_of(int n, const std::string &name) {
    const std::string env = run_file(n, "env");
    const size_t at = env.find("\n" + name + "=");
    if (at == std::string::npos) return "<unset>";
    const size_t from = at + name.size() + 2;
    return env.substr(from, env.find('\n', from) - from);
  }
  std::string golden(const char *name, const std::string &sheet_id) {
    const std::string text =
        kxtest::slurp(std::string(KX_SOURCE_DIR "/dialogs/plot/golden/") + name);
    return replaced(replaced(text, "@EX@", ex_), "@SHEET@", sheet_id);
  }

  static constexpr int kId = 30;
  std::string com30() const { return field30(com_); }

  kxtest::TempDir dir_;
  std::string ex_, runs_, com_;
  std::optional<kxtest::ScopedEnv> env_path_, env_runs_;
};

// The input file catutil was given, per format: the configuration's own
// lines filtered, the last repetition line for "TIFF" only.
TEST_F(Plot, InputFilesPerFormat) {
  struct Case {
    const char *format, *golden, *mode;
  } cases[] = {
      {"IBM-GL", "input_ibmgl.txt", "CATPLOT"},
      {"HPGL2", "input_hpgl2.txt", "CATPLOT"},
      {"TIFF", "input_tiff.txt", "CATPUB"},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.format);
    cst_docfile_set(com_.c_str(), "PLOTFILES", "");
    cst_conf_plottyp_opt_set(c.format);
    const std::string s = sheet("S1");
    EXPECT_EQ(20810, plot());
    ASSERT_EQ(++n, runs());
    EXPECT_EQ(golden(c.golden, s), run_file(n, "in"));
    EXPECT_EQ(std::string("catutil\n-l\n") + c.mode + "\n-i\n" + dir_.path("plotin") + "\n-o\n" +
                  dir_.path("trace") + "\n",
              run_file(n, "argv"));
  }
}

// Without a configuration file the sheets are still plotted, with none of
// its lines, and 7 is the result.
TEST_F(Plot, NoConfigurationFile) {
  cst_conf_plot_conf_opt_set(dir_.path("absent").c_str());
  const std::string s = sheet("S1");
  EXPECT_EQ(20817, plot());
  ASSERT_EQ(1, runs());
  EXPECT_EQ(std::string::npos, run_file(1, "in").find("*PAPER"));
  EXPECT_EQ(1, cst_plotfile_created(s.c_str()));
  EXPECT_NE(std::string::npos, log().find("unable to open plot configure file"));
}

// What catutil reports per sheet decides how far the walk goes and what is
// shown.
TEST_F(Plot, CodesPerSheet) {
  struct Case {
    const char *plan;
    int runs, shown;
    std::vector<int> created;
  } cases[] = {
      {"rc 0\nrc 0\nrc 0\n", 3, 20810, {1, 1, 1}},
      {"rc 0\nrc 4\nrc 0\n", 2, 20814, {1, 0, 0}},
      {"exit 1\n", 1, 20811, {0, 0, 0}},
      {"notrace\nrc 3\nrc 0\n", 3, 20810, {1, 1, 1}},  // no trace counts as plotted
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.plan);
    cst_docfile_set(com_.c_str(), "PLOTFILES", "");
    std::filesystem::remove_all(runs_);
    std::filesystem::create_directory(runs_);
    plan(c.plan);
    // A trace left from before never decides a sheet.
    dir_.write("trace", "CATUTIL EXECUTION : RC : 9 ****\n");
    const std::vector<std::string> s = sheets(3);
    EXPECT_EQ(c.shown, plot());
    EXPECT_EQ(c.runs, runs());
    for (size_t i = 0; i < s.size(); ++i)
      EXPECT_EQ(c.created[i], cst_plotfile_created(s[i].c_str())) << "sheet " << i + 1;
    // Each run with the same input path, rewritten for its sheet.
    for (int n = 1; n <= c.runs; ++n) {
      EXPECT_NE(std::string::npos, run_file(n, "in").find("*MBI " + s[n - 1] + "\n"));
      EXPECT_EQ(ex_ + "/drawing7.hpgl2.S" + std::to_string(n), env_of(n, "CATOUT"));
    }
    const std::string failed = "CATPLOT failed with error <" + std::to_string(c.shown) + ">";
    EXPECT_EQ(c.shown != 20810, log().find(failed) != std::string::npos);
  }
}

// The message line while a sheet is plotted, and after.
TEST_F(Plot, MessageLine) {
  sheet("S1");
  EXPECT_EQ(20810, plot());
  const std::vector<catstand_stp> expected = {
      {"SAVE CURRENT MODEL", 0, 0, 0}, {"PLOT IN PROGRESS", 1, 0, 0}, {"", 0, 0, 0}};
  EXPECT_EQ(expected, catstand_message_line_calls());
}

// No sheet, or an active model the store does not hold: nothing runs.
TEST_F(Plot, NothingToPlot) {
  EXPECT_EQ(20819, plot());
  EXPECT_NE(std::string::npos, log().find("no plot sheet defined for this model"));
  catstand_model_add(2, 2, 2);
  catstand_active_set(2);
  sheet("S1");
  EXPECT_EQ(20636, plot());
  EXPECT_EQ(0, runs());
}

// The model is written under its component's file name, its sizes kept, and
// given its own name back; a failed write is shown and the plot goes on.
TEST_F(Plot, ModelWrite) {
  cst_conf_project_opt_set("P-42");
  sheet("S1");
  EXPECT_EQ(20810, plot());
  EXPECT_TRUE(exists(catstand_model_path("MODELS", "drawing7")));
  EXPECT_EQ("MODEL7", catstand_model_title(1));
  int index = 0, data = 0;
  EXPECT_EQ(0, cst_docfile_info_size_f(&kId, com30().data(), &index, &data));
  EXPECT_GT(index, 0);
  EXPECT_STREQ("P-42", cst_docfile_project(com_.c_str()));

  catstand_fail("G7MWRI", 7777);
  EXPECT_EQ(20810, plot());
  EXPECT_EQ(2, runs());
  EXPECT_EQ("MODEL7", catstand_model_title(1));
  bool failed_shown = false;
  for (const catstand_stp &m : catstand_message_line_calls())
    if (m.text == "FAILED TO WRITE DRAWING FRAME MODEL" && m.a == 1) failed_shown = true;
  EXPECT_TRUE(failed_shown);
}

// TIFF without a master file: one is appended, every page joined into the
// component's file in sheet order and removed, only the master created.
TEST_F(Plot, TiffJoin) {
  cst_conf_plottyp_opt_set("TIFF");
  cst_conf_plot_class_opt_set("TIFF-G4");
  dir_.write("ex/W1.tif", "stale\n");
  const std::vector<std::string> s = sheets(2);
  EXPECT_EQ(20810, plot());
  EXPECT_EQ(2, runs());
  const int count = cst_docfile_plotfile_count_get(com_.c_str());
  ASSERT_EQ(3, count);
  char master[CST_ID_BUFLEN];
  cst_docfile_plotfile_get(com_.c_str(), 2, master);
  EXPECT_EQ(1, cst_plotfile_master(master));
  EXPECT_EQ(1, cst_plotfile_created(master));
  EXPECT_STREQ("ALLDRAFTS", cst_plotfile_draft(master));
  EXPECT_STREQ("TIFF-G4", cst_plotfile_format(master));
  EXPECT_EQ(ex_ + "/W1.tif", cst_plotfile_filename(master));
  EXPECT_EQ("page " + s[0] + "\npage " + s[1] + "\n", dir_.read("ex/W1.tif"));
  for (int n = 1; n <= 2; ++n) {
    EXPECT_EQ(0, cst_plotfile_created(s[n - 1].c_str()));
    EXPECT_FALSE(exists(ex_ + "/" + s[n - 1] + ".tif"));
    EXPECT_EQ(std::string(KX_PLOT_TOOLS "/qel_tiffcp\n-a\n") + ex_ + "/" + s[n - 1] + ".tif,0\n" +
                  ex_ + "/W1.tif\n",
              dir_.read("runs/join-" + std::to_string(n) + ".argv"));
  }

  // Again: the master is found, not made; the walk ends at it; a failing
  // join keeps its page.
  sheet("S3");                                         // after the master: not plotted
  dir_.write("runs/join.plan", "ok\nok\nok\nfail\n");  // the second sheet's join again
  EXPECT_EQ(20810, plot());
  EXPECT_EQ(4, runs());
  EXPECT_EQ(4, cst_docfile_plotfile_count_get(com_.c_str()));
  EXPECT_EQ("page " + s[1] + "\n", kxtest::slurp(ex_ + "/" + s[1] + ".tif"));
  EXPECT_NE(std::string::npos, log().find(ex_ + "/" + s[1] + ".tif"));
}

// The join command is the option filled: a "%s" in the bin directory's
// name stays part of the name; a page without its page number is read
// whole, commas and all.
TEST_F(Plot, JoinCommand) {
  struct Case {
    const char *bindir, *option, *exchange;
    const char *page_suffix;  // after the page path in the tool's -a argument
  } cases[] = {
      {"bin%s", "qel_tiffcp -a %s,0  %s", "ex1", ",0"},
      {"bin2", "qel_tiffcp -a %s %s", "ex,2", ""},
  };
  cst_conf_plottyp_opt_set("TIFF");
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.option);
    const std::string bin = dir_.mkdir(c.bindir), ex = dir_.mkdir(c.exchange);
    ASSERT_EQ(0, ::symlink(KX_PLOT_TOOLS "/qel_tiffcp", (bin + "/qel_tiffcp").c_str()));
    cst_conf_bindir_opt_set(bin.c_str());
    cst_conf_plot_tiffcp_opt_set(c.option);
    cst_conf_edbexmap_opt_set(ex.c_str());
    cst_docfile_set(com_.c_str(), "PLOTFILES", "");
    const std::string s = sheet("S1");
    EXPECT_EQ(20810, plot());
    EXPECT_EQ("page " + s + "\n", kxtest::slurp(ex + "/W1.tif"));
    EXPECT_FALSE(exists(ex + "/" + s + ".tif"));
    EXPECT_EQ(
        bin + "/qel_tiffcp\n-a\n" + ex + "/" + s + ".tif" + c.page_suffix + "\n" + ex + "/W1.tif\n",
        dir_.read("runs/join-" + std::to_string(++n) + ".argv"));
  }
}

// Outside text reaches catutil and the join tool as one word each and runs
// nothing; an ID that would leave the exchange directory, or a link planted
// at the input path, stops the plot before anything runs.
TEST_F(Plot, HostileNames) {
  // A command that ran would make the marker; the names hold no "/".
  const std::string marker = dir_.path("X");
  kxtest::ScopedEnv mark("KXMARK", marker.c_str());
  const std::string evil = "a b;c $(touch \"$KXMARK\") `touch \"$KXMARK\"` 'q'";
  cst_conf_plottyp_opt_set("TIFF");
  const std::string s = sheet("S1");
  cst_plotfile_filename_set(s.c_str(), (ex_ + "/" + evil).c_str());
  cst_docfile_id_set(com_.c_str(), evil.c_str());
  EXPECT_EQ(20810, plot());
  EXPECT_EQ(1, runs());
  EXPECT_EQ(ex_ + "/" + evil, env_of(1, "CATOUT"));
  EXPECT_NE(std::string::npos,
            dir_.read("runs/join-1.argv").find("\n" + ex_ + "/" + evil + ".tif\n"));
  EXPECT_FALSE(exists(marker));

  dir_.write("x.tif", "outside\n");
  cst_docfile_id_set(com_.c_str(), "../x");
  EXPECT_EQ(20816, plot());
  EXPECT_EQ(1, runs());
  EXPECT_EQ("outside\n", dir_.read("x.tif"));
  EXPECT_NE(std::string::npos, log().find("../x"));

  cst_docfile_id_set(com_.c_str(), "W1");
  const std::string target = dir_.write("target", "kept\n");
  ::unlink(dir_.path("plotin").c_str());
  ASSERT_EQ(0, ::symlink(target.c_str(), dir_.path("plotin").c_str()));
  EXPECT_EQ(20816, plot());
  EXPECT_EQ(1, runs());
  EXPECT_EQ("kept\n", dir_.read("target"));
}

// Traces catutil may leave: garbage, codes too large for a number, lines
// without "*" or ":", NUL bytes. Each gives the plot's number, never a
// crash; only codes 0 and 3 mark the sheet plotted.
struct TraceCase {
  const char *name;
  std::string trace;
  int shown;
};

void PrintTo(const TraceCase &c, std::ostream *os) {
  *os << c.name;
}

const TraceCase kTraces[] = {
    {"Empty", "", 20810},
    {"Garbage", std::string("\x01\xff\x7f\0\x80:*:*\n\x1b[2J", 14), 20810},
    {"CodeNoNumber", "CATUTIL EXECUTION : RC : zz ****\n", 20810},
    {"CodeWithoutStar", "CATUTIL EXECUTION : RC : 4\n", 20814},
    {"CodeWithoutStarOrNewline", "CATUTIL EXECUTION : RC : 4", 20814},
    {"CodeWithJunkAfter", "CATUTIL EXECUTION : RC : 4 junk\n", 20814},
    {"CodeThree", "CATUTIL EXECUTION : RC : 3 ****\n", 20810},
    {"CodeHuge", "CATUTIL EXECUTION : RC : 99999999999999999999 ****\n", 2147483647},
    {"CodeHugeNegative", "CATUTIL EXECUTION : RC : -99999999999999999999 ****\n",
     -2147483647 - 1 + 20810},
    {"CodeLargestThatFits", "CATUTIL EXECUTION : RC : 2147462837 ****\n", 2147483647},
    {"NoColon", "CATUTIL EXECUTION RC 4 ****\n", 20810},
    {"OneColon", "CATUTIL EXECUTION : 4 ****\n", 20810},
    {"NulInTheCode",
     std::string("CATUTIL EXECUTION : RC : \0"
                 "5 ****\n",
                 33),
     20810},
    {"TheLastLineDecides", "EXECUTION : RC : 4 *\nEXECUTION : RC : 0 *\n", 20810},
    {"ALineJoinedByABackslash", "CATUTIL EXECUTION : RC : \\\n 5 ****\n", 20815},
    {"AMegabyteLine", std::string(1 << 20, 'g') + " EXECUTION : RC : 6 *", 20816},
};

class PlotTrace : public Plot, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(PlotTrace, GivesThePlotsNumber) {
  const TraceCase &c = GetParam();
  plan("trace " + dir_.write("catutil.trace", c.trace) + "\n");
  const std::string s = sheet("S1");
  EXPECT_EQ(c.shown, plot());
  EXPECT_EQ(1, runs());
  const bool plotted = c.shown == 20810;
  EXPECT_EQ(plotted ? 1 : 0, cst_plotfile_created(s.c_str()));
  const std::string failed = "CATPLOT failed with error <" + std::to_string(c.shown) + ">";
  EXPECT_EQ(!plotted, log().find(failed) != std::string::npos) << log();
}

INSTANTIATE_TEST_SUITE_P(Traces, PlotTrace, ::testing::ValuesIn(kTraces),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace

}  // namespace plot_command_test
