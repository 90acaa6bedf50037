/*
 * Tests of the generic hash table and its text-to-text and text-to-pointer layers: fixed walk
 * orders, fourfold growth that never shrinks, the signed-byte text hash, removal through a cursor
 * during a walk, null and cursor edge cases, word and array keys, reporting of a broken chain, the
 * statistics text and the generated-key counters shared by all tables. The helpers build
 * text-to-pointer tables with null values and collect keys by stepping a cursor until the walk
 * ends. Several tests read table fields such as num_buckets, buckets, an entry's bucket and next
 * directly, so they depend on the table's layout. Because the key counters are global, the counter
 * tests compare against the first key they get rather than fixed numbers.
 */
#include "base/htab.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/mem.h"

namespace {

// Keys of a text-keyed table in walk order.
std::vector<std::string> WalkKeys(sys_htab_gen *t) {
  // Only for text-keyed tables: each key comes back as a void pointer and is read here as a
  // terminated text.
  std::vector<std::string> keys;
  // The cursor starts null; entry_next creates it on the first step and, once no entry is left,
  // frees it and sets it back to null.
  sys_htab_gen_cursor *c = nullptr;
  while (sys_htab_gen_entry_next(t, &c)) {
    keys.push_back(static_cast<const char *>(sys_htab_gen_key_cget(c)));
  }
  EXPECT_EQ(c, nullptr);  // the last step frees the cursor
  return keys;
}

// The decimal texts from `from` to `to` inclusive; for example, Decimal(1, 3) is {"1", "2", "3"}.
std::vector<std::string> Decimal(int from, int to) {
  std::vector<std::string> v;
  for (int i = from; i <= to; i++) v.push_back(std::to_string(i));
  return v;
}

// A new text-to-pointer table holding each key with a null value, inserted in the order given; the
// caller removes it with sys_htab_str_ptr_rm.
sys_htab_gen *PtrTableOf(const std::vector<std::string> &keys) {
  sys_htab_gen *t = sys_htab_str_ptr_create();
  for (const auto &k : keys) sys_htab_str_ptr_entry_ins(t, k.c_str(), nullptr, nullptr);
  return t;
}

// The walk order is written into every file and frame: these orders are
// golden and follow from the hash, the head insertion and the growth rule.
TEST(HtabGen, GoldenWalkOrders) {
  // One case: keys in insertion order, the walk order they must give, and the bucket count that
  // results.
  struct Case {
    std::vector<std::string> inserted;
    std::vector<std::string> walk;
    int buckets;
  } cases[] = {
      {{"a", "b", "c", "d", "e"}, {"d", "e", "a", "b", "c"}, 4},
      {Decimal(1, 11), {"8", "4", "10", "9", "5", "1", "11", "6", "2", "7", "3"}, 4},
      {Decimal(1, 12), Decimal(1, 12), 16},
  };
  // In the first case, "a".."e" hash to 97..101, which with 4 buckets fall in buckets 1, 2, 3, 0,
  // 1. "e" is inserted after "a" and goes to the head of bucket 1, so the walk gives d, e, a, b,
  // c. In the third case, "9" (hash 57) and "10" (hash 489) share bucket 9 of 16, yet they walk as
  // 9, 10 because the 12th insertion rebuilt the table.
  for (const auto &c : cases) {
    sys_htab_gen *t = PtrTableOf(c.inserted);
    EXPECT_EQ(WalkKeys(t), c.walk);
    EXPECT_EQ(t->num_buckets, c.buckets);
    EXPECT_EQ(sys_htab_gen_count(t), static_cast<int>(c.inserted.size()));
    // Removing the table through its address also nulls the caller's pointer, which the next check
    // confirms.
    sys_htab_str_ptr_rm(&t);
    EXPECT_EQ(t, nullptr);
  }
}

TEST(HtabGen, GrowsFourfoldAndNeverShrinks) {
  sys_htab_gen *t = sys_htab_str_ptr_create();
  // Index i holds the count after i + 1 entries.
  std::vector<int> buckets_after;  // bucket count after each insertion
  for (int i = 1; i <= 192; i++) {
    sys_htab_str_ptr_entry_ins(t, std::to_string(i).c_str(), nullptr, nullptr);
    buckets_after.push_back(t->num_buckets);
  }
  // Growth comes when the count reaches three per bucket: 11 entries still use 4 buckets, the 12th
  // gives 16, the 48th gives 64 and the 192nd gives 256.
  EXPECT_EQ(buckets_after[10], 4);
  EXPECT_EQ(buckets_after[11], 16);
  EXPECT_EQ(buckets_after[46], 16);
  EXPECT_EQ(buckets_after[47], 64);
  EXPECT_EQ(buckets_after[190], 64);
  EXPECT_EQ(buckets_after[191], 256);
  // Removing every entry leaves the 256 buckets in place: the table never shrinks.
  for (int i = 1; i <= 192; i++) {
    sys_htab_str_ptr_entry_rm(t, std::to_string(i).c_str());
  }
  EXPECT_EQ(sys_htab_gen_count(t), 0);
  EXPECT_EQ(t->num_buckets, 256);
  EXPECT_TRUE(WalkKeys(t).empty());
  // Every key still reachable after three rebuilds.
  sys_htab_gen *u = PtrTableOf(Decimal(1, 300));
  for (int i = 1; i <= 300; i++)
    EXPECT_TRUE(sys_htab_str_ptr_entry_exists(u, std::to_string(i).c_str()));
  EXPECT_FALSE(sys_htab_str_ptr_entry_exists(u, "301"));
  sys_htab_str_ptr_rm(&t);
  sys_htab_str_ptr_rm(&u);
}

// Each step is h * 9 plus the byte read as signed. "10" gives 49 * 9 + 48 = 489. 0xE9 is -23 as a
// signed char, giving 0xFFFFFFE9. The empty text gives 0.
TEST(HtabGen, TextHashTakesBytesAsSigned) {
  EXPECT_EQ(sys_htab_string_hash("a"), 97u);
  EXPECT_EQ(sys_htab_string_hash("10"), 489u);
  EXPECT_EQ(sys_htab_string_hash("\xe9"), 0xFFFFFFE9u);
  EXPECT_EQ(sys_htab_string_hash("\x80"
                                 "a"),
            static_cast<uint32_t>(-128 * 9 + 97));
  EXPECT_EQ(sys_htab_string_hash(""), 0u);
}

TEST(HtabGen, RemovingTheCurrentEntryDuringAWalk) {
  // 40 keys, so 20 are removed on the even steps and 20 are kept.
  sys_htab_gen *t = PtrTableOf(Decimal(1, 40));
  std::vector<std::string> order = WalkKeys(t);
  std::vector<std::string> seen, kept;
  sys_htab_gen_cursor *c = nullptr;
  int n = 0;
  while (sys_htab_gen_entry_next(t, &c)) {
    seen.push_back(static_cast<const char *>(sys_htab_gen_key_cget(c)));
    if (n++ % 2 == 0) {
      // crm removes the entry under the cursor. The cursor then answers null for both entry and
      // key, yet the next step still moves on to the entry that followed, so the seen order equals
      // the full walk order.
      sys_htab_gen_entry_crm(c);
      EXPECT_EQ(sys_htab_gen_entry_cget(c), nullptr);
      EXPECT_EQ(sys_htab_gen_key_cget(c), nullptr);
    } else {
      kept.push_back(seen.back());
    }
  }
  EXPECT_EQ(seen, order);
  EXPECT_EQ(WalkKeys(t), kept);
  EXPECT_EQ(sys_htab_gen_count(t), 20);
  sys_htab_str_ptr_rm(&t);
}

TEST(HtabGen, CursorEdges) {
  // A generic table with text keys, so "x" and "y" below are read as terminated texts.
  sys_htab_gen *t = sys_htab_gen_create(SYS_HTAB_STRING_KEYS);
  sys_htab_gen_cursor *c = nullptr;
  // An empty table ends the walk at once and leaves the cursor null.
  EXPECT_EQ(sys_htab_gen_entry_next(t, &c), 0);
  EXPECT_EQ(c, nullptr);
  // A null table also returns 0.
  EXPECT_EQ(sys_htab_gen_entry_next(nullptr, &c), 0);
  sys_htab_gen_cursor_rm(&c);  // null: harmless
  // A null cursor gives null for both the value and the removal.
  EXPECT_EQ(sys_htab_gen_val_cget(nullptr), nullptr);
  EXPECT_EQ(sys_htab_gen_entry_crm(nullptr), nullptr);

  // A walk left early frees its cursor through cursor_rm; a null table ends
  // an open walk and frees it too.
  sys_htab_gen_entry_create(t, "x", nullptr);
  sys_htab_gen_entry_create(t, "y", nullptr);
  ASSERT_EQ(sys_htab_gen_entry_next(t, &c), 1);
  sys_htab_gen_cursor_rm(&c);
  EXPECT_EQ(c, nullptr);
  // A new walk can begin on the same variable because cursor_rm set it back to null.
  ASSERT_EQ(sys_htab_gen_entry_next(t, &c), 1);
  EXPECT_EQ(sys_htab_gen_entry_next(nullptr, &c), 0);
  EXPECT_EQ(c, nullptr);

  sys_htab_gen_rm(&t);
  sys_htab_gen_rm(&t);  // null: harmless
  sys_htab_gen_rm(nullptr);
  // The count of a null table is 0.
  EXPECT_EQ(sys_htab_gen_count(nullptr), 0);
}

TEST(HtabGen, WordAndArrayKeys) {
  sys_htab_gen *w = sys_htab_gen_create(SYS_HTAB_ONE_WORD_KEYS);
  for (intptr_t i = 0; i < 100; i++) {
    // Keys are multiples of 8 and values are i + 1, so no stored value is null.
    sys_htab_gen_entry *e = sys_htab_gen_entry_create(w, reinterpret_cast<void *>(i * 8), nullptr);
    sys_htab_gen_entry_val_set(e, reinterpret_cast<void *>(i + 1));
  }
  // 100 entries passed the growth at 12 and at 48 but not the one at 192.
  EXPECT_EQ(w->num_buckets, 64);
  for (intptr_t i = 0; i < 100; i++) {
    sys_htab_gen_entry *e = sys_htab_gen_entry_get(w, reinterpret_cast<void *>(i * 8));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(sys_htab_gen_entry_key_get(e), reinterpret_cast<void *>(i * 8));
    EXPECT_EQ(sys_htab_gen_entry_val_get(e), reinterpret_cast<void *>(i + 1));
  }
  // 4 is not a multiple of 8, so it was never stored.
  EXPECT_EQ(sys_htab_gen_entry_get(w, reinterpret_cast<void *>(4)), nullptr);
  // Index of a word key: signed 32-bit product, shifted by 28, masked.
  sys_htab_gen *w4 = sys_htab_gen_create(SYS_HTAB_ONE_WORD_KEYS);
  sys_htab_gen_entry *e = sys_htab_gen_entry_create(w4, reinterpret_cast<void *>(3), nullptr);
  // The multiplication wraps in unsigned arithmetic and is then read as signed, so the shift by 28
  // carries the sign. The mask & 3 then picks one of the 4 buckets of a new table.
  int32_t product = static_cast<int32_t>(3u * 1103515245u);
  EXPECT_EQ(e->bucket, &w4->buckets[static_cast<uint32_t>(product >> 28) & 3]);

  // Three-word keys: the same sum lands in the same bucket, yet the keys
  // stay apart; the key handed back is the stored words.
  sys_htab_gen *a = sys_htab_gen_create(3);
  int32_t k1[3] = {1, 2, 3}, k2[3] = {3, 2, 1}, k3[3] = {1, 2, 3};
  // `old` is set to a non-null value so the check below shows that create writes null for a new
  // key.
  void *old = reinterpret_cast<void *>(1);
  sys_htab_gen_entry *e1 = sys_htab_gen_entry_create(a, k1, &old);
  EXPECT_EQ(old, nullptr);
  sys_htab_gen_entry *e2 = sys_htab_gen_entry_create(a, k2, &old);
  EXPECT_NE(e1, e2);
  EXPECT_EQ(e1->bucket, e2->bucket);
  sys_htab_gen_entry_val_set(e1, k1);
  // k3 holds the same words as k1, so create finds e1 and hands back its value (k1) through `old`
  // instead of adding an entry.
  EXPECT_EQ(sys_htab_gen_entry_create(a, k3, &old), e1);
  EXPECT_EQ(old, k1);
  auto *stored = static_cast<const int32_t *>(sys_htab_gen_entry_key_get(e2));
  EXPECT_EQ(stored[0], 3);
  EXPECT_EQ(stored[2], 1);
  EXPECT_EQ(sys_htab_gen_count(a), 2);
  // clear removes every entry, so k1's words are no longer found.
  sys_htab_gen_clear(a);
  EXPECT_EQ(sys_htab_gen_count(a), 0);
  EXPECT_EQ(sys_htab_gen_entry_get(a, k1), nullptr);
  sys_htab_gen_rm(&w);
  sys_htab_gen_rm(&w4);
  sys_htab_gen_rm(&a);
}

TEST(HtabGen, MalformedChainIsReportedNotFreed) {
  sys_htab_gen *t = sys_htab_gen_create(SYS_HTAB_STRING_KEYS);
  sys_htab_gen_entry *e = sys_htab_gen_entry_create(t, "a", nullptr);
  // "a" (97) and "e" (101) land in the same bucket of 4, and "e", inserted later, is at its head.
  sys_htab_gen_entry *f = sys_htab_gen_entry_create(t, "e", nullptr);  // same bucket, head
  f->next = nullptr;  // corrupt: "a" is cut out of its chain
  sys_htab_gen_entry *lost = e;
  testing::internal::CaptureStdout();
  // entry_rm cannot find "a" in its chain. It prints the report to stdout and sets the caller's
  // pointer to null, but it neither unlinks nor frees the entry, so the count stays 2 and the test
  // frees the entry itself through `lost`.
  sys_htab_gen_entry_rm(&e);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "malformed bucket chain in sys_htab_gen_entry_rm");
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(sys_htab_gen_count(t), 2);
  sys_malloc_free(&lost);
  sys_htab_gen_rm(&t);
}

