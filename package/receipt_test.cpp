// The request fetched from the stand-in workbench: the handshake on the
// wire, the areas, the communication object set, the failures and the
// start-failure answer.
#include "package/receipt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "package/package_test_util.h"
#include "tests/support/capture.h"
#include "tests/support/files.h"

namespace receipt_test {

namespace {

using kxpackage::file_content;
using kxpackage::handshake;
using kxtest::Content;

// A reply of two objects, which ReadFetchesTheRequestAfterTheHandshake expects back unchanged as
// the communication object set.
const char kTree[] = "@ROOT\n{DESCRIPTION} assembly\n\n@D1\n{edesc_id} 4711\n\n";

class Receipt : public kxpackage::PackageTest {
 protected:
  // The peer's files.
  std::string peer_file(const std::string &name) const { return peer_.path(name); }
  // Written into the peer's directory, where a script line "objset reply.obj" sends it as the
  // workbench's set.
  void reply_file(const char *text) { peer_.write("reply.obj", text); }
  // A request installed as the one received before.
  void received_before() {
    // Gives the failure cases a non-empty set to lose, so that an empty set afterwards proves the
    // receipt cleared it.
    reply_file("@ROOT\n{EARLIER} 1\n\n");
    serve({"recv_objset hs.txt\nobjset reply.obj\n"});
    ASSERT_EQ(gii_comm_objset_receive_f(), 0);
    peer_.wait();
  }
  // Empty content while the set is still null, so that emptiness compares the same before and
  // after the first request.
  static Content comm_content() {
    return gii_comm_objset() ? kxtest::content(gii_comm_objset()) : Content{};
  }
};

TEST_F(Receipt, ReadFetchesTheRequestAfterTheHandshake) {
  reply_file(kTree);
  // The peer keeps the raw bytes in wire.bin and the handshake in hs.txt, then answers with
  // reply.obj.
  serve({"record wire.bin\nrecv_objset hs.txt\nobjset reply.obj\n"});
  // Each field is preset to something the init routine must overwrite, so that the checks below
  // prove the reset (edbsta 3, 7, 2, 1 becomes 0, -1, 0, 0).
  std::memcpy(edbglo.funcCode, "OTHER ", 6);
  edbovm.lstPanelBuilt = 1;
  edbovm.dropPanelBuilt = 1;
  edbsta = {3, 7, 2, 1};
  EXPECT_EQ(xrasin(), 0);
  EXPECT_EQ(peer_.wait(), 0);

  // The handshake comes first, a set frame: no "CAX_MSG" before it.
  const std::string wire = kxtest::slurp(peer_file("wire.bin"));
  ASSERT_FALSE(wire.empty());
  EXPECT_EQ(wire[0], '\x04');
  // The handshake carries exchange_ as EXMAP, and PackageTest sets nothing else, so the memory
  // figures are expected at 0.
  EXPECT_EQ(file_content(peer_file("hs.txt")), handshake(exchange_));
  EXPECT_EQ(comm_content(),
            (Content{{"ROOT", {{"DESCRIPTION", "assembly"}}}, {"D1", {{"edesc_id", "4711"}}}}));
  // commgt deletes both areas once both were read.
  EXPECT_TRUE(areas_gone());
  EXPECT_EQ(std::string(edbglo.funcCode, 6), "XRASIN");
  EXPECT_EQ(edbovm.lstPanelBuilt, 0);
  EXPECT_EQ(edbovm.dropPanelBuilt, 0);
  EXPECT_EQ(edbsta.status_state, 0);
  EXPECT_EQ(edbsta.status_lines_handle, -1);
  EXPECT_EQ(edbsta.status_line_count, 0);
  EXPECT_EQ(edbsta.status_show, 0);
  // Exactly one gueror call with 0: no CATIA code from commgt and no 20764 from init.
  EXPECT_EQ(gueror_calls(), std::vector<int>{0});
  EXPECT_TRUE(catstand_shown().empty());
}

TEST_F(Receipt, InitRoutinesWriteTheirCodes) {
  struct Case {
    int (*init)();
    const char *code;
    bool resets_panels;
  } cases[] = {{xrasin, "XRASIN", true},
               {xrrsin, "XRRSIN", true},
               {xwpsin, "XWPSIN", false},
               {xhlmin, "XHLMIN", false},
               {xhlsin, "XHLSIN", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    catstand_log_clear();
    edbovm.lstPanelBuilt = 1;
    edbovm.dropPanelBuilt = 1;
    edbsta.status_lines_handle = 5;
    // No areas were set, so commgt's GIAREA fails and the request is never fetched.
    EXPECT_EQ(c.init(), 0);  // no hand-over: the request is not fetched
    EXPECT_EQ(std::string(edbglo.funcCode, 6), c.code);
    EXPECT_EQ(edbovm.dropPanelBuilt, c.resets_panels ? 0 : 1);
    EXPECT_EQ(edbovm.lstPanelBuilt, c.resets_panels ? 0 : 1);
    EXPECT_EQ(edbsta.status_lines_handle, c.resets_panels ? -1 : 5);
    // The last call, because commgt first shows CATIA's own code.
    EXPECT_EQ(gueror_calls().back(), 20764);
  }
}

// Every failure shows 20764 and leaves the set empty: the request received
// before came for another function, which never carried it out.
TEST_F(Receipt, FailuresDropThePreviousRequest) {
  struct Case {
    const char *what;
    std::vector<std::string> script;  // empty: nobody listens
    const char *reply;
  } cases[] = {
      {"nobody listening", {}, nullptr},
      {"a set without ROOT", {"recv_objset hs.txt\nobjset reply.obj\n"}, "@OTHER\n{A} b\n\n"},
      {"an empty set", {"recv_objset hs.txt\nnullset\n"}, nullptr},
      {"closed after the handshake", {"recv_objset hs.txt\nclose\n"}, nullptr},
      {"a bad tag", {"recv_objset hs.txt\nbytes 09\n"}, nullptr},
      {"half a set", {"recv_objset hs.txt\nbytes 04 06 00 04 52 4f 4f 54\n"}, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Stops the previous case's peer so that received_before starts a fresh one.
    peer_.stop();
    received_before();
    ASSERT_FALSE(comm_content().empty());
    catstand_log_clear();
    if (c.reply) reply_file(c.reply);
    if (c.script.empty()) {
      // A port taken and released: the connect fails after the areas were already read.
      hand_over(kxpackage::closed_port());
    } else {
      peer_.stop();
      serve(c.script);
    }
    EXPECT_EQ(xwpsin(), 0);
    EXPECT_EQ(gueror_calls(), std::vector<int>{20764});
    ASSERT_NE(gii_comm_objset(), nullptr);
    EXPECT_TRUE(comm_content().empty());
    // The areas go before the connection is tried, so a failed connect still consumes the
    // hand-over.
    EXPECT_TRUE(areas_gone()) << "deleted before connecting";
  }
}

TEST_F(Receipt, MissingAreasShowCatiasCodeAndStay) {
  struct Case {
    const char *what;
    bool port, host;
    const char *failing;  // an area whose read fails
  } cases[] = {
      {"no areas", false, false, nullptr},
      {"no host", true, false, nullptr},
      {"host unreadable", true, true, "EDMHOST "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_reset();
    catstand_install();
    if (c.port) catstand_area_set("EDMPORT ", kxpackage::port_bytes(4711));
    if (c.host) catstand_area_set("EDMHOST ", kxpackage::host_field("127.0.0.1"));
    // The port read succeeds and the host read fails with 99, so commgt reaches neither deletion.
    if (c.failing) catstand_area_fail("GIAREA", c.failing, 99);
    EXPECT_EQ(xrasin(), 0);
    const std::vector<int> shown = gueror_calls();
    // commgt's show of CATIA's code, then init's 20764.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0], 0) << "CATIA's code first";
    EXPECT_EQ(shown[1], 20764);
    EXPECT_EQ(catstand_area("EDMPORT ", nullptr), c.port ? 1 : 0);
    EXPECT_EQ(catstand_area("EDMHOST ", nullptr), c.host ? 1 : 0);
    // GIADEL runs only when both areas were read.
    EXPECT_EQ(catstand_call_count("GIADEL"), 0);
  }
}

TEST_F(Receipt, OneHandOverServesOneStart) {
  reply_file(kTree);
  serve({"recv_objset hs.txt\nobjset reply.obj\n"});
  EXPECT_EQ(xrasin(), 0);
  // The first start deleted the areas, so the second finds no hand-over and clears the first
  // request at the start of its receipt.
  EXPECT_EQ(xrasin(), 0);
  const std::vector<int> shown = gueror_calls();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], 0);
  EXPECT_NE(shown[1], 0) << "no areas: CATIA's code";
  EXPECT_EQ(shown[2], 20764);
  EXPECT_TRUE(comm_content().empty()) << "the first request is no request of the second start";
}

TEST_F(Receipt, DumpsAboveDebug45) {
  // 45 and 46 straddle debug_dump's test: only a level above 45 writes the files.
  for (int debug : {45, 46}) {
    SCOPED_TRACE(debug);
    // Removed each time so that existence reflects this iteration's run alone.
    std::filesystem::remove(exchange_ + "/xt0objset_send_debug.txt");
    std::filesystem::remove(exchange_ + "/xt0objset_rev_debug.txt");
    cst_conf_debug_opt_set(debug);
    reply_file(kTree);
    peer_.stop();
    serve({"recv_objset hs.txt\nobjset reply.obj\n"});
    kxtest::capture_stdout([] { EXPECT_EQ(gii_comm_objset_receive_f(), 0); });
    const bool dumped = debug > 45;
    EXPECT_EQ(std::filesystem::exists(exchange_ + "/xt0objset_send_debug.txt"), dumped);
    EXPECT_EQ(std::filesystem::exists(exchange_ + "/xt0objset_rev_debug.txt"), dumped);
    if (dumped) {
      EXPECT_EQ(file_content(exchange_ + "/xt0objset_send_debug.txt"), handshake(exchange_));
      // The received dump matches what the peer sent.
      EXPECT_EQ(file_content(exchange_ + "/xt0objset_rev_debug.txt"),
                file_content(peer_.path("reply.obj")));
    }
  }
}

// The receive has no time-out: a workbench that takes the handshake and
// says nothing holds the module until it goes.
TEST_F(Receipt, SilentWorkbenchBlocksUntilItGoes) {
  // The peer takes the handshake and then stays silent while keeping the connection open.
  serve({"recv_objset hs.txt\nsleep 60000\n"});
  auto run = std::async(std::launch::async, [] { return gii_comm_objset_receive_f(); });
  // Waits until the handshake has arrived, so the timing below measures only the wait for the
  // reply.
  ASSERT_FALSE(peer_.await("hs.txt").empty()) << "the handshake was taken";
  // Still pending after half a second: net_receive_wait sets no limit on the first byte.
  EXPECT_EQ(run.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
  // Stopping the peer closes the connection; the receive then fails and the function returns 1.
  peer_.stop();
  ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(run.get(), 1);
}

TEST_F(Receipt, StartFailureAnswer) {
  // The peer only stores the answer; gii_comm_answer_send reads nothing back.
  serve({"recv_objset answer.txt\n"});
  EXPECT_EQ(gii_comm_answer_send_f(), 0);
  EXPECT_EQ(peer_.wait(), 0);
  EXPECT_EQ(file_content(peer_file("answer.txt")),
            (Content{{"ROOT",
                      {{"V_CODE", "120"}, {"MESSAGE", "CATIA: Unknown communication Message"}}}}));
  // The answer's commgt consumes the hand-over like a receipt does.
  EXPECT_TRUE(areas_gone());

  // No hand-over, or nobody listening: not sent.
  EXPECT_EQ(gii_comm_answer_send_f(), 1);
  hand_over(kxpackage::closed_port());
  EXPECT_EQ(gii_comm_answer_send_f(), 1);
  // The direct send answers 0 for not sent, the opposite of the _f wrapper's 1.
  EXPECT_EQ(gii_comm_answer_send("127.0.0.1", kxpackage::closed_port(), "x", 120), 0);
}

}  // namespace

}  // namespace receipt_test
