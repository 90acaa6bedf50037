// Edges of the set's own member table a caller can reach: key texts held
// across later changes (entries never move), keys of the set passed back into
// its own insert and remove, and room left over at a chunk's end.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/htab.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/poison.h"

namespace {

std::vector<const char *> walk_keys(const sys_objset *set) {
  std::vector<const char *> out;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) out.push_back(sys_objset_key_cget(c));
  return out;
}

}  // namespace

// Every key text handed out by an insert is still the one a walk hands out,
// and still reads the same, after thousands of other inserts (growths),
// removals, reuse of freed entries of every size and objects replaced; the
// walk is the text tables' one, for keys with bytes above 127 too.
TEST(ObjsetTableEdges, HeldKeysStayPutAcrossChanges) {
  std::mt19937 rng(7);
  sys_objset *set = sys_objset_create();
  sys_htab_gen *plain = sys_htab_str_ptr_create();
  std::map<std::string, const char *> held;  // key -> text the insert handed out
  for (int i = 0; i < 6000; i++) {
    size_t len = 1 + rng() % 40;
    if (rng() % 50 == 0) len = 250 + rng() % 20;  // around the largest pooled size
    std::string key = std::to_string(rng() % 900);
    key.resize(len, static_cast<char>(len % 3 ? 'a' + len % 26 : 0xe4 + len % 8));
    int op = static_cast<int>(rng() % 3);
    if (op == 0 && held.count(key)) {
      sys_objset_obj_rm(set, key.c_str(), 1);
      sys_htab_str_ptr_entry_rm(plain, key.c_str());
      held.erase(key);
    } else if (held.count(key)) {
      // Another object under a held key: same entry, same text.
      ASSERT_EQ(sys_objset_obj_ins(set, key.c_str(), sys_obj_create()), held[key]);
    } else {
      held[key] = sys_objset_obj_ins(set, key.c_str(), sys_obj_create());
      sys_htab_str_ptr_entry_ins(plain, key.c_str(), nullptr, nullptr);
    }
  }
  std::vector<std::string> order, plain_order;
  for (const char *k : walk_keys(set)) order.emplace_back(k);
  sys_htab_gen_cursor *c = nullptr;
  while (sys_htab_str_ptr_entry_next(plain, &c))
    plain_order.emplace_back(sys_htab_str_ptr_key_cget(c));
  EXPECT_EQ(order, plain_order);
  sys_htab_str_ptr_rm(&plain);
  ASSERT_EQ(sys_objset_obj_count(set), static_cast<int>(held.size()));
  std::map<std::string, const char *> walked;
  for (const char *k : walk_keys(set)) walked[k] = k;
  EXPECT_EQ(walked, held);
  sys_objset_rm(&set);
}