TEST(HtabGen, Statistics) {
  // Per bucket: e and a share bucket 1 and the others hold one key each. The search distances d 1,
  // e 1, a 2, b 1, c 1 sum to 6, and 6 / 5 gives the average of 1.2.
  sys_htab_gen *t = PtrTableOf({"a", "b", "c", "d", "e"});
  char *text = sysHashStats(t);
  EXPECT_STREQ(text,
               "5 entries in table, 4 buckets\n"
               "number of buckets with 0 entries: 0\n"
               "number of buckets with 1 entries: 3\n"
               "number of buckets with 2 entries: 1\n"
               "number of buckets with 3 entries: 0\n"
               "number of buckets with 4 entries: 0\n"
               "number of buckets with 5 entries: 0\n"
               "number of buckets with 6 entries: 0\n"
               "number of buckets with 7 entries: 0\n"
               "number of buckets with 8 entries: 0\n"
               "number of buckets with 9 entries: 0\n"
               "number of buckets with 10 or more entries: 0\n"
               "average search distance for entry: 1.2");
  sys_malloc_free(&text);
  sys_htab_str_ptr_clear(t);
  // After clear there are 0 entries but still 4 buckets; the average is 0 / 0, which prints as
  // nan.
  text = sysHashStats(t);
  std::string s = text;
  EXPECT_NE(s.find("0 entries in table, 4 buckets\nnumber of buckets with 0 entries: 4\n"),
            std::string::npos);
  EXPECT_NE(s.find("average search distance for entry: nan"), std::string::npos) << s;
  sys_malloc_free(&text);
  sys_htab_str_ptr_rm(&t);
  // A null table gives no text at all.
  EXPECT_EQ(sysHashStats(nullptr), nullptr);
}

