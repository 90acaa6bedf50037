// The set's own member table against the generic text-to-pointer table it
// must walk like, and the edges of its entries' blocks: keys at the size
// classes' boundaries and past them, freed entries taken again, keys read
// after their entry went. What a caller can reach of it: key texts held
// across later changes (entries never move), keys of the set passed back
// into its own insert and remove, room left over at a chunk's end.
#include <gtest/gtest.h>
#include <malloc.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/htab.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/poison.h"
#include "tests/support/sanitizer_probe.h"

#ifdef KX_POOL_ASAN
// The sanitizer's allocator keeps its own count (mallinfo does not see it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace objset_table_test {

namespace {

using Walk = std::vector<std::pair<std::string, const void *>>;

Walk walk_set(const sys_objset *set) {
  Walk out;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c))
    out.emplace_back(sys_objset_key_cget(c), sys_objset_obj_cget(c));
  return out;
}

Walk walk_table(sys_htab_gen *table) {
  Walk out;
  sys_htab_gen_cursor *c = nullptr;
  while (sys_htab_str_ptr_entry_next(table, &c))
    out.emplace_back(sys_htab_str_ptr_key_cget(c), sys_htab_str_ptr_val_cget(c));
  return out;
}

std::vector<const char *> walk_keys(const sys_objset *set) {
  std::vector<const char *> out;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) out.push_back(sys_objset_key_cget(c));
  return out;
}

size_t heap_in_use() {
#ifdef KX_POOL_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks + mallinfo2().hblkhd;
#endif
}

// A set and a generic table given the same changes, at random: inserts and
// replacements, removals (some during a walk), generated keys, clears.
// Counts rise and fall across the growth thresholds (12, 48, 192, 768).
class Shadowed {
 public:
  explicit Shadowed(unsigned seed) : rng_(seed), set_(sys_objset_create()) {
    table_ = sys_htab_str_ptr_create();
  }
  ~Shadowed() {
    sys_objset_rm(&set_);
    sys_htab_str_ptr_rm(&table_);
  }

  void step() {
    int op = pick(40);
    if (op < 20) return insert(key());
    if (op < 32) return remove(key());
    if (op < 35) return insert_generated();
    if (op < 37) return reinsert_held();
    if (op < 39) return remove_during_walk();
    if (pick(10) == 0) clear();
  }

  void check() {
    Walk w = walk_set(set_);
    ASSERT_EQ(w, walk_table(table_));
    ASSERT_EQ(sys_objset_obj_count(set_), static_cast<int>(w.size()));
    if (w.empty()) return;
    // Positional access from its remembered position and from the start.
    for (int i : {0, pick(static_cast<int>(w.size())), static_cast<int>(w.size()) - 1}) {
      const char *k = nullptr;
      ASSERT_EQ(sys_objset_obj_iget_with_name(set_, i, &k), w[static_cast<size_t>(i)].second);
      ASSERT_EQ(k, w[static_cast<size_t>(i)].first);
    }
  }

 private:
  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  // Keys of every size class up to past the largest, mostly short.
  std::string key() {
    static const size_t kLengths[] = {1, 2, 3, 5, 6, 7, 7, 8, 9, 15, 16, 23, 24, 255, 256, 300};
    size_t len = kLengths[static_cast<size_t>(pick(static_cast<int>(std::size(kLengths))))];
    std::string k = std::to_string(pick(len < 4 ? 600 : 60));
    while (k.size() < len) k += static_cast<char>('a' + k.size() % 26);
    return k.substr(0, std::max(len, size_t{1}));
  }

