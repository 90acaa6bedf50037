// The object's slot layout: values handed back into the same object, values
// growing across the pool's block and text limits, names and values of the
// boundary lengths, removals around walks, copies, moves and files. Each
// object is shadowed by a plain heap text table given the same writes; the
// object must hold and walk exactly as the table does. In the sanitized
// build, a text gone from its slot is marked at every place the layout can
// give it, and what is still handed out never is.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/htab.h"
#include "base/htab_internal.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "base/poison.h"
#include "base/strlist.h"
#include "tests/support/obj_walk.h"
#include "tests/support/sanitizer_probe.h"
#include "tests/support/temp_dir.h"

#ifdef KX_POOL_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace obj_layout_test {

namespace {

using kxtest::rebuilt;
using kxtest::Walk;
using kxtest::walk_obj;
using kxtest::walk_table;

// An object and its model, written alike.
struct Shadowed {
  sys_obj *obj = sys_obj_create();
  sys_htab_gen *model = sys_htab_str_str_create();
  ~Shadowed() {
    sys_obj_rm(&obj);
    sys_htab_str_str_rm(&model);
  }
  // The value is copied before either side is written: it may lie in obj.
  void set(const std::string &name, const char *value) {
    std::string v = value ? value : "";
    sys_obj_slot_set(obj, name.c_str(), value);
    sys_htab_str_str_entry_ins(model, name.c_str(), v.c_str(), nullptr);
  }
  void set_n(const std::string &name, const char *value, size_t len) {
    std::string v(value, strnlen(value, len));
    sys_obj_slot_set_n(obj, name.data(), name.size(), value, len);
    sys_htab_str_str_entry_ins(model, name.c_str(), v.c_str(), nullptr);
  }
  void append(const std::string &name, const char *item) {
    std::string expect =
        sys_strlist_item_append(sys_htab_str_str_entry_get(model, name.c_str()), item);
    sys_obj_slot_append(obj, name.c_str(), item);
    sys_htab_str_str_entry_ins(model, name.c_str(), expect.c_str(), nullptr);
  }
  void rm(const std::string &name) {
    EXPECT_EQ(sys_obj_slot_rm(obj, name.c_str()), sys_htab_str_str_entry_rm(model, name.c_str()));
  }
  void check() const {
    ASSERT_EQ(walk_obj(obj), walk_table(model));
    ASSERT_EQ(sys_obj_slot_count(obj), sys_htab_str_str_count(model));
    for (const auto &[n, v] : walk_table(model)) {
      const char *got = sys_obj_slotvalue_get(obj, n.c_str());
      ASSERT_NE(got, nullptr) << n;
      ASSERT_EQ(got, v) << n;
    }
  }
};

std::string text(size_t len, char c = 'v') {
  return kxtest::cycled(len, c, 7);
}

// Lengths around the pool's text limit, the largest pool block and the slot
// block's inline room.
const size_t kLengths[] = {0,   1,    7,    8,    15,  16,  100, 126, 127, 128, 129, 200, 220, 229,
                           230, 231,  232,  233,  234, 235, 236, 237, 238, 255, 256, 257, 511, 512,
                           513, 4096, 8192, 8193, 245, 246, 247, 248, 249, 250, 251, 252};

TEST(ObjLayout, ValuesHandedBackIntoTheSameObject) {
  // Each value lives in a different kind of block: inline behind its name,
  // a pool text, a heap text, a name past the pool.
  for (size_t len : kLengths) {
    SCOPED_TRACE(len);
    Shadowed s;
    s.set("a", text(len).c_str());
    s.set("b", "short");
    s.set("b", text(len, 'b').c_str());  // a later value: a block of its own
    s.set("a", sys_obj_slotvalue_get(s.obj, "a"));
    s.set("b", sys_obj_slotvalue_get(s.obj, "b"));
    s.set("c", sys_obj_slotvalue_get(s.obj, "a"));
    s.set("a", sys_obj_slotvalue_get(s.obj, "b"));
    s.check();
    const char *b = sys_obj_slotvalue_get(s.obj, "b");
    s.set_n("b", b + len / 2, len - len / 2);
    s.set_n("a", sys_obj_slotvalue_get(s.obj, "a"), len / 3);
    s.set(sys_obj_slotvalue_get(s.obj, "c"), sys_obj_slotvalue_get(s.obj, "c"));
    s.append("c", sys_obj_slotvalue_get(s.obj, "c"));
    s.append("c", sys_obj_slotvalue_get(s.obj, "c"));
    s.append("a", sys_obj_slotvalue_get(s.obj, "b"));
    s.append("b", sys_obj_slotname_first(s.obj));
    s.check();
    sys_obj_slot_copy(s.obj, "c", s.obj);
    sys_obj_slot_copy_to(s.obj, "c", s.obj, "a");
    sys_htab_str_str_entry_ins(s.model, "a", sys_htab_str_str_entry_get(s.model, "c"), nullptr);
    s.check();
  }
}

TEST(ObjLayout, AppendsGrowThroughEveryBlockKind) {
  // Items of several lengths, starting from values of every boundary length:
  // in place behind the name, out to a pool text, a heap text, doubled.
  for (size_t start : kLengths) {
    for (size_t item : {size_t{0}, size_t{1}, size_t{5}, size_t{60}, size_t{130}}) {
      SCOPED_TRACE(std::to_string(start) + " + " + std::to_string(item));
      Shadowed s;
      s.set("n", text(start).c_str());
      s.set("other", "x");
      for (int i = 0; i < 40; i++) {
        s.append("n", text(item, static_cast<char>('a' + i % 20)).c_str());
        if (i % 13 == 12) s.set("other", text(static_cast<size_t>(i)).c_str());
      }
      s.check();
      // Back to empty, and growing again from there.
      s.set("n", "");
      s.append("n", "e");
      s.set("n", nullptr);
      s.set("n", text(start).c_str());
      s.append("n", text(item).c_str());
      s.check();
    }
  }
}

TEST(ObjLayout, AnAppendedFirstValueKeepsItsBlockSizeToTheEnd) {
  // A value grown in place behind its name, then replaced, then removed: the
  // slot's block goes back at the size it was taken with, and the pool hands
  // it out again to a slot of that size.
  for (size_t start = 0; start < 240; start += 3) {
    SCOPED_TRACE(start);
    Shadowed s;
    s.set("k", text(start).c_str());
    s.append("k", "i");
    s.append("k", "jj");
    s.set("k", "replaced");
    s.rm("k");
    for (size_t len = 0; len < 250; len += 7) s.set("s" + std::to_string(len), text(len).c_str());
    s.set("k", text(start).c_str());
    s.append("k", "z");
    s.check();
  }
}

TEST(ObjLayout, NamesAndValuesOfBoundaryLengths) {
  const size_t names[] = {0,   1,    7, 8, 200, 233, 234, 235, 236, 237, 238, 255, 256,
                          257, 4000, 2, 3, 4,   5,   239, 240, 241, 242, 243, 244, 245};
  for (size_t nlen : names) {
    for (size_t vlen : kLengths) {
      SCOPED_TRACE(std::to_string(nlen) + "/" + std::to_string(vlen));
      Shadowed s;
      std::string n = text(nlen, 'N');
      s.set(n, text(vlen).c_str());
      s.set("x" + n, text(vlen).c_str());
      s.append(n, "tail");
      s.set_n("y" + n, text(vlen).c_str(), vlen);
      s.check();
      sys_obj *copy = sys_obj_copy(s.obj);
      EXPECT_EQ(walk_obj(copy), rebuilt(walk_obj(s.obj)));
      sys_obj_rm(&copy);
      s.set(n, text(vlen + 1).c_str());
      s.rm("x" + n);
      s.set("x" + n, "");
      s.check();
    }
  }
}

TEST(ObjLayout, LengthsStopAtZeroBytes) {
  Shadowed s;
  const char name[] = "ab\0cd";
  const char value[] =
      "12\0"
      "34";
  sys_obj_slot_set_n(s.obj, name, 5, value, 5);
  sys_htab_str_str_entry_ins(s.model, "ab", "12", nullptr);
  sys_obj_slot_set_n(s.obj, "\0x", 2, "v", 1);  // the empty name
  sys_htab_str_str_entry_ins(s.model, "", "v", nullptr);
  sys_obj_slot_set_n(s.obj, "z", 1, "\0abc", 4);
  sys_htab_str_str_entry_ins(s.model, "z", "", nullptr);
  sys_obj_slot_set_n(s.obj, "w", 1, nullptr, 9);
  sys_htab_str_str_entry_ins(s.model, "w", "", nullptr);
  s.check();
  std::string big(1 << 20, 'q');
  big[1000] = '\0';
  s.set_n("big", big.data(), big.size());
  s.set_n(std::string(300, 'L'), big.data() + 1001, big.size() - 1001);
  s.append(std::string(300, 'L'), "end");
  s.check();
}

// Names are held once for the process up to a length and a total; past
// either a slot keeps its name's bytes. Slots of both kinds, and names
// first seen after the table filled up, beside ones held there, must walk
// and hold as the model. The table only grows, so this runs in a process
// of its own.
void names_past_the_table() {
  const std::vector<std::string> early = {
      "", "a", "type", text(63, 'E'), text(64, 'E'), text(65, 'E'),
  };
  Shadowed s;
  for (const auto &n : early) s.set(n, "early");
  sys_obj *filler = sys_obj_create();
  for (int i = 0; i < 70000; i++) {
    std::string n = std::to_string(i) + text(50, 'F');
    sys_obj_slot_set(filler, n.c_str(), "");
    sys_obj_slot_rm(filler, n.c_str());
  }
  sys_obj_rm(&filler);
  for (int i = 0; i < 60; i++) {
    std::string n =
        i % 2 ? "late" + std::to_string(i) : early[static_cast<size_t>(i) % early.size()];
    s.set(n, text(static_cast<size_t>(i * 5)).c_str());
    if (i % 3 == 0) s.append(n, "x");
    if (i % 7 == 0) s.rm(early[static_cast<size_t>(i) % early.size()]);
  }
  s.check();
  sys_obj *clone = sys_obj_clone(s.obj);
  EXPECT_EQ(walk_obj(clone), walk_obj(s.obj));
  sys_obj_rm(&clone);
  std::exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(ObjLayoutDeathTest, NamesPastTheNamesTable) {
  EXPECT_EXIT(names_past_the_table(), ::testing::ExitedWithCode(0), "");
}

TEST(ObjLayout, MegabyteValues) {
  Shadowed s;
  std::string mb = text(1 << 20);
  s.set("m", mb.c_str());
  s.set("n", "first");
  s.set("n", mb.c_str());
  s.append("m", "x");
  s.append("m", sys_obj_slotvalue_get(s.obj, "m"));
  s.set("m", sys_obj_slotvalue_get(s.obj, "n"));
  s.set_n(mb.substr(0, 5000), mb.c_str(), mb.size());
  s.check();
  sys_obj *copy = sys_obj_copy(s.obj);
  EXPECT_EQ(walk_obj(copy), rebuilt(walk_obj(s.obj)));
  sys_obj_rm(&copy);
}

// Names whose walk order shows the growth of the buckets: enough to pass 12,
// 48 and 192 slots, with removals and re-additions between.
TEST(ObjLayout, GrowthRemovalsAndReAdditionsWalkAsTheModel) {
  for (int total : {11, 12, 13, 47, 48, 49, 191, 192, 193, 800}) {
    SCOPED_TRACE(total);
    Shadowed s;
    for (int i = 0; i < total; i++) {
      std::string n = "slot" + std::to_string(i);
      s.set(n, text(static_cast<size_t>(i % 300)).c_str());
      if (i % 5 == 4) s.rm("slot" + std::to_string(i - 3));
      if (i % 7 == 6) s.set("slot" + std::to_string(i - 3), "back");
    }
    s.check();
    for (int i = 0; i < total; i += 2) s.rm("slot" + std::to_string(i));
    for (int i = total - 1; i >= 0; i -= 4) s.set("slot" + std::to_string(i), "again");
    s.check();
    // Remove then re-add the same name: the slot walks where a new one does.
    for (int i = 0; i < total; i += 3) {
      std::string n = "slot" + std::to_string(i);
      s.rm(n);
      s.set(n, "re");
      s.append(n, "a");
    }
    s.check();
    EXPECT_STREQ(sys_obj_slotname_iget(s.obj, total * 10),
                 walk_table(s.model).empty() ? nullptr : walk_table(s.model).back().first.c_str());
  }
}

TEST(ObjLayout, RemovingTheCurrentSlotDuringAWalk) {
  for (int total : {1, 3, 12, 48, 200}) {
    SCOPED_TRACE(total);
    Shadowed s;
    for (int i = 0; i < total; i++)
      s.set("n" + std::to_string(i), text(static_cast<size_t>(i * 3)).c_str());
    Walk before = walk_obj(s.obj);
    Walk seen;
    sys_obj_cursor *c = nullptr;
    int i = 0;
    while (sys_obj_slot_cursor_next(s.obj, &c)) {
      std::string n = sys_obj_slotname_cget(c);
      seen.emplace_back(n, sys_obj_slotvalue_cget(c));
      // Every other slot goes; a value of a kept one changes.
      if (i++ % 2 == 0) {
        s.rm(n);
      } else {
        s.set(n, "changed");
        EXPECT_STREQ(sys_obj_slotvalue_cget(c), "changed");
        s.append(n, sys_obj_slotvalue_cget(c));
      }
    }
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(seen, before);
    s.check();
    // Everything goes, in a walk of its own.
    while (sys_obj_slot_cursor_next(s.obj, &c)) s.rm(sys_obj_slotname_cget(c));
    s.check();
    EXPECT_EQ(sys_obj_slot_count(s.obj), 0);
    s.set("n0", "after");
    s.check();
  }
}

TEST(ObjLayout, CopiesAndMovesStayApart) {
  sys_objset *one = sys_objset_create();
  sys_objset *two = sys_objset_create();
  Shadowed s;
  for (size_t len : kLengths) s.set("v" + std::to_string(len), text(len).c_str());
  s.append("v230", "grow");
  s.set("v1", "later");
  sys_obj *obj = s.obj;
  s.obj = sys_obj_create();  // the set owns obj from here
  sys_objset_obj_ins(one, "k", obj);
  sys_objset *deep = sys_objset_copy(one, 1);
  sys_objset *shallow = sys_objset_copy(one, 0);
  sys_obj *d = sys_objset_obj_get(deep, "k");
  ASSERT_NE(d, obj);
  EXPECT_EQ(sys_objset_obj_get(shallow, "k"), obj);
  EXPECT_EQ(walk_obj(d), rebuilt(walk_table(s.model)));
  sys_obj_slot_append(d, "v230", "deep");
  sys_obj_slot_set(d, "v0", "deep");
  sys_obj_slot_rm(d, "v8");
  EXPECT_EQ(walk_obj(obj), walk_table(s.model));
  sys_obj_slot_append(obj, "v230", "orig");
  sys_obj_slot_set(obj, "v0", "orig");
  EXPECT_STREQ(sys_obj_slotvalue_get(d, "v0"), "deep");
  EXPECT_NE(std::strstr(sys_obj_slotvalue_get(d, "v230"), "deep"), nullptr);
  EXPECT_EQ(std::strstr(sys_obj_slotvalue_get(d, "v230"), "orig"), nullptr);
  // Moved to another set: the same object, its texts where they were.
  const char *held = sys_obj_slotvalue_get(obj, "v4096");
  sys_obj *moved = sys_objset_obj_rm(one, "k", 0);
  sys_objset_obj_ins(two, "m", moved);
  EXPECT_EQ(sys_obj_slotvalue_get(sys_objset_obj_get(two, "m"), "v4096"), held);
  sys_objset_rm_nodeep(&shallow);
  sys_objset_rm(&deep);
  sys_objset_rm(&one);
  sys_objset_rm(&two);
}

// A text read after its object, slot or value went: the sanitizer must stop
// the program. Reads it cannot see: a pool block handed out again to a text
// or slot of its size (the pool keeps no quarantine).
using kxtest::touch;
void freed_object_first_value() {
  sys_obj *o = sys_obj_create();
  sys_obj_slot_set(o, "a", "inline");
  const char *v = sys_obj_slotvalue_get(o, "a");
  sys_obj_rm(&o);
  touch(v);
}
void freed_object_pool_text() {
  sys_obj *o = sys_obj_create();
  for (int i = 0; i < 30; i++) sys_obj_slot_set(o, ("s" + std::to_string(i)).c_str(), "padding");
  sys_obj_slot_set(o, "a", "x");
  sys_obj_slot_set(o, "a", "later value");
  const char *v = sys_obj_slotvalue_get(o, "a");
  sys_obj_rm(&o);
  touch(v);
}
void freed_object_heap_text() {
  sys_obj *o = sys_obj_create();
  sys_obj_slot_set(o, "a", text(5000).c_str());
  const char *v = sys_obj_slotvalue_get(o, "a");
  sys_obj_rm(&o);
  touch(v + 10);
}
void freed_object_name() {
  sys_obj *o = sys_obj_create();
  sys_obj_slot_set(o, text(400).c_str(), "v");
  const char *n = sys_obj_slotname_first(o);
  sys_obj_rm(&o);
  touch(n);
}
void removed_slot_value() {
  sys_obj *o = sys_obj_create();
  sys_obj_slot_set(o, "keep", "k");
  sys_obj_slot_set(o, "a", "value");
  const char *v = sys_obj_slotvalue_get(o, "a");
  sys_obj_slot_rm(o, "a");
  touch(v);
  sys_obj_rm(&o);
}
// The text a slot was made with sits behind its name; a later value's
// pointer takes part of that room.
void replaced_first_value() {
  sys_obj *o = sys_obj_create();
  sys_obj_slot_set(o, "a", "first value, long enough");
  const char *v = sys_obj_slotvalue_get(o, "a");
  sys_obj_slot_set(o, "a", "second");
  touch(v);
  sys_obj_rm(&o);
}
void replaced_later_value() {
  sys_obj *o = sys_obj_create();
  sys_obj_slot_set(o, "a", "first");
  sys_obj_slot_set(o, "a", "second");
  const char *v = sys_obj_slotvalue_get(o, "a");
  sys_obj_slot_set(o, "a", "third value");
  touch(v);
  sys_obj_rm(&o);
}
void freed_set_object_value() {
  sys_objset *set = sys_objset_create();
  sys_obj *o = nullptr;
  sys_objset_obj_create(set, "k", &o);
  sys_obj_slot_set(o, "a", "v");
  const char *v = sys_obj_slotvalue_get(o, "a");
  sys_objset_clear(set);
  touch(v);
  sys_objset_rm(&set);
}

TEST(ObjLayoutDeathTest, TextsReadAfterTheyWentAreReported) {
#ifdef KX_POOL_ASAN
  const kxtest::ReportedRead cases[] = {
      {"first value", freed_object_first_value},      {"pool text", freed_object_pool_text},
      {"heap text", freed_object_heap_text},          {"name", freed_object_name},
      {"removed slot", removed_slot_value},           {"replaced value", replaced_later_value},
      {"replaced first value", replaced_first_value}, {"cleared set", freed_set_object_value},
  };
  kxtest::expect_reads_reported(cases);
#else
  GTEST_SKIP() << "needs the address sanitizer";
#endif
}

// Texts handed out and kept past their slot's change, at every placement
// the 4-byte layout gives them within the sanitizer's 8-byte granules: each
// must be marked, whatever lies beside it, and what is still handed out
// never.
#ifdef KX_POOL_ASAN
using kxtest::marked;

bool readable(const char *text) {
  for (const char *p = text;; p++) {
    if (marked(p)) return false;
    if (!*p) return true;
  }
}
#endif

// A first value lies behind its name, so each name length puts it at
// another place in its granule; a later value's handle takes part of that
// room.
TEST(ObjLayout, ReplacedFirstValuesAreMarkedAtEveryPlace) {
#ifdef KX_POOL_ASAN
  for (size_t nlen = 0; nlen < 8; nlen++) {
    SCOPED_TRACE(nlen);
    sys_obj *o = sys_obj_create();
    std::string name(nlen, 'n');
    sys_obj_slot_set(o, name.c_str(), "first value, long enough");
    sys_obj_slot_set(o, "after", "a neighbour");
    const char *v = sys_obj_slotvalue_get(o, name.c_str());
    sys_obj_slot_set(o, name.c_str(), "second");
    EXPECT_TRUE(marked(v));
    EXPECT_TRUE(readable(sys_obj_slotvalue_get(o, name.c_str())));
    EXPECT_TRUE(readable(sys_obj_slotvalue_get(o, "after")));
    sys_obj_rm(&o);
  }
#else
  GTEST_SKIP() << "needs the address sanitizer";
#endif
}

// Later values of every pool size, each between live neighbours, at both
// places a 4-byte step can give it: each one replaced or removed is marked
// at its first byte, the neighbours stay readable.
TEST(ObjLayout, GoneTextsBetweenLiveNeighboursAreMarked) {
#ifdef KX_POOL_ASAN
  for (int shift = 0; shift < 2; shift++) {
    for (size_t len = 0; len < SYS_HTAB_POOL_TEXT; len += 3) {
      SCOPED_TRACE("shift " + std::to_string(shift) + " len " + std::to_string(len));
      sys_obj *o = sys_obj_create();
      if (shift) sys_obj_slot_set(o, "s", "");
      std::vector<std::string> names = {"a", "b", "c"};
      for (const auto &n : names) sys_obj_slot_set(o, n.c_str(), "");
      // Now each slot's value gets a block of its own, one after another.
      for (const auto &n : names) sys_obj_slot_set(o, n.c_str(), std::string(len, 'x').c_str());
      const char *replaced = sys_obj_slotvalue_get(o, "b");
      sys_obj_slot_set(o, "b", std::string(len + 200, 'y').c_str());
      EXPECT_TRUE(marked(replaced));
      const char *removed = sys_obj_slotvalue_get(o, "c");
      sys_obj_slot_rm(o, "c");
      EXPECT_TRUE(marked(removed));
      EXPECT_TRUE(readable(sys_obj_slotvalue_get(o, "a")));
      EXPECT_TRUE(readable(sys_obj_slotvalue_get(o, "b")));
      sys_obj_rm(&o);
    }
  }
#else
  GTEST_SKIP() << "needs the address sanitizer";
#endif
}

// Objects mutated through every edge above, written as a text file and
// read back: the same keys, slots and walk order.
TEST(ObjLayout, MutatedObjectsComeBackFromTheTextFile) {
  sys_objset *set = sys_objset_create();
  for (int k = 0; k < 20; k++) {
    sys_obj *o = nullptr;
    sys_objset_obj_create(set, ("o" + std::to_string(k)).c_str(), &o);
    for (int i = 0; i < 15 + k * 5; i++) {
      std::string n = "n" + std::to_string(i);
      size_t len = kLengths[static_cast<size_t>(i + k) % std::size(kLengths)];
      if (len > 600) len = 600;
      sys_obj_slot_set(o, n.c_str(), text(len).c_str());
      if (i % 3 == 0) sys_obj_slot_append(o, n.c_str(), "a b");
      if (i % 4 == 1) sys_obj_slot_set(o, n.c_str(), "");
      if (i % 5 == 2) sys_obj_slot_rm(o, ("n" + std::to_string(i / 2)).c_str());
      if (i % 6 == 3) sys_obj_slot_set(o, n.c_str(), sys_obj_slotvalue_get(o, "n0"));
    }
    sys_obj_slot_rm(o, "n1");
    sys_obj_slot_set(o, "n1", "readded");
  }
  kxtest::TempDir dir;
  const std::string file = dir.path("objects");
  const char *path = file.c_str();
  ASSERT_EQ(sys_objset_file_write1(set, path), 1);
  sys_objset *back = sys_objset_create();
  ASSERT_EQ(sys_objset_file_read1(back, path), 1);
  // Read over the objects it came from, the file replaces every value in
  // place: the slots keep their walk order.
  std::vector<std::vector<std::string>> names;
  sys_objset_cursor *w = nullptr;
  while (sys_objset_cursor_next(set, &w)) {
    names.emplace_back();
    for (const auto &[n, v] : walk_obj(sys_objset_obj_cget(w))) names.back().push_back(n);
  }
  ASSERT_EQ(sys_objset_file_read1(set, path), 1);
  size_t at = 0;
  while (sys_objset_cursor_next(set, &w)) {
    std::vector<std::string> now;
    for (const auto &[n, v] : walk_obj(sys_objset_obj_cget(w))) now.push_back(n);
    EXPECT_EQ(now, names[at++]);
  }
  ASSERT_EQ(sys_objset_obj_count(back), sys_objset_obj_count(set));
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    const char *key = sys_objset_key_cget(c);
    SCOPED_TRACE(key);
    // The file keeps no blanks around a value (" {a b}" of an append to an
    // empty slot).
    Walk expect = walk_obj(sys_objset_obj_cget(c));
    for (auto &[n, v] : expect) v.erase(0, v.find_first_not_of(' '));
    EXPECT_EQ(walk_obj(sys_objset_obj_get(back, key)), rebuilt(expect));
  }
  sys_objset_rm(&back);
  sys_objset_rm(&set);
}

}  // namespace

