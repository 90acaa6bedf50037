#include "base/objset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/htab.h"
#include "base/vlist.h"
#include "tests/support/capture.h"

namespace {

sys_obj *obj_with(const char *slot, const char *value) {
  sys_obj *o = sys_obj_create();
  sys_obj_slot_set(o, slot, value);
  return o;
}

std::vector<std::string> keys_in_walk(const sys_objset *set) {
  std::vector<std::string> out;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) out.push_back(sys_objset_key_cget(c));
  return out;
}

std::vector<std::string> slot_of(sys_vlist *list, const char *slot) {
  std::vector<std::string> out;
  sys_vlist_node *c = nullptr;
  while (sys_vlist_ele_cursor_next(list, &c)) {
    const char *v = sys_obj_slotvalue_get(static_cast<sys_obj *>(sys_vlist_ele_cget(c)), slot);
    out.push_back(v ? v : "-");
  }
  return out;
}

}  // namespace

// The key counter belongs to the process, so a fresh one is seen in a child.
TEST(Objset, GeneratedKeysShareOneCounter) {
  auto r = kxtest::run_in_child([] {
    sys_objset *a = sys_objset_create();
    std::printf("%s ", sys_objset_obj_ins(a, "", sys_obj_create()));
    std::printf("%s ", sys_objset_obj_ins(a, nullptr, sys_obj_create()));
    sys_objset *b = sys_objset_create();
    sys_objset_obj_ins(b, "4", sys_obj_create());
    std::printf("%s ", sys_objset_obj_insnk(b, sys_obj_create()));
    std::printf("%s ", sys_objset_obj_create(b, "", nullptr));  // skips the held "4"
    sys_objset *c = sys_objset_create();
    sys_objset_obj_ins(c, "7", sys_obj_create());
    sys_objset_obj_ins(c, "12", sys_obj_create());
    sys_objset_obj_ins(c, "ROOT", sys_obj_create());
    sys_objset_obj_ins(c, "0099x", sys_obj_create());
    sys_objset_highest_key_set(c);
    std::printf("%s ", sys_objset_obj_insnk(c, sys_obj_create()));
    sys_objset_highest_key_set(a);  // never lowers
    std::printf("%s", sys_objset_obj_insnk(a, sys_obj_create()));
    sys_objset_rm(&a);
    sys_objset_rm(&b);
    sys_objset_rm(&c);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1 2 3 5 13 14");
}

TEST(Objset, HugeNumericKeyDoesNotOverflowTheCounter) {
  auto r = kxtest::run_in_child([] {
    sys_objset *s = sys_objset_create();
    sys_objset_obj_ins(s, "99999999999999999999", sys_obj_create());
    sys_objset_highest_key_set(s);
    std::printf("%s", sys_objset_obj_insnk(s, sys_obj_create()));
    sys_objset_rm(&s);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "2147483647");
}

// Run under AddressSanitizer and LeakSanitizer: a double free, a use after
// free or a lost object fails the run.
TEST(Objset, Ownership) {
  sys_objset *set = sys_objset_create();
  sys_obj *first = obj_with("v", "first");
  EXPECT_STREQ(sys_objset_obj_ins(set, "k", first), "k");
  // The very object again under its own key: nothing happens.
  EXPECT_STREQ(sys_objset_obj_ins(set, "k", first), "k");
  EXPECT_STREQ(sys_obj_slotvalue_get(first, "v"), "first");
  // Another object under the key frees the former one.
  sys_objset_obj_ins(set, "k", obj_with("v", "second"));
  EXPECT_STREQ(sys_obj_slotvalue_get(sys_objset_obj_get(set, "k"), "v"), "second");
  EXPECT_EQ(sys_objset_obj_count(set), 1);

  // A null object is not stored.
  EXPECT_EQ(sys_objset_obj_ins(set, "n", nullptr), nullptr);
  EXPECT_EQ(sys_objset_obj_exists(set, "n"), 0);

  // Removal with deep 0 hands the object over; deep 1 frees it.
  sys_objset_obj_ins(set, "a", obj_with("v", "a"));
  sys_objset_obj_ins(set, "b", obj_with("v", "b"));
  sys_obj *a = sys_objset_obj_rm(set, "a", 0);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(sys_obj_slotvalue_get(a, "v"), "a");
  sys_obj_rm(&a);
  EXPECT_EQ(sys_objset_obj_rm(set, "b", 1), nullptr);
  EXPECT_EQ(sys_objset_obj_rm(set, "absent", 0), nullptr);

  // By pointer: the key comes back; an object not in the set gives "".
  sys_obj *p = nullptr;
  sys_objset_obj_create(set, "p", &p);
  EXPECT_STREQ(sys_objset_objkey_get(set, p), "p");
  EXPECT_STREQ(sys_objset_objptr_rm(set, p, 0), "p");
  EXPECT_EQ(sys_objset_objkey_get(set, p), nullptr);
  EXPECT_STREQ(sys_objset_objptr_rm(set, p, 1), "");
  sys_objset_obj_ins(set, "p", p);
  EXPECT_STREQ(sys_objset_objptr_rm(set, p, 1), "p");

  // A shallow copy shares the objects and is released without them.
  for (int i = 0; i < 30; ++i) sys_objset_obj_insnk(set, obj_with("i", std::to_string(i).c_str()));
  sys_objset *shallow = sys_objset_copy(set, 0);
  sys_objset *deep = sys_objset_copy(set, 1);
  ASSERT_EQ(sys_objset_obj_count(shallow), sys_objset_obj_count(set));
  for (const std::string &k : keys_in_walk(set)) {
    EXPECT_EQ(sys_objset_obj_get(shallow, k.c_str()), sys_objset_obj_get(set, k.c_str()));
    EXPECT_NE(sys_objset_obj_get(deep, k.c_str()), sys_objset_obj_get(set, k.c_str()));
  }
  sys_objset_rm_nodeep(&shallow);
  EXPECT_EQ(shallow, nullptr);
  sys_objset_clear(deep);
  EXPECT_EQ(sys_objset_empty(deep), 1);
  sys_objset_rm(&deep);

  // clear_nodeep leaves the objects to whoever holds them.
  sys_objset *view = sys_objset_copy(set, 0);
  sys_objset_clear_nodeep(view);
  EXPECT_EQ(sys_objset_obj_count(view), 0);
  EXPECT_EQ(sys_objset_obj_count(set), 31);
  sys_objset_rm(&view);

  sys_objset_rm(&set);
  EXPECT_EQ(set, nullptr);
  sys_objset_rm(&set);
  sys_objset *none = sys_objset_copy(nullptr, 1);
  EXPECT_EQ(sys_objset_empty(none), 1);
  EXPECT_EQ(sys_objset_empty(nullptr), 1);
  sys_objset_rm(&none);
}

// A clone walks as the original, its objects too, after a history of
// growth, removals and keys put back; a copy may walk otherwise.
TEST(Objset, CloneWalksAsTheOriginal) {
  sys_objset *set = sys_objset_create();
  for (int i = 0; i < 150; ++i) {
    sys_obj *o = sys_obj_create();
    for (int j = 0; j < i % 30; ++j)
      sys_obj_slot_set(o, ("a" + std::to_string(j * 7)).c_str(), "x");
    sys_objset_obj_ins(set, ("K" + std::to_string(i)).c_str(), o);
  }
  for (int i = 0; i < 150; i += 4) sys_objset_obj_rm(set, ("K" + std::to_string(i)).c_str(), 1);
  for (int i = 0; i < 150; i += 8)
    sys_objset_obj_ins(set, ("K" + std::to_string(i)).c_str(), obj_with("b", "y"));
  sys_objset_obj_ins(set, std::string(300, 'k').c_str(), obj_with("c", "long key"));

  // Keys, and each object's slots, in walk order.
  auto walk = [](const sys_objset *s) {
    std::vector<std::string> out;
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(s, &c)) {
      out.push_back(sys_objset_key_cget(c));
      sys_obj_cursor *o = nullptr;
      while (sys_obj_slot_cursor_next(sys_objset_obj_cget(c), &o))
        out.push_back(sys_obj_slotname_cget(o));
    }
    return out;
  };
  sys_objset *clone = sys_objset_clone(set);
  EXPECT_EQ(walk(clone), walk(set));
  sys_objset *copy = sys_objset_copy(set, 1);
  EXPECT_NE(keys_in_walk(copy), keys_in_walk(set));  // the history does reorder
  sys_objset_rm(&copy);
  // The clone's objects are its own.
  const std::vector<std::string> before = walk(set);
  sys_obj_slot_set(sys_objset_obj_get(clone, "K1"), "new", "z");
  sys_objset_obj_rm(clone, "K2", 1);
  EXPECT_EQ(walk(set), before);
  sys_objset_rm(&clone);
  sys_objset_rm(&set);

  sys_objset *empty = sys_objset_clone(nullptr);
  EXPECT_EQ(sys_objset_obj_count(empty), 0);
  sys_objset_rm(&empty);
}

// A swap exchanges what two sets hold, a table still in its first buckets
// or grown, and each set goes on working (and is freed) as the other did.
TEST(Objset, SwapExchangesWhatTheSetsHold) {
  for (int big : {0, 3, 40}) {
    SCOPED_TRACE(big);
    sys_objset *a = sys_objset_create();
    sys_objset *b = sys_objset_create();
    sys_objset_obj_ins(a, "a", obj_with("s", "1"));
    for (int i = 0; i < big; ++i)
      sys_objset_obj_ins(b, ("b" + std::to_string(i)).c_str(), obj_with("s", "2"));
    const std::vector<std::string> was_a = keys_in_walk(a), was_b = keys_in_walk(b);
    sys_objset_swap(a, b);
    EXPECT_EQ(keys_in_walk(a), was_b);
    EXPECT_EQ(keys_in_walk(b), was_a);
    EXPECT_EQ(sys_objset_obj_count(a), big);
    sys_objset_obj_ins(a, "more", obj_with("s", "3"));
    sys_objset_obj_ins(b, "more", obj_with("s", "3"));
    EXPECT_STREQ(sys_obj_slotvalue_get(sys_objset_obj_get(a, "more"), "s"), "3");
    EXPECT_STREQ(sys_obj_slotvalue_get(sys_objset_obj_get(b, "a"), "s"), "1");
    sys_objset_swap(a, nullptr);
    sys_objset_swap(a, a);
    EXPECT_EQ(sys_objset_obj_count(a), big + 1);
    sys_objset_rm(&a);
    sys_objset_rm(&b);
  }
}

TEST(Objset, PositionalAccessFollowsTheWalk) {
  sys_objset *set = sys_objset_create();
  EXPECT_EQ(sys_objset_obj_first(set), nullptr);
  EXPECT_EQ(sys_objset_obj_iget(set, 0), nullptr);
  for (int i = 0; i < 3; ++i)
    sys_objset_obj_ins(set, ("k" + std::to_string(i)).c_str(), sys_obj_create());
  std::vector<std::string> walk = keys_in_walk(set);
  EXPECT_EQ(sys_objset_obj_iget(set, 5), sys_objset_obj_get(set, walk[2].c_str()));
  EXPECT_EQ(sys_objset_obj_iget(set, -1), nullptr);
  const char *key = "untouched";
  EXPECT_EQ(sys_objset_obj_iget_with_name(set, -1, &key), nullptr);
  EXPECT_STREQ(key, "untouched");
  EXPECT_EQ(sys_objset_obj_first_with_name(set, &key), sys_objset_obj_first(set));
  EXPECT_EQ(key, walk[0]);

  // Indexed loops stay right while the set changes between them (the set
  // remembers the last position and must forget it on every change).
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 40; ++i) sys_objset_obj_insnk(set, sys_obj_create());
    sys_objset_obj_rm(set, keys_in_walk(set)[5].c_str(), 1);
    walk = keys_in_walk(set);
    ASSERT_EQ(static_cast<int>(walk.size()), sys_objset_obj_count(set));
    for (int i = 0; i < sys_objset_obj_count(set); ++i) {
      const char *k = nullptr;
      sys_obj *o = sys_objset_obj_iget_with_name(set, i, &k);
      ASSERT_EQ(k, walk[i]);
      ASSERT_EQ(o, sys_objset_obj_get(set, k));
    }
    // Backwards too.
    for (int i = sys_objset_obj_count(set) - 1; i >= 0; --i) {
      const char *k = nullptr;
      sys_objset_obj_iget_with_name(set, i, &k);
      ASSERT_EQ(k, walk[i]);
    }
  }

  // A walk may remove its current entry.
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    sys_obj *o = sys_objset_obj_cget(c);
    sys_objset_obj_rm(set, sys_objset_key_cget(c), 0);
    sys_obj_rm(&o);
  }
  EXPECT_EQ(sys_objset_obj_count(set), 0);
  EXPECT_EQ(sys_objset_cursor_next(nullptr, &c), 0);
  sys_objset_rm(&set);
}

