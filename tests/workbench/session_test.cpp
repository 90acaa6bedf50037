// One request and its reply against the stand-in workbench: connecting by
// each method that needs no X server, every reply class, and the replies a
// broken workbench gives.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/message.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "net/idle.h"
#include "store/conf.h"
#include "tests/support/objset_content.h"
#include "tests/support/loopback.h"
#include "tests/support/standin_workbench.h"
#include "workbench/comm.h"
#include "workbench/connect.h"
#include "workbench/docdesc_state.h"

namespace {

std::string last_message() {
  char *text = nullptr;
  sys_err_message_storage(0, nullptr, nullptr, nullptr, nullptr, &text);
  return text ? text : "";
}

using kxtest::set_text;

sys_objset *request(const char *verb) {
  sys_objset *set = sys_objset_create();
  sys_obj *command = nullptr;
  sys_objset_obj_create(set, "COMMAND", &command);
  sys_obj_slot_set(command, "COMMAND", (std::string("REQUEST_") + verb).c_str());
  sys_obj_slot_set(command, "QELVERSION", "93");
  sys_obj *root = nullptr;
  sys_objset_obj_create(set, "ROOT", &root);
  sys_obj_slot_set(root, "EXCHANGEMAP", "/tmp/x y");
  sys_obj_slot_set(root, "NOTE", "{braces} and $(touch M)");
  return set;
}

const char *reply_set =
    "@ROOT\n{STATS} {line 1} {line 2}\n{DOCID} 42\n\n@7\n{NAME} part\n{EMPTY} \n\n";

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    cst_conf_table_init();
    docdesc_state_reset();
    port_ = wb_.start();
    ASSERT_NE(port_, 0) << "the stand-in workbench did not come up";
    wb_.write("reply.set", reply_set);
    cst_conf_edbconnfile_opt_set(wb_.path("qellis.inf").c_str());
    cst_conf_edbconnect_opt_set("file");
    cst_conf_edbexmap_opt_set(wb_.dir().c_str());
  }
  void TearDown() override {
    commEnd();
    docdesc_state_reset();
    cst_conf_table_init();
    unsetenv("KX_WB");
  }
  void reply(const char *verb, const std::string &text) {
    wb_.write(std::string(verb) + ".reply", text);
  }
  // One whole exchange; the reply set's text ("" for none), the result of
  // commReceive in *received.
  std::string exchange(const char *verb, int *code, int *received) {
    EXPECT_EQ(commInit(), 1);
    sys_objset *req = request(verb);
    EXPECT_EQ(commSend(req), 1);
    sys_objset_rm(&req);
    sys_objset *set = reinterpret_cast<sys_objset *>(8);  // reset by the receive
    *received = commReceive(code, &set);
    std::string text = set ? set_text(set) : "";
    sys_objset_rm(&set);
    commEnd();
    return text;
  }

  kxtest::StandinWorkbench wb_;
  int port_ = 0;
};

TEST_F(Session, EveryReplyClassRoundTrips) {
  struct Case {
    int code;
    bool set;
  } cases[] = {{100, true},  {101, true},  {102, true},  {103, true},
               {105, false}, {110, false}, {120, false}, {130, false}};
  int n = 0;
  for (const auto &c : cases) {
    reply("READ", "code " + std::to_string(c.code) + "\ntext the text " + std::to_string(c.code) +
                      "\nset reply.set\n");
    int code = 0, received = 0;
    std::string text = exchange("READ", &code, &received);
    ++n;
    EXPECT_EQ(received, 1) << c.code;
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(text, c.set ? reply_set : "") << c.code;
    sys_objset *sent = request("READ");
    EXPECT_EQ(wb_.await("request-" + std::to_string(n) + ".obj"), set_text(sent));
    sys_objset_rm(&sent);
  }
}

TEST_F(Session, MethodsFindTheStandin) {
  reply("READ", "code 105\ntext fine\n");
  int code = 0, received = 0;
  // The connection file is the default of this fixture.
  exchange("READ", &code, &received);
  EXPECT_EQ(code, 105);

  std::string value = wb_.read("catiacomm");
  value.pop_back();
  setenv("KX_WB", value.c_str(), 1);
  cst_conf_edbconnect_opt_set("catiacomm KX_WB");
  code = 0;
  exchange("READ", &code, &received);
  EXPECT_EQ(code, 105);
  EXPECT_STREQ(cst_conf_edbapphost_opt(), "127.0.0.1");
  EXPECT_EQ(std::atoi(cst_conf_edbappport_opt()), port_);

  // The agent through a fake program first on PATH.
  wb_.write("appconnectag", "#!/bin/sh\necho 127.0.0.1\necho " + std::to_string(port_) + "\n");
  chmod(wb_.path("appconnectag").c_str(), 0755);
  std::string path = std::getenv("PATH");
  setenv("PATH", (wb_.dir() + ":" + path).c_str(), 1);
  cst_conf_edbapphost_opt_set("");
  cst_conf_edbconnect_opt_set("agent");
  code = 0;
  exchange("READ", &code, &received);
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(code, 105);
}

