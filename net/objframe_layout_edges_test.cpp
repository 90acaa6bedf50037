// Frames of objects whose slots went through every kind of change: values
// grown in place behind their names and out of it, replaced, emptied,
// removed and added again, names and values past the pool's blocks. The
// frame carries each object's slots in its walk order; the receiver's
// object walks as a table given them in that order.
#include <sys/socket.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/htab.h"
#include "net/objframe.h"
#include "net/pair_test_util.h"

namespace {

using Walk = std::vector<std::pair<std::string, std::string>>;

Walk walk_obj(const sys_obj *o) {
  Walk out;
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(o, &c))
    out.emplace_back(sys_obj_slotname_cget(c), sys_obj_slotvalue_cget(c));
  return out;
}

Walk rebuilt(const Walk &w) {
  sys_htab_gen *t = sys_htab_str_str_create();
  for (const auto &[n, v] : w) sys_htab_str_str_entry_ins(t, n.c_str(), v.c_str(), nullptr);
  Walk out;
  sys_htab_gen_cursor *c = nullptr;
  while (sys_htab_str_str_entry_next(t, &c))
    out.emplace_back(sys_htab_str_str_key_cget(c), sys_htab_str_str_val_cget(c));
  sys_htab_str_str_rm(&t);
  return out;
}

std::string text(size_t len, char c) {
  std::string s;
  for (size_t i = 0; i < len; i++) s += static_cast<char>(c + i % 13);
  return s;
}

TEST(NetObjFrameLayoutEdges, MutatedObjectsComeBackFromTheFrame) {
  const size_t lengths[] = {0, 1, 8, 127, 128, 129, 200, 230, 235, 236, 256, 257, 3000};
  sys_objset *sent = sys_objset_create();
  std::map<std::string, Walk> expect;
  for (int k = 0; k < 25; k++) {
    sys_obj *o = nullptr;
    sys_objset_obj_create(sent, ("k" + std::to_string(k)).c_str(), &o);
    for (int i = 0; i < 3 + k * 5; i++) {
      std::string n = text(1 + static_cast<size_t>(i * k) % 260, 'A') + std::to_string(i);
      size_t len = lengths[static_cast<size_t>(i + k) % std::size(lengths)];
      sys_obj_slot_set(o, n.c_str(), text(len, 'a').c_str());
      if (i % 3 == 0) sys_obj_slot_append(o, n.c_str(), "x y");
      if (i % 4 == 1) sys_obj_slot_set(o, n.c_str(), "");
      if (i % 5 == 2) sys_obj_slot_rm(o, sys_obj_slotname_first(o));
      if (i % 6 == 3) sys_obj_slot_set(o, n.c_str(), sys_obj_slotvalue_iget(o, i / 2));
      if (i % 7 == 4) sys_obj_slot_append(o, n.c_str(), sys_obj_slotvalue_get(o, n.c_str()));
    }
    expect["k" + std::to_string(k)] = rebuilt(walk_obj(o));
  }
  kxnet::Pair p;
  int sndbuf = 1 << 20;
  setsockopt(p.a, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
  ASSERT_EQ(net_psend_objset(p.a, sent), 1);
  sys_objset *got = nullptr;
  ASSERT_EQ(net_preceive_objset(p.b, 5, &got), 1);
  std::map<std::string, Walk> back;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(got, &c))
    back[sys_objset_key_cget(c)] = walk_obj(sys_objset_obj_cget(c));
  EXPECT_EQ(back, expect);
  sys_objset_rm(&got);
  sys_objset_rm(&sent);
}

}  // namespace