namespace {

uint32_t name_hash(const std::string &s) {
  uint32_t h = 0;
  for (char c : s)
    h = h * 9 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
  return h;
}

// A name of `len` bytes (at least 12) whose hash is the hash of `other`: a
// prefix of 'p's, then nine bytes chosen digit by digit in base 9 (each from
// -128 to 127, none zero).
std::string colliding_name(const std::string &other, size_t len) {
  for (char fill = 'a'; fill <= 'z'; fill++) {
    std::string prefix(len - 9, fill);
    uint32_t want = name_hash(other) - name_hash(prefix) * 387420489u;  // 9^9
    long long rest = want;
    std::string tail;
    long long w = 43046721;  // 9^8
    for (int i = 0; i < 9; i++, w /= 9) {
      long long c = (rest + (rest >= 0 ? w / 2 : -w / 2)) / w;
      if (c > 127) c = 127;
      if (c < -128) c = -128;
      if (c == 0) c = 1;
      tail += static_cast<char>(static_cast<signed char>(c));
      rest -= c * w;
    }
    std::string name = prefix + tail;
    if (rest == 0 && name_hash(name) == name_hash(other)) return name;
  }
  ADD_FAILURE() << "no name found";
  return {};
}

}  // namespace

// Names of other lengths with the same hash meet in one chain: finding one
// must never read a stored name past its end.
TEST(ObjLayout, NamesOfOneHashAndOtherLengths) {
  for (size_t len : {size_t{12}, size_t{40}, size_t{300}, size_t{5000}}) {
    SCOPED_TRACE(len);
    std::string long_name = colliding_name("x", len);
    ASSERT_EQ(name_hash(long_name), name_hash("x"));
    Shadowed s;
    s.set("x", "short");
    EXPECT_EQ(sys_obj_slot_exists(s.obj, long_name.c_str()), 0);
    EXPECT_EQ(sys_obj_slotvalue_get(s.obj, long_name.c_str()), nullptr);
    s.set(long_name, "long");
    s.append(long_name, "a");
    s.append("x", "b");
    s.set_n(long_name, "again", 5);
    s.check();
    s.rm("x");
    EXPECT_EQ(sys_obj_slot_exists(s.obj, "x"), 0);
    s.set("x", "back");
    s.check();
    s.rm(long_name);
    s.check();
  }
}