// A key text of the set given back to its own insert, remove and lookups, to
// another set's insert (a move), and a slot value of the object it replaces.
TEST(ObjsetTableEdges, KeysOfTheSetPassedBackIntoIt) {
  sys_objset *a = sys_objset_create();
  sys_objset *b = sys_objset_create();
  for (int i = 0; i < 30; i++)
    sys_objset_obj_create(a, ("key" + std::to_string(i)).c_str(), nullptr);

  // Replaced under its own key text: the former object goes, the text stays.
  const char *k = sys_objset_objkey_get(a, sys_objset_obj_get(a, "key3"));
  sys_obj *fresh = sys_obj_create();
  EXPECT_EQ(sys_objset_obj_ins(a, k, fresh), k);
  EXPECT_STREQ(k, "key3");
  EXPECT_EQ(sys_objset_obj_get(a, k), fresh);

  // Moved to another set under the same text, then removed from the first by
  // the text the second handed out.
  const char *in_b = sys_objset_obj_ins(b, k, fresh);
  EXPECT_STREQ(in_b, "key3");
  EXPECT_EQ(sys_objset_obj_rm(a, in_b, 0), fresh);
  EXPECT_EQ(sys_objset_obj_exists(a, "key3"), 0);
  EXPECT_EQ(sys_objset_obj_get(b, "key3"), fresh);

  // Removed (freed) by its own key text.
  const char *k7 = sys_objset_objkey_get(a, sys_objset_obj_get(a, "key7"));
  EXPECT_EQ(sys_objset_obj_rm(a, k7, 1), nullptr);
  EXPECT_EQ(sys_objset_obj_exists(a, "key7"), 0);

  // The key given as a slot value of the object it replaces, which goes.
  sys_obj *former = sys_objset_obj_get(a, "key9");
  sys_obj_slot_set(former, "ID", "key9");
  sys_obj *next = sys_obj_create();
  const char *stored = sys_objset_obj_ins(a, sys_obj_slotvalue_get(former, "ID"), next);
  EXPECT_STREQ(stored, "key9");
  EXPECT_EQ(sys_objset_obj_get(a, "key9"), next);

  // Removed through the object's own slot value naming its key.
  sys_obj_slot_set(next, "ID", "key9");
  EXPECT_EQ(sys_objset_obj_rm(a, sys_obj_slotvalue_get(next, "ID"), 1), nullptr);

  // During a walk, the current entry's text stored again under another object.
  sys_objset_cursor *c = nullptr;
  int n = 0;
  while (sys_objset_cursor_next(a, &c)) {
    const char *key = sys_objset_key_cget(c);
    EXPECT_EQ(sys_objset_obj_ins(a, key, sys_obj_create()), key);
    ++n;
  }
  EXPECT_EQ(n, 27);
  EXPECT_EQ(sys_objset_obj_count(a), 27);
  sys_objset_rm(&a);
  sys_objset_rm(&b);
}

namespace {

void touch(const char *p) {
  volatile char c = *p;
  (void)c;
}

// Five 40-byte entries fill the first chunk but for 48 bytes; a 272-byte
// entry does not fit there and starts the next chunk, leaving the 48 bytes
// waiting for a key of their size.
const char *fill_first_chunk(sys_objset *set) {
  const char *first = sys_objset_obj_create(set, "k000000000000000", nullptr);
  for (int i = 1; i < 5; i++)
    sys_objset_obj_create(set, ("k00000000000000" + std::to_string(i)).c_str(), nullptr);
  sys_objset_obj_create(set, std::string(255, 'L').c_str(), nullptr);
  return first;
}

void leftover_read_before_use() {
  sys_objset *set = sys_objset_create();
  const char *first = fill_first_chunk(set);
  touch(first + 200);
  sys_objset_rm(&set);
}

}  // namespace

// The left-over room is poisoned while it waits, and whole once it holds a
// key.
TEST(ObjsetTableEdges, LeftOverRoomOfAChunk) {
  sys_objset *set = sys_objset_create();
  fill_first_chunk(set);
  std::string key(30, 'm');
  const char *stored = sys_objset_obj_create(set, key.c_str(), nullptr);
  EXPECT_EQ(stored, key);
  EXPECT_EQ(sys_objset_obj_count(set), 7);
  sys_objset_rm(&set);
#ifdef KX_POOL_ASAN
  EXPECT_DEATH(leftover_read_before_use(), "AddressSanitizer");
#endif
}

// A loop over the positions costs one step per object (the set remembers
// where the last lookup ended), on a set grown, thinned and grown again.
TEST(ObjsetTableEdges, PositionalLoopIsLinear) {
  auto steps = [](int n) {
    sys_objset *set = sys_objset_create();
    for (int i = 0; i < 2 * n; i++)
      sys_objset_obj_ins(set, std::to_string(i).c_str(), sys_obj_create());
    for (int i = 0; i < 2 * n; i += 2) sys_objset_obj_rm(set, std::to_string(i).c_str(), 1);
    long long before = sys_htab_walk_stats_get().entries_visited;
    for (int i = 0; i < sys_objset_obj_count(set); i++) sys_objset_obj_iget(set, i);
    long long used = sys_htab_walk_stats_get().entries_visited - before;
    sys_objset_rm(&set);
    return used;
  };
  long long small = steps(500), large = steps(2000);
  EXPECT_LE(large, 4 * small + 8);
}
