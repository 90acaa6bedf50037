/*
 * Runs the start-up in a fresh temporary directory holding data, bin and exchange directories and
 * checks its staged behaviour over repeated calls: the search path grows once, setupstatus 0 skips
 * rereading and reopening, the log-file words are exact, removal takes only the exact model
 * extension, and each failure returns its status and message. The fixture resets the start flags
 * and the option store around every test so each first call is a first start. A last test checks
 * the version banner and texts.
 */
#include "workbench/conf_configuration.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "base/env.h"
#include "base/message.h"
#include "store/conf.h"
#include "tests/support/files.h"
#include "workbench/version.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

// Reads the text, and optionally the type, of stored message 0; no stored text becomes an empty
// string so comparisons stay defined.
std::string last_message(int *type = nullptr) {
  char *text = nullptr;
  sys_err_message_storage(0, nullptr, type, nullptr, nullptr, &text);
  return text ? text : "";
}

// A module start in a directory of its own: data, bin and exchange
// directories, the personal option file beside them.
class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_.path();
    ASSERT_FALSE(dir_.empty());
    for (const char *d : {"/data", "/bin", "/exchange"}) mkdir((dir_ + d).c_str(), 0700);
    cst_conf_table_init();
    // Reset follows the table init and precedes the options, so each test's first call extends the
    // path and removes models.
    conf_configuration_reset();
    cst_conf_datadir_opt_set((dir_ + "/data").c_str());
    cst_conf_bindir_opt_set((dir_ + "/bin").c_str());
    cst_conf_edbappdef_opt_set("appdefault.obj");
    cst_conf_edbrcfdef_opt_set((dir_ + "/rc.obj").c_str());
    cst_conf_edbexmap_opt_set((dir_ + "/exchange").c_str());
    cst_conf_logfile_opt_set("");
    cst_conf_debug_opt_set(0);
  }
  void TearDown() override {
    conf_configuration_reset();
    cst_conf_table_init();
  }
  void write(const std::string &name, const std::string &text) {
    std::ofstream(dir_ + "/" + name) << text;
  }
  bool exists(const std::string &name) { return access((dir_ + "/" + name).c_str(), F_OK) == 0; }
  int path_count(const std::string &sub) {
    std::string p = std::getenv("PATH");
    int n = 0;
    // Searching again from one past each match counts every occurrence, so a path extended twice
    // shows 2 instead of 1.
    for (size_t at = p.find(dir_ + sub); at != std::string::npos; at = p.find(dir_ + sub, at + 1)) {
      ++n;
    }
    return n;
  }

  kxtest::TempDir tmp_;
  kxtest::ScopedEnv path_{"PATH", std::getenv("PATH")};  // the start-up extends it
  std::string dir_;
};