// An object of many thousand slots spans the pool's chunks of every size;
// removing and re-adding its slots with values of other lengths, over and
// over, reuses the freed blocks and keeps every slot and the walk.
TEST(ObjLayout, ManyChunksAndChurn) {
  Shadowed s;
  const int total = 20000;
  for (int i = 0; i < total; i++)
    s.set("n" + std::to_string(i), text(static_cast<size_t>(i % 90)).c_str());
  s.check();
  for (int round = 0; round < 6; round++) {
    for (int i = round; i < total; i += 3) {
      std::string n = "n" + std::to_string(i);
      if (i % 2) {
        s.rm(n);
        s.set(n, text(static_cast<size_t>((i + round) % 150)).c_str());
      } else {
        s.set(n, text(static_cast<size_t>((i * round) % 140)).c_str());
      }
    }
  }
  s.check();
}

// Heap texts and heap names of a live object are found by the leak checker
// wherever their slot block lies: a leak check while the objects are alive
// finds nothing.
TEST(ObjLayout, HeapBlocksOfLiveObjectsAreReachable) {
#ifdef KX_POOL_ASAN
  std::vector<sys_obj *> objs;
  for (size_t nlen : {0, 1, 2, 3, 4, 5, 6, 7, 8, 239, 240, 241, 300}) {
    for (int shift = 0; shift < 4; shift++) {
      sys_obj *o = sys_obj_create();
      // Slots of other sizes before, so the block starts at either half of
      // an 8-byte word.
      for (int i = 0; i < shift; i++) sys_obj_slot_set(o, ("p" + std::to_string(i)).c_str(), "x");
      std::string n = text(nlen, 'N');
      sys_obj_slot_set(o, n.c_str(), "short");
      sys_obj_slot_set(o, n.c_str(), text(500).c_str());
      sys_obj_slot_set(o, ("b" + n).c_str(), text(300).c_str());
      objs.push_back(o);
    }
  }
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
  for (sys_obj *&o : objs) sys_obj_rm(&o);
#else
  GTEST_SKIP() << "needs the leak checker";
#endif
}

}  // namespace obj_layout_test
