// The store image of objects whose slots went through every kind of change:
// values grown in place behind their names and out of it, replaced, emptied,
// removed and added again, values and names past the pool's blocks. The image
// holds each object's slots in its walk order, and the store read back from
// it walks as a table given the slots in that order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/htab.h"
#include "base/obj.h"
#include "base/objset.h"
#include "store/storage.h"
#include "tests/support/capture.h"

namespace {

using Walk = std::vector<std::pair<std::string, std::string>>;
using Store = std::map<std::string, Walk>;  // key -> its object's walk

Walk walk_obj(const sys_obj *o) {
  Walk out;
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(o, &c))
    out.emplace_back(sys_obj_slotname_cget(c), sys_obj_slotvalue_cget(c));
  return out;
}

Store walk_store() {
  Store out;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c))
    out[sys_objset_key_cget(c)] = walk_obj(sys_objset_obj_cget(c));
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
  for (size_t i = 0; i < len; i++) s += static_cast<char>(c + i % 11);
  return s;
}

std::string save() {
  char anchor[1] = {0};
  int length = -1;
  intptr_t offset = 0;
  cst_storage_datbl_create_f(anchor, &length, &offset);
  std::string img;
  if (length > 0) img.assign(cst_storage_datbl(nullptr), static_cast<size_t>(length));
  cst_storage_datbl_free();
  return img;
}

int load(const std::string &img) {
  int size = static_cast<int>(img.size());
  char anchor[1] = {0};
  intptr_t offset = 0;
  cst_storage_datbl_alloc_f(anchor, &size, &offset);
  if (!img.empty()) std::memcpy(cst_storage_datbl(nullptr), img.data(), img.size());
  int result = -1;
  kxtest::capture_stdout([&] { cst_storage_create_from_datbl_f(&size, &result); });
  return result;
}

TEST(StorageLayoutEdges, MutatedObjectsComeBackFromTheImage) {
  cst_storage_rm();
  const size_t lengths[] = {0, 1, 8, 127, 128, 129, 200, 230, 235, 236, 256, 257, 3000};
  for (int k = 0; k < 30; k++) {
    sys_obj *o = nullptr;
    sys_objset_obj_create(cst_storage(), std::to_string(k * 7).c_str(), &o);
    // The objects grow: each loaded one starts with the room the one before took.
    for (int i = 0; i < 4 + k * 4; i++) {
      std::string n = text(1 + static_cast<size_t>(i * k) % 300, 'A') + std::to_string(i);
      size_t len = lengths[static_cast<size_t>(i + k) % std::size(lengths)];
      sys_obj_slot_set(o, n.c_str(), text(len, 'a').c_str());
      if (i % 3 == 0) sys_obj_slot_append(o, n.c_str(), "x y");
      if (i % 4 == 1) sys_obj_slot_set(o, n.c_str(), "");
      if (i % 5 == 2) sys_obj_slot_rm(o, sys_obj_slotname_first(o));
      if (i % 6 == 3) sys_obj_slot_set(o, n.c_str(), sys_obj_slotvalue_iget(o, i / 2));
      if (i % 7 == 4) sys_obj_slot_append(o, n.c_str(), sys_obj_slotvalue_get(o, n.c_str()));
    }
  }
  Store before = walk_store();
  std::string img = save();
  size_t expect_len = 0;
  for (const auto &[key, slots] : before) {
    expect_len += 8 + key.size();
    for (const auto &[n, v] : slots) expect_len += 16 + n.size() + v.size();
  }
  EXPECT_EQ(img.size(), expect_len);
  cst_storage_clear();
  ASSERT_EQ(load(img), 0);
  Store after = walk_store();
  for (auto &[key, slots] : before) slots = rebuilt(slots);
  EXPECT_EQ(after, before);
  // Changes made after a load come through the next image.
  sys_obj *first = sys_objset_obj_first(cst_storage());
  sys_obj_slot_append(first, sys_obj_slotname_first(first), text(300, 'q').c_str());
  sys_obj_slot_set(first, "fresh", text(129, 'f').c_str());
  Store changed = walk_store();
  ASSERT_EQ(load(save()), 0);
  for (auto &[key, slots] : changed) slots = rebuilt(slots);
  EXPECT_EQ(walk_store(), changed);
  cst_storage_rm();
}

}  // namespace