TEST_F(StartUp, ThreeStartsExtendPathOnceReadFilesAgainRemoveModelsFirstOnly) {
  write("data/appdefault.obj", "@general-options\n{project} general\n");
  // The personal file names a log file, so the first call opens one; a later reread reopens it for
  // writing and empties it.
  write("rc.obj", "@general-options\n{module-name} mine\n{logfile} " + dir_ + "/log.txt\n");
  write("exchange/a.model", "x");
  write("exchange/b.model.bak", "x");
  // These two must survive: removal matches only a name ending exactly in the model extension.
  write("exchange/cmodel", "x");

  EXPECT_EQ(conf_configuration_setup(), 0);
  EXPECT_EQ(path_count("/bin"), 1);
  EXPECT_EQ(path_count("/data"), 1);
  EXPECT_STREQ(cst_conf_project_opt(), "general");
  EXPECT_STREQ(cst_conf_module_name_opt(), "mine");
  EXPECT_FALSE(exists("exchange/a.model"));
  EXPECT_TRUE(exists("exchange/b.model.bak"));  // the exact extension only
  EXPECT_TRUE(exists("exchange/cmodel"));
  FILE *first_log = sys_err_logfile();
  ASSERT_NE(first_log, nullptr);
  sys_err_message(SYS_ERR_INFO, "first run");
  // The stream is buffered; flushing puts the message on disk before the file is read back.
  std::fflush(first_log);
  EXPECT_NE(kxtest::slurp(dir_ + "/log.txt").find("first run"), std::string::npos);

  // setupstatus 0: nothing read, opened or removed.
  write("exchange/d.model", "x");
  // Changed after the first call; with setupstatus 0 no option file is reread, so the change must
  // survive.
  cst_conf_project_opt_set("changed");
  EXPECT_EQ(conf_configuration_setup(), 0);
  EXPECT_STREQ(cst_conf_project_opt(), "changed");
  EXPECT_TRUE(exists("exchange/d.model"));
  EXPECT_EQ(sys_err_logfile(), first_log);

  // setupstatus 1: both files again, the log emptied, the path not again.
  cst_conf_setupstatus_opt_set(1);
  // The reread sets project back from the general file, and the log is reopened in write mode,
  // dropping the earlier message.
  EXPECT_EQ(conf_configuration_setup(), 0);
  EXPECT_STREQ(cst_conf_project_opt(), "general");
  EXPECT_EQ(path_count("/bin"), 1);
  // Removal belongs to the first completed start only, so the new model file stays.
  EXPECT_TRUE(exists("exchange/d.model"));
  EXPECT_NE(sys_err_logfile(), nullptr);
  EXPECT_EQ(kxtest::slurp(dir_ + "/log.txt"), "");
}

TEST_F(StartUp, MissingFilesAndNoLogfile) {
  write("exchange/a.model", "x");
  EXPECT_EQ(conf_configuration_setup(), 0);
  // No option files at all: only the Info message appears, no log stream is set, and the first
  // start still removes models.
  EXPECT_EQ(last_message(), "no standard config file found (" + dir_ + "/data/appdefault.obj)\n");
  EXPECT_EQ(sys_err_logfile(), nullptr);
  EXPECT_FALSE(exists("exchange/a.model"));
}

TEST_F(StartUp, RemoveModelsZeroKeepsThem) {
  write("exchange/a.model", "x");
  cst_conf_models_rm_opt_set("0");
  EXPECT_EQ(conf_configuration_setup(), 0);
  EXPECT_TRUE(exists("exchange/a.model"));
}

TEST_F(StartUp, LogfileWords) {
  struct Case {
    const char *value;
    FILE *want;
  } cases[] = {{"stdout", stdout}, {"stderr", stderr}, {"", nullptr}};
  for (const auto &c : cases) {
    // Set on each pass so every pass rereads and switches the log, whatever the previous pass
    // left.
    cst_conf_setupstatus_opt_set(1);
    cst_conf_logfile_opt_set(c.value);
    EXPECT_EQ(conf_configuration_setup(), 0) << c.value;
    EXPECT_EQ(sys_err_logfile(), c.want) << c.value;
  }
  // The words are exact: upper case is a file name.
  char *here = get_current_dir_name();
  std::string cwd = here;
  free(here);
  // Working in the temporary directory keeps the relative file name STDOUT there; the old
  // directory is restored afterwards.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  cst_conf_logfile_opt_set("STDOUT");
  EXPECT_EQ(conf_configuration_setup(), 0);
  EXPECT_TRUE(exists("STDOUT"));
  ASSERT_EQ(chdir(cwd.c_str()), 0);
}

// A path that exists and that no one can open for reading, root included.
void make_socket(const std::string &path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0) << path;
  // Closing the descriptor leaves the socket node on disk, so the test unlinks it itself.
  close(fd);
}

