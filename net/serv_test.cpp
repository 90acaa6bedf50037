// Server sockets, the services database and the host look-ups.
#include "net/serv.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "base/obj.h"
#include "net/hostinfo.h"
#include "net/services.h"
#include "tests/support/loopback.h"
#include "tests/support/temp_dir.h"

namespace {

// Counts this process's open descriptors from /proc/self/fd, leaving out the dot entries. The
// directory's own descriptor is counted too, alike in every call. Gives 0 when the directory
// cannot be opened.
int open_descriptors() {
  int n = 0;
  DIR *d = opendir("/proc/self/fd");
  while (dirent *e = d ? readdir(d) : nullptr)
    if (e->d_name[0] != '.') ++n;
  if (d) closedir(d);
  return n;
}

// Whether a socket of our own can listen on the port right now.
bool port_free(int port) {
  // Binds all local addresses, as serv_init does, and closes at once, so the answer may differ by
  // the time the search runs.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && listen(fd, 1) == 0;
  close(fd);
  return ok;
}

// ntohs turns the kernel's network-order port back, so a port bound without htons would show here
// as its byte-swapped value.
int bound_port(int sock) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  getsockname(sock, reinterpret_cast<sockaddr *>(&a), &len);
  return ntohs(a.sin_port);
}

// A services file of the test's own in place of the system's database.
class Services : public ::testing::Test {
 protected:
  // Writes the text as a services file in the test's temporary directory and points the services
  // look-ups at it.
  void use(const std::string &text) {
    path_ = dir_.write("services", text);
    net_services_source_set(path_.c_str());
  }
  kxtest::TempDir dir_;
  std::string path_;
};

// The first port from start the search may take: not listed, free now.
int first_takable(int start, const std::set<int> &listed) {
  // Mirrors the search's start and wrap rules, so the result is the port
  // serv_init_on_free_port_startat is expected to return.
  int p = start < SERV_FREE_PORT_FIRST ? SERV_FREE_PORT_FIRST : start;
  for (;; ++p) {
    if (p > SERV_FREE_PORT_LAST) p = SERV_FREE_PORT_FIRST;
    if (!listed.count(p) && port_free(p)) return p;
  }
}

