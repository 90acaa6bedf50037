// Object and object-set frames on socket pairs within this process: golden
// bytes, limits, receives of what arrives, objects of every slot layout, and
// frames received in pieces.
#include "net/objframe.h"

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/connect.h"
#include "net/pair_test_util.h"
#include "net/readahead.h"
#include "tests/support/obj_walk.h"
#include "tests/support/objset_content.h"

namespace {

using namespace std::string_literals;

using kxnet::Bytes;
using kxnet::Pair;

// "key{name=value,...}" per object in walk order.
std::string dump(const sys_objset *set) {
  std::string out;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    out += sys_objset_key_cget(c);
    out += "{";
    sys_obj_cursor *s = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(c), &s)) {
      out += sys_obj_slotname_cget(s);
      out += "=";
      out += sys_obj_slotvalue_cget(s);
      out += ",";
    }
    out += "}";
  }
  return out;
}

// Keys and slots whatever the walk order: a receiver's order is its own
// tables' business (it depends on their history).
using kxtest::Content;
using kxtest::content;

sys_objset *set_of(const std::vector<std::pair<std::string, sys_obj *>> &members) {
  sys_objset *set = sys_objset_create();
  for (auto &m : members) sys_objset_obj_ins(set, m.first.c_str(), m.second);
  return set;
}

sys_obj *obj_of(const std::vector<std::pair<const char *, const char *>> &slots) {
  sys_obj *obj = sys_obj_create();
  for (auto &s : slots) sys_obj_slot_set(obj, s.first, s.second);
  return obj;
}

TEST(NetObjFrame, GoldenBytes) {
  // Walk order of the two slots below is ID before NAME.
  sys_obj *two = obj_of({{"NAME", "x"}, {"ID", "7"}});
  sys_objset *empty = sys_objset_create();
  sys_objset *root = set_of({{"ROOT", obj_of({{"A", "b"}})}});
  struct Case {
    const char *what;
    int result;
    Bytes expected;
  };
  Pair p[5];
  const Case cases[] = {
      {"two slots", net_psend_obj(p[0].a, two), {1, 3, 2,   0,   'I', 'D', 1, 0, '7', 3,
                                                 4, 0, 'N', 'A', 'M', 'E', 1, 0, 'x', 2}},
      {"null object", net_psend_obj(p[1].a, nullptr), {1, 2}},
      {"empty set", net_psend_objset(p[2].a, empty), {4, 5}},
      {"null set", net_psend_objset(p[3].a, nullptr), {4, 5}},
      {"ROOT",
       net_psend_objset(p[4].a, root),
       {4, 6, 4, 0, 'R', 'O', 'O', 'T', 1, 3, 1, 0, 'A', 1, 0, 'b', 2, 5}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].result, 1) << cases[i].what;
    EXPECT_EQ(p[i].drain(), cases[i].expected) << cases[i].what;
  }
  sys_obj_rm(&two);
  sys_objset_rm(&empty);
  sys_objset_rm(&root);
}

TEST(NetObjFrame, OversizedTextFailsBeforeAnyByteLeaves) {
  std::string big(65536, 'v');
  sys_objset *set =
      set_of({{"A", obj_of({{"S", "small"}})}, {"B", obj_of({{"BIG", big.c_str()}})}});
  sys_obj *obj = obj_of({{"S", "small"}, {"BIG", big.c_str()}});
  Pair p;
  EXPECT_EQ(net_psend_objset(p.a, set), -10);
  EXPECT_EQ(net_psend_obj(p.a, obj), -10);
  EXPECT_TRUE(p.drain().empty());
  sys_objset_rm(&set);
  sys_obj_rm(&obj);
}

