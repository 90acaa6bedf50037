// A small test program for the runner's own test (gtest_run_test.sh): what
// its tests do is chosen by KX_FIXTURE, a comma-separated list of
//   order  NothingRanBefore fails when another test ran before it
//   fail   Broken fails
//   crash  Crashes writes a report and ends the process by a signal
//   report Crashes writes a report and exits with status 1 (a sanitizer's
//          default)
//   quit   Crashes ends the process with status 0
//   noise  One writes a text without newline just before its result line
//   teardown  the process ends with status 0 after the Counted tests,
//          before the others
//   hang   Hangs waits until the process is stopped
//   exit   the process ends with status 3 after all tests passed
//   asan   Crashes writes an AddressSanitizer report and goes on (as a peer
//          process it started would), the process ends with status 0
//   ubsan  Two writes an UndefinedBehaviorSanitizer line and passes
//   leak   a LeakSanitizer report after all tests passed, status 0
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool mode(const char *name) {
  const char *modes = std::getenv("KX_FIXTURE");
  return modes &&
         ("," + std::string(modes) + ",").find("," + std::string(name) + ",") != std::string::npos;
}

int started = 0;

class Counted : public ::testing::Test {
 protected:
  void SetUp() override { ++started; }
  static void TearDownTestSuite() {
    if (mode("teardown")) _exit(0);
  }
};

TEST_F(Counted, One) {
  if (mode("noise")) std::fputs("a line left open", stdout);
}
TEST_F(Counted, Two) {
  if (mode("ubsan")) std::fputs("x.cpp:1:2: runtime error: signed integer overflow\n", stderr);
}
TEST_F(Counted, Three) {}
TEST_F(Counted, Four) {}
TEST_F(Counted, Five) {}
TEST_F(Counted, NothingRanBefore) {
  if (mode("order")) {
    EXPECT_EQ(1, started) << "another test ran before this one";
  }
}
TEST_F(Counted, Broken) {
  if (mode("fail")) ADD_FAILURE() << "broken on purpose";
}
// As a sanitizer does: a report on standard error, then the process ends.
TEST_F(Counted, Crashes) {
  if (mode("crash")) {
    std::fputs("==1==ERROR: the report of the crash\n", stderr);
    std::raise(SIGABRT);
  }
  if (mode("report")) {
    std::fputs("==1==ERROR: the report of the crash\n", stderr);
    _exit(1);
  }
  if (mode("quit")) _exit(0);
  if (mode("asan")) std::fputs("==2==ERROR: AddressSanitizer: heap-use-after-free\n", stderr);
}
TEST_F(Counted, Hangs) {
  if (mode("hang")) pause();
}

TEST(Skips, NoServer) {
  GTEST_SKIP() << "no server here";
}
TEST(Skips, NotRoot) {
  GTEST_SKIP() << "not root";
}

struct AtExit {
  ~AtExit() {
    if (mode("exit")) _exit(3);
    if (mode("leak")) {
      std::fputs("==3==ERROR: LeakSanitizer: detected memory leaks\n", stderr);
      _exit(0);
    }
  }
} at_exit;

}  // namespace
