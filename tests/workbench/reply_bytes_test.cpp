// Replies written byte by byte by a listener in this process: truncated and
// malformed frames, codes outside the table, bytes after a complete reply.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "base/objset.h"
#include "store/conf.h"
#include "workbench/comm.h"
#include "workbench/docdesc_state.h"
#include "tests/support/loopback.h"

namespace {

// Two-byte length prefix, low byte first, then the text: "ROOT" becomes 0x04 0x00 followed by the
// four letters.
std::string counted(const std::string &text) {
  std::string out;
  out += static_cast<char>(text.size() & 0xff);
  out += static_cast<char>((text.size() >> 8) & 0xff);
  return out + text;
}

// Adds 8192 and splits the sum into two 7-bit bytes, low first, then the counted text. For 105 the
// sum is 8297, giving bytes 105 and 64. For -5 it is 8187, giving 123 and 63.
std::string code(int c, const std::string &text) {
  int biased = c + 8192;
  std::string out;
  out += static_cast<char>(biased & 0x7f);
  out += static_cast<char>((biased >> 7) & 0x7f);
  return out + counted(text);
}

// An object as its two opening tag bytes, counted name, counted value and closing byte.
std::string object(const std::string &name, const std::string &value) {
  return std::string("\x01\x03", 2) + counted(name) + counted(value) + "\x02";
}

// A set named ROOT holding the single object DOCID = 42, framed by its own opening pair and
// closing byte.
std::string root_set() {
  return "\x04\x06" + counted("ROOT") + object("DOCID", "42") + "\x05";
}

// Listens on 127.0.0.1, answers one connection with the given bytes, then
// ends its side for writing and waits for the client to go.
class RawPeer {
 public:
  // The listener thread serves exactly one accepted connection. If accept fails, it writes
  // nothing.
  explicit RawPeer(std::string bytes) : bytes_(std::move(bytes)) {
    listen_ = kxtest::loopback_socket(&port_, 1);
    thread_ = std::thread([this] {
      int fd = accept(listen_, nullptr, nullptr);
      if (fd < 0) return;
      size_t at = 0;
      // Loops because write may take only part of the buffer. A failed or zero write stops
      // sending, but the shutdown below still runs.
      while (at < bytes_.size()) {
        ssize_t n = write(fd, bytes_.data() + at, bytes_.size() - at);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
      }
      // Ends the write side so the client reads end of stream right after the last scripted byte.
      // The truncated cases depend on this.
      shutdown(fd, SHUT_WR);
      char sink[256];
      // Drains whatever the client sends until it closes, so the client's own writes are read
      // before this side closes.
      while (read(fd, sink, sizeof sink) > 0) {
      }
      close(fd);
    });
  }
  // Joins before closing the listening socket, which the thread's accept uses.
  ~RawPeer() {
    thread_.join();
    close(listen_);
  }
  int port() const { return port_; }

 private:
  std::string bytes_;
  int listen_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST(ReplyBytes, MalformedTruncatedAndTrailing) {
  struct Case {
    const char *what;
    std::string bytes;
    int received;
    int code;
    bool set;
  } cases[] = {
      {"nothing", "", 0, 0, false},
      {"half a code", std::string("\x10", 1), 0, 0, false},
      {"text cut short", code(105, "long text").substr(0, 6), 0, 0, false},
      {"text longer than sent",
       code(105, "").substr(0, 2) + "\xff\xff"
                                    "abc",
       0, 0, false},
      {"code, then nothing", code(100, "ok"), 0, 100, false},
      {"set cut inside a slot", code(100, "ok") + root_set().substr(0, 12), 0, 100, false},
      {"set never closed", code(103, "ok") + "\x04\x06" + counted("ROOT") + object("A", "b"), 0,
       103, false},
      {"object tag where a set opens", code(100, "ok") + object("A", "b"), 0, 100, false},
      {"unknown tag inside the set", code(101, "ok") + "\x04\x07", 0, 101, false},
      {"a set, then bytes", code(102, "ok") + root_set() + "\x04\x04garbage", 1, 102, true},
      {"no set for 104", code(104, "odd") + root_set(), 1, 104, false},
      {"no set for 99", code(99, "odd"), 1, 99, false},
      {"negative code", code(-5, "odd") + "junk", 1, -5, false},
      // The code is byte0 + 128 x byte1 - 8192 whatever the bytes: no data
      // reply, so nothing more is read.
      {"code bytes beyond seven bits", std::string("\xff\xff", 2) + counted("x") + root_set(), 1,
       24703, false},
      {"highest code", code(8191, "top"), 1, 8191, false},
      {"130, then a set", code(130, "w") + root_set(), 1, 130, false},
  };
  // Each case starts from reset configuration and document state and gets a fresh peer. The
  // connection is made by the catiacomm method, reading "host port" from KX_RAW.
  for (const auto &c : cases) {
    cst_conf_table_init();
    docdesc_state_reset();
    RawPeer peer(c.bytes);
    setenv("KX_RAW", ("127.0.0.1 " + std::to_string(peer.port())).c_str(), 1);
    cst_conf_edbconnect_opt_set("catiacomm KX_RAW");
    ASSERT_EQ(commInit(), 1) << c.what;
    // The sentinels -7 and a non-null dummy pointer show that commReceive overwrites both outputs
    // even when it fails.
    int got = -7;
    sys_objset *set = reinterpret_cast<sys_objset *>(8);
    EXPECT_EQ(commReceive(&got, &set), c.received) << c.what;
    EXPECT_EQ(got, c.code) << c.what;
    EXPECT_EQ(set != nullptr, c.set) << c.what;
    if (set) {
      EXPECT_TRUE(sys_objset_obj_exists(set, "ROOT")) << c.what;
    }
    sys_objset_rm(&set);
    commEnd();
    // After commEnd the session socket variable is back to 0, the no-session value.
    EXPECT_EQ(comm_session_socket(), 0);
  }
  unsetenv("KX_RAW");
  cst_conf_table_init();
}

TEST(ReplyBytes, NoSessionTouchesNoDescriptor) {
  // Without a session the socket variable is 0, which is also standard
  // input: neither a send nor a receive may use it.
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // Stdin is swapped for one end of a socket pair. A stray receive on descriptor 0 would then
  // consume the reply, and a stray send would arrive at pair[1].
  int saved = dup(0);
  ASSERT_EQ(dup2(pair[0], 0), 0);
  std::string reply = code(105, "from stdin");
  ASSERT_EQ(write(pair[1], reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
  ASSERT_EQ(comm_session_socket(), 0);
  int got = -7;
  sys_objset *set = reinterpret_cast<sys_objset *>(8);
  int received = commReceive(&got, &set);
  sys_objset *req = sys_objset_create();
  int sent = commSend(req);
  sys_objset_rm(&req);
  char byte;
  // MSG_DONTWAIT makes recv return -1 at once when commSend wrote nothing to descriptor 0.
  ssize_t arrived = recv(pair[1], &byte, 1, MSG_DONTWAIT);
  // Stdin is restored before the expectations, so later tests get the original descriptor back.
  dup2(saved, 0);
  close(saved);
  close(pair[0]);
  close(pair[1]);
  EXPECT_EQ(received, 0);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(set, nullptr);
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(arrived, -1);
}

}  // namespace