// Bytes that arrive before the far end closes, and what an object-set
// receive makes of them.
TEST(NetObjFrame, ObjsetReceives) {
  struct Case {
    const char *what;
    std::string wire;
    int result;
    const char *dump;  // of the received set; null: no set
  };
  const std::string member_a = "\x06\x01\0A\x01\x03\x01\0n\x01\0v\x02"s;
  const Case cases[] = {
      {"empty set", "\x04\x05"s, 1, ""},
      {"one member", "\x04" + member_a + "\x05", 1, "A{n=v,}"},
      {"a later member under the same key replaces", "\x04" + member_a + "\x06\x01\0A\x01\x02\x05"s,
       1, "A{}"},
      {"bare object", "\x01\x03\x01\0k\x02\0vv\x02"s, 1, nullptr},
      {"nothing at all", "", -30, nullptr},
      {"first tag 9", "\x09\x05"s, -30, nullptr},
      {"tag 7 between members", "\x04" + member_a + "\x07", -30, nullptr},
      {"tag 7 inside a member", "\x04\x06\x01\0A\x01\x07\x02\x05"s, -10, nullptr},
      {"member without its tag 1", "\x04\x06\x01\0A\x03\x02\x05"s, -10, nullptr},
      {"tag 7 in a bare object", "\x01\x07\x02"s, -10, nullptr},
      {"ends inside a key", "\x04\x06\x05\0AB"s, -10, nullptr},
      {"ends inside a value", "\x04" + member_a.substr(0, 10), -10, nullptr},
      {"ends before the closing tag", "\x04" + member_a, -30, nullptr},
      // A text with a zero byte would be cut at it (an id "W-\0X" kept as
      // "W-"): the frame is malformed, as with a bad tag in the same place.
      {"zero byte in a key", "\x04\x06\x04\0W-\0X\x01\x02\x05"s, -30, nullptr},
      {"zero byte in a value", "\x04\x06\x01\0A\x01\x03\x02\0ID\x04\0W-\0X\x02\x05"s, -10, nullptr},
      {"zero byte in a name", "\x04\x06\x01\0A\x01\x03\x02\0I\0\x01\0v\x02\x05"s, -10, nullptr},
      {"zero byte in a bare object", "\x01\x03\x01\0k\x02\0\0v\x02"s, -10, nullptr},
  };
  for (const Case &c : cases) {
    Pair p;
    p.put_and_close(c.wire);
    sys_objset *set = reinterpret_cast<sys_objset *>(&p);  // must be overwritten
    EXPECT_EQ(net_preceive_objset(p.a, 0, &set), c.result) << c.what;
    if (c.result != 1) {
      EXPECT_EQ(set, nullptr) << c.what;
    } else if (c.dump) {
      EXPECT_EQ(dump(set), c.dump) << c.what;
    } else {  // a bare object: one object under a generated key
      ASSERT_EQ(sys_objset_obj_count(set), 1) << c.what;
      EXPECT_STREQ(sys_objset_obj_first(set) ? sys_obj_slotvalue_get(sys_objset_obj_first(set), "k")
                                             : nullptr,
                   "vv");
    }
    sys_objset_rm(&set);
  }
}

TEST(NetObjFrame, ObjReceives) {
  struct Case {
    const char *what;
    std::string wire;
    int result;
  };
  const Case cases[] = {
      {"two slots", "\x01\x03\x01\0a\x01\0x\x03\x01\0b\0\0\x02"s, 1},
      {"tag 7 inside", "\x01\x07\x02"s, -30},
      {"first tag 4", "\x04\x05"s, -30},
      {"nothing at all", "", -30},
      {"ends inside a name", "\x01\x03\x04\0ab"s, -10},
      {"ends before tag 2", "\x01\x03\x01\0a\x01\0x"s, -30},
      {"zero byte in a value", "\x01\x03\x01\0a\x04\0W-\0X\x02"s, -30},
      {"zero byte ending a name", "\x01\x03\x02\0a\0\x01\0x\x02"s, -30},
      // Longer than one read ahead: the value is read piece by piece.
      {"zero byte at the end of the longest value",
       "\x01\x03\x01\0a\xff\xff"s + std::string(65534, 'x') + "\0\x02"s, -30},
  };
  for (const Case &c : cases) {
    Pair p;
    p.put_and_close(c.wire);
    sys_obj *obj = nullptr;
    EXPECT_EQ(net_preceive_obj(p.a, 0, &obj), c.result) << c.what;
    EXPECT_EQ(obj != nullptr, c.result == 1) << c.what;
    if (obj) {
      EXPECT_STREQ(sys_obj_slotvalue_get(obj, "a"), "x");
      EXPECT_STREQ(sys_obj_slotvalue_get(obj, "b"), "");
    }
    sys_obj_rm(&obj);
  }
}

