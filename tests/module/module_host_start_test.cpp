// The module start of the built workbench module, driven through the
// stand-in host's script (catstand_host.h) as a user starts it in CATIA:
// what the user sees and what the start asks of CATIA.
#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/module/module_test_util.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_host.h"
#include "tests/support/capture.h"
#include "tests/support/scoped_env.h"

namespace {

using Shown = std::vector<int>;
using Names = std::vector<std::string>;

struct Outcome {
  int status;
  std::string out;  // standard output and error
};

// The host as a program, with the arguments given (shell words).
Outcome catiahost(const std::string &args) {
  const std::string command =
      "'" + kxtest::build_path("standins/catia/catiahost") + "' " + args + " 2>&1";
  Outcome o{-1, ""};
  FILE *p = popen(command.c_str(), "r");
  if (!p) return o;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) o.out.append(buf, n);
  const int status = pclose(p);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

class ModuleStart : public kxtest::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    data_ = menu_dir("data", nullptr);
    exchange_ = dir_ + "/exchange";
    std::filesystem::create_directory(exchange_);
    env("KALVEX_SCRIPTDIR", data_.c_str());
    env("KALVEX_RCFILE", (dir_ + "/no-personal.obj").c_str());
    env("KALVEX_EXCHANGEMAP", exchange_.c_str());
    env("KALVEX_EXMAPDLNAME", nullptr);
    env("KALVEX_DEBUG", nullptr);
    env("CATIADEBUG", nullptr);
    catstand_install();
  }
  void TearDown() override {
    if (host_) catstand_host_free(host_);
    envs_.clear();
    ModuleTest::TearDown();
  }

  void env(const char *name, const char *value) {
    envs_.push_back(std::make_unique<kxtest::ScopedEnv>(name, value));
  }
  void general_options(const std::string &text) {
    std::ofstream(data_ + "/appdefault.obj") << text;
  }

  // Runs the script lines through the host of a fresh copy of the module;
  // the host's account.
  std::string run(const std::vector<std::string> &lines) {
    if (!host_) {
      const std::string copy = copy_module("wbsync" + std::to_string(++copies_) + ".so");
      host_ = catstand_host_create(copy.c_str(), stdout);
    }
    return kxtest::capture_stdout([&] {
      for (const std::string &line : lines) {
        std::string failure;
        EXPECT_EQ(catstand_host_line(host_, line, &failure), 1) << line << ": " << failure;
      }
    });
  }

  // The declarations G7ADEC was asked to extend since the log was cleared.
  static Names declared() {
    Names names;
    for (const catstand_call &c : catstand_calls()) {
      if (c.routine != "G7ADEC") continue;
      size_t from = c.args.find("CATIA.");
      names.push_back(c.args.substr(from, c.args.find(' ', from) - from));
    }
    return names;
  }
  static bool asked(const char *routine, const std::string &about = "") {
    for (const catstand_call &c : catstand_calls())
      if (c.routine == routine && c.args.find(about) != std::string::npos) return true;
    return false;
  }

  std::string data_, exchange_;
  catstand_host *host_ = nullptr;
  int copies_ = 0;
  std::vector<std::unique_ptr<kxtest::ScopedEnv>> envs_;
};

void make_socket(const std::string &path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0) << path;
  close(fd);
}

struct StartCase {
  const char *name;
  std::vector<std::string> lines;  // set-up lines before "start"
  const char *options;             // the general option file; null: none
  bool unreadable;                 // the option file cannot be read
  bool no_exchange;                // neither exchange directory nor DL name
  Shown shown;
  Names declared;
  bool figures;  // CATIA's memory figures read
  bool claimed;  // the store claimed ("MODULEID" written)
};