TEST_F(Session, BrokenReplies) {
  struct Case {
    const char *fixture;
    int received;
    int code;
  } cases[] = {
      {"misbehave close\n", 0, 0},
      {"code 100\nset reply.set\nmisbehave midframe\n", 0, 100},
      {"code 101\nset reply.set\nmisbehave badtag\n", 0, 101},
      {"code 100\nset reply.set\nmisbehave noroot\n", 0, 100},
      {"code 102\n", 0, 102},  // an empty set holds no ROOT either
      {"code 105\nmisbehave extra\n", 1, 105},
      {"code 120\ntext late\nmisbehave silence 200\n", 1, 120},
  };
  for (const auto &c : cases) {
    reply("READ", c.fixture);
    int code = -1, received = -1;
    std::string text = exchange("READ", &code, &received);
    EXPECT_EQ(received, c.received) << c.fixture;
    EXPECT_EQ(code, c.code) << c.fixture;
    EXPECT_EQ(text, "") << c.fixture;
  }
  reply("READ", "code 100\nset reply.set\nmisbehave noroot\n");
  int code = 0, received = 0;
  exchange("READ", &code, &received);
  EXPECT_EQ(last_message(), "CONNECTIONEND");
}

// With the idle limit at a second: a reply that stops after its code or
// half-way through its set ends the exchange (counted as a stall, told in
// the log); a pause shorter than the limit, or a wait for the code far
// longer than it, does not.
TEST_F(Session, AStalledWorkbenchEndsTheExchange) {
  cst_conf_wb_idle_timeout_opt_set(1);
  struct Case {
    const char *fixture;
    int received;
    long long stalls;
  } cases[] = {
      {"code 100\nset reply.set\nmisbehave stall\n", 0, 1},
      {"code 100\nset reply.set\nmisbehave midstall\n", 0, 1},
      {"code 100\nset reply.set\nmisbehave midstall 300\n", 1, 0},
      {"code 100\nset reply.set\nmisbehave silence 2500\n", 1, 0},
  };
  for (const auto &c : cases) {
    reply("READ", c.fixture);
    const long long before = net_idle_stats_get().receive_stalls;
    int code = 0, received = -1;
    std::string text = exchange("READ", &code, &received);
    EXPECT_EQ(received, c.received) << c.fixture;
    EXPECT_EQ(code, 100) << c.fixture;
    EXPECT_EQ(text, c.received ? reply_set : "") << c.fixture;
    EXPECT_EQ(net_idle_stats_get().receive_stalls - before, c.stalls) << c.fixture;
  }
}

// A workbench that stops reading half-way through a request far larger
// than the connection's buffers: the send ends, and the receive after it
// fails at once.
TEST_F(Session, AWorkbenchThatStopsReadingEndsTheSend) {
  cst_conf_wb_idle_timeout_opt_set(1);
  wb_.write("request.fault", "stopread 100\n");
  ASSERT_EQ(commInit(), 1);
  sys_objset *req = request("READ");
  const std::string value(60000, 'v');
  for (int i = 0; i < 400; ++i) {
    sys_obj *obj = nullptr;
    sys_objset_obj_create(req, ("D" + std::to_string(i)).c_str(), &obj);
    sys_obj_slot_set(obj, "PAYLOAD", value.c_str());
  }
  EXPECT_EQ(commSend(req), 0);
  sys_objset_rm(&req);
  EXPECT_EQ(net_idle_stats_get().send_stalls, 1);
  EXPECT_EQ(last_message(), "the workbench sent or took nothing for 1 seconds");
  int code = -1;
  EXPECT_EQ(commReceive(&code, nullptr), 0);
  commEnd();
  EXPECT_EQ(wb_.await("request-1.cut").size(), 100u);
}

TEST_F(Session, TheSessionSocketKeepsItsPeerAlive) {
  ASSERT_EQ(commInit(), 1);
  int on = 0;
  socklen_t len = sizeof on;
  ASSERT_EQ(getsockopt(comm_session_socket(), SOL_SOCKET, SO_KEEPALIVE, &on, &len), 0);
  EXPECT_EQ(on, 1);
  commEnd();
}

TEST_F(Session, IdleClientsHoldUpNoOne) {
  // One client that connects and sends nothing, one that sends its request
  // and never reads: the next request is served all the same.
  int idle = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port_));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(idle, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  reply("READ", "code 105\n");
  ASSERT_EQ(commInit(), 1);
  sys_objset *req = request("READ");
  EXPECT_EQ(commSend(req), 1);
  sys_objset_rm(&req);
  int deaf = comm_session_socket();
  int kept = dup(deaf);
  commEnd();
  int code = 0, received = 0;
  exchange("READ", &code, &received);
  EXPECT_EQ(code, 105);
  close(kept);
  close(idle);
}