TEST_F(StartUp, Failures) {
  make_socket(dir_ + "/data/appdefault.obj");
  write("rc.obj", "@general-options\n{project} personal\n");
  FILE *before = sys_err_logfile();
  cst_conf_logfile_opt_set("stdout");
  // The general file fails first, so the personal file is not read and the stdout log never
  // replaces the earlier stream.
  EXPECT_EQ(conf_configuration_setup(), 1);
  EXPECT_EQ(last_message(), "general env setting file corrupt");
  EXPECT_EQ(sys_err_logfile(), before);
  EXPECT_STRNE(cst_conf_project_opt(), "personal");  // not read
  unlink((dir_ + "/data/appdefault.obj").c_str());

  // The failed call already cleared path_flag, so without setupstatus 1 the next call would skip
  // both files and the log, remove models and return 0.
  cst_conf_setupstatus_opt_set(1);
  unlink((dir_ + "/rc.obj").c_str());
  make_socket(dir_ + "/rc.obj");
  EXPECT_EQ(conf_configuration_setup(), 2);
  EXPECT_EQ(last_message(), "personal env setting file corrupt");
  unlink((dir_ + "/rc.obj").c_str());

  // A log path inside a directory that does not exist makes the open fail, reached here through
  // the dialog twin, leaving no log stream.
  cst_conf_logfile_opt_set((dir_ + "/no/such/log").c_str());
  int status = -1;
  conf_configuration_setup_f(&status);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(last_message(), "failed to open logfile " + dir_ + "/no/such/log");
  EXPECT_EQ(sys_err_logfile(), nullptr);
  EXPECT_EQ(path_count("/bin"), 1);  // only the first call extends it
}

TEST(Version, BannerAndTexts) {
  // With no log stream set, the banner is captured from stdout alone.
  sys_err_logfile_set(nullptr);
  std::string out = kxtest::capture_stdout([] { modulver(); });
  std::string rhv = "RHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHV";
  std::string want = "Info: " + rhv + "\n" + "Info: RHV @(#) RHVModule:       REVUDAVOV QEL\n" +
                     "Info: RHV @(#) RHVVersion:      4.6.0\n" + "Info: RHV " +
                     version_block_architecture() + "\n" +
                     "Info: RHV @(#) RHVDate:         31.03.08 07:51\n" + "Info: " + rhv + "\n";
  EXPECT_EQ(out, want);
  EXPECT_EQ(sys_err_logfile(), nullptr);
  FILE *f = std::tmpfile();
  // The banner must leave a log stream already in force untouched.
  sys_err_logfile_set(f);
  kxtest::capture_stdout([] { modulver(); });
  EXPECT_EQ(sys_err_logfile(), f);
  sys_err_logfile_set(nullptr);
  std::fclose(f);

  for (const char *block :
       {version_block_module(), version_block_version(), version_block_architecture(),
        version_block_date(), version_block_depends()}) {
    std::string b = block;
    ASSERT_EQ(b.rfind("@(#) RHV", 0), 0u) << b;
    EXPECT_NE(b[22], ' ') << b;  // every value begins in the same column
    EXPECT_EQ(b[21], ' ') << b;
  }
  std::string arch = version_arch_get();
  EXPECT_EQ(std::string(version_block_architecture()), "@(#) RHVArchitecture: " + arch);
  EXPECT_EQ(arch.back(), ' ');
  EXPECT_STREQ(version_modulver_get(), "4.6.0");
  EXPECT_STREQ(version_module_get(), "REVUDAVOV");
  EXPECT_STREQ(version_qelver_get(), "93");
  EXPECT_STREQ(version_linkdate_get(), "31.03.08 07:51");
  // The three flags read as digits of one number; only the first is set.
  EXPECT_EQ(ifdef_revudavov_f() * 100 + ifdef_tessaly_f() * 10 + ifdef_morvane_f(), 100);

  char field[8];
  int len = 7;
  // getarch_f fills exactly len characters, space-padded and unterminated; a length of 2 truncates
  // the name.
  getarch_f(&len, field);
  EXPECT_EQ(std::string(field, 7), "LINUX  ");
  len = 2;
  getarch_f(&len, field);
  EXPECT_EQ(std::string(field, 2), "LI");
}

}  // namespace
