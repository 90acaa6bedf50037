// Objects and sets under a random mix of slot writes, removals, appends,
// moves between sets, copies and frees. Every object is shadowed by a plain
// heap text table given the same writes: the object must walk exactly as
// the table does (so every file, frame and image keeps its bytes), and the
// sanitizers see every block the mix leaves behind or touches after freeing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/htab.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/strlist.h"
#include "tests/support/obj_walk.h"

namespace {

using kxtest::Walk;
using kxtest::walk_obj;
using kxtest::walk_table;

// Runs one random history over two sets and a list of loose objects, which between them own every
// live object. shadow_ maps each live object to a text table given the same slot writes. An object
// must be forgotten from shadow_ exactly when it is freed, or a later check fails its lookup.
class Mix {
 public:
  explicit Mix(unsigned seed) : rng_(seed) {
    sets_[0] = sys_objset_create();
    sets_[1] = sys_objset_create();
  }
  // The sets free their own objects, loose ones are freed one by one, then every shadow table
  // still recorded goes.
  ~Mix() {
    for (sys_objset *&s : sets_) sys_objset_rm(&s);
    for (sys_obj *&o : loose_) sys_obj_rm(&o);
    for (auto &[o, t] : shadow_) sys_htab_str_str_rm(&t);
  }

  // Draws one of 20 outcomes: 0–8 and 18–19 write a slot (11 in 20), 9–10 insert a new object, and
  // 11–17 each pick one rarer change. For example, a draw of 16 runs clear_set.
  void step() {
    int op = pick(20);
    if (op < 9) return slot_op(any_obj());
    switch (op) {
      case 9:
      case 10:
        return insert_new();
      case 11:
        // Either set index comes out with equal chance.
        return remove_from_set(pick(2) == 0 ? 1 : 0);
      case 12:
        return move_loose();
      case 13:
        return copy_set();
      case 14:
        return copy_obj();
      case 15:
        return free_loose();
      case 16:
        return clear_set();
      case 17:
        return keep_value_across_writes();
      default:
        return slot_op(any_obj());
    }
  }

  // Every live object walks as its shadow.
  void check() {
    // A null cursor starts each walk and sys_objset_cursor_next advances it until it reports the
    // end.
    for (sys_objset *s : sets_) {
      sys_objset_cursor *c = nullptr;
      while (sys_objset_cursor_next(s, &c)) check_obj(sys_objset_obj_cget(c));
    }
    for (sys_obj *o : loose_) check_obj(o);
  }

 private:
  // The remainder of the draw gives 0 to n-1, so n must be positive.
  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  std::string name() {
    static const char *const kNames[] = {"A", "B",   "DOCID", "NAME", "VERSION", "MATRIX",
                                         "",  "x y", "S1",    "type", "doccoms", "rels"};
    // Fourteen outcomes: 0–11 reuse the fixed names, among them an empty one and one with a space,
    // while 12 and 13 build one.
    int i = pick(14);
    if (i == 12) return std::string(250, 'n');              // an entry too long for the pool
    if (i == 13) return "slot" + std::to_string(pick(40));  // grows the table
    return kNames[i];
  }
  std::string value() {
    // Lengths cluster around 16 and 128, with empty and long values at the ends.
    static const int kLengths[] = {0,   1,   7,   13,  15,  16,  17,  120,
                                   126, 127, 128, 129, 255, 300, 2000};
    std::string v(static_cast<size_t>(kLengths[pick(15)]), ' ');
    for (char &ch : v) ch = static_cast<char>('a' + pick(26));
    return v;
  }

  // Every live object, loose or in either set, is equally likely; null when none exist, which
  // every caller checks.
  sys_obj *any_obj() {
    std::vector<sys_obj *> all(loose_);
    for (sys_objset *s : sets_) {
      sys_objset_cursor *c = nullptr;
      while (sys_objset_cursor_next(s, &c)) all.push_back(sys_objset_obj_cget(c));
    }
    return all.empty() ? nullptr : all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
  }

