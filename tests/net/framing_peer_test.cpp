// The network layer against the stand-in workbench in a process of its own:
// broken, slow, silent and greedy peers, file transfers, a whole exchange.
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "base/objset_file.h"
#include "net/connect.h"
#include "net/filexfer.h"
#include "net/frame.h"
#include "net/objframe.h"
#include "net/timeout.h"
#include "tests/support/peer_process.h"
#include "tests/support/objset_content.h"
#include "tests/support/loopback.h"

namespace {

using Action = struct sigaction;  // the record, not the call
using kxtest::PeerProcess;

// A connection to a peer that follows the given scripts.
struct Conn {
  // The peer runs in a process of its own; its start takes the scripts and gives back the port it
  // listens on.
  PeerProcess peer;
  int sock = 0;
  int connect_to(const std::vector<std::string> &scripts) {
    // A port of zero or below means the peer did not come up: connect_to then gives 0 without
    // connecting, and sock stays 0.
    int port = peer.start(scripts);
    if (port <= 0) return 0;
    return clnt_server_connect("127.0.0.1", port, &sock);
  }
  // A sock of 0 stands for no connection, so the destructor disconnects only a socket that was
  // set.
  ~Conn() {
    if (sock) clnt_server_disconnect(&sock);
  }
};

using kxtest::Content;
using kxtest::content;

// Reads an object set file into a fresh set, takes its comparable Content and frees the set, so
// only the Content outlives the call.
Content content_of_file(const std::string &path) {
  sys_objset *set = sys_objset_create();
  sys_objset_file_read1(set, path.c_str());
  Content out = content(set);
  sys_objset_rm(&set);
  return out;
}

// Three objects with ROOT listing the other two; one value holds a byte above 127 and one slot is
// empty, so the framing must carry both.
const char kTree[] =
    "@ROOT\n{NAME} top\n{DOCCOMS} {1} {2}\n\n"
    "@1\n{NAME} bolt \xe4\n{QTY} 4\n\n"
    "@2\n{NAME} plate\n{EMPTY} \n\n";

// Each script makes the peer send a broken frame; the named receive must fail with the case's code
// and hand back no partial result.
TEST(NetPeer, BrokenFramesGiveTheirCodes) {
  struct Case {
    const char *what;
    const char *script;
    // Picks which of the three receive calls the case runs.
    enum { kString, kObj, kObjset } op;
    int result;
  };
  const Case cases[] = {
      {"close mid-string", "limit 4\nstring hello world\n", Case::kString, -10},
      {"close before the first byte", "close\n", Case::kObjset, -30},
      {"tag 7 inside an object", "bytes 01 03 01 00 61 01 00 62 07 02\n", Case::kObj, -30},
      {"tag 7 inside a set member", "bytes 04 06 01 00 4b 01 07 02 05\n", Case::kObjset, -10},
      {"first tag 9", "bytes 09 05\n", Case::kObjset, -30},
      {"close inside a set", "bytes 04 06 01 00 4b 01 03 02 00 61\n", Case::kObjset, -10},
  };
  for (const Case &c : cases) {
    // A fresh Conn, and so a fresh peer process, for each case, so bytes left over from one broken
    // stream cannot reach the next case.
    Conn conn;
    ASSERT_EQ(conn.connect_to({c.script}), 1) << c.what;
    char *text = nullptr;
    sys_obj *obj = nullptr;
    sys_objset *set = nullptr;
    int result = c.op == Case::kString ? net_preceive_string(conn.sock, 5, &text)
                 : c.op == Case::kObj  ? net_preceive_obj(conn.sock, 5, &obj)
                                       : net_preceive_objset(conn.sock, 5, &set);
    EXPECT_EQ(result, c.result) << c.what;
    // All three outputs are checked: the one that was passed must stay null on failure, leaving
    // the caller nothing to free.
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(set, nullptr);
  }
}

TEST(NetPeer, LongestStringsArriveWhole) {
  Conn conn;
  std::string big;
  // 65535 bytes cycling a to z. The peer sends a string of that length, then the same text as a
  // slot value, and both must arrive whole.
  for (int i = 0; i < 65535; ++i) big.push_back('a' + i % 26);
  conn.peer.write("big.txt", "@K\n{V} " + big + "\n\n");
  ASSERT_EQ(conn.connect_to({"string_fill 65535\nobjset big.txt\n"}), 1);
  char *text = nullptr;
  ASSERT_EQ(net_preceive_string(conn.sock, 5, &text), 1);
  EXPECT_EQ(std::string(text), big);
  sys_objset *set = nullptr;
  ASSERT_EQ(net_preceive_objset(conn.sock, 5, &set), 1);
  const char *v = sys_obj_slotvalue_get(sys_objset_obj_get(set, "K"), "V");
  // A missing slot fails the comparison instead of crashing on a null pointer.
  EXPECT_EQ(std::string(v ? v : ""), big);
  sys_objset_rm(&set);
}

TEST(NetPeer, ASetDribbledByteByByteArrives) {
  Conn conn;
  conn.peer.write("tree.txt", kTree);
  // The set comes one byte at a time, with a 2-second time-out. The string after it must still
  // arrive, so the set's receive reads no further than its own end.
  ASSERT_EQ(conn.connect_to({"pace bytes 1\nobjset tree.txt\nstring after\n"}), 1);
  sys_objset *set = nullptr;
  ASSERT_EQ(net_preceive_objset(conn.sock, 2, &set), 1);
  EXPECT_TRUE(content(set) == content_of_file(conn.peer.path("tree.txt")));
  char *text = nullptr;
  ASSERT_EQ(net_preceive_string(conn.sock, 2, &text), 1);
  EXPECT_STREQ(text, "after");
  sys_objset_rm(&set);
}

// Counts calls to mark; the test expects 0, so the receive's alarm never reaches the handler
// installed before it.
int marks = 0;
void mark(int) {
  ++marks;
}

// Installs mark for SIGALRM and receives from a peer that only sleeps. The receive gives -20;
// afterwards mark is installed again, no alarm is pending and mark never ran.
TEST(NetPeer, SilentPeerTimesOutAndTheFormerHandlerIsBack) {
  Action mine{}, before{}, now{};
  mine.sa_handler = mark;
  sigemptyset(&mine.sa_mask);
  sigaction(SIGALRM, &mine, &before);
  Conn conn;
  ASSERT_EQ(conn.connect_to({"sleep 6000\n"}), 1);
  sys_objset *set = nullptr;
  const net_timeout_stats before_receive = net_timeout_stats_get();
  EXPECT_EQ(net_preceive_objset(conn.sock, 2, &set), -20);
  // One section with its alarm of 2 seconds, and the alarm went off.
  const net_timeout_stats &after_receive = net_timeout_stats_get();
  EXPECT_EQ(after_receive.sections - before_receive.sections, 1);
  EXPECT_EQ(after_receive.expired - before_receive.expired, 1);
  EXPECT_EQ(after_receive.last_secs, 2);
  EXPECT_EQ(set, nullptr);
  sigaction(SIGALRM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, mark);
  // alarm(0) cancels any pending alarm and returns the seconds it had left; 0 means the receive
  // left none armed.
  EXPECT_EQ(alarm(0), 0u);
  EXPECT_EQ(marks, 0);
  // Puts back the disposition found before the test, so later tests see it unchanged.
  sigaction(SIGALRM, &before, nullptr);
}

TEST(NetPeer, EachStringOfASetArmsTheTimeOutAgain) {
  // One string a second, 3 seconds in all, against a time-out of 2: only a
  // re-armed alarm lets it through.
  Conn conn;
  conn.peer.write("one.txt", "@K\n{NAME} v\n\n");
  ASSERT_EQ(conn.connect_to({"pace strings 1000\nobjset one.txt\n"}), 1);
  sys_objset *set = nullptr;
  // A copy taken before the receive, so the differences below count only this receive's arms and
  // expiries.
  const net_timeout_stats before = net_timeout_stats_get();
  ASSERT_EQ(net_preceive_objset(conn.sock, 2, &set), 1);
  // The section's alarm and the re-arms as the strings came in, one a
  // second (a re-arm within 10 ms of the last is skipped, so strings sent at
  // once would show none); the alarm never went off.
  const net_timeout_stats &after = net_timeout_stats_get();
  EXPECT_GE(after.arms - before.arms, 2);
  EXPECT_EQ(after.expired - before.expired, 0);
  EXPECT_STREQ(sys_obj_slotvalue_get(sys_objset_obj_get(set, "K"), "NAME"), "v");
  sys_objset_rm(&set);
}

TEST(NetPeer, APeerThatStopsReadingAndClosesFailsTheSendOnly) {
  // With the default disposition a pipe signal that got through would end
  // this process.
  Action dfl{}, before{}, after{};
  // The test sets SIG_DFL itself; the disposition it replaces is kept in before and put back at
  // the end.
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &dfl, &before);
  Conn conn;
  ASSERT_EQ(conn.connect_to({"sleep 300\n"}), 1);
  // About 4 MB in one frame.
  sys_objset *set = sys_objset_create();
  std::string value(4000, 'm');
  for (int i = 0; i < 1050; ++i) {
    sys_obj *obj = nullptr;
    sys_objset_obj_create(set, nullptr, &obj);
    sys_obj_slot_set(obj, "DATA", value.c_str());
  }
  EXPECT_EQ(net_psend_objset(conn.sock, set), -10);
  // A second send on the same socket also fails with -10, and the process is still running.
  EXPECT_EQ(net_psend_string(conn.sock, "CAX_MSG"), -10);
  sys_objset_rm(&set);
  sigaction(SIGPIPE, nullptr, &after);
  // After the failed sends the disposition is still SIG_DFL, so the sends did not leave another
  // handler installed.
  EXPECT_EQ(after.sa_handler, SIG_DFL);
  sigaction(SIGPIPE, &before, nullptr);
}

