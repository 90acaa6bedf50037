#include "base/shell.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

using kxtest::slurp;

// Captures go to a private TMPDIR, so a file left behind shows.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tmp_.path();
    ASSERT_FALSE(dir.empty());
    fs::create_directory(dir + "/tmp");
    const char *old = getenv("TMPDIR");
    had_tmpdir = old != nullptr;
    if (old) old_tmpdir = old;
    setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
  }
  void TearDown() override {
    if (had_tmpdir) {
      setenv("TMPDIR", old_tmpdir.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  bool tmp_is_empty() const { return fs::is_empty(dir + "/tmp"); }

  // Runs the capture and hands back its lines.
  int eval(const std::string &command, Lines &lines) {
    int count = -1;
    char *sentinel[1] = {nullptr};
    char **array = sentinel;
    int status = sys_system_eval(command.c_str(), &count, &array);
    lines.clear();
    for (int i = 0; i < count; ++i) lines.emplace_back(array[i]);
    if (count == 0) {
      EXPECT_EQ(array, nullptr);
    }
    sys_system_eval_free(count, array);
    return status;
  }

  kxtest::TempDir tmp_;
  std::string dir, old_tmpdir;
  bool had_tmpdir = false;
};

}  // namespace

TEST_F(ShellTest, QuoteMakesOneLiteralWord) {
  std::string marker = dir + "/P";
  const std::string texts[] = {
      "",
      "plain",
      "a b\tc",
      "it's",
      "''",
      "'\\''",
      "$HOME",
      "$(touch " + marker + ")",
      "`touch " + marker + "`",
      "\"q\"",
      "a\\b",
      "*",
      "line1\nline2",
      "-n",
      "; touch " + marker,
      "~",
  };
  std::string out = dir + "/out";
  for (const auto &text : texts) {
    SCOPED_TRACE(text);
    ASSERT_EQ(sys_system("printf '%%s' %s > %s", sys_shell_quote(text.c_str()),
                         sys_shell_quote(out.c_str())),
              0);
    EXPECT_EQ(slurp(out), text);
  }
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_STREQ(sys_shell_quote(nullptr), "''");
  EXPECT_STREQ(sys_shell_quote("it's"), "'it'\\''s'");
}

TEST_F(ShellTest, SystemGivesTheRawWaitStatus) {
  EXPECT_EQ(sys_system("exit 0"), 0);
  EXPECT_EQ(sys_system("exit 1"), 256);
  EXPECT_EQ(sys_system("exit %d", 3), 768);
  EXPECT_EQ(sys_system("kx_no_such_command_here 2>/dev/null"), 127 << 8);
  // The shell cannot be waited for when child signals are ignored: -1.
  auto r = kxtest::run_in_child([] {
    signal(SIGCHLD, SIG_IGN);
    printf("%d", sys_system("exit 3"));
  });
  EXPECT_EQ(r.out, "-1");
}

TEST_F(ShellTest, CaptureReadsLogicalLines) {
  struct Case {
    std::string command;
    int status;
    Lines want;
  } cases[] = {
      {"printf 'a\\n  b  \\nc\\\\\\nd\\n'", 0, {"a", "b", "cd"}},
      {"printf 'one\\n\\n   \\nlast'", 0, {"one", "", "", "last"}},
      {"true", 0, {}},
      {"exit 3", 768, {}},
      {"{ echo x; exit 3; }", 768, {"x"}},  // the output of a failing command is read too
      {"kx_no_such_command_here 2>/dev/null", 127 << 8, {}},
  };
  Lines got;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(eval(c.command, got), c.status);
    EXPECT_EQ(got, c.want);
    EXPECT_TRUE(tmp_is_empty());
  }
  // A long output line comes back whole.
  EXPECT_EQ(eval("{ head -c 100000 /dev/zero | tr '\\0' x; echo; }", got), 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0] == std::string(100000, 'x')) << got[0].size();
  EXPECT_TRUE(tmp_is_empty());
}

