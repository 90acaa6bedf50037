// winprobe under the run's Xvfb: the output forms, the exit statuses and the
// titles it passes over; option words as the key, a log file named by the
// key, over-long keys and hosts, titles with printf and shell syntax that
// come out as they are.
#include "tests/x11/xserver.h"

#include <sstream>
#include <string>
#include <vector>

#include "net/appconn.h"
#include "tests/programs/program_run.h"

namespace {

using kxtest::run_program;

const std::string kMarker = "@VUDODUDURUZ@";

// winprobe runs in a directory of its own: a log file named by a relative
// path lands there.
class Winprobe : public kxtest::XTest {
 protected:
  kxtest::RunResult winprobe(std::vector<std::string> args) {
    args.insert(args.begin(), KX_WINPROBE);
    return run_program(args, dir_.path());
  }
  kxtest::TempDir dir_;
};

TEST_F(Winprobe, TheThreeOutputForms) {
  window("Workbench (QEL myhost 4711)", "Workbench");
  const std::string m = kMarker;
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"QEL"}, "myhost\n4711\n"},
      {{"-s", "QEL"}, m + "myhost" + m + "\n" + m + "4711" + m + "\n"},
      {{"-s", "#", "QEL"}, "#myhost#\n#4711#\n"},
      {{"-s", "::", "-d", name_, "QEL"}, "::myhost::\n::4711::\n"},
      {{"-d", name_, "-s", "QEL"}, m + "myhost" + m + "\n" + m + "4711" + m + "\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args.front() + " ... " + c.args.back());
    kxtest::RunResult r = winprobe(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(Winprobe, TheConnectScriptReadsTheMarkerForm) {
  window("Workbench (QEL myhost 4711)", "Workbench");
  kxtest::RunResult r = winprobe({"-s", "QEL"});
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<char *> ptrs;
  for (std::string &l : lines) ptrs.push_back(l.data());
  char *host = nullptr;
  int port = 0;
  ASSERT_EQ(1, appconn_eval(static_cast<int>(ptrs.size()), ptrs.data(), nullptr, &host, &port));
  EXPECT_STREQ(host, "myhost");
  EXPECT_EQ(port, 4711);
}

TEST_F(Winprobe, ExitStatusesAndTheirTexts) {
  window("Workbench (QEL myhost 4711)", "Workbench");
  kxtest::TempDir dir;
  const std::string nowhere = ":4999";  // no server there
  const struct {
    std::vector<std::string> args;
    int status;
    std::string text;  // on standard output ("" : nothing at all there)
  } cases[] = {
      {{"-d", nowhere, "QEL"}, 2, ""},
      {{"-v", "-d", nowhere, "QEL"}, 2, "Error: Can not open display\n"},
      {{"NOPE"}, 3, ""},
      {{"-v", "NOPE"}, 3, "Error: Can not find window\n"},
      // A log file that cannot be opened leaves the texts on standard output.
      {{"-v", "-l", dir.path("no/such/file"), "NOPE"}, 3, "Error: Can not find window\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args.front() + " ... " + c.args.back());
    kxtest::RunResult r = winprobe(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "");
    if (c.text.empty()) {
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_NE(r.out.find("  Compiled on: "), std::string::npos) << r.out;
      EXPECT_EQ(r.out.substr(r.out.size() - c.text.size()), c.text) << r.out;
    }
  }

  kxtest::RunResult usage = winprobe({});
  EXPECT_EQ(usage.status, 1);
  const std::string line =
      std::string("usage: ") + KX_WINPROBE + " [-v] [-d DisplayName] Match\n\n";
  EXPECT_NE(usage.out.find(line), std::string::npos) << usage.out;
  EXPECT_EQ(usage.out.find("Error"), std::string::npos);
}

TEST_F(Winprobe, VerboseFoundWithALogFile) {
  window("Workbench (QEL myhost 4711)", "Workbench");
  kxtest::TempDir dir;
  kxtest::RunResult r = winprobe({"-v", "-l", dir.path("log"), "QEL"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "myhost\n4711\n");
  std::string log = dir.read("log");
  EXPECT_EQ(log.rfind(std::string(KX_WINPROBE) + "\n  Compiled on: ", 0), 0u) << log;
  EXPECT_NE(log.find("info - trying to open display " + name_), std::string::npos) << log;
  EXPECT_NE(log.find("Workbench (QEL myhost 4711)"), std::string::npos) << log;
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
}

TEST_F(Winprobe, TheKeyIsAlwaysTheLastArgument) {
  window("A (-d hd 11)", "A");
  window("B (-l hl 12)", "B");
  kxtest::RunResult r = winprobe({"-d"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "hd\n11\n");
  r = winprobe({"-s", "-l"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kMarker + "hl" + kMarker + "\n" + kMarker + "12" + kMarker + "\n");
}

TEST_F(Winprobe, TitlesWithoutHostOrPortAndWindowsWithoutClassArePassedOver) {
  window("W (QEL myhost)", "W");
  window("W (QEL  4711)", "W");
  window("W (QEL myhost 0)", "W");
  window("W (QEL nohint 4711)", nullptr);
  EXPECT_EQ(winprobe({"QEL"}).status, 3);
  window("W (QEL good 17)", "W");
  kxtest::RunResult r = winprobe({"QEL"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "good\n17\n");
}

TEST_F(Winprobe, OptionWordsAsTheKey) {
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

TEST_F(Winprobe, LongAndOddTitlesAndKeys) {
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