TEST(HtabStrStr, InsertReplaceAndOwnership) {
  sys_htab_gen *t = sys_htab_str_str_create();
  // `old` is set to a non-null value so the check below shows that a new key writes null to it.
  char *old = reinterpret_cast<char *>(1);
  const char *key = sys_htab_str_str_entry_ins(t, "name", "first", &old);
  EXPECT_STREQ(key, "name");
  EXPECT_EQ(old, nullptr);
  // A present key: same stored key, new value copied, former handed back.
  EXPECT_EQ(sys_htab_str_str_entry_ins(t, "name", sys_htab_str_str_entry_get(t, "name"), &old),
            key);
  EXPECT_STREQ(old, "first");
  EXPECT_STREQ(sys_htab_str_str_entry_get(t, "name"), "first");
  sys_malloc_free(&old);
  // A null value is stored as an empty text.
  sys_htab_str_str_entry_ins(t, "empty", nullptr, &old);
  EXPECT_STREQ(sys_htab_str_str_entry_get(t, "empty"), "");
  sys_htab_str_str_entry_ins(t, "empty", "x", nullptr);  // former freed by the table
  EXPECT_STREQ(sys_htab_str_str_entry_get(t, "empty"), "x");

  EXPECT_EQ(sys_htab_str_str_entry_exists(t, "name"), 1);
  // A null key or a null table gives 0 or null, and ins clears `old` as well.
  EXPECT_EQ(sys_htab_str_str_entry_exists(t, nullptr), 0);
  EXPECT_EQ(sys_htab_str_str_entry_get(t, nullptr), nullptr);
  EXPECT_EQ(sys_htab_str_str_entry_ins(t, nullptr, "v", &old), nullptr);
  EXPECT_EQ(sys_htab_str_str_entry_ins(nullptr, "k", "v", &old), nullptr);
  EXPECT_EQ(old, nullptr);
  // The first removal finds the key and returns 1; the second finds nothing and returns 0.
  EXPECT_EQ(sys_htab_str_str_entry_rm(t, "name"), 1);
  EXPECT_EQ(sys_htab_str_str_entry_rm(t, "name"), 0);
  // Only "empty" remains.
  EXPECT_EQ(sys_htab_str_str_count(t), 1);

  // Generated keys run S1, S2, ... on one counter for all tables.
  char *k1 = sys_htab_str_str_entry_insnk(t, "v1", &old);
  ASSERT_EQ(k1[0], 'S');
  int n = std::stoi(k1 + 1);
  sys_htab_gen *u = sys_htab_str_str_create();
  EXPECT_EQ(std::string(sys_htab_str_str_entry_insnk(u, nullptr, &old)),
            "S" + std::to_string(n + 1));
  // A null value under a generated key is stored as "".
  EXPECT_STREQ(sys_htab_str_str_entry_get(u, ("S" + std::to_string(n + 1)).c_str()), "");
  EXPECT_EQ(sys_htab_str_str_entry_insnk(nullptr, "v", &old), nullptr);

  // Walk with removal of every entry frees the value texts (checked by ASan).
  sys_htab_gen_cursor *c = nullptr;
  int walked = 0;
  // t holds "empty" and the generated S key, so the walk visits 2 entries; it runs to its end,
  // which frees the cursor.
  while (sys_htab_str_str_entry_next(t, &c)) {
    EXPECT_NE(sys_htab_str_str_key_cget(c), nullptr);
    EXPECT_NE(sys_htab_str_str_val_cget(c), nullptr);
    walked++;
  }
  EXPECT_EQ(walked, 2);
  sys_htab_str_str_clear(t);
  EXPECT_EQ(sys_htab_str_str_count(t), 0);
  sys_htab_str_str_rm(&t);
  sys_htab_str_str_rm(&u);
  // Removing an already null table does nothing.
  sys_htab_str_str_rm(&u);
  EXPECT_EQ(u, nullptr);
}