TEST_F(Session, DebugDumps) {
  reply("READ", "code 100\nset reply.set\n");
  for (int debug : {45, 46}) {
    unlink(wb_.path("catobjset_send_debug.txt").c_str());
    unlink(wb_.path("catobjset_rev_debug.txt").c_str());
    cst_conf_debug_opt_set(debug);
    int code = 0, received = 0;
    exchange("READ", &code, &received);
    EXPECT_EQ(received, 1);
    bool dumped = debug > 45;
    sys_objset *sent = request("READ");
    EXPECT_EQ(wb_.read("catobjset_send_debug.txt"), dumped ? set_text(sent) : "");
    sys_objset_rm(&sent);
    EXPECT_EQ(wb_.read("catobjset_rev_debug.txt"), dumped ? reply_set : "");
  }
}

TEST_F(Session, DebugDumpsReplacePlantedLinks) {
  // Links planted under the dump names in the exchange directory: the dumps
  // replace them and leave what they pointed at alone.
  reply("READ", "code 100\nset reply.set\n");
  wb_.write("victim", "keep\n");
  ASSERT_EQ(symlink(wb_.path("victim").c_str(), wb_.path("catobjset_send_debug.txt").c_str()), 0);
  ASSERT_EQ(link(wb_.path("victim").c_str(), wb_.path("catobjset_rev_debug.txt").c_str()), 0);
  cst_conf_debug_opt_set(46);
  int code = 0, received = 0;
  exchange("READ", &code, &received);
  EXPECT_EQ(received, 1);
  EXPECT_EQ(wb_.read("victim"), "keep\n");
  struct stat st {};
  ASSERT_EQ(lstat(wb_.path("catobjset_send_debug.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  sys_objset *sent = request("READ");
  EXPECT_EQ(wb_.read("catobjset_send_debug.txt"), set_text(sent));
  sys_objset_rm(&sent);
  EXPECT_EQ(wb_.read("catobjset_rev_debug.txt"), reply_set);
}

TEST_F(Session, NoConnection) {
  // A host that does not resolve, a port no one listens on, no method.
  cst_conf_edbconnect_opt_set("catiacomm KX_WB");
  setenv("KX_WB", "no-such-host.invalid 1", 1);
  EXPECT_EQ(commInit(), 0);
  EXPECT_EQ(last_message(), "no-such-host.invalid: can't find host\n");
  EXPECT_EQ(comm_session_socket(), 0);

  int port = 0;
  int s = kxtest::loopback_socket(&port);
  ASSERT_GE(s, 0);
  setenv("KX_WB", ("127.0.0.1 " + std::to_string(port)).c_str(), 1);
  EXPECT_EQ(commInit(), 0);  // bound, not listening: refused
  EXPECT_EQ(last_message(), "can't connect to socket\n");
  close(s);

  unsetenv("KX_WB");
  testing::internal::CaptureStdout();
  EXPECT_EQ(commInit(), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(last_message(), "Failed to connect to Benchdesk");

  // A receive with no session fails and resets what it was given.
  int code = 7;
  sys_objset *set = reinterpret_cast<sys_objset *>(8);
  EXPECT_EQ(commReceive(&code, &set), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(set, nullptr);
  commEnd();
  EXPECT_EQ(last_message(), "CONNECTIONEND");
}

TEST_F(Session, AnOversizedRequestIsNotSent) {
  reply("READ", "code 105\n");
  ASSERT_EQ(commInit(), 1);
  sys_objset *req = request("READ");
  sys_obj_slot_set(sys_objset_obj_get(req, "ROOT"), "BIG", std::string(70000, 'x').c_str());
  EXPECT_EQ(commSend(req), 0);
  EXPECT_EQ(last_message(), "send failed (code -10)");
  sys_objset_rm(&req);
  commEnd();
}

TEST_F(Session, HostFromOutsideRunsNothing) {
  wb_.write("bad.inf", "HOST {$(touch M)}\nPORT 1\n");
  cst_conf_edbconnfile_opt_set(wb_.path("bad.inf").c_str());
  ASSERT_EQ(chdir(wb_.dir().c_str()), 0);
  EXPECT_EQ(commInit(), 0);
  EXPECT_EQ(access("M", F_OK), -1);
  ASSERT_EQ(chdir("/"), 0);
}

}  // namespace

// The stand-in refuses a request that lacks what every request carries, and
// says why, so the request tests of the link can rely on its checks.
TEST_F(Session, TheStandinChecksTheCommonPartOfARequest) {
  reply("READ", "code 100\nset reply.set\n");
  ASSERT_EQ(commInit(), 1);
  sys_objset *req = request("READ");
  sys_obj_slot_set(sys_objset_obj_get(req, "COMMAND"), "QELVERSION", "92");
  ASSERT_EQ(commSend(req), 1);
  sys_objset_rm(&req);
  int code = 0;
  sys_objset *set = nullptr;
  EXPECT_EQ(commReceive(&code, &set), 1);
  EXPECT_EQ(code, 120);
  EXPECT_EQ(set, nullptr);
  EXPECT_EQ(wb_.await("request-1.bad"), "COMMAND QELVERSION is \"92\", not \"93\"\n");
}