// Files of these sizes, with bytes from 0 to 255.
const int kFileSizes[] = {0, 1, 4000, 8000, 8001};

// Byte i is (i * 131 + 7) & 0xff: i = 0 gives 7, 1 gives 138 and 2 gives 13. As 131 is odd, any
// 256 bytes in a row hold every value once.
std::string file_bytes(int size) {
  std::string out;
  for (int i = 0; i < size; ++i) out.push_back(static_cast<char>((i * 131 + 7) & 0xff));
  return out;
}

// Adds each byte as a signed char (-128 to 127) into a uint32_t, so overflow wraps, then casts to
// int. Bytes 7 and 138 give 7 + (138 - 256) = -111.
int signed_sum(const std::string &bytes) {
  uint32_t sum = 0;
  for (char c : bytes) sum += static_cast<uint32_t>(static_cast<int>(static_cast<signed char>(c)));
  return static_cast<int>(sum);
}

TEST(NetPeer, FilesArriveWholeInBothDirections) {
  PeerProcess files;  // not started: only its directory
  std::string peer_sends, peer_receives;
  for (int size : kFileSizes) {
    std::string name = "f" + std::to_string(size);
    files.write(name, file_bytes(size));
    peer_sends += "file " + files.path(name) + "\n";
    peer_receives += "recv_file " + files.path("got" + name) + "\n";
  }
  Conn conn;
  // The first script sends the files and then a string; the second receives files under got-names,
  // on the connection made further down.
  ASSERT_EQ(conn.connect_to({peer_sends + "string end\n", peer_receives}), 1);
  for (int size : kFileSizes) {
    std::string target = files.path("in" + std::to_string(size));
    // A stale file sits at the empty file's target first; the check below expects the receive of
    // an empty file to leave no file there.
    if (size == 0) files.write("in0", "stale");
    int got_size = -1, sum = -1;
    ASSERT_EQ(net_preceive_file_by_name(conn.sock, 5, target.c_str(), &got_size, &sum), 1);
    EXPECT_EQ(got_size, size);
    EXPECT_EQ(sum, signed_sum(file_bytes(size))) << size;
    std::string got = files.read("in" + std::to_string(size));
    EXPECT_TRUE(got == file_bytes(size)) << size;
    if (size == 0) {
      EXPECT_NE(access(target.c_str(), F_OK), 0) << "a stale file was left";
    }
  }
  char *text = nullptr;
  // The string after the files still arrives, so the file receives took no bytes beyond their own.
  ASSERT_EQ(net_preceive_string(conn.sock, 5, &text), 1);  // nothing read ahead was lost
  EXPECT_STREQ(text, "end");
  clnt_server_disconnect(&conn.sock);

  int port_sock = 0;
  // Connects again to the same peer, at the port it wrote into its directory, for the second
  // script.
  ASSERT_EQ(clnt_server_connect("127.0.0.1", std::atoi(conn.peer.read("port").c_str()), &port_sock),
            1);
  for (int size : kFileSizes) {
    int sent_size = -1, sum = -1;
    std::string source = files.path("f" + std::to_string(size));
    ASSERT_EQ(net_psend_file_by_name(port_sock, source.c_str(), &sent_size, &sum), 1);
    EXPECT_EQ(sent_size, size);
    EXPECT_EQ(sum, signed_sum(file_bytes(size)));
  }
  clnt_server_disconnect(&port_sock);
  // The peer must exit with status 0 before the files it received are compared.
  EXPECT_EQ(conn.peer.wait(), 0);
  for (int size : kFileSizes)
    EXPECT_TRUE(files.read("gotf" + std::to_string(size)) == file_bytes(size)) << size;
}

