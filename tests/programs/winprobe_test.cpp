// winprobe under the run's Xvfb: the output forms, the exit statuses and the
// titles it passes over.
#include "tests/x11/xserver.h"

#include <sstream>
#include <string>
#include <vector>

#include "net/appconn.h"
#include "tests/programs/program_run.h"

namespace {

using kxtest::run_program;

const std::string kMarker = "@VUDODUDURUZ@";

kxtest::RunResult winprobe(std::vector<std::string> args) {
  args.insert(args.begin(), KX_WINPROBE);
  return run_program(args);
}

class Winprobe : public kxtest::XTest {};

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

}  // namespace
