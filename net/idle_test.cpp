// Idle limits on socket pairs: a peer that stops half-way ends the receive
// or the send, one that keeps going however slowly does not. Bounded by
// the counts of idle.h and limits of one second, never by a clock.
#include "net/idle.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "base/objset.h"
#include "net/connect.h"
#include "net/frame.h"
#include "net/objframe.h"
#include "net/pair_test_util.h"

namespace {

using namespace std::string_literals;
using kxnet::Pair;

// A set frame holding one member "A" with slot N = "v".
const std::string kSet =
    "\x04\x06\x01\x00"
    "A"
    "\x01\x03\x01\x00"
    "N"
    "\x01\x00"
    "v"
    "\x02\x05"s;
// Code 100 with text "ok".
const std::string kCode =
    "\x64\x40\x02\x00"
    "ok"s;

struct Cut {
  const char *what;
  std::string sent;  // then the peer falls silent, the connection open
  bool set;          // received as a set (else as a code string)
};

TEST(NetIdle, APeerSilentPartWayEndsTheReceiveAsABrokenConnection) {
  const Cut cuts[] = {
      {"code string after its code", kCode.substr(0, 2), false},
      {"code string inside its text", kCode.substr(0, 5), false},
      {"nothing of the set", "", true},
      {"set inside a member's key", kSet.substr(0, 3), true},
      {"set inside a slot value", kSet.substr(0, 13), true},
      {"set before its closing tag", kSet.substr(0, kSet.size() - 1), true},
  };
  for (const Cut &c : cuts) {
    SCOPED_TRACE(c.what);
    Pair p;
    ASSERT_EQ(net_idle_limit_set(p.a, 1), NET_OK);
    p.put(c.sent);
    const long long before = net_idle_stats_get().receive_stalls;
    if (c.set) {
      sys_objset *set = nullptr;
      EXPECT_NE(net_preceive_objset(p.a, -1, &set), NET_OK);
      EXPECT_EQ(set, nullptr);
    } else {
      int code = -1;
      char *text = nullptr;
      EXPECT_EQ(net_preceive_code_string(p.a, -1, &code, &text), NET_ERR_TRANSFER);
      EXPECT_EQ(code, 0);
    }
    EXPECT_EQ(net_idle_stats_get().receive_stalls, before + 1);
  }
}

// The limit bounds each wait for a byte, not the whole receive: a set
// dribbled a byte every 300 ms takes four times the limit and arrives.
TEST(NetIdle, APeerThatKeepsSendingSlowlyIsNotCutOff) {
  Pair p;
  ASSERT_EQ(net_idle_limit_set(p.a, 1), NET_OK);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (char byte : kSet) {
      usleep(300 * 1000);
      if (write(p.b, &byte, 1) != 1) _exit(1);
    }
    _exit(0);
  }
  sys_objset *set = nullptr;
  EXPECT_EQ(net_preceive_objset(p.a, -1, &set), NET_OK);
  EXPECT_STREQ(sys_obj_slotvalue_get(sys_objset_obj_get(set, "A"), "N"), "v");
  sys_objset_rm(&set);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(net_idle_stats_get().receive_stalls, 0);
}

TEST(NetIdle, APeerThatStopsReadingEndsTheSend) {
  Pair p;
  ASSERT_EQ(net_idle_limit_set(p.a, 1), NET_OK);
  // Far more than the pair's buffers hold: 64 values of 60000 bytes.
  sys_objset *set = sys_objset_create();
  const std::string value(60000, 'x');
  for (int i = 0; i < 64; ++i) {
    sys_obj *obj = nullptr;
    sys_objset_obj_create(set, std::to_string(i).c_str(), &obj);
    sys_obj_slot_set(obj, "V", value.c_str());
  }
  EXPECT_EQ(net_psend_objset(p.a, set), NET_ERR_TRANSFER);
  EXPECT_EQ(net_idle_stats_get().send_stalls, 1);
  sys_objset_rm(&set);
}

// The wait before a reply has no limit of its own: it ends when the first
// byte is there (or the peer is gone), whatever the idle limit.
TEST(NetIdle, TheWaitForTheFirstByteEndsWithItsArrivalOrTheEnd) {
  {
    Pair p;
    ASSERT_EQ(net_idle_limit_set(p.a, 1), NET_OK);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      usleep(1500 * 1000);  // longer than the limit
      _exit(write(p.b, kCode.data(), kCode.size()) == static_cast<ssize_t>(kCode.size()) ? 0 : 1);
    }
    EXPECT_EQ(net_receive_wait(p.a), NET_OK);
    int code = 0;
    char *text = nullptr;
    EXPECT_EQ(net_preceive_code_string(p.a, -1, &code, &text), NET_OK);
    EXPECT_EQ(code, 100);
    int status = 0;
    waitpid(child, &status, 0);
  }
  {
    Pair p;
    p.close_far();
    EXPECT_EQ(net_receive_wait(p.a), NET_OK);
    int code = 0;
    char *text = nullptr;
    EXPECT_EQ(net_preceive_code_string(p.a, -1, &code, &text), NET_ERR_TRANSFER);
  }
  EXPECT_EQ(net_idle_stats_get().receive_stalls, 0);
}

}  // namespace