TEST(NetPeer, ARequestAndItsReply) {
  Conn conn;
  conn.peer.write("reply.txt", kTree);
  // The peer records its wire bytes, receives a string and a set, then replies with code 100, the
  // text "done" and the reply set.
  ASSERT_EQ(conn.connect_to({"record wire.bin\nrecv_string\nrecv_objset request.txt\n"
                             "code 100 done\nobjset reply.txt\n"}),
            1);
  sys_objset *request = sys_objset_create();
  sys_obj *command = nullptr;
  sys_objset_obj_create(request, "COMMAND", &command);
  sys_obj_slot_set(command, "QELVERSION", "93");
  ASSERT_EQ(net_psend_string(conn.sock, "CAX_MSG"), 1);
  ASSERT_EQ(net_psend_objset(conn.sock, request), 1);
  int code = 0;
  char *text = nullptr;
  ASSERT_EQ(net_preceive_code_string(conn.sock, 5, &code, &text), 1);
  EXPECT_EQ(code, 100);
  EXPECT_STREQ(text, "done");
  sys_objset *reply = nullptr;
  ASSERT_EQ(net_preceive_objset(conn.sock, 5, &reply), 1);
  EXPECT_TRUE(content(reply) == content_of_file(conn.peer.path("reply.txt")));
  clnt_server_disconnect(&conn.sock);
  EXPECT_EQ(conn.peer.wait(), 0);
  // The exact bytes the client put on the wire for the string and the one-object request; any
  // change to the encoding breaks this comparison.
  const unsigned char expected[] = {7,   0,   'C', 'A', 'X', '_', 'M', 'S', 'G', 4,
                                    6,   7,   0,   'C', 'O', 'M', 'M', 'A', 'N', 'D',
                                    1,   3,   10,  0,   'Q', 'E', 'L', 'V', 'E', 'R',
                                    'S', 'I', 'O', 'N', 2,   0,   '9', '3', 2,   5};
  EXPECT_EQ(conn.peer.read("wire.bin"), std::string(expected, expected + sizeof expected));
  // The peer decoded the request to the same content that was sent.
  EXPECT_TRUE(content_of_file(conn.peer.path("request.txt")) == content(request));
  sys_objset_rm(&request);
  sys_objset_rm(&reply);
}

