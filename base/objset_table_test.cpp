// The set's own member table against the generic text-to-pointer table it
// must walk like, and the edges of its entries' blocks: keys at the size
// classes' boundaries and past them, freed entries taken again, keys read
// after their entry went.
#include <gtest/gtest.h>
#include <malloc.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/htab.h"
#include "base/objset.h"
#include "base/poison.h"

#ifdef KX_POOL_ASAN
// The sanitizer's allocator keeps its own count (mallinfo does not see it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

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

namespace {

void touch(const char *key) {
  volatile char c = key[0];
  (void)c;
}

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

}  // namespace

TEST(ObjsetTableDeathTest, KeysReadAfterTheirEntryWentAreReported) {
#ifdef KX_POOL_ASAN
  const std::pair<const char *, void (*)()> cases[] = {
      {"removed", removed_key},
      {"removed long", removed_long_key},
      {"cleared", cleared_key},
      {"freed set", freed_set_key},
      {"unused room", room_past_the_last_key},
  };
  for (const auto &[what, run] : cases) {
    SCOPED_TRACE(what);
    EXPECT_DEATH(run(), "AddressSanitizer");
  }
#else
  GTEST_SKIP() << "needs the address sanitizer";
#endif
}
