// The workbench drives CATIA: the stand-in workbench starts the connector,
// which hands its port to the link module in the stand-in CATIA session;
// the link module queues the package module's function, which fetches the
// request from the workbench. Each a process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <vector>

#include "tests/programs/package_handover.h"
#include "tests/support/files.h"

namespace package_handover_test {

namespace {

using kxtest::Content;
using kxtest::file_content;
using kxtest::PackageHandOver;

class PackageDriven : public ::testing::Test {
 protected:
  // No X server for these: the window moves fail quietly.
  kxtest::ScopedEnv display_{"DISPLAY", "/nonexistent/display:0"};
};

// The set of the gueror calls from the first of `from` on.
std::vector<std::string> after(const std::vector<std::string> &calls, const std::string &from) {
  auto at = std::find(calls.begin(), calls.end(), from);
  return std::vector<std::string>(at, calls.end());
}

TEST_F(PackageDriven, ReadFetchesTheRequest) {
  PackageHandOver h({}, "46");  // above 45: the sets are dumped
  ASSERT_TRUE(h.session().ready());
  h.session().ask("model 11 1 1");
  h.session().ask("active 11");
  h.workbench().write("reply.obj", "@ROOT\n{DESCRIPTION} virtual\n\n");
  ASSERT_TRUE(h.start("ASSEMBLY_READ", "record wire.bin\nrecv_objset hs.txt\nobjset reply.obj\n"));
  ASSERT_TRUE(h.ran("WBDRIVE.CASREA ran")) << h.session().out();
  EXPECT_EQ(h.workbench().wait(), 0);

  // The handshake alone, a set frame first on the connection.
  const std::string wire = kxtest::slurp(h.workbench().path("wire.bin"));
  ASSERT_FALSE(wire.empty());
  EXPECT_EQ(wire[0], '\x04');
  const Content handshake = {{"ROOT",
                              {{"EXMAP", h.exchange()},
                               {"V_CODE", "105"},
                               {"SESSION_MANAGER_KBYTES", "0"},
                               {"MAX_ACTIVE_INDEX", "0"},
                               {"MAX_ACTIVE_DATA", "0"},
                               {"GLOBAL_EXTENDED_DATA", "0"},
                               {"TOTAL_OVERLAY_INDEX", "0"}}},
                             {"COMMAND", {{"QELVERSION", "93"}}}};
  EXPECT_EQ(file_content(h.workbench().path("hs.txt")), handshake);
  // What the module sent and installed, as its dumps show them.
  EXPECT_EQ(file_content(h.exchange() + "/xt0objset_send_debug.txt"), handshake);
  EXPECT_EQ(file_content(h.exchange() + "/xt0objset_rev_debug.txt"),
            (Content{{"ROOT", {{"DESCRIPTION", "virtual"}}}}));

  EXPECT_EQ(h.session().area("EDMPORT "), "<none>");
  EXPECT_EQ(h.session().area("EDMHOST "), "<none>");
  EXPECT_EQ(h.session().area("MODULEID").substr(0, 8), "EXTLKMOD");
  // The start, then the receipt.
  const std::vector<std::string> shown = after(h.gueror(), "20605");
  ASSERT_GE(shown.size(), 2u) << h.session().out();
  EXPECT_EQ(shown[1], "0");
}

TEST_F(PackageDriven, FailedStartAnswersTheWorkbench) {
  PackageHandOver h;
  ASSERT_TRUE(h.session().ready());
  h.session().ask("model 11 1 1");
  h.session().ask("active 11");
  // A socket where the general option file should be: it cannot be read.
  {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", (h.data_dir() + "/appdefault.obj").c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    close(fd);
  }
  ASSERT_TRUE(h.start("ASSEMBLY_READ", "recv_objset answer.txt\n"));
  ASSERT_TRUE(h.ran("WBDRIVE.CASREA ran")) << h.session().out();
  EXPECT_EQ(h.workbench().wait(), 0);
  EXPECT_EQ(file_content(h.workbench().path("answer.txt")),
            (Content{{"ROOT",
                      {{"V_CODE", "120"}, {"MESSAGE", "CATIA: Unknown communication Message"}}}}));
  // The answer took the hand-over: the function's own receipt finds none.
  const std::vector<std::string> shown = after(h.gueror(), "20616");
  EXPECT_NE(std::find(shown.begin(), shown.end(), "20764"), shown.end()) << h.session().out();
}

// The receive waits without a time-out: a workbench that takes the
// handshake and says nothing holds the session until it goes.
TEST_F(PackageDriven, SilentWorkbenchBlocksTheSession) {
  PackageHandOver h;
  ASSERT_TRUE(h.session().ready());
  h.session().ask("model 11 1 1");
  h.session().ask("active 11");
  ASSERT_TRUE(h.start("ASSEMBLY_REREAD", "recv_objset hs.txt\nsleep 60000\n"));
  ASSERT_FALSE(h.workbench().await("hs.txt").empty());
  EXPECT_EQ(h.ask_within("requests", 500), "") << "the session is busy";
  h.workbench().stop();
  ASSERT_TRUE(h.ran("WBDRIVE.CASRRD ran")) << h.session().out();
  const std::vector<std::string> shown = h.gueror();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "20764"), shown.end()) << h.session().out();
}

}  // namespace

}  // namespace package_handover_test
