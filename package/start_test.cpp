// Module start and exit of the package module, its banner and the closing
// step, against the stand-in CATIA session.
#include "package/start.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/module/dialog_state.h"
#include "package/package_test_util.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_drafting.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "tests/support/files.h"

namespace start_test {

namespace {

using kxpackage::file_content;
using kxtest::Content;

// A Unix socket where a file is expected: no file can be read there.
void make_socket(const std::string &path) {
  // A bound socket leaves an entry in the filesystem that exists but cannot be opened as a regular
  // file, so reading appdefault.obj fails in FailedStartAnswersTheWorkbench.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0) << path;
  // Closing the descriptor leaves the socket entry on disk, and the entry on disk is all the test
  // needs.
  close(fd);
}

class Start : public kxpackage::PackageTest {
 protected:
  // The data directory is an empty subdirectory and the personal defaults point at a file that
  // does not exist, so a start reads only what a test puts there; a model with handle 11 is made
  // the active one.
  void SetUp() override {
    PackageTest::SetUp();
    data_ = dir_.path() + "/data";
    std::filesystem::create_directories(data_);
    cst_conf_datadir_opt_set(data_.c_str());
    cst_conf_edbrcfdef_opt_set((dir_.path() + "/no-personal.obj").c_str());
    catstand_model_add(11, 1, 1);
    catstand_active_set(11);
  }
  // Captures standard output, where the banner is printed, and requires pakini to return 0.
  std::string start() {
    return kxtest::capture_stdout([] { EXPECT_EQ(pakini(), 0); });
  }
  std::string data_;
};

TEST_F(Start, StartsUnderTheLinkModulesName) {
  serve({"recv_objset answer.txt\n"});
  const std::string out = start();
  EXPECT_EQ(catstand_shown(), (std::vector<int>{20600, 20605}));
  EXPECT_STREQ(cst_conf_module_name_opt(), "EXTLKMOD");
  std::string claimant;
  // The MODULEID area holds the padded claimant name, so only its first eight characters are
  // compared.
  ASSERT_EQ(catstand_area("MODULEID", &claimant), 1);
  EXPECT_EQ(claimant.substr(0, 8), "EXTLKMOD");
  EXPECT_NE(out.find("Info: RHV @(#) RHVModule:       WBDRIVE QEL\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Info: RHV @(#) RHVVersion:      4.6.0\n"), std::string::npos) << out;
  EXPECT_EQ(ctest.trace_unit, 6);
  // A good start sends the workbench nothing: the hand-over is left alone.
  EXPECT_EQ(catstand_area("EDMPORT ", nullptr), 1);

  // Every later start reports 20605 alone.
  start();
  EXPECT_EQ(catstand_shown(), (std::vector<int>{20600, 20605, 20605}));
}

TEST_F(Start, FailedStartAnswersTheWorkbench) {
  // The unreadable data file makes the start fail with 20616, which must send the peer the failure
  // answer with V_CODE 120.
  make_socket(data_ + "/appdefault.obj");
  serve({"recv_objset answer.txt\n"});
  start();
  EXPECT_EQ(catstand_shown(), std::vector<int>{20616});
  EXPECT_EQ(peer_.wait(), 0);
  EXPECT_EQ(file_content(peer_.path("answer.txt")),
            (Content{{"ROOT",
                      {{"V_CODE", "120"}, {"MESSAGE", "CATIA: Unknown communication Message"}}}}));
  EXPECT_TRUE(areas_gone());
}

TEST_F(Start, ExitWritesTheRootInfoAndHandsTheAxisSettingBack) {
  const std::string info = dir_.path() + "/user.kalvex";
  // The value is 7 at start and 3 before exit; expecting 7 afterwards shows that pakexi restores
  // the value kept by the start, not the current one.
  catstand_axis_system_set(7);
  start();
  cst_conf_stdmpf_opt_set(info.c_str());
  catstand_axis_system_set(3);  // changed by a command meanwhile

  // A root that holds one model: its identity is left behind.
  char root[CST_ID_BUFLEN], component[CST_ID_BUFLEN];
  // A root with exactly one docfile whose id is 4711, so the info file must read EDESC_ID 4711.
  cst_document_create(root);
  cst_storage_rootdocdesc_set(root);
  cst_docfile_create(root, component);
  cst_document_docfile_add(root, component);
  cst_docfile_id_set(component, "4711");
  // Nonzero counts and list handles, so that the reset to 0 and -1 can be seen.
  edbglo.sameRelCount = 4;
  edbglo.sameRelList = 2;
  edbglo.sameGeoCount = 1;
  edbglo.sameGeoList = 3;
  std::string out = kxtest::capture_stdout([] { EXPECT_EQ(pakexi(), 0); });
  EXPECT_EQ(kxtest::slurp(info), "@ROOT\n{EDESC_ID} 4711\n");
  EXPECT_EQ(out.find("could not be written"), std::string::npos) << out;
  EXPECT_EQ(catstand_axis_system(), 7);
  EXPECT_EQ(edbglo.sameRelCount, 0);
  EXPECT_EQ(edbglo.sameGeoCount, 0);
  EXPECT_EQ(edbglo.sameRelList, -1);
  EXPECT_EQ(edbglo.sameGeoList, -1);
  EXPECT_EQ(catstand_error_mode(), 1) << "error display back on";

  // Without a single model the file is not written: said at every level.
  cst_storage_rm();
  ctest.trace_level = 0;
  out = kxtest::capture_stdout([] { pakexi(); });
  EXPECT_EQ(out, "PAKEXI info file for QZV could not be written\n");
}

TEST_F(Start, ClosingStepAsksForExitOnTheStandardScreen) {
  // A default catstand_screen is the standard view, and each variant changes one value so the
  // prompt condition fails.
  catstand_screen standard, two_views, other_first;
  two_views.count = 2;
  other_first.first[0] = 3;
  struct Case {
    const char *what;
    const char *module;
    catstand_screen screen;
    int girscr_fails;  // CATIA's code, 0 none
    bool asked;
  } cases[] = {
      {"link module's name, standard view", "EXTLKMOD", standard, 0, true},
      {"two views", "EXTLKMOD", two_views, 0, false},
      {"another first view", "EXTLKMOD", other_first, 0, false},
      {"girscr fails", "EXTLKMOD", standard, 55, false},
      {"another module name", "GIIMOD01", standard, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_log_clear();
    cst_conf_module_name_opt_set(c.module);
    catstand_screen_set(c.screen);
    // The injected code 55 must reach gueror, and no message may appear.
    if (c.girscr_fails) catstand_fail("GIRSCR", c.girscr_fails);
    EXPECT_EQ(xt0warn(), 0);
    std::vector<catstand_stp> expected;
    if (c.asked) expected.push_back({"Press the EXIT button to continue!", 1, 0, 0});
    EXPECT_EQ(catstand_message_line_calls(), expected);
    EXPECT_EQ(gueror_calls(),
              c.girscr_fails ? std::vector<int>{c.girscr_fails} : std::vector<int>{});
    // girscr is queried only when the module name matches.
    EXPECT_EQ(catstand_call_count("GIRSCR"), std::string(c.module) == "EXTLKMOD" ? 1 : 0);
  }
}

}  // namespace

}  // namespace start_test
