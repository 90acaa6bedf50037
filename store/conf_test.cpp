/*
 * Tests the general-options store as a whole. It checks which source wins among defaults,
 * environment, the general and personal option files and run-time setters. It also checks the full
 * dump of defaults, the environment expansion used on path values, and the normalising setters and
 * dialog twins. Cases that depend on the environment run in child processes, because the store
 * reads its environment only when the option object is made and keeps it until the table is
 * reinitialised.
 */
#include "store/conf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/env.h"
#include "base/form.h"
#include "base/strutil.h"
#include "base/systime.h"
#include "store/conf_test_util.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "tests/support/temp_dir.h"

namespace conf_test {

using kxconf::capture_log;
using kxconf::or_null;

namespace {

// Replaces every occurrence, resuming the search after the inserted text so a replacement that
// contains "from" is not rescanned. For example, "aa" with "a" → "ab" gives "abab". An empty
// "from" returns the text unchanged, since it would match everywhere.
std::string replace_all(std::string text, const std::string &from, const std::string &to) {
  if (from.empty()) return text;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// --- Precedence ----------------------------------------------------------------------
// Each case runs in a child of its own: the environment is read once, when
// "general-options" is made. The child stands in for module start-up: it
// reads the general option file (datadir/appdefault) and then the personal
// one (rhvcatiarc), each when it exists, then applies the setter.
struct PrecedenceCase {
  // Label that tags each failed expectation with its case.
  const char *name;
  // Variables set in the child before the table is made. "@DIR@" in a value becomes the scratch
  // directory.
  std::vector<std::pair<const char *, const char *>> env;
  const char *general_file;   // content of datadir/appdefault.obj, or null
  const char *personal_file;  // content of $HOME/.rhvcatiarc.obj, or null
  const char *setter;         // value set at run time, or null
  // The general-options key that the setter writes and that the child prints at the end.
  const char *key;
  const char *expected;  // "@DIR@" stands for the scratch directory
};

// Runs one case in a child whose HOME and script directory point to a fresh scratch directory, so
// both option files land where the store looks. Returns the child's output: the key's final value,
// with the scratch path folded back to "@DIR@".
std::string run_precedence(const PrecedenceCase &c) {
  kxtest::ChildResult r = kxtest::run_in_child([&] {
    kxconf::clean_environment();
    kxtest::TempDir dir;
    setenv("HOME", dir.path().c_str(), 1);
    setenv("KALVEX_SCRIPTDIR", dir.path().c_str(), 1);
    for (const auto &[name, value] : c.env) {
      setenv(name, replace_all(value, "@DIR@", dir.path()).c_str(), 1);
    }
    if (c.general_file) dir.write("appdefault.obj", c.general_file);
    if (c.personal_file) dir.write(".rhvcatiarc.obj", c.personal_file);
    // The table is made only after the environment and files are in place, because the environment
    // is read when the option object is made.
    cst_conf_table_init();
    // The general file's path comes from the store's own datadir and appdefault options. The cases
    // expect it to resolve into the scratch directory, where the file was written.
    std::string general = std::string(cst_conf_datadir_opt()) + "/" + cst_conf_edbappdef_opt();
    if (access(general.c_str(), F_OK) == 0) cst_conf_table_from_envfile_set(general.c_str());
    // The personal path is the rhvcatiarc option. When KALVEX_RCFILE redirects it elsewhere, the
    // file written under HOME is never read and the general value stands.
    std::string personal = cst_conf_edbrcfdef_opt();
    if (access(personal.c_str(), F_OK) == 0) cst_conf_table_from_envfile_set(personal.c_str());
    if (c.setter) cst_conf_edb_opt_set(c.key, c.setter);
    std::printf("%s",
                replace_all(or_null(cst_conf_edb_opt_get(c.key)), dir.path(), "@DIR@").c_str());
  });
  // A nonzero status means the child did not finish normally, so its output cannot be trusted.
  EXPECT_EQ(r.status, 0) << c.name;
  return r.out;
}

// The order runs default < environment < general file < personal file < setter. An empty
// environment value still replaces the default, and KALVEX_DEBUG wins over the other debug
// variable even when it is empty. exchange_dlname is upper-cased from the environment. A personal
// file overrides only the keys it names. A "$" in an environment value is kept until a file is
// read, which expands it and drops the trailing slash.
TEST(ConfigPrecedence, DefaultEnvironmentFilesSetter) {
  const PrecedenceCase cases[] = {
      {"default", {}, nullptr, nullptr, nullptr, "project", "UNKNOWN"},
      {"env", {{"KALVEX_PROJECT", "P"}}, nullptr, nullptr, nullptr, "project", "P"},
      {"env empty replaces", {{"KALVEX_PROJECT", ""}}, nullptr, nullptr, nullptr, "project", ""},
      {"env without default",
       {{"KALVEX_MERGE", "1"}},
       nullptr,
       nullptr,
       nullptr,
       "merge-support",
       "1"},
      {"no default, no env", {}, nullptr, nullptr, nullptr, "merge-support", "<null>"},
      {"KALVEX_DEBUG beats CATIADEBUG",
       {{"CATIADEBUG", "30"}, {"KALVEX_DEBUG", "50"}},
       nullptr,
       nullptr,
       nullptr,
       "debug",
       "50"},
      {"CATIADEBUG alone", {{"CATIADEBUG", "30"}}, nullptr, nullptr, nullptr, "debug", "30"},
      {"empty KALVEX_DEBUG still beats",
       {{"CATIADEBUG", "30"}, {"KALVEX_DEBUG", ""}},
       nullptr,
       nullptr,
       nullptr,
       "debug",
       ""},
      {"env upper-cased",
       {{"KALVEX_EXMAPDLNAME", "catia.x.map"}},
       nullptr,
       nullptr,
       nullptr,
       "exchange_dlname",
       "CATIA.X.MAP"},
      {"general file beats env",
       {{"KALVEX_PROJECT", "P"}},
       "@general-options\n{project} G\n",
       nullptr,
       nullptr,
       "project",
       "G"},
      {"personal beats general",
       {},
       "@general-options\n{project} G\n",
       "@general-options\n{project} H\n",
       nullptr,
       "project",
       "H"},
      {"personal sets debug only",
       {},
       "@general-options\n{project} G\n",
       "@general-options\n{debug} 7\n",
       nullptr,
       "project",
       "G"},
      {"KALVEX_RCFILE names the personal file",
       {{"KALVEX_RCFILE", "@DIR@/elsewhere.obj"}},
       "@general-options\n{project} G\n",
       "@general-options\n{project} H\n",
       nullptr,
       "project",
       "G"},
      {"setter beats all",
       {{"KALVEX_PROJECT", "P"}},
       "@general-options\n{project} G\n",
       "@general-options\n{project} H\n",
       "S",
       "project",
       "S"},
      {"env $ kept without files",
       {{"KALVEX_EXCHANGEMAP", "$HOME/x/"}},
       nullptr,
       nullptr,
       nullptr,
       "exchangemap",
       "$HOME/x/"},
      {"env $ expanded by a file read",
       {{"KALVEX_EXCHANGEMAP", "$HOME/x/"}},
       "@general-options\n",
       nullptr,
       nullptr,
       "exchangemap",
       "@DIR@/x"},
  };
  for (const auto &c : cases) EXPECT_EQ(run_precedence(c), c.expected) << c.name;
}

// Within one process the first read fixes the environment value, so changing the variable does
// nothing. Reinitialising the table drops the store, and the next read sees "second".
TEST(ConfigPrecedence, EnvironmentReadOnceUntilTheStoreIsDropped) {
  kxtest::ChildResult r = kxtest::run_in_child([] {
    kxconf::clean_environment();
    setenv("KALVEX_PROJECT", "first", 1);
    std::printf("%s ", cst_conf_project_opt());
    setenv("KALVEX_PROJECT", "second", 1);
    std::printf("%s ", cst_conf_project_opt());
    cst_conf_table_init();
    std::printf("%s", cst_conf_project_opt());
  });
  EXPECT_EQ(r.out, "first first second");
}

// --- Defaults -----------------------------------------------------------------------

// The whole store after first access of every option object, with a clean
// environment and HOME pinned; login, group and host stand as @USER@,
// @USER_UC@, @GROUP_UC@ and @HOST@.
const char kGoldenDefaults[] = R"(@helper-object
{helper} netnav -e netscape

@plot-option
{tiffconcatcommand} qel_tiffcp -a %s,0  %s
{width} 0
{orientation} 0
{plotformat} IBM-GL
{create-plotfile} yes
{plotfileclass} 
{plotbatch} 0
{plotconffile} /home/pinned/.rhvplotconf
{plottracefile} /tmp/@USER@.plottrace
{plotinfile} /tmp/@USER@.plotin

@frame-option
{update-public-models} 0
{indicatorview} RAHMEN
{frames} 
{indicatordraft} BLATT
{definition-script} rhvdrawingframe.sh
{standard-format} DIN
{redraw-default} yes

@useragent-object
{application} edbapp
{host} @HOST@
{user} @USER@

@general-options
{vyxtitle} VYX
{replace-model} 1
{desc-info-elements} 
{qel-custom-update} 0
{exchange_dlname} CATIA.@USER_UC@.MP01.MAP
{desc-info-descriptions} 
{geoposallowed} 0
{communication} tcpip
{vyxconnectport} 12000
{connect-file} qellis.inf
{rhvcatiarc} /home/pinned/.rhvcatiarc.obj
{debug} 0
{assembly-symmetry} 0
{color-of-sym-models} -1
{autorefresh} 1
{desc-info-application} 
{modellinks} 0
{logfile} 
{smd-weight-support} 0
{newupd} 1
{load-warning} 0
{connectmethod} xtitle QEL
{reply-object-limit} 10000000
{connectx-script} rhvgui_find.sh
{modelnametype} 1
{startvyx} runvyx
{comment-support} 0
{setupstatus} 0
{transfer_dlname} CATIA.@GROUP_UC@TRANS.MA01.MAP
{normpart-support} 0
{stdumpfile} /tmp/@USER@.kalvex
{bbox-layer-list} -1
{tmpaxis} 0
{appdefault} appdefault.obj
{vyx_maplist_file} $HOME
{wpmodus} 0
{project} UNKNOWN
{remove-models} 1
{team_dlname} CATIA.@GROUP_UC@.MA01.MAP

)";

// Each option object is made in turn, then the whole table is dumped. The expected text's
// placeholders are filled from the current login, its upper-cased form, the upper-cased group and
// the host name, so the comparison holds for any user.
TEST(ConfigDefaults, GoldenDumpOfTheStore) {
  kxtest::ChildResult r = kxtest::run_in_child([] {
    kxconf::clean_environment();
    setenv("HOME", "/home/pinned", 1);
    cst_conf_table_init();
    // Reading any general key makes the general-options object; the frame and plot getters and the
    // two object getters make the other four.
    cst_conf_edb_opt_get("debug");
    cst_conf_frame_options_get();
    cst_conf_plot_options_get();
    cst_conf_useragent_object_get(cst_conf_table_get(), nullptr);
    cst_conf_helper_object_get(cst_conf_table_get(), nullptr);
    cst_conf_table_debug();
  });
  // Placeholder values are computed in the parent; the child runs as the same user on the same
  // host.
  std::string user = sys_form("%s", sys_login_curusername());
  std::string expected = kGoldenDefaults;
  expected = replace_all(expected, "@USER_UC@", sys_string_to_upper(user.c_str()));
  expected = replace_all(expected, "@USER@", user);
  expected = replace_all(expected, "@GROUP_UC@",
                         sys_string_to_upper(sys_form("%s", sys_login_curgroupname())));
  expected = replace_all(expected, "@HOST@", sys_form("%s", sys_machine_name()));
  EXPECT_EQ(r.out, expected);
}

// On a clean store most flags default to 1, the symmetry colour is -1 and merge and bbox support
// are 0. The bbox layer list is the text "-1", and bindir has no value at all.
TEST(ConfigDefaults, TypedReadsOfDefaults) {
  kxtest::ChildResult r = kxtest::run_in_child([] {
    kxconf::clean_environment();
    cst_conf_table_init();
    std::printf("%d %d %d %d %d %d %d %d %s %s", cst_conf_update_opt(), cst_conf_models_rm_opt(),
                cst_conf_refresh_opt(), cst_conf_replace_model(), cst_conf_syncol_opt(),
                cst_conf_mnametype_opt(), cst_conf_merge_support_opt(), cst_conf_bbox_support_opt(),
                cst_conf_bbox_layer_opt(), or_null(cst_conf_bindir_opt()).c_str());
  });
  EXPECT_EQ(r.out, "1 1 1 1 -1 1 0 0 -1 <null>");
}

// --- Expansion ----------------------------------------------------------------------

TEST(ConfigExpansion, EnvironmentVariablesOnlyNeverACommand) {
  // Only $NAME and ${NAME} naming a set, non-empty variable expand. A value with no "$" is
  // returned without being examined, and surrounding blanks are trimmed. Unset or empty variables,
  // command or arithmetic substitution, default forms, special parameters and unbalanced braces
  // keep the value as given and log "expr call failed".
  kxtest::TempDir dir;
  // The mark file could appear only if an embedded touch command ran, and the final check requires
  // that it never does.
  const std::string mark = dir.path("MARK");
  const std::string home = sys_form("%s", sys_envhome_get());
  setenv("KX_CONF_T_LOWER", "catia.lower", 1);
  setenv("KX_CONF_T_EMPTY", "", 1);
  setenv("KX_CONF_T_ZERO", "0", 1);
  // A two-line value expands to its last line with blanks trimmed, per the "second" case.
  setenv("KX_CONF_T_LINES", "first\n  second  ", 1);
  unsetenv("KX_CONF_T_UNSET");
  const std::string touch = "touch " + mark;
  const struct {
    std::string value;
    std::string expected;
    bool failed;  // "expr call failed" logged, value kept
  } cases[] = {
      {"plain/path", "plain/path", false},
      {"`" + touch + "`", "`" + touch + "`", false},  // no "$": not even looked at
      {"$HOME/ex", home + "/ex", false},
      {"${HOME}/ex", home + "/ex", false},
      {"$KX_CONF_T_LOWER.map", "catia.lower.map", false},
      {"a$", "a$", false},
      {"$ x", "$ x", false},
      {"$/x", "$/x", false},
      {"\\$HOME", "$HOME", false},
      {"  $HOME  ", home, false},
      {"$KX_CONF_T_LINES", "second", false},
      {"$KX_CONF_T_UNSET/ex", "$KX_CONF_T_UNSET/ex", true},
      {"${KX_CONF_T_UNSET}", "${KX_CONF_T_UNSET}", true},
      {"$KX_CONF_T_EMPTY", "$KX_CONF_T_EMPTY", true},
      {"$KX_CONF_T_ZERO", "$KX_CONF_T_ZERO", true},
      {"$(" + touch + ")", "$(" + touch + ")", true},
      {"$HOME`" + touch + "`", "$HOME`" + touch + "`", true},
      {"$HOME\"; " + touch + "; \"", "$HOME\"; " + touch + "; \"", true},
      {"$((1+2))", "$((1+2))", true},
      {"${HOME:-x}", "${HOME:-x}", true},
      {"${HOME", "${HOME", true},
      {"$$", "$$", true},
      {"$1", "$1", true},
  };
  for (const auto &c : cases) {
    std::string got;
    // capture_log gathers whatever the message layer writes while the expansion runs, so each case
    // checks its own log line.
    std::string log = capture_log([&] { got = cst_conf_wordexp(c.value.c_str()); });
    EXPECT_EQ(got, c.expected) << c.value;
    EXPECT_EQ(log, c.failed ? "Error: expr call failed\n" : "") << c.value;
  }
  EXPECT_NE(access(mark.c_str(), F_OK), 0) << "a command ran";
  // Null input gives an empty string rather than null.
  EXPECT_STREQ(cst_conf_wordexp(nullptr), "");
}

// --- Setters ------------------------------------------------------------------------

class ConfigSetters : public ::testing::Test {
 protected:
  // A fresh table per test keeps one test's stored values out of the next.
  void SetUp() override { cst_conf_table_init(); }
};

// Cases run in order on one table, so the empty and null rows see the "/data/x" left by the row
// before. Map setters expand "$" and drop one trailing slash: "//" keeps one, and "/" becomes
// empty. The dsname and connect-method setters store "$HOME" unexpanded, while datadir expands but
// keeps its slash.
TEST_F(ConfigSetters, PathNormalisation) {
  const std::string home = sys_form("%s", sys_envhome_get());
  const struct {
    void (*setter)(const char *);
    const char *(*getter)();
    const char *value;
    std::string expected;
  } cases[] = {
      {cst_conf_edbexmap_opt_set, cst_conf_edbexmap_opt, "/data/x/", "/data/x"},
      {cst_conf_edbexmap_opt_set, cst_conf_edbexmap_opt, "/data/x//", "/data/x/"},
      {cst_conf_edbexmap_opt_set, cst_conf_edbexmap_opt, "/data/x", "/data/x"},
      {cst_conf_edbexmap_opt_set, cst_conf_edbexmap_opt, "", "/data/x"},  // left alone
      {cst_conf_edbexmap_opt_set, cst_conf_edbexmap_opt, nullptr, "/data/x"},
      {cst_conf_edbexmap_opt_set, cst_conf_edbexmap_opt, "$HOME/ex/", home + "/ex"},
      {cst_conf_edbtransmap_opt_set, cst_conf_edbtransmap_opt, "$HOME/t/", home + "/t"},
      {cst_conf_edbtransmap_opt_set, cst_conf_edbtransmap_opt, "/", ""},
      {cst_conf_edbtmpax_dsn_opt_set, cst_conf_edbtmpax_dsn_opt, "$HOME/d/", "$HOME/d"},
      {cst_conf_datadir_opt_set, cst_conf_datadir_opt, "$HOME/data/", home + "/data/"},
      {cst_conf_logfile_opt_set, cst_conf_logfile_opt, nullptr, ""},
      {cst_conf_edbconnect_opt_set, cst_conf_edbconnect_opt, "xtitle $HOME", "xtitle $HOME"},
  };
  for (const auto &c : cases) {
    c.setter(c.value);
    EXPECT_EQ(or_null(c.getter()), c.expected) << or_null(c.value);
  }
}

// The four library-name setters upper-case the whole value after expanding it, so the variable's
// lower-case text comes out upper-cased too.
TEST_F(ConfigSetters, LibraryNamesUpperCasedAfterExpansion) {
  setenv("KX_CONF_T_LOWER", "catia.lower", 1);
  const struct {
    void (*setter)(const char *);
    const char *(*getter)();
  } names[] = {
      {cst_conf_edbexmap_dln_opt_set, cst_conf_edbexmap_dln_opt},
      {cst_conf_edbteammap_dln_opt_set, cst_conf_edbteammap_dln_opt},
      {cst_conf_edbtransmap_dln_opt_set, cst_conf_edbtransmap_dln_opt},
      {cst_conf_edbtmpax_dln_opt_set, cst_conf_edbtmpax_dln_opt},
  };
  for (const auto &n : names) {
    n.setter("catia.x.map");
    EXPECT_STREQ(n.getter(), "CATIA.X.MAP");
    n.setter("$KX_CONF_T_LOWER.map");
    EXPECT_STREQ(n.getter(), "CATIA.LOWER.MAP");
  }
}

// A value that gives no positive number of seconds cannot turn the limit
// off: the default stands.
TEST_F(ConfigSetters, WorkbenchIdleTimeoutIsAPositiveNumberOfSeconds) {
  // Reads derive from the stored text each time. After "600", storing "0" reads 120 rather than
  // keeping 600.
  EXPECT_EQ(cst_conf_wb_idle_timeout_opt(), 120);
  const struct {
    const char *value;
    int expected;
  } cases[] = {{"1", 1}, {"600", 600}, {"0", 120}, {"-5", 120}, {"", 120}, {"abc", 120}};
  for (const auto &c : cases) {
    cst_conf_edb_opt_set("workbench-idle-timeout", c.value);
    EXPECT_EQ(cst_conf_wb_idle_timeout_opt(), c.expected) << c.value;
  }
}

TEST_F(ConfigSetters, ColourOfSymmetricModelsOnlyFrom0To125) {
  const struct {
    const char *value;
    int expected;
  } cases[] = {{"0", 0}, {"125", 125}, {"126", -1}, {"-5", -1}, {"", 0}, {"12abc", 12}};
  EXPECT_EQ(cst_conf_syncol_opt(), -1);
  for (const auto &c : cases) {
    cst_conf_edb_opt_set("color-of-sym-models", c.value);
    int twin = -7;
    cst_conf_syncol_opt_f(&twin);
    EXPECT_EQ(cst_conf_syncol_opt(), c.expected) << c.value;
    EXPECT_EQ(twin, c.expected) << c.value;
  }
}

// Storing an option's own current text must keep the value intact even when it is long.
// exchangemap set from itself stays "/x/y", and a null value for a plain key reads as empty.
TEST_F(ConfigSetters, OwnCurrentTextAsValue) {
  cst_conf_project_opt_set("a project name longer than a short string buffer");
  cst_conf_edb_opt_set("project", cst_conf_project_opt());
  EXPECT_STREQ(cst_conf_project_opt(), "a project name longer than a short string buffer");
  cst_conf_edbexmap_opt_set("/x/y/");
  cst_conf_edbexmap_opt_set(cst_conf_edbexmap_opt());
  EXPECT_STREQ(cst_conf_edbexmap_opt(), "/x/y");
  cst_conf_edb_opt_set("project", nullptr);
  EXPECT_STREQ(cst_conf_project_opt(), "");
}

// Integer options are read as the leading number after blanks, or 0 when there is none. Integer
// setters store decimal text, negatives included.
TEST_F(ConfigSetters, IntegersReadAsLeadingNumber) {
  cst_conf_model_links_opt_set(" 12abc");
  EXPECT_EQ(cst_conf_model_links_opt(), 12);
  cst_conf_model_links_opt_set("x");
  EXPECT_EQ(cst_conf_model_links_opt(), 0);
  cst_conf_debug_opt_set(-3);
  EXPECT_STREQ(cst_conf_edb_opt_get("debug"), "-3");
  EXPECT_EQ(cst_conf_session_mgr(), 0);
  cst_conf_session_mgr_set(2048);
  EXPECT_STREQ(cst_conf_edb_opt_get("SESSION_MANAGER_KBYTES"), "2048");
}

// Either setter also updates the storage module's own workplane mode.
TEST_F(ConfigSetters, WorkplaneModeAlsoSetsTheSessionState) {
  cst_conf_wp_modus_opt_set(2);
  EXPECT_EQ(cst_conf_wp_modus_opt(), 2);
  EXPECT_EQ(cst_storage_wp_modus(), 2);
  const int three = 3;
  cst_conf_wp_modus_opt_set_f(&three);
  EXPECT_EQ(cst_storage_wp_modus(), 3);
}

// Read twins fill an unterminated field, blank-padded and cut to its length, and an absent option
// gives all blanks. Text setter twins drop the input's trailing blanks before the setter
// normalises, so "/x/y/     " stores "/x/y".
TEST_F(ConfigSetters, DialogTwins) {
  char field[8];
  const int len = sizeof field;
  cst_conf_project_opt_f(&len, field);
  EXPECT_EQ(std::string(field, len), "UNKNOWN ");
  cst_conf_edbapphost_opt_f(&len, field);  // absent
  EXPECT_EQ(std::string(field, len), "        ");

  const char in[] = "/x/y/     ";
  const int in_len = sizeof in - 1;
  cst_conf_edbexmap_opt_set_f(&in_len, in);
  EXPECT_STREQ(cst_conf_edbexmap_opt(), "/x/y");
  cst_conf_edbexmap_opt_f(&len, field);
  EXPECT_EQ(std::string(field, len), "/x/y    ");

  const char name[] = "catia.t.map";
  const int name_len = sizeof name - 1;
  cst_conf_edbtranmap_dln_opt_set_f(&name_len, name);
  EXPECT_STREQ(cst_conf_edbtransmap_dln_opt(), "CATIA.T.MAP");
  cst_conf_edbtransmap_dln_opt_f(&len, field);
  EXPECT_EQ(std::string(field, len), "CATIA.T.");  // cut to the field

  const int seven = 7;
  cst_conf_bbox_support_opt_set_f(&seven);
  EXPECT_STREQ(cst_conf_edb_opt_get("bbox-support"), "7");
  cst_conf_models_rm_opt_set_f(&seven);
  int value = 0;
  cst_conf_models_rm_opt_f(&value);
  EXPECT_EQ(value, 7);

  cst_conf_edb_opt_set("desc-info-elements", "a {b c} d");
  // A braced group counts as one element, so "a {b c} d" counts 3.
  cst_conf_info_elemlist_f(&value);
  EXPECT_EQ(value, 3);
  // The list comes back as a copy that the caller frees with sys_string_free.
  char *copy = cst_conf_info_elemlist();
  EXPECT_STREQ(copy, "a {b c} d");
  sys_string_free(&copy);
}

}  // namespace

}  // namespace conf_test