  void insert(const std::string &k) {
    sys_obj *o = sys_obj_create();
    const char *stored = sys_objset_obj_ins(set_, k.c_str(), o);
    ASSERT_STREQ(stored, k.c_str());
    sys_htab_str_ptr_entry_ins(table_, k.c_str(), o, nullptr);
  }
  void insert_generated() {
    sys_obj *o = sys_obj_create();
    const char *stored = sys_objset_obj_insnk(set_, o);
    ASSERT_NE(stored, nullptr);
    sys_htab_str_ptr_entry_ins(table_, stored, o, nullptr);
  }
  // Storing an object under its own key: same entry, same key text.
  void reinsert_held() {
    Walk w = walk_set(set_);
    if (w.empty()) return;
    auto &[k, o] = w[static_cast<size_t>(pick(static_cast<int>(w.size())))];
    const char *before = nullptr;
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(set_, &c))
      if (k == sys_objset_key_cget(c)) before = sys_objset_key_cget(c);
    EXPECT_EQ(sys_objset_obj_ins(set_, k.c_str(), static_cast<sys_obj *>(const_cast<void *>(o))),
              before);
  }
  void remove(const std::string &k) {
    sys_objset_obj_rm(set_, k.c_str(), 1);
    sys_htab_str_ptr_entry_rm(table_, k.c_str());
  }
  void remove_during_walk() {
    int every = 1 + pick(3);
    int n = 0;
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(set_, &c)) {
      if (n++ % every) continue;
      std::string k = sys_objset_key_cget(c);
      sys_objset_obj_rm(set_, k.c_str(), 1);
      sys_htab_str_ptr_entry_rm(table_, k.c_str());
    }
  }
  void clear() {
    sys_objset_clear(set_);
    sys_htab_str_ptr_clear(table_);
  }

  std::mt19937 rng_;
  sys_objset *set_;
  sys_htab_gen *table_;
};

}  // namespace

TEST(ObjsetTable, WalksAsTheTextTablesUnderRandomChanges) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    Shadowed s(seed);
    for (int i = 0; i < 3000; i++) {
      s.step();
      if (i % 7 == 0) {
        ASSERT_NO_FATAL_FAILURE(s.check());
      }
    }
    ASSERT_NO_FATAL_FAILURE(s.check());
  }
}

// Keys at the entries' size boundaries (up to 7 characters in the smallest,
// 255 the longest kept in the set's chunks, past it a heap block): stored
// whole, found, and a freed entry taken again by the next key of its size.
TEST(ObjsetTable, KeysAtTheSizeBoundaries) {
  const struct {
    size_t len;
    bool reused;  // the freed entry comes back for a key of the same size
  } rows[] = {{1, true},   {7, true},   {8, true},    {15, true},   {16, true},
              {254, true}, {255, true}, {256, false}, {257, false}, {4000, false}};
  sys_objset *set = sys_objset_create();
  for (int i = 0; i < 20; i++)
    sys_objset_obj_create(set, ("k" + std::to_string(i)).c_str(), nullptr);
  for (const auto &row : rows) {
    SCOPED_TRACE(row.len);
    std::string a(row.len, 'a'), b(row.len, 'b');
    const char *ka = sys_objset_obj_create(set, a.c_str(), nullptr);
    ASSERT_EQ(ka, a);
    EXPECT_EQ(sys_objset_obj_exists(set, a.c_str()), 1);
    sys_objset_obj_rm(set, a.c_str(), 1);
    EXPECT_EQ(sys_objset_obj_exists(set, a.c_str()), 0);
    const char *kb = sys_objset_obj_create(set, b.c_str(), nullptr);
    ASSERT_EQ(kb, b);
    if (row.reused) {
      EXPECT_EQ(kb, ka);
    }
    // One size bigger does not take the freed entry of the size below.
    std::string c(row.len + 8, 'c');
    sys_objset_obj_rm(set, b.c_str(), 1);
    const char *kc = sys_objset_obj_create(set, c.c_str(), nullptr);
    if (row.reused) {
      EXPECT_NE(kc, kb);
    }
  }
  EXPECT_EQ(sys_objset_obj_count(set), 20 + static_cast<int>(std::size(rows)));
  sys_objset_rm(&set);
}