// Counts the entries in /proc/self/fd, including . and .. and opendir's own descriptor, so only
// the difference between two calls means anything.
int open_descriptors() {
  int n = 0;
  DIR *d = opendir("/proc/self/fd");
  while (readdir(d)) ++n;
  closedir(d);
  return n;
}

TEST(NetPeer, ConnectFailures) {
  // sock starts at 5, so the checks below show that a failing connect sets it to 0.
  int sock = 5;
  const long long pauses = net_connect_stats_get().resolve_pauses;
  // An empty host fails with -1 at once, without a resolve pause being counted.
  EXPECT_EQ(clnt_server_connect("", 1234, &sock), -1);
  EXPECT_EQ(net_connect_stats_get().resolve_pauses, pauses);  // at once
  EXPECT_EQ(sock, 0);

  testing::internal::CaptureStderr();
  // An unresolvable name fails with -1 after one resolve pause and writes the resolver error to
  // stderr.
  EXPECT_EQ(clnt_server_connect_with_timeout("no-such-host.invalid", 1234, 3, &sock), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "error in gethostbyname(vHostOrIpAdr=no-such-host.invalid)\n");
  EXPECT_EQ(net_connect_stats_get().resolve_pauses, pauses + 1);
  EXPECT_EQ(sock, 0);

  // A port bound but not listening refuses.
  int port = 0;
  // The port is bound but not listening, and held keeps it so until the end, so connecting is
  // refused with -12 by address and by name.
  int held = kxtest::loopback_socket(&port);
  ASSERT_GE(held, 0);
  int before = open_descriptors();
  EXPECT_EQ(clnt_server_connect("127.0.0.1", port, &sock), -12);
  EXPECT_EQ(clnt_server_connect("localhost", port, &sock), -12);
  EXPECT_EQ(sock, 0);
  // The descriptor count is unchanged, so each refused connect closed its socket.
  EXPECT_EQ(open_descriptors(), before);
  close(held);
}

}  // namespace
