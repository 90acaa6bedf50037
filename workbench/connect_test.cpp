/*
 * Tests the connect methods that need no X server through connect_params_setup, plus the paths of
 * the title search and the raise routines that fail without a display. The Connect fixture puts a
 * fresh temporary directory first on PATH, where the agent test writes a fake appconnectag. It
 * also unsets DISPLAY, reinitialises the option table and seeds host "old-host" and port "1", so
 * each case can tell whether a method wrote the options. Cases are tables checked in a loop, and
 * shell-like values such as "$(touch M)" must arrive as text and never create the file M.
 */
#include "workbench/connect.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "base/message.h"
#include "store/conf.h"
#include "tests/support/capture.h"
#include "tests/support/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "workbench/docdesc_state.h"

namespace connect_test {

namespace {

// Text of the most recently stored message, or "" when none; used to check error and info texts.
std::string last_message() {
  char *text = nullptr;
  sys_err_message_storage(0, nullptr, nullptr, nullptr, nullptr, &text);
  return text ? text : "";
}

// The connect methods that need no X server, in a directory of their own
// with a fake agent program first on PATH.
class Connect : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_.path();
    ASSERT_FALSE(dir_.empty());
    const char *path = std::getenv("PATH");
    // Putting the temp directory first lets the fake agent shadow any other appconnectag.
    setenv("PATH", (dir_ + ":" + (path ? path : "")).c_str(), 1);
    unsetenv("DISPLAY");
    cst_conf_table_init();
    docdesc_state_reset();
    // Sentinel values: a method that fails without writing leaves them visible to the
    // expectations.
    cst_conf_edbapphost_opt_set("old-host");
    cst_conf_edbappport_opt_set("1");
  }
  void TearDown() override {
    unsetenv("KX_TEST_COMM");
    unsetenv("CATIACOMM");
    cst_conf_table_init();
  }
  void write(const std::string &name, const std::string &text, bool exec = false) {
    std::ofstream(dir_ + "/" + name) << text;
    if (exec) chmod((dir_ + "/" + name).c_str(), 0755);
  }
  void method(const std::string &value) { cst_conf_edbconnect_opt_set(value.c_str()); }
  std::string host() { return cst_conf_edbapphost_opt(); }
  std::string port() { return cst_conf_edbappport_opt(); }

  kxtest::TempDir tmp_;
  // Restores PATH after the test, undoing the change made in SetUp.
  kxtest::ScopedEnv path_{"PATH", std::getenv("PATH")};  // put back at the end
  std::string dir_;
};

TEST_F(Connect, Catiacomm) {
  struct Case {
    const char *method;
    const char *value;  // of KX_TEST_COMM / CATIACOMM; null: unset
    int found;
    const char *out;
  } cases[] = {
      {"catiacomm KX_TEST_COMM", "127.0.0.1 4711", 1, ""},
      {"catiacomm KX_TEST_COMM", "onlyhost", 0, "ERROR: CATIACOMM has wrong structure.\n"},
      {"catiacomm KX_TEST_COMM", "a b c", 0, "ERROR: CATIACOMM has wrong structure.\n"},
      {"catiacomm KX_TEST_COMM", nullptr, 0, "ERROR: CATIACOMM environment not set.\n"},
      {"catiacomm", "{$(touch M)} 5", 1, ""},
      {"catiacomm", nullptr, 0, "ERROR: CATIACOMM environment not set.\n"},
  };
  for (const auto &c : cases) {
    // The bare word "catiacomm" reads the default variable CATIACOMM; the form with an argument
    // reads KX_TEST_COMM.
    const char *var = std::string(c.method) == "catiacomm" ? "CATIACOMM" : "KX_TEST_COMM";
    if (c.value) {
      setenv(var, c.value, 1);
    } else {
      unsetenv(var);
    }
    cst_conf_edbapphost_opt_set("old-host");
    method(c.method);
    int found = -1;
    // The method's error lines go to standard output, so they are captured and compared exactly.
    std::string out = kxtest::capture_stdout([&] { found = connect_params_setup(); });
    EXPECT_EQ(found, c.found) << c.method << " " << (c.value ? c.value : "(unset)");
    EXPECT_EQ(out, c.out);
    unsetenv(var);
  }
  // The last good one stored its host as text.
  setenv("CATIACOMM", "{$(touch M)} 5", 1);
  method("catiacomm");
  // In the temp directory, a shell expansion of the host would create M there, which the access
  // check rules out.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  EXPECT_EQ(connect_params_setup(), 1);
  EXPECT_EQ(host(), "$(touch M)");
  EXPECT_EQ(port(), "5");
  EXPECT_EQ(access("M", F_OK), -1);
  ASSERT_EQ(chdir("/"), 0);
}