TEST(HtabStrPtr, InsertReplaceRemove) {
  sys_htab_gen *t = sys_htab_str_ptr_create();
  int a = 1, b = 2;
  // `old` starts non-null so the insertion of a new key shows that it writes null.
  void *old = &b;
  const char *key = sys_htab_str_ptr_entry_ins(t, "k", &a, &old);
  EXPECT_EQ(old, nullptr);
  // Replacing keeps the stored key and hands back the former value &a.
  EXPECT_EQ(sys_htab_str_ptr_entry_ins(t, "k", &b, &old), key);
  EXPECT_EQ(old, &a);
  EXPECT_EQ(sys_htab_str_ptr_entry_get(t, "k"), &b);
  EXPECT_EQ(sys_htab_str_ptr_entry_get(t, nullptr), nullptr);
  EXPECT_EQ(sys_htab_str_ptr_entry_get(nullptr, "k"), nullptr);
  EXPECT_EQ(sys_htab_str_ptr_entry_exists(nullptr, "k"), 0);
  // A null table stores nothing and clears `old`.
  EXPECT_EQ(sys_htab_str_ptr_entry_ins(nullptr, "k", &a, &old), nullptr);
  EXPECT_EQ(old, nullptr);
  // Removal returns the value it held, then null once the key is gone.
  EXPECT_EQ(sys_htab_str_ptr_entry_rm(t, "k"), &b);
  EXPECT_EQ(sys_htab_str_ptr_entry_rm(t, "k"), nullptr);
  EXPECT_EQ(sys_htab_str_ptr_count(t), 0);
  sys_htab_str_ptr_rm(&t);
}

