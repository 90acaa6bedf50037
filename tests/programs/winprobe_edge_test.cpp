// winprobe at its edges: option words as the key, a log file named by the
// key, over-long keys and hosts, titles with printf and shell syntax that
// come out as they are.
#include "tests/x11/xserver.h"

#include <string>
#include <vector>

#include "tests/programs/program_run.h"

namespace {

const std::string kMarker = "@VUDODUDURUZ@";

class WinprobeEdges : public kxtest::XTest {
 protected:
  kxtest::RunResult winprobe(std::vector<std::string> args) {
    args.insert(args.begin(), KX_WINPROBE);
    return kxtest::run_program(args, dir_.path());
  }
  kxtest::TempDir dir_;
};

TEST_F(WinprobeEdges, OptionWordsAsTheKey) {
  window("A (-s hs 14)", "A");
  window("B (-v hv 13)", "B");
  window("C (QEL myhost 4711)", "C");
  const std::string m = kMarker;
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"-s"}, m + "hs" + m + "\n" + m + "14" + m + "\n"},
      {{"-s", "-v", "QEL"}, "-vmyhost-v\n-v4711-v\n"},  // and verbose
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args.front() + " ... " + c.args.back());
    kxtest::RunResult r = winprobe(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_GE(r.out.size(), c.out.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - c.out.size()), c.out) << r.out;
  }
  // The word after "-d" names the display even when it is the key too.
  EXPECT_EQ(winprobe({"-d", "-s"}).status, 2);
  // Verbose and the key at once: the header, the trace, then the find.
  kxtest::RunResult v = winprobe({"-v"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out.rfind(std::string(KX_WINPROBE) + "\n  Compiled on: ", 0), 0u) << v.out;
  EXPECT_EQ(v.out.substr(v.out.size() - 6), "hv\n13\n") << v.out;
  EXPECT_EQ(v.out.find("Error"), std::string::npos) << v.out;

  // "-l" right before the key: the key names the log file as well.
  kxtest::RunResult r = winprobe({"-v", "-l", "QEL"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "myhost\n4711\n");
  EXPECT_EQ(dir_.read("QEL").rfind(std::string(KX_WINPROBE) + "\n", 0), 0u);
}

TEST_F(WinprobeEdges, LongAndOddTitlesAndKeys) {
  const std::string host(300, 'h');
  window(("W (QEL " + host + " 4711)").c_str(), "W");
  window("W (%s%n%n%n $(touch;X)`touch`Y 80)", "W");
  kxtest::RunResult r = winprobe({"QEL"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, host + "\n4711\n");

  r = winprobe({"-v", "-s", "%s%n%n%n"});
  EXPECT_EQ(r.status, 0);
  const std::string want =
      kMarker + "$(touch;X)`touch`Y" + kMarker + "\n" + kMarker + "80" + kMarker + "\n";
  ASSERT_GE(r.out.size(), want.size()) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - want.size()), want) << r.out;

  // A key of 100 KB that no title holds: 3, silent.
  r = winprobe({std::string(100 * 1024, 'k')});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out + r.err, "");
}

}  // namespace
