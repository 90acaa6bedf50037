// An object-set frame received in pieces: the receiver sets the slots that
// are wholly read ahead in one pass and the rest one by one, so a frame cut
// at any byte, or a slot across the end of the read-ahead buffer, must give
// what the whole frame gives.
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "net/objframe.h"
#include "net/pair_test_util.h"
#include "net/readahead.h"
#include "tests/support/objset_content.h"

namespace {

using namespace std::string_literals;
using kxtest::Content;
using kxtest::content;

std::string counted(const std::string &t) {
  return std::string{static_cast<char>(t.size() % 256), static_cast<char>(t.size() / 256)} + t;
}
std::string slot(const std::string &n, const std::string &v) {
  return "\x03" + counted(n) + counted(v);
}
std::string member(const std::string &key, const std::string &slots) {
  return "\x06" + counted(key) + "\x01" + slots + "\x02";
}
std::string set_frame(const std::string &members) {
  return "\x04" + members + "\x05";
}

// Receives a set from p.a while a thread writes `first`, waits until the
// receiver has taken it off the socket, then writes `rest`.
int receive_in_two(kxnet::Pair &p, const std::string &first, const std::string &rest,
                   sys_objset **set) {
  std::atomic<bool> done{false};
  std::thread writer([&] {
    if (write(p.b, first.data(), first.size()) != static_cast<ssize_t>(first.size())) return;
    for (int queued = 1; queued > 0 && !done;) {
      if (ioctl(p.a, FIONREAD, &queued) != 0) return;
      if (queued > 0) usleep(50);
    }
    if (!rest.empty() && !done) (void)!write(p.b, rest.data(), rest.size());
  });
  int r = net_preceive_objset(p.a, 5, set);
  done = true;
  writer.join();
  return r;
}

// Names and values of every sort the fast pass must treat as the receive
// one by one does: empty names (passed over), empty values, texts past a
// few blocks.
const std::string kFrame = set_frame(
    member("A", slot("n", "v") + slot("", "z") + slot("e", "") +
                    slot("long", std::string(300, 'L'))) +
    member("B", "") + member("", slot("k", "w")) + member("C", slot("n2", std::string(1000, 'c'))));

// The set's content with the key generated for the member without one
// shown as "#".
Content named(const sys_objset *set) {
  Content c = content(set);
  for (auto it = c.begin(); it != c.end(); ++it) {
    if (it->first != "A" && it->first != "B" && it->first != "C") {
      kxtest::Slots s = it->second;
      c.erase(it);
      c["#"] = s;
      break;
    }
  }
  return c;
}

TEST(NetObjFrameReadEdges, AFrameCutAtEveryByteReadsAsTheWhole) {
  sys_objset *whole = nullptr;
  {
    kxnet::Pair p;
    p.put_and_close(kFrame);
    ASSERT_EQ(net_preceive_objset(p.a, 0, &whole), 1);
  }
  Content want = named(whole);
  ASSERT_EQ(want.size(), 4u);
  EXPECT_EQ(want["#"], (kxtest::Slots{{"k", "w"}}));
  EXPECT_EQ(want["A"],
            (kxtest::Slots{{"n", "v"}, {"e", ""}, {"long", std::string(300, 'L')}}));
  EXPECT_EQ(want["B"], kxtest::Slots{});
  EXPECT_EQ(want["C"], (kxtest::Slots{{"n2", std::string(1000, 'c')}}));
  sys_objset_rm(&whole);

  for (size_t cut = 1; cut < kFrame.size(); ++cut) {
    SCOPED_TRACE(cut);
    {
      // The rest arrives later: the same set.
      kxnet::Pair p;
      sys_objset *set = nullptr;
      ASSERT_EQ(receive_in_two(p, kFrame.substr(0, cut), kFrame.substr(cut), &set), 1);
      EXPECT_EQ(named(set), want);
      sys_objset_rm(&set);
    }
    {
      // It never arrives: a failure, no set.
      kxnet::Pair p;
      p.put_and_close(kFrame.substr(0, cut));
      sys_objset *set = nullptr;
      EXPECT_LT(net_preceive_objset(p.a, 0, &set), 0);
      EXPECT_EQ(set, nullptr);
    }
  }
}

// The read-ahead buffer holds 64 KiB: a slot that begins at each byte short
// of its end is read partly from one fill and partly from the next; texts of
// the longest length two bytes say come whole; a second frame right behind
// reads whole.
TEST(NetObjFrameReadEdges, SlotsAcrossTheEndOfTheReadAheadBuffer) {
  constexpr size_t kBuffer = 64 * 1024;
  const std::string head =
      "\x04"
      "\x06" +
      counted("P") + "\x01";
  const std::string kMaxName(65535, 'N'), kMaxValue(65535, 'm');
  const std::string second = set_frame(member("S", slot("s", "t")));
  for (size_t before = 0; before <= 20; ++before) {
    SCOPED_TRACE(before);
    // The padding slot takes the bytes up to `before` short of the end.
    size_t pad = kBuffer - before - head.size() - 5;
    std::string frame = head + slot("pad", std::string(pad - 3, 'p')) + slot("NAME", "value") +
                        slot("N2", "w") + slot("", "x") + slot(kMaxName, kMaxValue) + "\x02\x05";
    ASSERT_EQ(head.size() + 5 + pad, kBuffer - before);
    kxnet::Pair p;
    int sndbuf = 1 << 20;
    setsockopt(p.b, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
    p.put_and_close(frame + second);
    sys_objset *set = nullptr, *next = nullptr;
    ASSERT_EQ(net_preceive_objset(p.a, 5, &set), 1);
    EXPECT_EQ(content(set), (Content{{"P",
                                      {{"pad", std::string(pad - 3, 'p')},
                                       {"NAME", "value"},
                                       {"N2", "w"},
                                       {kMaxName, kMaxValue}}}}));
    ASSERT_EQ(net_preceive_objset(p.a, 5, &next), 1);
    EXPECT_EQ(content(next), (Content{{"S", {{"s", "t"}}}}));
    sys_objset_rm(&set);
    sys_objset_rm(&next);
  }
}

}  // namespace