TEST(HtabStrPtr, GeneratedKeysSkipPresentOnesAndShareTheCounter) {
  sys_htab_str_ptr_counter_set(1000);
  sys_htab_gen *t = sys_htab_str_ptr_create();
  sys_htab_gen *u = sys_htab_str_ptr_create();
  int v;
  // The counter may stand above 1000 if other tables generated keys already.
  std::string first = sys_htab_str_ptr_entry_insnk(t, &v, nullptr);
  int n = std::stoi(first);
  EXPECT_GE(n, 1001);
  // n + 1 is stored by hand in u, so u's generated key skips it and becomes n + 2.
  sys_htab_str_ptr_entry_ins(u, std::to_string(n + 1).c_str(), nullptr, nullptr);
  EXPECT_EQ(std::string(sys_htab_str_ptr_entry_insnk(u, &v, nullptr)), std::to_string(n + 2));
  // The counter is shared, so t continues from u's last key: n + 3.
  EXPECT_EQ(std::string(sys_htab_str_ptr_entry_insnk(t, &v, nullptr)), std::to_string(n + 3));
  sys_htab_str_ptr_counter_set(40);  // never lowers
  EXPECT_EQ(std::string(sys_htab_str_ptr_entry_insnk(t, &v, nullptr)), std::to_string(n + 4));
  // Raising the counter to n + 10 makes the next key n + 11.
  sys_htab_str_ptr_counter_set(n + 10);
  EXPECT_EQ(std::string(sys_htab_str_ptr_entry_insnk(t, &v, nullptr)), std::to_string(n + 11));
  EXPECT_EQ(sys_htab_str_ptr_entry_insnk(nullptr, &v, nullptr), nullptr);
  sys_htab_str_ptr_rm(&t);
  sys_htab_str_ptr_rm(&u);
}