// Replacing most of a large set's members again and again takes freed
// entries back instead of new room: the heap stays where the first filling
// left it.
TEST(ObjsetTable, RemoveHeavySetKeepsItsRoom) {
  sys_objset *set = sys_objset_create();
  const int n = 2000;
  for (int i = 0; i < n; i++) sys_objset_obj_ins(set, std::to_string(i).c_str(), sys_obj_create());
  size_t filled = heap_in_use();
  for (int round = 1; round <= 20; round++) {
    for (int i = 0; i < n; i++) {
      if (i % 10 == 0) continue;
      sys_objset_obj_rm(set, std::to_string((round - 1) * n + i).c_str(), 1);
      sys_objset_obj_ins(set, std::to_string(round * n + i).c_str(), sys_obj_create());
    }
    for (int i = 0; i < n; i += 10) {
      sys_objset_obj_rm(set, std::to_string((round - 1) * n + i).c_str(), 1);
      sys_objset_obj_ins(set, std::to_string(round * n + i).c_str(), sys_obj_create());
    }
  }
  EXPECT_EQ(sys_objset_obj_count(set), n);
  // Every key fits the smallest entry; 36,000 new entries would be 860 kB.
  EXPECT_LT(heap_in_use(), filled + 4096);
  sys_objset_rm(&set);
}

// Every key text handed out by an insert is still the one a walk hands out,
// and still reads the same, after thousands of other inserts (growths),
// removals, reuse of freed entries of every size and objects replaced; the
// walk is the text tables' one, for keys with bytes above 127 too.
TEST(ObjsetTable, HeldKeysStayPutAcrossChanges) {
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
TEST(ObjsetTable, KeysOfTheSetPassedBackIntoIt) {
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

using kxtest::touch;

void removed_key() {
  sys_objset *set = sys_objset_create();
  sys_objset_obj_create(set, "keep", nullptr);
  const char *k = sys_objset_obj_create(set, "gone", nullptr);
  sys_objset_obj_rm(set, "gone", 1);
  touch(k);
  sys_objset_rm(&set);
}
void removed_long_key() {
  sys_objset *set = sys_objset_create();
  std::string key(300, 'x');
  const char *k = sys_objset_obj_create(set, key.c_str(), nullptr);
  sys_objset_obj_rm(set, key.c_str(), 1);
  touch(k);
  sys_objset_rm(&set);
}
void cleared_key() {
  sys_objset *set = sys_objset_create();
  const char *k = sys_objset_obj_create(set, "a", nullptr);
  sys_objset_clear(set);
  touch(k);
  sys_objset_rm(&set);
}
void freed_set_key() {
  sys_objset *set = sys_objset_create();
  for (int i = 0; i < 50; i++) sys_objset_obj_create(set, nullptr, nullptr);
  const char *k = sys_objset_obj_create(set, "last", nullptr);
  sys_objset_rm(&set);
  touch(k);
}
// Chunk room past the last entry handed out.
void room_past_the_last_key() {
  sys_objset *set = sys_objset_create();
  const char *k = sys_objset_obj_create(set, "a", nullptr);
  touch(k + 24);
  sys_objset_rm(&set);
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

TEST(ObjsetTableDeathTest, KeysReadAfterTheirEntryWentAreReported) {
#ifdef KX_POOL_ASAN
  const kxtest::ReportedRead cases[] = {
      {"removed", removed_key},
      {"removed long", removed_long_key},
      {"cleared", cleared_key},
      {"freed set", freed_set_key},
      {"unused room", room_past_the_last_key},
  };
  kxtest::expect_reads_reported(cases);
#else
  GTEST_SKIP() << "needs the address sanitizer";
#endif
}

// The left-over room is poisoned while it waits, and whole once it holds a
// key.
TEST(ObjsetTable, LeftOverRoomOfAChunk) {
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
TEST(ObjsetTable, PositionalLoopIsLinear) {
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

}  // namespace objset_table_test
