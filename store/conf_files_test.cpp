/*
 * Tests the option file reader, the message and menu lookups and the one-time menu count against
 * files written into temporary directories. Log output is captured and compared word for word.
 * Tests that set environment variables or rely on the module-global menu-count flag run in a child
 * process and print their results, which the parent compares as one string. The others reset the
 * store with cst_conf_table_init before each case.
 */
#include "store/conf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/conf_test_util.h"
#include "tests/support/capture.h"
#include "tests/support/temp_dir.h"

namespace conf_files_test {

using kxconf::capture_log;
using kxconf::or_null;
using kxtest::TempDir;

namespace {

// --- Option files ---------------------------------------------------------------------

TEST(ConfigOptionFile, MergesThenNormalises) {
  // Runs in a child because it changes HOME and other environment variables; the child's standard
  // output is the result.
  kxtest::ChildResult r = kxtest::run_in_child([] {
    kxconf::clean_environment();
    TempDir dir;
    setenv("HOME", dir.path().c_str(), 1);
    setenv("KX_CONF_T_LOWER", "lower", 1);
    // The project lines sit before any object and after a bare "@", the dlname uses an environment
    // variable, bindir has blanks around it and desc-info-elements continues over a backslash
    // line.
    const std::string file = dir.write("general.obj",
                                       "# comment\n"
                                       "{project} before-any-object\n"
                                       "@general-options\n"
                                       "{exchangemap} /x/y/\n"
                                       "{transfermap} /x/z/\n"
                                       "{tmpaxis-dsname} /x/d/\n"
                                       "{exchange_dlname} catia.$KX_CONF_T_LOWER.map\n"
                                       "{bindir}   $HOME/bin  \n"
                                       "{desc-info-elements} {a b} \\\n"
                                       "  c\n"
                                       "@\n"
                                       "{project} after-a-bare-at\n"
                                       "@frame-option\n"
                                       "{redraw-default} All\n"
                                       "@useragent-object\n"
                                       "{user} someone\n"
                                       "@extra\n"
                                       "{k} v\n");
    cst_conf_table_init();
    std::printf("%d|", cst_conf_table_from_envfile_set(file.c_str()));
    const char *keys[] = {"exchangemap", "transfermap",        "tmpaxis-dsname", "exchange_dlname",
                          "bindir",      "desc-info-elements", "project",        "edbapphost",
                          "datadir",     "tmpaxis-dlname"};
    for (const char *key : keys) std::printf("%s|", or_null(cst_conf_edb_opt_get(key)).c_str());
    std::printf(
        "%d|%s|%s|%s|%s", cst_conf_framedefredraw_opt(),
        or_null(cst_conf_useragntuser_opt()).c_str(), or_null(cst_conf_useragnthost_opt()).c_str(),
        or_null(cst_conf_useragntapp_opt()).c_str(),
        or_null(sys_obj_slotvalue_get(sys_objset_obj_get(cst_conf_table_get(), "extra"), "k"))
            .c_str());
    std::printf("\n%s", dir.path().c_str());
  });
  // The child prints its temporary directory last so the expected bindir can be built from it.
  const std::string dir = r.out.substr(r.out.rfind('\n') + 1);
  // Traced: exchangemap loses its trailing slash while transfermap and tmpaxis-dsname keep theirs,
  // the dlname is expanded and upper-cased, $HOME/bin is expanded and trimmed, the continued value
  // is joined with one blank, project keeps "UNKNOWN", edbapphost, datadir and tmpaxis-dlname read
  // "", redraw "All" reads as 2 and the unknown object extra is kept.
  EXPECT_EQ(r.out, "1|/x/y|/x/z/|/x/d/|CATIA.LOWER.MAP|" + dir +
                       "/bin|{a b} c|UNKNOWN||||"
                       "2|someone|<null>|<null>|v\n" +
                       dir);
}

// With an empty file neither exchangemap nor transfermap gets a value from normalising: both stay
// null.
TEST(ConfigOptionFile, ExchangeMapNotSetStaysAbsent) {
  kxtest::ChildResult r = kxtest::run_in_child([] {
    kxconf::clean_environment();
    TempDir dir;
    cst_conf_table_init();
    cst_conf_table_from_envfile_set(dir.write("empty.obj", "").c_str());
    std::printf("%s %s", or_null(cst_conf_edbexmap_opt()).c_str(),
                or_null(cst_conf_edbtransmap_opt()).c_str());
  });
  EXPECT_EQ(r.out, "<null> <null>");
}

// Runs in-process: the objects the reader makes are made beforehand, so a debug dump taken before
// and after shows whether the failed read changed anything.
TEST(ConfigOptionFile, UnreadableFileLeavesTheStoreAsItWas) {
  TempDir dir;
  cst_conf_table_init();
  cst_conf_edbexmap_opt_set("/kept/");
  // The reader makes these objects before it opens the file.
  cst_conf_frame_options_get();
  cst_conf_plot_options_get();
  cst_conf_helper_object_get(cst_conf_table_get(), nullptr);
  const std::string before = kxtest::capture_stdout([] { cst_conf_table_debug(); });
  const std::string missing = dir.path("missing.obj");
  int result = -1;
  std::string log = capture_log([&] { result = cst_conf_table_from_envfile_set(missing.c_str()); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(log, "Error: objset file " + missing + " could not be accessed\n");
  // A null path also fails with 0; its log is captured but not checked.
  log = capture_log([&] { result = cst_conf_table_from_envfile_set(nullptr); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(kxtest::capture_stdout([] { cst_conf_table_debug(); }), before);
}

// Each line is malformed in its own way; the read still succeeds and the well-formed values
// survive.
TEST(ConfigOptionFile, MalformedLinesNeverCrash) {
  TempDir dir;
  std::string long_value(100000, 'v');
  const std::string file = dir.write("bad.obj",
                                     "@general-options\n"
                                     "{unbalanced value\n"
                                     "\"unmatched quote\n"
                                     "{project}x glued\n"
                                     "{debug}\n"
                                     "{modellinks} " +
                                         long_value +
                                         "\n"
                                         "{} empty name\n"
                                         "   \n"
                                         "{tmpaxis} 4 \\");
  cst_conf_table_init();
  int result = -1;
  // The list reader reports the bad lines on standard output and in the log.
  kxtest::capture_stdout(
      [&] { capture_log([&] { result = cst_conf_table_from_envfile_set(file.c_str()); }); });
  EXPECT_EQ(result, 1);
  // A {debug} line with no value stores "", which reads as debug level 0.
  EXPECT_STREQ(cst_conf_edb_opt_get("debug"), "");
  EXPECT_EQ(cst_conf_debug_opt(), 0);
  EXPECT_EQ(std::string(cst_conf_edb_opt_get("modellinks")), long_value);
  // The trailing backslash on the last line of the file still lets 4 through.
  EXPECT_EQ(cst_conf_tmp_axis_opt(), 4);
  EXPECT_EQ(cst_conf_refresh_opt(), 1);  // untouched
}

// The MESSAGES object read from the option file sits in the store, so load_once never looks for
// lumbrook.msg and nothing is logged.
TEST(ConfigOptionFile, MessagesInAnOptionFileAreUsedAsTheMessageFile) {
  TempDir dir;
  cst_conf_table_init();
  cst_conf_datadir_opt_set(dir.path().c_str());  // holds no lumbrook.msg
  cst_conf_table_from_envfile_set(
      dir.write("opt.obj", "@MESSAGES\n{4} from the option file\n").c_str());
  const char *text = nullptr;
  std::string log = capture_log([&] { text = cst_conf_message(4); });
  EXPECT_EQ(or_null(text), "from the option file");
  EXPECT_EQ(log, "");
}

// --- Messages ---------------------------------------------------------------------

class ConfigMessages : public ::testing::Test {
 protected:
  // Each test gets a fresh store whose datadir is its own temporary directory, so file lookups
  // land there.
  void SetUp() override {
    cst_conf_table_init();
    cst_conf_datadir_opt_set(dir_.path().c_str());
  }
  TempDir dir_;
};

TEST_F(ConfigMessages, LookupsWithExactTexts) {
  // Slot 1 holds braces and %s, slot 3 is empty, and slot 2 exists only under another object, so
  // it counts as absent.
  dir_.write("lumbrook.msg", "@MESSAGES\n{1} Model {%s} loaded\n{3}\n@OTHER\n{2} not here\n");
  const struct {
    int number;
    const char *text;
    const char *log;
  } cases[] = {
      {1, "Model {%s} loaded", ""},
      {2, "<null>", "Info: message 2 does not exits in message file\n"},
      {3, "", ""},
      {0, "<null>", "Info: message number must be >=1\n"},
      {-4, "<null>", "Info: message number must be >=1\n"},
  };
  for (const auto &c : cases) {
    const char *text = nullptr;
    std::string log = capture_log([&] { text = cst_conf_message(c.number); });
    EXPECT_EQ(or_null(text), c.text) << c.number;
    EXPECT_EQ(log, c.log) << c.number;

    // The twin writes only a non-empty text; otherwise the built-in one stays.
    char field[12];
    const int len = sizeof field;
    // The 12-byte field is prefilled without a terminator; message 1 is cut to 12 characters,
    // "Model {%s} l", while the empty, absent and invalid cases leave "built-in    ".
    std::memcpy(field, "built-in    ", len);
    capture_log([&] { cst_conf_message_f(&c.number, &len, field); });
    EXPECT_EQ(std::string(field, len), c.number == 1 ? "Model {%s} l" : "built-in    ") << c.number;
  }
}

// A failed load stores nothing, so each lookup reads again and logs the Error again; once the file
// exists the next lookup succeeds.
TEST_F(ConfigMessages, MissingFileIsReportedAtEachLookup) {
  const std::string log = capture_log([] {
    EXPECT_EQ(cst_conf_message(1), nullptr);
    EXPECT_EQ(cst_conf_message(1), nullptr);
  });
  const std::string line =
      "Error: message file " + dir_.path("lumbrook.msg") + " could not be accessed\n";
  EXPECT_EQ(log, line + line);
  dir_.write("lumbrook.msg", "@MESSAGES\n{1} now there\n");
  EXPECT_STREQ(cst_conf_message(1), "now there");
}

// The empty object stored on the first read means deleting the file later causes no access Error,
// only the missing-slot Info.
TEST_F(ConfigMessages, FileWithoutTheObjectIsReadOnce) {
  dir_.write("lumbrook.msg", "@SOMETHING\n{1} else\n");
  std::string log = capture_log([] { EXPECT_EQ(cst_conf_message(1), nullptr); });
  EXPECT_EQ(log, "Info: message 1 does not exits in message file\n");
  unlink(dir_.path("lumbrook.msg").c_str());
  log = capture_log([] { EXPECT_EQ(cst_conf_message(1), nullptr); });
  EXPECT_EQ(log, "Info: message 1 does not exits in message file\n");
}

TEST_F(ConfigMessages, MenuKeywords) {
  dir_.write("lumbrook.menu", "@MENU\n{1} READ\n{3} A-LONG-KEYWORD\n");
  const struct {
    int number;
    const char *field;
    const char *log;
  } cases[] = {
      {1, "READ    ", ""},
      {2, "        ", "Info: menu 2 does not exits in menu file\n"},
      {3, "A-LONG-K", ""},
      {0, "        ", "Info: menu number must be >=1\n"},
  };
  // With an 8-byte field, READ is padded with blanks, A-LONG-KEYWORD is cut to A-LONG-K, and the
  // absent and invalid numbers give eight blanks.
  for (const auto &c : cases) {
    char field[8];
    const int len = sizeof field;
    std::string log = capture_log([&] { cst_conf_menu_index_f(&c.number, &len, field); });
    EXPECT_EQ(std::string(field, len), c.field) << c.number;
    EXPECT_EQ(log, c.log) << c.number;
  }
  EXPECT_STREQ(cst_conf_menu(1), "READ");
  EXPECT_STREQ(cst_conf_menu(-1), " ");
}

// Unlike a missing message file, a missing menu file is logged as Info, and the lookup still
// returns a single blank.
TEST_F(ConfigMessages, MissingMenuFileIsInfo) {
  const char *text = nullptr;
  std::string log = capture_log([&] { text = cst_conf_menu(1); });
  EXPECT_STREQ(text, " ");
  EXPECT_EQ(log, "Info: menu file " + dir_.path("lumbrook.menu") + " could not be accessed\n");
}

// Runs in a child so the module-global count flag starts set: the first call fails to load and
// keeps the flag, the second reports 2 slots, the third writes 0 silently.
TEST(ConfigMenuCount, GivenOnlyOnceInAModule) {
  kxtest::ChildResult r = kxtest::run_in_child([] {
    TempDir dir;
    cst_conf_table_init();
    cst_conf_datadir_opt_set(dir.path().c_str());
    int count = -1;
    std::string log = capture_log([&] { cst_conf_menu_f(&count); });
    // The temporary path in the log is swapped for @DIR@ so the expected text is fixed.
    log.replace(log.find(dir.path()), dir.path().size(), "@DIR@");
    std::printf("%d [%s] ", count, log.c_str());
    dir.write("lumbrook.menu", "@MENU\n{1} READ\n{3} SAVE\n");
    for (int i = 0; i < 2; ++i) {
      count = -1;
      log = capture_log([&] { cst_conf_menu_f(&count); });
      std::printf("%d [%s] ", count, log.c_str());
    }
  });
  EXPECT_EQ(r.out,
            "0 [Info: menu file @DIR@/lumbrook.menu could not be accessed\n"
            "Info: menu obj not found\n] "
            "2 [Info: menu count is : 2\n] 0 [] ");
}

}  // namespace

}  // namespace conf_files_test