  // Each new object gets an empty shadow at once, so a check never meets an object without one.
  sys_obj *make() {
    sys_obj *o = sys_obj_create();
    shadow_[o] = sys_htab_str_str_create();
    return o;
  }
  void forget(sys_obj *o) {
    auto it = shadow_.find(o);
    // A fatal failure here only leaves this function; the test loop stops through HasFatalFailure.
    ASSERT_NE(it, shadow_.end());
    sys_htab_str_str_rm(&it->second);
    shadow_.erase(it);
  }

  void slot_op(sys_obj *o) {
    if (!o) return;
    sys_htab_gen *t = shadow_[o];
    std::string n = name();
    switch (pick(5)) {
      case 0:
      case 1: {
        std::string v = value();
        sys_obj_slot_set(o, n.c_str(), v.c_str());
        sys_htab_str_str_entry_ins(t, n.c_str(), v.c_str(), nullptr);
        break;
      }
      case 2: {  // by length, with a zero byte inside now and then
        std::string v = value();
        // The shadow gets the text only up to the zero byte, so the check expects the object to
        // read the value as ending there too. For example, "abcdefg" with index 3 zeroed must read
        // "abc".
        if (!v.empty() && pick(4) == 0) v[v.size() / 2] = '\0';
        sys_obj_slot_set_n(o, n.data(), n.size(), v.data(), v.size());
        sys_htab_str_str_entry_ins(t, n.c_str(), v.c_str(), nullptr);
        break;
      }
      case 3: {
        // Both removals must agree on whether the slot existed.
        EXPECT_EQ(sys_obj_slot_rm(o, n.c_str()), sys_htab_str_str_entry_rm(t, n.c_str()));
        break;
      }
      default: {
        std::string item = value().substr(0, static_cast<size_t>(pick(40)));
        // The expected text comes from the shadow's value before the append, so it is worked out
        // first.
        std::string expect =
            sys_strlist_item_append(sys_htab_str_str_entry_get(t, n.c_str()), item.c_str());
        sys_obj_slot_append(o, n.c_str(), item.c_str());
        sys_htab_str_str_entry_ins(t, n.c_str(), expect.c_str(), nullptr);
        break;
      }
    }
  }

  // Stores under a key of the set; an object the key held is freed.
  void put(sys_objset *s, const std::string &key, sys_obj *o) {
    // The lookup comes first because the insert frees the object the key held; if that is o
    // itself, its shadow must stay.
    sys_obj *former = sys_objset_obj_get(s, key.c_str());
    if (former && former != o) forget(former);
    sys_objset_obj_ins(s, key.c_str(), o);
  }

  void insert_new() {
    sys_obj *o = make();
    for (int i = pick(14); i > 0; --i) slot_op(o);
    // Keys run only from "1" to "12", so puts often replace an object.
    put(sets_[pick(2)], std::to_string(1 + pick(12)), o);
  }

  void remove_from_set(int which) {
    std::string key = std::to_string(1 + pick(12));
    sys_obj *o = sys_objset_obj_get(sets_[which], key.c_str());
    if (!o) return;
    // Half the time the object is freed (flag 1, the call returns null); otherwise it is detached,
    // returned, and kept with its shadow as a loose object.
    if (pick(2) == 0) {
      forget(o);
      EXPECT_EQ(sys_objset_obj_rm(sets_[which], key.c_str(), 1), nullptr);
    } else {
      EXPECT_EQ(sys_objset_obj_rm(sets_[which], key.c_str(), 0), o);
      loose_.push_back(o);
    }
  }

  void move_loose() {
    if (loose_.empty()) return;
    size_t i = static_cast<size_t>(pick(static_cast<int>(loose_.size())));
    sys_obj *o = loose_[i];
    // It leaves loose_ before the put so that no two owners hold it.
    loose_.erase(loose_.begin() + static_cast<long>(i));
    put(sets_[pick(2)], std::to_string(1 + pick(12)), o);
  }

