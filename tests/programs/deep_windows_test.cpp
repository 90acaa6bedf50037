// winprobe and netnav against a browser window nested deep under unnamed
// windows, as any client on the display can make them. The programs run
// with a small stack, so a search that took stack for each level would run
// out of it at a depth the test server builds in a few seconds.
#include "tests/x11/xserver.h"

#include <memory>
#include <string>
#include <vector>

#include "tests/programs/program_run.h"

namespace {

using kxtest::eventually;
using kxtest::RunResult;

// Deeper than 128 KB of stack holds at even 16 bytes a level.
constexpr int kDepth = 10000;

// The program under a stack limit of 128 KB.
RunResult small_stack(std::vector<std::string> args, const std::string &cwd) {
  args.insert(args.begin(), {"/bin/sh", "-c", "ulimit -s 128 && exec \"$0\" \"$@\""});
  return kxtest::run_program(args, cwd);
}

class DeepWindows : public kxtest::XTest {
 protected:
  void SetUp() override {
    XTest::SetUp();
    if (IsSkipped()) return;
    setenv("KX_BROWSER_DIR", dir_.path().c_str(), 1);
    const char *path = std::getenv("PATH");
    path_ = path ? path : "";
    setenv("PATH", (std::string(KX_BROWSER_BIN) + ":" + path_).c_str(), 1);
  }
  void TearDown() override {
    browser_.reset();
    kxtest::stop_pid(started_pid_);
    if (d_) setenv("PATH", path_.c_str(), 1);
    XTest::TearDown();
  }

  kxtest::TempDir dir_;
  std::unique_ptr<kxtest::Background> browser_;
  pid_t started_pid_ = -1;
  std::string path_;
};

TEST_F(DeepWindows, TheProgramsFindTheBrowserUnderThousandsOfLevels) {
  browser_ = std::make_unique<kxtest::Background>(std::vector<std::string>{
      KX_NSSTAND, "--log", dir_.path("log"), "--ready", dir_.path("ready"), "--depth",
      std::to_string(kDepth), "--name", "Help (QEL myhost 4711)"});
  ASSERT_TRUE(eventually([&] { return !dir_.read("ready").empty(); }, 120));

  RunResult r = small_stack({KX_WINPROBE, "QEL"}, dir_.path());
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
  EXPECT_EQ(r.out, "myhost\n4711\n");

  r = small_stack({KX_NETNAV, "-e", "netscape", "-command", "URLSHOW", "u"}, dir_.path());
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
  EXPECT_EQ(dir_.read("log").rfind("openURL(u)\tpid", 0), 0u);
  const std::string ready = dir_.read("netscape.ready");
  if (!ready.empty()) {  // not found: a second browser was started
    started_pid_ = std::stoi(ready.substr(ready.find(' ')));
    ADD_FAILURE() << "a second browser was started";
  }
}

}  // namespace
