// A small test program for the runner's own test (gtest_run_test.sh): what
// its tests do is chosen by KX_FIXTURE, a comma-separated list of
//   order  NothingRanBefore fails when another test ran before it
//   fail   Broken fails
//   crash  Crashes writes a report and ends the process by a signal
//   hang   Hangs waits until the process is stopped
//   exit   the process ends with status 3 after all tests passed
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
};

TEST_F(Counted, One) {}
TEST_F(Counted, Two) {}
TEST_F(Counted, Three) {}
TEST_F(Counted, Four) {}
TEST_F(Counted, Five) {}
TEST_F(Counted, NothingRanBefore) {
  if (mode("order")) EXPECT_EQ(1, started) << "another test ran before this one";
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
  }
} at_exit;

}  // namespace