TEST_F(ShellTest, CaptureBadInputAndFailuresLeaveNothing) {
  int count = 7;
  char *sentinel[1] = {nullptr};
  char **array = sentinel;
  EXPECT_EQ(sys_system_eval(nullptr, &count, &array), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(array, nullptr);
  sys_system_eval_free(0, nullptr);

  // The shell cannot be waited for: status -1, nothing read, file removed.
  std::string tmp = dir + "/tmp";
  auto r = kxtest::run_in_child([&] {
    signal(SIGCHLD, SIG_IGN);
    int n = 7;
    char **lines = nullptr;
    int status = sys_system_eval("echo x", &n, &lines);
    printf("%d %d %d", status, n, fs::is_empty(tmp) ? 1 : 0);
  });
  EXPECT_EQ(r.out, "-1 0 1");

  // No place for the capture file: nothing runs.
  setenv("TMPDIR", (dir + "/missing").c_str(), 1);
  std::string ran = dir + "/ran";
  Lines got;
  EXPECT_EQ(eval("touch " + ran, got), -1);
  EXPECT_FALSE(fs::exists(ran));
  setenv("TMPDIR", tmp.c_str(), 1);

  // A TMPDIR with shell characters in it is quoted like any outside text.
  std::string cwd = fs::current_path();
  fs::current_path(dir);  // where $(touch P) would make its file
  std::string odd = dir + "/t $(touch P)`touch Q`";
  fs::create_directory(odd);
  setenv("TMPDIR", odd.c_str(), 1);
  EXPECT_EQ(eval("echo fine", got), 0);
  EXPECT_EQ(got, Lines{"fine"});
  EXPECT_TRUE(fs::is_empty(odd));
  EXPECT_FALSE(fs::exists(dir + "/P"));
  EXPECT_FALSE(fs::exists(dir + "/Q"));
  setenv("TMPDIR", tmp.c_str(), 1);
  fs::current_path(cwd);

  EXPECT_EQ(sys_system_output_read((dir + "/missing").c_str(), &count, &array), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(array, nullptr);
  EXPECT_EQ(sys_system_output_read(nullptr, &count, &array), 0);
}

namespace {
volatile sig_atomic_t outer_alarms = 0;
void outer_handler(int) {
  outer_alarms = outer_alarms + 1;
}
}  // namespace

TEST_F(ShellTest, TimedCapture) {
  int status = -9, count = -9;
  char **lines = nullptr;
  // No time-out: the same as the plain capture.
  EXPECT_EQ(sys_system_eval_with_timout(0, "printf 'a\\nb\\n'", &status, &count, &lines), 1);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(lines[1], "b");
  sys_system_eval_free(count, lines);
  EXPECT_EQ(sys_system_eval_with_timout(5, "exit 2", &status, &count, &lines), 1);
  EXPECT_EQ(status, 512);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sys_system_eval_with_timout(5, nullptr, &status, &count, &lines), 0);

  // Someone else's handler and pending alarm survive the timed run.
  struct sigaction act {
  }, before{}, after{};
  act.sa_handler = outer_handler;
  sigemptyset(&act.sa_mask);
  sigaction(SIGALRM, &act, &before);
  alarm(100);

  // A command that outlives its time fails; its output is not read.
  EXPECT_EQ(sys_system_eval_with_timout(1, "sleep 2; echo late", &status, &count, &lines), 0);
  EXPECT_EQ(status, SYS_SYSTEM_TIMED_OUT);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(lines, nullptr);
  EXPECT_TRUE(tmp_is_empty());

  sigaction(SIGALRM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, outer_handler);
  // What was left of it is armed again: more than the 1-second floor, no
  // more than it had.
  unsigned left = alarm(0);
  EXPECT_GT(left, 1u);
  EXPECT_LE(left, 100u);
  EXPECT_EQ(outer_alarms, 0);
  sigaction(SIGALRM, &before, nullptr);
}