TEST_F(Connect, File) {
  struct Case {
    const char *text;  // null: no file
    int found;
    const char *host, *port;
  } cases[] = {
      {"HOST h1\nPORT 12\n", 1, "h1", "12"},
      {"# comment\nPORT 13\nHOST h2\nHOST h3\n", 1, "h2", "13"},
      {"host h4\nPORT 14\n", 0, "old-host", "1"},
      {"HOST \\\n h5\nPORT 15\n", 1, "h5", "15"},
      {"", 0, "old-host", "1"},
      {nullptr, 0, "old-host", "1"},
  };
  std::string path = dir_ + "/qellis.inf";
  cst_conf_edbconnfile_opt_set(path.c_str());
  method("file");
  for (const auto &c : cases) {
    // Removed before each case so that the null-text case really has no file.
    unlink(path.c_str());
    if (c.text) write("qellis.inf", c.text);
    cst_conf_edbapphost_opt_set("old-host");
    cst_conf_edbappport_opt_set("1");
    // Failing cases must leave both sentinels, because the file method stores nothing unless it
    // saw both HOST and PORT.
    EXPECT_EQ(connect_params_setup(), c.found) << (c.text ? c.text : "(none)");
    EXPECT_EQ(host(), c.host);
    EXPECT_EQ(port(), c.port);
    if (!c.text) {
      EXPECT_EQ(last_message(), "unable to open connection file <" + path + ">");
    } else if (!c.found) {
      EXPECT_EQ(last_message(), "Unable to detect HOST name and/or PORT number in connection file");
    }
  }
  cst_conf_edbconnfile_opt_set("");
  EXPECT_EQ(connect_params_setup(), 0);
  EXPECT_EQ(last_message(), "no connection file defined in environment");
}

TEST_F(Connect, Agent) {
  // The fake agent records its arguments one a line and prints what the
  // test asks for.
  write("appconnectag",
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n"
        "cat \"$(dirname \"$0\")/lines\"\nexit \"$(cat \"$(dirname \"$0\")/status\")\"\n",
        true);
  cst_conf_useragnthost_opt_set("wbhost");
  // A command substitution and an apostrophe check that each value reaches the agent as one
  // literal word.
  cst_conf_useragntuser_opt_set("$(touch M)");
  cst_conf_useragntapp_opt_set("it's app");
  method("agent");
  // printed expects the output dump whenever exit status 0 comes with other than exactly two
  // lines, even when three lines still succeed.
  struct Case {
    const char *lines;
    int status;
    int found;
    const char *host, *port;
    bool printed;
  } cases[] = {
      {"h1\n4711\n", 0, 1, "h1", "4711", false},
      {"h2\n", 0, 0, "h2", "1", true},  // one line: the host only, and no success
      {"", 0, 0, "old-host", "1", true},
      {"h3\n4712\n", 1, 0, "old-host", "1", false},
      {"h4\n4713\nextra\n", 0, 1, "h4", "4713", true},
  };
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  for (const auto &c : cases) {
    write("lines", c.lines);
    write("status", std::to_string(c.status));
    cst_conf_edbapphost_opt_set("old-host");
    cst_conf_edbappport_opt_set("1");
    int found = -1;
    std::string out = kxtest::capture_stdout([&] { found = connect_params_setup(); });
    EXPECT_EQ(found, c.found) << c.lines;
    EXPECT_EQ(host(), c.host) << c.lines;
    EXPECT_EQ(port(), c.port) << c.lines;
    EXPECT_EQ(out.find("appconnectag got") != std::string::npos, c.printed) << out;
  }
  // args holds the last run's arguments: the three values exactly as set.
  EXPECT_EQ(kxtest::slurp(dir_ + "/args"), "wbhost\n$(touch M)\nit's app\n");
  EXPECT_EQ(access("M", F_OK), -1);
  ASSERT_EQ(chdir("/"), 0);
}

TEST_F(Connect, UnknownMethodAndTwin) {
  // Method words compare exactly, so a different case, an empty option or an extra letter are all
  // unknown.
  for (const char *m : {"XTITLE QEL", "Agent", "", "files"}) {
    method(m);
    EXPECT_EQ(connect_params_setup(), 0) << m;
    EXPECT_EQ(last_message(), std::string("unknown connect method \"") + m + "\"");
  }
  int status = -1;
  setenv("CATIACOMM", "h 1", 1);
  method("catiacomm");
  connect_params_setup_f(&status);
  EXPECT_EQ(status, 0);
  unsetenv("CATIACOMM");
  // Captured only to keep the missing-variable error out of the test output.
  kxtest::capture_stdout([&] { connect_params_setup_f(&status); });
  EXPECT_EQ(status, 1);
}

TEST_F(Connect, WithoutDisplay) {
  // A display number no server is expected on, so every display open fails.
  setenv("DISPLAY", ":9999", 1);
  method("xtitle");
  EXPECT_EQ(connect_params_setup(), 0);
  // A non-null start value shows that the empty-match return still clears *host.
  char *host = reinterpret_cast<char *>(1);
  int port = 0;
  EXPECT_EQ(connect_app_x("", nullptr, &host, &port), 1);
  EXPECT_EQ(host, nullptr);
  EXPECT_EQ(connect_app_x("QEL", ":9999", &host, &port), 2);
  EXPECT_EQ(connect_catiaapp_raise(1, ":9999", nullptr), 0);
  // Even when the raise fails for want of a display, the id is used up.
  connect_workbench_window_set(42);
  EXPECT_EQ(connect_workbench_raise(1, ":9999"), 0);
  EXPECT_EQ(connect_workbench_window_get(), 0u);

  // Window management off: nothing is touched, the id is kept.
  for (int debug : {-1, 88}) {
    // With window management off, neither routine opens the display, so both report 1.
    cst_conf_debug_opt_set(debug);
    connect_workbench_window_set(42);
    EXPECT_EQ(connect_catiaapp_raise(1, ":9999", nullptr), 1);
    EXPECT_EQ(connect_workbench_raise(0, ":9999"), 1);
    EXPECT_EQ(last_message(), "Window management disabled");
    EXPECT_EQ(connect_workbench_window_get(), 42u);
  }
  unsetenv("DISPLAY");
}

}  // namespace

}  // namespace connect_test
