/*
 * Tests the frame, plot, helper and user-agent option accessors of the configuration store. Frame
 * names and plot sizes are stored as blank-separated word lists, where braces group words, and are
 * read back by position. They are checked through the plain getters and through the pointer-taking
 * twins, which fill blank-padded fields of fixed length. Flag options are read by exact comparison
 * and written back as "yes" or "no". The helper test runs each case in a child process, since the
 * helper defaults are taken from the environment only when that option object is made.
 */
#include "store/conf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "store/conf_test_util.h"
#include "tests/support/capture.h"

namespace conf_options_test {

using kxconf::or_null;

namespace {

class ConfigOptions : public ::testing::Test {
 protected:
  // Reinitialising before each test drops whatever an earlier test stored, so every test starts
  // from the defaults.
  void SetUp() override { cst_conf_table_init(); }
};

// The frame list and the two size lists line up by position. The frame's index picks the X and Y
// words: "A4" is second, so X is 297 and Y is 210. An empty or missing size word gives status 1. X
// is written before Y is looked up, so the empty fourth name leaves X at 7 while Y stays -1.
TEST_F(ConfigOptions, PlotSizeOfAFrame) {
  cst_conf_framefrnames_opt_set("A3 A4 A0 {}");
  cst_conf_plot_sizeX_opt_set("420 297 {} 7");
  cst_conf_plot_sizeY_opt_set("297 210");
  const struct {
    const char *frame;
    int status;
    double x, y;  // -1: left as it was
  } cases[] = {
      {"A4", 0, 297, 210}, {"A3", 0, 420, 297}, {"A0", 1, -1, -1},  // empty x size
      {"A9", 1, -1, -1},                                            // not a frame
      {"", 1, 7, -1},     // the empty fourth name: x found, y missing
      {"a4", 1, -1, -1},  // exact comparison
  };
  for (const auto &c : cases) {
    // The twin takes the name's length through a pointer beside the text, as every twin in these
    // tests does.
    const int len = static_cast<int>(std::string(c.frame).size());
    double x = -1, y = -1;
    // Starting at -9 makes a twin that never writes the status fail every case.
    int status = -9;
    cst_conf_plot_size_found_f(&len, c.frame, &x, &y, &status);
    EXPECT_EQ(status, c.status) << c.frame;
    EXPECT_EQ(x, c.x) << c.frame;
    EXPECT_EQ(y, c.y) << c.frame;
    // The plain form has the opposite sense: it returns 1 where the twin's status is 0, and 0
    // otherwise.
    EXPECT_EQ(cst_conf_plot_size_found(c.frame, &x, &y), c.status == 0 ? 1 : 0);
  }
}

// Reads compare exactly. "yes" gives 1 and "all" in three spellings gives 2, while "YES", "aLL",
// "no" and empty all give 0.
TEST_F(ConfigOptions, RedrawDefault) {
  EXPECT_EQ(cst_conf_framedefredraw_opt(), 1);  // default "yes"
  const struct {
    const char *value;
    int expected;
  } read[] = {{"yes", 1}, {"ALL", 2}, {"all", 2}, {"All", 2},
              {"aLL", 0}, {"YES", 0}, {"no", 0},  {"", 0}};
  for (const auto &c : read) {
    cst_conf_frame_opt_set("redraw-default", c.value);
    int twin = -1;
    cst_conf_framedefredraw_opt_f(&twin);
    EXPECT_EQ(cst_conf_framedefredraw_opt(), c.expected) << c.value;
    EXPECT_EQ(twin, c.expected) << c.value;
  }
  // Only flag 1 writes "yes"; 2, 0 and -1 all store "no". A stored 2 therefore reads back as 0,
  // not 2.
  const struct {
    int flag;
    const char *stored;
  } set[] = {{1, "yes"}, {2, "no"}, {0, "no"}, {-1, "no"}};
  for (const auto &c : set) {
    cst_conf_framedefredraw_opt_set(c.flag);
    EXPECT_STREQ(cst_conf_frame_opt_get("redraw-default"), c.stored) << c.flag;
    // The pointer twin must store the same text as the plain setter for each flag.
    cst_conf_frmdefredraw_opt_set_f(&c.flag);
    EXPECT_STREQ(cst_conf_frame_opt_get("redraw-default"), c.stored) << c.flag;
  }
}

// The default is 1. Only the exact lowercase "yes" reads as 1, while other cases, a trailing blank
// or an empty value read as 0.
TEST_F(ConfigOptions, CreatePlotfile) {
  EXPECT_EQ(cst_conf_plot_create_opt(), 1);
  const struct {
    const char *value;
    int expected;
  } read[] = {{"yes", 1}, {"YES", 0}, {"Yes", 0}, {"yes ", 0}, {"", 0}};
  for (const auto &c : read) {
    cst_conf_plot_opt_set("create-plotfile", c.value);
    EXPECT_EQ(cst_conf_plot_create_opt(), c.expected) << c.value;
  }
  // Any flag but 1, such as 2, stores "no", which the read twin then gives back as 0.
  const int two = 2, one = 1;
  cst_conf_plot_create_opt_set_f(&one);
  EXPECT_STREQ(cst_conf_plot_opt_get("create-plotfile"), "yes");
  cst_conf_plot_create_opt_set_f(&two);
  EXPECT_STREQ(cst_conf_plot_opt_get("create-plotfile"), "no");
  int twin = -1;
  cst_conf_plot_create_opt_f(&twin);
  EXPECT_EQ(twin, 0);
}

// Braces make "{A 4}" a single second name. The plain getter counts from 0 and takes -1 as the
// last name, while index 3, past the end, gives null.
TEST_F(ConfigOptions, FrameNames) {
  cst_conf_framefrnames_opt_set("A3 {A 4} A0");
  EXPECT_EQ(or_null(cst_conf_framefrname_opt(0)), "A3");
  EXPECT_EQ(or_null(cst_conf_framefrname_opt(1)), "A 4");
  EXPECT_EQ(or_null(cst_conf_framefrname_opt(-1)), "A0");
  EXPECT_EQ(or_null(cst_conf_framefrname_opt(3)), "<null>");

  // The twin counts from 1, so its 0 is the last name.
  const struct {
    int index;
    const char *field;
  } twin[] = {{1, "A3  "}, {2, "A 4 "}, {3, "A0  "}, {0, "A0  "}, {4, "    "}, {-1, "    "}};
  for (const auto &c : twin) {
    char field[4];
    const int len = sizeof field;
    cst_conf_framefrname_opt_f(&c.index, &len, field);
    EXPECT_EQ(std::string(field, len), c.field) << c.index;
  }

  int count = -1;
  char draft[6], view[8];
  const int draft_len = sizeof draft, view_len = sizeof view;
  // One call gives the name count and both indicator texts, each blank-padded to its own field
  // length.
  cst_conf_framefrnum_opt_f(&count, &draft_len, draft, &view_len, view);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::string(draft, draft_len), "BLATT ");
  EXPECT_EQ(std::string(view, view_len), "RAHMEN  ");
}

// Path setters expand $HOME when they store a value, whereas the plot-format text setter keeps
// "$HOME" as given.
TEST_F(ConfigOptions, PlotAndFrameSetters) {
  const std::string home = getenv("HOME") ? getenv("HOME") : "";
  cst_conf_plotin_opt_set("$HOME/plot.in");
  EXPECT_EQ(or_null(cst_conf_plotin_opt()), home + "/plot.in");
  cst_conf_frame_script_opt_set("$HOME/frame.sh");
  EXPECT_EQ(or_null(cst_conf_frame_script_opt()), home + "/frame.sh");
  cst_conf_plottyp_opt_set("$HOME");  // a text setter: no expansion
  EXPECT_STREQ(cst_conf_plottyp_opt(), "$HOME");
  cst_conf_plot_width_opt_set(640);
  EXPECT_EQ(cst_conf_plot_width_opt_f(), 640);
  cst_conf_frameupdpubmod_opt_set(3);
  int value = 0;
  cst_conf_frameupdpubmod_opt_f(&value);
  EXPECT_EQ(value, 3);
  cst_conf_plot_opt_set("plotformat", cst_conf_plot_opt_get("plotformat"));  // own text
  EXPECT_STREQ(cst_conf_plottyp_opt(), "$HOME");
  // Setting host from its own current text must leave the application entry at its default.
  cst_conf_useragnthost_opt_set(cst_conf_useragnthost_opt());
  EXPECT_STREQ(cst_conf_useragntapp_opt(), "edbapp");
}

// An unset tool gives the default helper, while an empty one gives an empty helper. The help file
// variable feeds the alias, and when it is unset the alias is null.
TEST(ConfigHelper, ViewerFromTheEnvironmentWhenMade) {
  const struct {
    const char *tool;  // null: unset
    const char *file;
    const char *expected;
  } cases[] = {
      {nullptr, nullptr, "netnav -e netscape|<null>|netnav -e netscape"},
      {"", nullptr, "|<null>|"},
      {"viewer -x", "index.html", "viewer -x|index.html|viewer -x"},
      {nullptr, "", "netnav -e netscape||netnav -e netscape"},
  };
  for (const auto &c : cases) {
    kxtest::ChildResult r = kxtest::run_in_child([&] {
      kxconf::clean_environment();
      if (c.tool) setenv("KALVEX_HELPERTOOL", c.tool, 1);
      if (c.file) setenv("KALVEX_HELPFILE", c.file, 1);
      // The table is made after the variables are set, so they are what it reads. The later change
      // to the tool variable is not seen, because it is read only once.
      cst_conf_table_init();
      std::printf("%s|%s", or_null(cst_conf_hlphelper_opt()).c_str(),
                  or_null(cst_conf_hlpalias_opt()).c_str());
      setenv("KALVEX_HELPERTOOL", "later", 1);  // read only when made
      std::printf("|%s", or_null(cst_conf_hlphelper_opt()).c_str());
    });
    EXPECT_EQ(r.out, c.expected);
  }
}

}  // namespace

}  // namespace conf_options_test