// A loaded store can raise the counter to the top of int; the keys after it
// go on counting instead of wrapping into keys that may exist.
TEST(HtabStrPtr, GeneratedKeysGoPastTheTopOfInt) {
  sys_htab_str_ptr_counter_set(2147483647);
  sys_htab_gen *t = sys_htab_str_ptr_create();
  int v;
  // The counter goes on past the top of int instead of wrapping: 2147483647 is followed by
  // 2147483648.
  EXPECT_STREQ(sys_htab_str_ptr_entry_insnk(t, &v, nullptr), "2147483648");
  EXPECT_STREQ(sys_htab_str_ptr_entry_insnk(t, &v, nullptr), "2147483649");
  sys_htab_str_ptr_rm(&t);
}

// Counters put back where they stood give the same keys again, lowered
// ones included, and past the top of int.
TEST(HtabKeyCounters, PutBackGivesTheSameKeysAgain) {
  sys_htab_gen *texts = sys_htab_str_str_create();
  sys_htab_gen *numbers = sys_htab_str_ptr_create();
  int v;
  // One generated key of each kind, joined by a blank, such as "S<k> <m>".
  auto next_keys = [&] {
    std::string text = sys_htab_str_str_entry_insnk(texts, "", nullptr);
    return text + " " + sys_htab_str_ptr_entry_insnk(numbers, &v, nullptr);
  };
  for (long long top : {0LL, 7LL, 2147483647LL}) {
    // counter_set never lowers the counter, so for 0 and 7 the counter may already stand higher;
    // the test relies only on the pair saved next.
    sys_htab_str_ptr_counter_set(static_cast<int>(top));
    const sys_htab_key_counters saved = sys_htab_key_counters_get();
    const std::string first = next_keys();
    for (int i = 0; i < 5; ++i) next_keys();
    // The six calls moved both counters away from the saved pair.
    EXPECT_FALSE(sys_htab_key_counters_get() == saved);
    sys_htab_key_counters_put(saved);
    EXPECT_TRUE(sys_htab_key_counters_get() == saved);
    // The tables are cleared because text-to-pointer generation skips keys already present:
    // without this, the first key would be skipped and the next one would differ.
    sys_htab_str_str_clear(texts);
    sys_htab_str_ptr_clear(numbers);
    EXPECT_EQ(next_keys(), first);
  }
  sys_htab_str_str_rm(&texts);
  sys_htab_str_ptr_rm(&numbers);
}

}  // namespace