// Each case gives a start port, a services file and the ports that file lists. The expected port
// is the first one from the start that is unlisted and bindable now.
TEST_F(Services, FreePortSearchSkipsListedPortsAndWraps) {
  struct Case {
    const char *what;
    int start;
    std::string services;
    std::set<int> listed;
  } cases[] = {
      {"start below 2000", 80, "", {}},
      {"listed ports of any protocol",
       24000,
       "a 24000/tcp\nb 24001/udp # comment\nc 24002/ddp alias\n",
       {24000, 24001, 24002}},
      {"wrap above 31000", 31000, "top 31000/tcp\n", {31000}},
      {"start past the end", 31001, "", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    use(c.services);
    // Start 80 expects a search from 2000. Start 31000 with 31000 listed wraps to 2000. Start
    // 31001, past the end, also begins at 2000.
    const int want = first_takable(c.start, c.listed);
    int port = 0, sock = 0;
    ASSERT_EQ(serv_init_on_free_port_startat(c.start, &port, &sock), 1);
    EXPECT_EQ(port, want);
    EXPECT_EQ(bound_port(sock), port);  // network byte order reached bind
    serv_close(&sock);
    // serv_close sets the descriptor back to 0.
    EXPECT_EQ(sock, 0);
  }
}

TEST_F(Services, FreePortSearchPassesABusyPortAndLeavesNoDescriptor) {
  use("");
  int busy = 0, held = 0;
  // Holds a socket on a found port, so the second search, starting from that same port, must pass
  // it.
  ASSERT_EQ(serv_init_on_free_port_startat(26000, &busy, &held), 1);
  // Counted after the held socket exists, so a socket left open by the busy port's failed try
  // would show as one more.
  const int before = open_descriptors();
  int port = 0, sock = 0;
  ASSERT_EQ(serv_init_on_free_port_startat(busy, &port, &sock), 1);
  EXPECT_GT(port, busy);
  serv_close(&sock);
  EXPECT_EQ(open_descriptors(), before);
  serv_close(&held);
}

TEST_F(Services, NextStartFollowsTheFoundPort) {
  use("");
  int a = 0, b = 0, sa = 0, sb = 0;
  ASSERT_EQ(serv_init_on_free_port(&a, &sa), 1);
  // The first call moved the next start to a + 1, and a is still held, so b must come after a.
  ASSERT_EQ(serv_init_on_free_port(&b, &sb), 1);
  EXPECT_GE(a, SERV_FREE_PORT_FIRST);
  EXPECT_GT(b, a);
  serv_close(&sa);
  serv_close(&sb);
}

TEST_F(Services, LookupsAndTheServicesObject) {
  // Port 7 is listed for two protocols. "bad line" and the negative port make no entries.
  use("echo 7/tcp\necho 7/udp\nwww 80/tcp http\nbad line\nneg -1/tcp\nsmtp 25/tcp\n");
  EXPECT_EQ(net_port_findout_by_name("www", "tcp"), 80);
  EXPECT_EQ(net_port_findout_by_name("www", "udp"), -1);
  // A null protocol matches either protocol, so echo gives 7.
  EXPECT_EQ(net_port_findout_by_name("echo", nullptr), 7);
  EXPECT_EQ(net_port_findout_by_name("nosuch", "tcp"), -1);
  EXPECT_EQ(net_port_findout_by_name(nullptr, "tcp"), -1);

  sys_obj *obj = serv_serviceobj_create();
  ASSERT_NE(obj, nullptr);
  // Slots are named by port number, and each value is the protocol, a space and the service name.
  EXPECT_STREQ(sys_obj_slotvalue_get(obj, "7"), "udp echo");  // the later entry
  EXPECT_STREQ(sys_obj_slotvalue_get(obj, "80"), "tcp www");
  EXPECT_STREQ(sys_obj_slotvalue_get(obj, "25"), "tcp smtp");
  EXPECT_EQ(sys_obj_slot_exists(obj, "-1"), 0);
  sys_obj_rm(&obj);

  int sock = 0;
  EXPECT_EQ(serv_init_by_service("nosuch", "tcp", &sock), SERV_ERR_SERVICE);
  EXPECT_EQ(sock, 0);

  use("# nothing here\n");
  // A file holding only a comment gives no object at all.
  EXPECT_EQ(serv_serviceobj_create(), nullptr);
}

TEST_F(Services, InitByServiceListensOnItsPort) {
  // Chosen as a port that is free now, so binding to it succeeds.
  int port = first_takable(27000, {});
  use("mine " + std::to_string(port) + "/tcp\n");
  int sock = 0;
  ASSERT_EQ(serv_init_by_service("mine", "tcp", &sock), 1);
  EXPECT_EQ(bound_port(sock), port);
  serv_close(&sock);
}

TEST(Serv, PortsOutsideTwoBytesAreNeverBound) {
  for (int port : {65536, 70000, -1}) {
    SCOPED_TRACE(port);
    int sock = 0;
    EXPECT_EQ(serv_init(port, &sock), SERV_ERR_BIND);
    EXPECT_GT(sock, 0);  // handed out all the same, for the caller to close
    serv_close(&sock);
  }
}

TEST(Serv, BindToABusyPortFails) {
  int port = 0;
  int held = kxtest::loopback_socket(&port, 1);
  ASSERT_GT(held, 0);
  // The test's socket holds the loopback address; ours wants all of them.
  int sock = 0;
  EXPECT_EQ(serv_init(port, &sock), SERV_ERR_BIND);
  serv_close(&sock);
  close(held);
}

// Does nothing; only its address is compared after the accept.
void custom_alarm(int) {}

TEST(Serv, TimedAcceptRunsOutAndGivesTheHandlerBack) {
  struct sigaction mine {
  }, was{};
  mine.sa_handler = custom_alarm;
  // Installed first, so the test can see that serv_accept_with_timeout puts back a handler other
  // than the default.
  sigaction(SIGALRM, &mine, &was);
  int port = 0, sock = 0;
  ASSERT_EQ(serv_init_on_free_port_startat(28000, &port, &sock), 1);
  int client = 99;
  // No client connects, so the one-second alarm ends the accept. client, set to 99 beforehand,
  // must come back 0.
  EXPECT_EQ(serv_accept_with_timeout(sock, 1, &client), SERV_ERR_TIMEOUT);
  EXPECT_EQ(client, 0);
  struct sigaction now {};
  sigaction(SIGALRM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, custom_alarm);
  // alarm(0) returns the seconds left on a pending alarm, so 0 means the timed accept left none
  // armed.
  EXPECT_EQ(alarm(0), 0u);  // nothing left armed
  serv_close(&sock);
  sigaction(SIGALRM, &was, nullptr);
}

TEST(Serv, AcceptTakesAClient) {
  int port = 0, sock = 0;
  ASSERT_EQ(serv_init_on_free_port_startat(28500, &port, &sock), 1);
  int peer = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Connecting to the loopback address reaches the socket bound on all addresses.
  ASSERT_EQ(connect(peer, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  int client = 0;
  EXPECT_EQ(serv_accept_with_timeout(sock, 5, &client), 1);
  EXPECT_GT(client, 0);
  serv_client_close(&client);
  EXPECT_EQ(client, 0);
  close(peer);

  // A socket of 0 or below fails at once, without any accept being made.
  EXPECT_EQ(serv_accept(0), 0);
  EXPECT_EQ(serv_accept_with_timeout(-3, 1, &client), SERV_ERR_ACCEPT);
  serv_close(&sock);
  serv_close(&sock);  // 0: nothing more
  serv_close(nullptr);
}

TEST(HostInfo, AddressesAndNames) {
  EXPECT_STREQ(net_host_ipaddress_get("127.0.0.1"), "127.0.0.1");
  EXPECT_STREQ(net_host_ipaddress_get("localhost"), "127.0.0.1");
  std::string local = net_host_name_local();
  EXPECT_FALSE(local.empty());
  const char *own = net_host_ipaddress_get(local.c_str());
  if (own) {
    std::string own_text = own;
    // An empty or null host name gives the same address as the local host's name.
    EXPECT_EQ(std::string(net_host_ipaddress_get("")), own_text);
    EXPECT_EQ(std::string(net_host_ipaddress_get(nullptr)), own_text);
  }
  net_host_lookup_pause_set(0);
  // A name in the reserved .invalid domain never resolves, so the look-up gives null.
  EXPECT_EQ(net_host_ipaddress_get("no-such-host.invalid"), nullptr);

  sockaddr_in any{};
  any.sin_family = AF_INET;
  char *name = nullptr, *address = nullptr;
  // The zero address gives the name localhost.
  EXPECT_EQ(net_host_name_remote(&any, 0, &name, &address), 1);
  EXPECT_STREQ(name, "localhost");
  EXPECT_STREQ(address, "0.0.0.0");
  sockaddr_in loop = any;
  loop.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(net_host_name_remote(&loop, 0, &name, &address), 1);
  EXPECT_STREQ(address, "127.0.0.1");
  EXPECT_FALSE(std::string(name).empty());
  // A null address fails with 0.
  EXPECT_EQ(net_host_name_remote(nullptr, 0, &name, &address), 0);

  int sock = socket(AF_INET, SOCK_STREAM, 0);
  // A fresh socket reports a positive receive buffer size, and an invalid descriptor gives -1.
  EXPECT_GT(net_socket_rec_buffer_size(sock), 0);
  close(sock);
  EXPECT_EQ(net_socket_rec_buffer_size(-1), -1);
}

}  // namespace
