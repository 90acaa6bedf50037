// The connector as the workbench runs it, against the stand-in CATIA session
// in a process of its own with the built link module: the exit statuses,
// the hand-over stored in the session, a wait that CATIA never ends.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/programs/catia_session.h"

namespace {

using kxtest::CatiaSessionProcess;
using kxtest::ConnectorEnv;
using kxtest::host_field;
using kxtest::port_bytes;
using kxtest::run_extconnect;

// The six lines of the banner, and nothing else.
void only_the_banner(const std::string &out) {
  EXPECT_EQ(out.rfind("Info: RHVRHV", 0), 0u) << out;
  EXPECT_NE(out.find("Info: RHV @(#) RHVModule:       extlink\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Info: RHV @(#) RHVVersion:      3.8.4\n"), std::string::npos) << out;
  int lines = 0;
  for (char c : out) lines += c == '\n';
  EXPECT_EQ(lines, 6) << out;
}

class Extconnect : public ::testing::Test {
 protected:
  CatiaSessionProcess session_{{"EXTLKMOD=" KX_EXTLINK_MODULE, "MALFORM=@malformed"}};
  ConnectorEnv env_{session_};
  kxtest::ScopedEnv display_{"DISPLAY", "/nonexistent/display:0"};
};

TEST_F(Extconnect, AcceptedHandOverIsStored) {
  ASSERT_TRUE(session_.ready());
  kxtest::RunResult r = run_extconnect({"ASSEMBLY_READ", "myhost", "4711"});
  EXPECT_EQ(r.status, 0) << r.err;
  only_the_banner(r.out);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(session_.area("EDMPORT "), port_bytes(4711));
  EXPECT_EQ(session_.area("EDMHOST "), host_field("myhost"));
  EXPECT_EQ(session_.queued(), std::vector<std::string>{"14 WBDRIVE.CASREA  "});
  // The module's run as CATIA saw it, then the dialog's turns.
  EXPECT_TRUE(kxtest::eventually([&] { return session_.calls("GGGG91") >= 1; }));
  std::string out = session_.out();
  EXPECT_NE(out.find("START MTGII\nBEFORE EXTLKMOD CMD\n"), std::string::npos) << out;
  EXPECT_NE(out.find("END OF MTGII\n"), std::string::npos) << out;

  // A second hand-over while the module keeps control: run again, both
  // areas replaced.
  r = run_extconnect({"ASSEMBLY_REREAD", "other", "815"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(session_.area("EDMPORT "), port_bytes(815));
  EXPECT_EQ(session_.area("EDMHOST "), host_field("other"));
  EXPECT_EQ(session_.queued().back(), "14 WBDRIVE.CASRRD  ");
}

TEST_F(Extconnect, ExitStatuses) {
  ASSERT_TRUE(session_.ready());
  struct Case {
    const char *what;
    std::vector<std::string> args;
    const char *variable;  // set for the run
    const char *value;
    int status;
    const char *out;  // on standard output after the banner
    int stored;       // the port stored, 0 none
  } cases[] = {
      {"no arguments", {}, nullptr, nullptr, 1, "", 0},
      {"a word and a host", {"ASSEMBLY_READ", "h"}, nullptr, nullptr, 1, "", 0},
      {"module name of 9",
       {"ASSEMBLY_READ", "h", "1"},
       "KALVEX_EXTLKMOD",
       "EXTLKMODX",
       1,
       "cxt_app_setup: CATIA Module-Name <EXTLKMODX> to long\n\n",
       0},
      {"empty module name", {"ASSEMBLY_READ", "h", "1"}, "KALVEX_EXTLKMOD", "", 0, "", 1},
      {"no such module", {"ASSEMBLY_READ", "h", "1"}, "KALVEX_EXTLKMOD", "NOSUCH", 1, "", 0},
      {"no session", {"ASSEMBLY_READ", "h", "1"}, "CATSTAND_SESSION", "/nonexistent/ctl", 1, "", 0},
      {"malformed answer", {"ASSEMBLY_READ", "h", "1"}, "KALVEX_EXTLKMOD", "MALFORM", 5, "", 0},
      {"port no number", {"ASSEMBLY_READ", "h", "abc"}, nullptr, nullptr, 0, "", 0},
      {"port above 65535", {"ASSEMBLY_READ", "h", "70000"}, nullptr, nullptr, 0, "", 0},
      {"further arguments", {"ASSEMBLY_READ", "h", "2", "more"}, nullptr, nullptr, 0, "", 2},
      {"no reply: three words", {"ASSEMBLY_READ", "h i", "1"}, nullptr, nullptr, 1, "", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    session_.ask("arearm " + catstand_wire::hex("EDMPORT "));
    std::unique_ptr<kxtest::ScopedEnv> set;
    if (c.variable) set = std::make_unique<kxtest::ScopedEnv>(c.variable, c.value);
    kxtest::RunResult r = run_extconnect(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    ASSERT_GE(r.out.size(), 6u);
    size_t banner_end = 0;
    for (int i = 0; i < 6; ++i) banner_end = r.out.find('\n', banner_end) + 1;
    EXPECT_EQ(r.out.substr(banner_end), c.out);
    EXPECT_EQ(session_.area("EDMPORT "), c.stored ? port_bytes(c.stored) : "<none>");
  }
}

TEST_F(Extconnect, NoBinderModule) {
  struct Case {
    const char *what;
    const char *steplib;  // null: unset
  } cases[] = {
      {"STEPLIB unset", nullptr},
      {"no CATSYMB in STEPLIB", "/nonexistent/a:/nonexistent/b"},
      {"CATSYMB without catsymb", KX_NOENTRY_DIR},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    kxtest::ScopedEnv steplib("STEPLIB", c.steplib);
    kxtest::RunResult r = run_extconnect({"ASSEMBLY_READ", "h", "1"});
    EXPECT_EQ(r.status, 99);
    EXPECT_EQ(r.err.rfind("CATSYMB00: ", 0), 0u) << r.err;
    only_the_banner(r.out);
  }
  EXPECT_EQ(session_.ask("requests"), "requests 0");
}

// As in CATIA, nothing ends the wait of a connector whose request the link
// module does not answer: the test ends it itself.
TEST(ExtconnectWait, UnansweredRequestWaitsOn) {
  CatiaSessionProcess session({"--senders-wait", "EXTLKMOD=" KX_EXTLINK_MODULE});
  ASSERT_TRUE(session.ready());
  ConnectorEnv env(session);
  kxtest::ScopedEnv display("DISPLAY", "/nonexistent/display:0");
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    execl(KX_EXTCONNECT, KX_EXTCONNECT, "ASSEMBLY_READ", "one two", "3",
          static_cast<char *>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  // The request was run and ended without a reply; the connector waits.
  EXPECT_TRUE(kxtest::eventually([&] { return session.ask("requests") == "requests 1"; }));
  EXPECT_TRUE(kxtest::eventually([&] { return session.calls("GGGG91") >= 1; }));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0);
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  EXPECT_EQ(session.area("EDMPORT "), "<none>");
  // The session goes on after the waiting sender went away.
  EXPECT_EQ(session.ask("requests"), "requests 1");
}

}  // namespace