  void copy_set() {
    sys_objset *from = sets_[pick(2)];
    // With deep 1 the twins are distinct objects freed with the copy; otherwise they are the same
    // objects, so the copy goes with sys_objset_rm_nodeep and leaves them to the source set. The
    // walks are sorted, so a different slot order in a twin does not count.
    int deep = pick(2);
    sys_objset *copy = sys_objset_copy(from, deep);
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(from, &c)) {
      sys_obj *o = sys_objset_obj_cget(c);
      sys_obj *twin = sys_objset_obj_get(copy, sys_objset_key_cget(c));
      ASSERT_NE(twin, nullptr);
      EXPECT_EQ(twin == o, deep != 1);
      Walk a = walk_obj(o), b = walk_obj(twin);
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      EXPECT_EQ(a, b);
    }
    if (deep == 1)
      sys_objset_rm(&copy);
    else
      sys_objset_rm_nodeep(&copy);
  }

  // A copy walks as a table filled from the shadow's walk.
  void copy_obj() {
    sys_obj *o = any_obj();
    if (!o) return;
    // The copy gets a shadow rebuilt from the original's walk and then lives as a loose object.
    sys_obj *copy = sys_obj_copy(o);
    sys_htab_gen *t = sys_htab_str_str_create();
    for (auto &[n, v] : walk_table(shadow_[o]))
      sys_htab_str_str_entry_ins(t, n.c_str(), v.c_str(), nullptr);
    shadow_[copy] = t;
    loose_.push_back(copy);
  }

  void free_loose() {
    if (loose_.empty()) return;
    sys_obj *o = loose_.back();
    loose_.pop_back();
    forget(o);
    sys_obj_rm(&o);
  }

  void clear_set() {
    if (pick(4) != 0) return;  // now and then
    sys_objset *s = sets_[pick(2)];
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(s, &c)) forget(sys_objset_obj_cget(c));
    sys_objset_clear(s);
  }

  // A value handed out stays valid while other slots change.
  void keep_value_across_writes() {
    sys_obj *o = any_obj();
    if (!o || sys_obj_slot_count(o) == 0) return;
    // The first slot's value pointer is kept while 30 other slots are written, and afterwards must
    // read the same text and be the address a new lookup returns.
    const char *kept_name = sys_obj_slotname_first(o);
    std::string n = kept_name;
    const char *kept = sys_obj_slotvalue_get(o, n.c_str());
    std::string before = kept;
    sys_htab_gen *t = shadow_[o];
    for (int i = 0; i < 30; ++i) {
      std::string other = "other" + std::to_string(i);
      if (other == n) continue;  // that slot's change would end the text
      std::string v = value();
      sys_obj_slot_set(o, other.c_str(), v.c_str());
      sys_htab_str_str_entry_ins(t, other.c_str(), v.c_str(), nullptr);
    }
    EXPECT_EQ(std::string(kept), before);
    EXPECT_EQ(sys_obj_slotvalue_get(o, n.c_str()), kept);
  }

  void check_obj(sys_obj *o) {
    auto it = shadow_.find(o);
    ASSERT_NE(it, shadow_.end());
    // Walk order and slot count must both match the shadow.
    EXPECT_EQ(walk_obj(o), walk_table(it->second));
    EXPECT_EQ(sys_obj_slot_count(o), sys_htab_str_str_count(it->second));
  }

  std::mt19937 rng_;
  sys_objset *sets_[2];
  // Objects no set holds, freed only by free_loose or the destructor.
  std::vector<sys_obj *> loose_;
  // Keyed by object address, so a freed object must leave before that address is handed out again.
  std::map<sys_obj *, sys_htab_gen *> shadow_;
};

TEST(ObjsetMix, RandomMixWalksAsPlainTablesAndFreesCleanly) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    Mix mix(seed);
    // Four seeds, 1200 steps each, checked every 50 steps and at the end; after a fatal failure
    // the state may disagree with the shadows, so the test stops.
    for (int i = 0; i < 1200; ++i) {
      mix.step();
      if (i % 50 == 0) mix.check();
      if (testing::Test::HasFatalFailure()) return;
    }
    mix.check();
  }
}

}  // namespace