TEST_F(ModuleStart, StartTable) {
  const Names model_and_sheet = {"CATIA.MODEL", "CATIA.SHEET"};
  const StartCase cases[] = {
      {"fresh session",
       {"active 11"},
       nullptr,
       false,
       false,
       {20600, 20605},
       model_and_sheet,
       true,
       true},
      {"option file unreadable", {"active 11"}, nullptr, true, false, {20616}, {}, false, false},
      {"no current model", {}, nullptr, false, false, {CATSTAND_ERR_NO_ACTIVE}, {}, false, true},
      {"neither directory nor DL name",
       {"active 11"},
       nullptr,
       false,
       true,
       {20600, 20923},
       {},
       false,
       true},
      {"S_QEL1: transfer map, no sheet map",
       {"active 11"},
       "@general-options\n{module-name} S_QEL1\n{transfermap} /tmp/kx-transfer\n",
       false,
       false,
       {20600, 20605},
       {"CATIA.MODEL", "CATIA.MODEL"},
       true,
       true},
      {"PLOXBN0W: no sheet map",
       {"active 11"},
       "@general-options\n{module-name} PLOXBN0W\n",
       false,
       false,
       {20600, 20605},
       {"CATIA.MODEL"},
       true,
       true},
      {"TIFF plots",
       {"active 11"},
       "@plot-option\n{plotformat} TIFF\n",
       false,
       false,
       {20600, 20605},
       model_and_sheet,
       true,
       true},
  };
  for (const StartCase &c : cases) {
    SCOPED_TRACE(c.name);
    catstand_reset();
    catstand_install();
    if (host_) catstand_host_free(host_);
    host_ = nullptr;
    std::filesystem::remove(data_ + "/appdefault.obj");
    if (c.options) general_options(c.options);
    if (c.unreadable) make_socket(data_ + "/appdefault.obj");
    kxtest::ScopedEnv map("KALVEX_EXCHANGEMAP", c.no_exchange ? "" : exchange_.c_str());
    kxtest::ScopedEnv dl("KALVEX_EXMAPDLNAME", c.no_exchange ? "" : nullptr);
    catstand_model_add(11, 1, 1);
    std::vector<std::string> lines = c.lines;
    lines.push_back("start");
    std::string account = run(lines);
    EXPECT_EQ(catstand_shown(), c.shown) << account;
    EXPECT_EQ(declared(), c.declared);
    EXPECT_EQ(asked("G7AQUV", "CATIA.SESSION_MANAGER_KBYTES"), c.figures);
    EXPECT_EQ(catstand_area("MODULEID", nullptr), c.claimed ? 1 : 0);
    // What the user sees is told.
    for (int n : c.shown)
      EXPECT_NE(account.find("message " + std::to_string(n)), std::string::npos) << account;
  }
}

TEST_F(ModuleStart, SecondStartLeavesTheMapsAndFiguresAlone) {
  catstand_model_add(11, 1, 1);
  run({"active 11", "start"});
  ASSERT_EQ(catstand_shown(), (Shown{20600, 20605}));
  catstand_log_clear();

  // The user loads a model of its own between the starts; the second start
  // renews the active model and registers the session's models.
  catstand_model_add(12, 2, 2);
  catstand_model_names_set(12, "EXDD", "own model");
  catstand_active_set(12);
  run({"start"});
  EXPECT_EQ(catstand_shown(), Shown{20605});
  EXPECT_EQ(declared(), Names{});
  EXPECT_FALSE(asked("GIFDSN", "SHEET"));
  EXPECT_FALSE(asked("G7AQUV"));
  EXPECT_TRUE(asked("GIAREA", ""));  // the store claimed again
  EXPECT_TRUE(asked("G7MCJN", "1 1"));
  EXPECT_TRUE(asked("G7MLSO"));
  EXPECT_TRUE(asked("G7MLOM", "2"));
}