TEST(NetObjFrame, EmptyKeysAreGeneratedAndEmptySlotNamesPassedOver) {
  Pair p;
  p.put_and_close("\x04\x06\0\0\x01\x03\0\0\x01\0z\x03\x01\0n\x01\0v\x02\x05"s);
  sys_objset *set = nullptr;
  ASSERT_EQ(net_preceive_objset(p.a, 0, &set), 1);
  ASSERT_EQ(sys_objset_obj_count(set), 1);
  const char *key = nullptr;
  sys_obj *obj = sys_objset_obj_first_with_name(set, &key);
  EXPECT_STRNE(key, "");
  EXPECT_EQ(sys_obj_slot_count(obj), 1);
  EXPECT_STREQ(sys_obj_slotvalue_get(obj, "n"), "v");
  sys_objset_rm(&set);
}

TEST(NetObjFrame, RoundTripOfASetLargerThanTheBuffers) {
  // ~90 KB: many 4000-byte sends, more than one read-ahead buffer.
  sys_objset *sent = sys_objset_create();
  for (int i = 0; i < 1500; ++i) {
    sys_obj *obj = nullptr;
    sys_objset_obj_create(sent, std::to_string(i * 7).c_str(), &obj);
    sys_obj_slot_set_int(obj, "ID", i);
    sys_obj_slot_set(obj, "NAME", ("part-" + std::to_string(i)).c_str());
    sys_obj_slot_set(obj, "EMPTY", "");
    sys_obj_slot_set(obj, "HIGH", "\xc3\xa4\x80\xff");
  }
  Pair p;
  int sndbuf = 1 << 20;
  setsockopt(p.a, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
  ASSERT_EQ(net_psend_objset(p.a, sent), 1);
  ASSERT_EQ(net_psend_objset(p.a, nullptr), 1);  // a second frame right behind
  sys_objset *got = nullptr;
  // The far end is read by the same process: receive from b.
  std::swap(p.a, p.b);
  ASSERT_EQ(net_preceive_objset(p.a, 5, &got), 1);
  EXPECT_EQ(sys_objset_obj_count(got), 1500);
  EXPECT_TRUE(content(got) == content(sent));
  sys_objset *second = nullptr;
  ASSERT_EQ(net_preceive_objset(p.a, 5, &second), 1);
  EXPECT_EQ(sys_objset_obj_count(second), 0);
  sys_objset_rm(&got);
  sys_objset_rm(&second);
  sys_objset_rm(&sent);
}

// --- Objects of every layout -------------------------------------------------------
// Objects whose slots went through every kind of change: values grown in
// place behind their names and out of it, replaced, emptied, removed and
// added again, names and values past the pool's blocks. The frame carries
// each object's slots in its walk order; the receiver's object walks as a
// table given them in that order.

std::string text(size_t len, char c) {
  return kxtest::cycled(len, c, 13);
}

TEST(NetObjFrame, MutatedObjectsComeBackFromTheFrame) {
  const size_t lengths[] = {0, 1, 8, 127, 128, 129, 200, 230, 235, 236, 256, 257, 3000};
  sys_objset *sent = sys_objset_create();
  std::map<std::string, kxtest::Walk> expect;
  for (int k = 0; k < 25; k++) {
    sys_obj *o = nullptr;
    sys_objset_obj_create(sent, ("k" + std::to_string(k)).c_str(), &o);
    for (int i = 0; i < 3 + k * 5; i++) {
      size_t len = lengths[static_cast<size_t>(i + k) % std::size(lengths)];
      kxtest::churn_slot(o, i, text(1 + static_cast<size_t>(i * k) % 260, 'A') + std::to_string(i),
                         text(len, 'a'));
    }
    expect["k" + std::to_string(k)] = kxtest::rebuilt(kxtest::walk_obj(o));
  }
  kxnet::Pair p;
  int sndbuf = 1 << 20;
  setsockopt(p.a, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
  ASSERT_EQ(net_psend_objset(p.a, sent), 1);
  sys_objset *got = nullptr;
  ASSERT_EQ(net_preceive_objset(p.b, 5, &got), 1);
  EXPECT_EQ(kxtest::walk_set(got), expect);
  sys_objset_rm(&got);
  sys_objset_rm(&sent);
}

// --- A frame received in pieces ---------------------------------------------------
// The receiver sets the slots that are wholly read ahead in one pass and the
// rest one by one, so a frame cut at any byte, or a slot across the end of
// the read-ahead buffer, must give what the whole frame gives.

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
const std::string kFrame = set_frame(member("A", slot("n", "v") + slot("", "z") + slot("e", "") +
                                                     slot("long", std::string(300, 'L'))) +
                                     member("B", "") + member("", slot("k", "w")) +
                                     member("C", slot("n2", std::string(1000, 'c'))));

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

TEST(NetObjFrame, AFrameCutAtEveryByteReadsAsTheWhole) {
  sys_objset *whole = nullptr;
  {
    kxnet::Pair p;
    p.put_and_close(kFrame);
    ASSERT_EQ(net_preceive_objset(p.a, 0, &whole), 1);
  }
  Content want = named(whole);
  ASSERT_EQ(want.size(), 4u);
  EXPECT_EQ(want["#"], (kxtest::Slots{{"k", "w"}}));
  EXPECT_EQ(want["A"], (kxtest::Slots{{"n", "v"}, {"e", ""}, {"long", std::string(300, 'L')}}));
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

// A slot that begins at each byte short of the end of the read-ahead
// buffer is read partly from one fill and partly from the next; texts of
// the longest length two bytes say come whole; a second frame right behind
// reads whole.
TEST(NetObjFrame, SlotsAcrossTheEndOfTheReadAheadBuffer) {
  constexpr size_t kBuffer = NET_READ_AHEAD_SIZE;
  const std::string head =
      "\x04"
      "\x06" +
      counted("P") + "\x01";
  const std::string kMaxName(65535, 'N'), kMaxValue(65535, 'm');
  const std::string second = set_frame(member("S", slot("s", "t")));
  for (size_t before = 0; before <= 20; ++before) {
    SCOPED_TRACE(before);
    // Padding slots "pad0", "pad1", ... (9 bytes of tag and name each, a
    // value of at most 60,000) take the bytes up to `before` short of the
    // end.
    size_t left = kBuffer - before - head.size();
    std::string frame = head;
    Content want{{"P", {}}};
    for (int i = 0; left > 0; ++i) {
      size_t value = std::min<size_t>(left - 9, 60000);
      if (left - 9 - value < 10) value = left - 9;  // no padding slot too short to have a name
      std::string name = "pad" + std::to_string(i);
      frame += slot(name, std::string(value, 'p'));
      want["P"][name] = std::string(value, 'p');
      left -= 9 + value;
    }
    ASSERT_EQ(frame.size(), kBuffer - before);
    frame += slot("NAME", "value") + slot("N2", "w") + slot("", "x") + slot(kMaxName, kMaxValue) +
             "\x02\x05";
    want["P"]["NAME"] = "value";
    want["P"]["N2"] = "w";
    want["P"][kMaxName] = kMaxValue;
    kxnet::Pair p;
    int sndbuf = 1 << 20;
    setsockopt(p.b, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
    p.put_and_close(frame + second);
    sys_objset *set = nullptr, *next = nullptr;
    ASSERT_EQ(net_preceive_objset(p.a, 5, &set), 1);
    EXPECT_EQ(content(set), want);
    ASSERT_EQ(net_preceive_objset(p.a, 5, &next), 1);
    EXPECT_EQ(content(next), (Content{{"S", {{"s", "t"}}}}));
    sys_objset_rm(&set);
    sys_objset_rm(&next);
  }
}

}  // namespace