// The three walkers end a walk alike on a null container: 0, the open
// cursor freed (LeakSanitizer would report it otherwise) and set to null.
TEST(Objset, WalkersEndOnANullContainer) {
  sys_htab_gen *table = sys_htab_str_ptr_create();
  sys_obj *obj = sys_obj_create();
  sys_objset *set = sys_objset_create();
  for (const char *k : {"a", "b"}) {
    sys_htab_str_ptr_entry_ins(table, k, nullptr, nullptr);
    sys_obj_slot_set(obj, k, "1");
    sys_objset_obj_ins(set, k, sys_obj_create());
  }
  struct Walker {
    const char *name;
    std::function<int(bool null_container, sys_htab_gen_cursor **c)> next;
  } walkers[] = {
      {"table",
       [&](bool null, sys_htab_gen_cursor **c) {
         return sys_htab_gen_entry_next(null ? nullptr : table, c);
       }},
      {"object",
       [&](bool null, sys_htab_gen_cursor **c) {
         return sys_obj_slot_cursor_next(null ? nullptr : obj, c);
       }},
      {"set",
       [&](bool null, sys_htab_gen_cursor **c) {
         return sys_objset_cursor_next(null ? nullptr : set, c);
       }},
  };
  for (const Walker &w : walkers) {
    SCOPED_TRACE(w.name);
    sys_htab_gen_cursor *c = nullptr;
    EXPECT_EQ(w.next(true, &c), 0);
    EXPECT_EQ(c, nullptr);
    ASSERT_EQ(w.next(false, &c), 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(w.next(true, &c), 0);
    EXPECT_EQ(c, nullptr);
  }
  sys_objset_rm(&set);
  sys_obj_rm(&obj);
  sys_htab_str_ptr_rm(&table);
}

namespace {
int skip_odd(const sys_obj *o, void *) {
  return sys_obj_slotvalue_get_int(o, "n") % 2;
}
int by_n(const sys_obj *a, const sys_obj *b, void *arg) {
  int dir = *static_cast<int *>(arg);
  int x = sys_obj_slotvalue_get_int(a, "n"), y = sys_obj_slotvalue_get_int(b, "n");
  return dir > 0 ? x <= y : x >= y;
}
}  // namespace

TEST(Objset, Sorting) {
  sys_objset *set = sys_objset_create();
  struct {
    const char *key, *name, *rank, *n;
  } rows[] = {{"1", "b", "2", "4"},
              {"2", "a", "1", "1"},
              {"3", "c", "1", "3"},
              {"4", "a", "2", "2"},
              {"5", nullptr, "9", "5"}};
  for (const auto &r : rows) {
    sys_obj *o = sys_obj_create();
    if (r.name) sys_obj_slot_set(o, "name", r.name);
    sys_obj_slot_set(o, "rank", r.rank);
    sys_obj_slot_set(o, "n", r.n);
    sys_objset_obj_ins(set, r.key, o);
  }

  sys_vlist *l = sys_objset_sort_by_one_attr(set, "n", 1);
  EXPECT_EQ(slot_of(l, "n"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  sys_vlist_rm(&l);
  l = sys_objset_sort_by_one_attr(set, "n", 0);
  EXPECT_EQ(slot_of(l, "n"), (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  sys_vlist_rm(&l);
  // An absent slot sorts as an empty text.
  l = sys_objset_sort_by_one_attr(set, "name", 1);
  EXPECT_EQ(slot_of(l, "name")[0], "-");
  sys_vlist_rm(&l);
  l = sys_objset_sort_by_n_attrs(set, 1, 2, "name", "rank");
  EXPECT_EQ(slot_of(l, "n"), (std::vector<std::string>{"5", "1", "2", "4", "3"}));
  sys_vlist_rm(&l);
  l = sys_objset_sort_by_n_attrs(set, -1, 2, "rank", "name");
  EXPECT_EQ(slot_of(l, "n"), (std::vector<std::string>{"5", "4", "2", "3", "1"}));
  sys_vlist_rm(&l);

  // Filter and comparison with an argument; no comparison keeps walk order.
  int dir = -1;
  l = sys_objset_sort(set, skip_odd, by_n, &dir);
  EXPECT_EQ(slot_of(l, "n"), (std::vector<std::string>{"4", "2"}));
  sys_vlist_rm(&l);
  l = sys_objset_sort(set, nullptr, nullptr, nullptr);
  EXPECT_EQ(sys_vlist_len(l), 5);
  EXPECT_EQ(sys_vlist_ele_pos(l, 0), sys_objset_obj_first(set));
  sys_vlist_rm(&l);
  l = sys_objset_sort(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(sys_vlist_len(l), 0);
  sys_vlist_rm(&l);
  sys_objset_rm(&set);
}