TEST_F(ModuleStart, FailedStartMakesTheNextAFirstStart) {
  catstand_model_add(11, 1, 1);
  run({"start"});  // no current model
  EXPECT_EQ(catstand_shown(), Shown{CATSTAND_ERR_NO_ACTIVE});
  catstand_log_clear();
  run({"active 11", "start"});
  EXPECT_EQ(catstand_shown(), (Shown{20600, 20605}));
  EXPECT_EQ(declared(), (Names{"CATIA.MODEL", "CATIA.SHEET"}));

  // A refused axis mode fails the start with CATIA's code, and so does the
  // next start's: neither is a first start's 20600 since the flag was set.
  catstand_log_clear();
  run({"fail GICAXM 4711", "start"});
  EXPECT_EQ(catstand_shown(), Shown{4711});
  catstand_log_clear();
  run({"start"});
  EXPECT_EQ(catstand_shown(), (Shown{20600, 20605}));
}

TEST_F(ModuleStart, ApplicationExitHandsTheAxisSystemBack) {
  catstand_model_add(11, 1, 1);
  catstand_axis_system_set(3);
  run({"active 11", "start"});
  catstand_axis_system_set(0);  // changed by some other module
  std::string account = run({"end"});
  EXPECT_EQ(catstand_axis_system(), 3);
  EXPECT_NE(account.find("routines: FUNEXI"), std::string::npos) << account;
}

// The host as a program: a script file run against a module copy, with
// the exit status telling whether every line went as written.
TEST_F(ModuleStart, HostProgramRunsAScript) {
  const std::string script = dir_ + "/session.script";
  std::ofstream(script) << "# a user starts the module twice and leaves it\n"
                           "model 11 1 1\n"
                           "active 11\n"
                           "area MODULEID 4f54484552 202020\n"
                           "start\n"
                           "showarea MODULEID\n"
                           "start\n"
                           "end\n";
  const Outcome o = catiahost("'" + copy_module("wbsync-program.so") + "' '" + script + "'");
  EXPECT_EQ(o.status, 0) << o.out;
  const std::string &out = o.out;
  const size_t first = out.find("message 20600"), second = out.find("message 20605");
  EXPECT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find("message 20605", second + 1), std::string::npos) << out;
  EXPECT_NE(out.find("routines: FUNEXI"), std::string::npos) << out;
  // The claim replaced the other module's name that the script seeded.
  EXPECT_NE(out.find("area MODULEID: 8 bytes\n    47 49 49 4d 4f 44 30 31\n"), std::string::npos)
      << out;

  // Without a module: the usage text and status 2.
  const Outcome usage = catiahost("");
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.out.find("usage: catiahost MODULE [SCRIPT]"), std::string::npos) << usage.out;
}

// Given a script it cannot run: a clear message and the usage status, never
// a quiet success.
TEST(CatiaHostProgram, UnreadableScripts) {
  for (const char *script : {"/nonexistent/session.script", "/tmp"}) {
    SCOPED_TRACE(script);
    const Outcome o = catiahost(std::string("/nonexistent/module.so '") + script + "'");
    EXPECT_EQ(o.status, 2) << o.out;
    EXPECT_NE(o.out.find(std::string("cannot read ") + script), std::string::npos) << o.out;
  }
}

TEST(CatiaHostScript, BadLinesAreTold) {
  catstand_reset();
  catstand_host *host = catstand_host_create("/nonexistent/module.so", stdout);
  std::string out = kxtest::capture_stdout([&] {
    EXPECT_EQ(catstand_host_script(host,
                                   "# a comment\n"
                                   "model x 1 1\n"
                                   "say hello \"two words\"\n"
                                   "frobnicate\n"
                                   "start\n"),
              3);
  });
  catstand_host_free(host);
  catstand_reset();
  EXPECT_NE(out.find("hello two words"), std::string::npos) << out;
  EXPECT_NE(out.find("line 2 failed: bad line: model"), std::string::npos) << out;
  EXPECT_NE(out.find("line 4 failed: unknown line: frobnicate"), std::string::npos) << out;
  EXPECT_NE(out.find("line 5 failed: module /nonexistent/module.so refused"), std::string::npos)
      << out;
}

}  // namespace
