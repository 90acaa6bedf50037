#include "base/obj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/strlist.h"
#include "tests/support/capture.h"

namespace {

struct ObjFree {
  void operator()(sys_obj *o) const { sys_obj_rm(&o); }
};
using Obj = std::unique_ptr<sys_obj, ObjFree>;

std::string str(const char *s) {
  return s ? s : "(null)";
}

std::vector<std::string> walk(const sys_obj *o) {
  std::vector<std::string> out;
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(o, &c))
    out.push_back(std::string(sys_obj_slotname_cget(c)) + "=" + sys_obj_slotvalue_cget(c));
  return out;
}

// A heap block holding exactly `text` (no terminator): a byte read past it
// is an overflow in the sanitized build.
struct Exact {
  char *block;
  size_t len;
  explicit Exact(const char *text) : len(std::strlen(text)) {
    block = static_cast<char *>(std::malloc(len ? len : 1));
    std::memcpy(block, text, len);
  }
  ~Exact() { std::free(block); }
  const char *end() const { return block + len; }
};

}  // namespace

TEST(Obj, ValueConventions) {
  Obj o(sys_obj_create());
  sys_obj_slot_set(o.get(), "null", nullptr);
  EXPECT_EQ(sys_obj_slot_exists(o.get(), "null"), 1);
  EXPECT_STREQ(sys_obj_slotvalue_get(o.get(), "null"), "");
  EXPECT_EQ(sys_obj_slotvalue_get(o.get(), "absent"), nullptr);

  sys_obj_slot_set_bool(o.get(), "b1", 1);
  sys_obj_slot_set_bool(o.get(), "b2", 2);
  sys_obj_slot_set_bool(o.get(), "b0", 0);
  EXPECT_STREQ(sys_obj_slotvalue_get(o.get(), "b1"), "TRUE");
  EXPECT_STREQ(sys_obj_slotvalue_get(o.get(), "b2"), "FALSE");
  EXPECT_STREQ(sys_obj_slotvalue_get(o.get(), "b0"), "FALSE");

  sys_obj_slot_set_int(o.get(), "i", -42);
  sys_obj_slot_set_char(o.get(), "c", 'x');
  EXPECT_STREQ(sys_obj_slotvalue_get(o.get(), "i"), "-42");
  EXPECT_STREQ(sys_obj_slotvalue_get(o.get(), "c"), "x");

  struct {
    const char *value;  // null: slot absent
    int as_int, as_bool;
    char as_char;
  } cases[] = {
      {"12abc", 12, 0, '1'}, {nullptr, 0, 0, ' '}, {"", 0, 0, ' '},      {"true", 0, 1, 't'},
      {"TRUE", 0, 1, 'T'},   {"tRuE", 0, 1, 't'},  {"TRUEX", 0, 0, 'T'}, {"TRU", 0, 0, 'T'},
      {" 7", 7, 0, ' '},     {"-3x", -3, 0, '-'},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(str(c.value));
    Obj p(sys_obj_create());
    if (c.value) sys_obj_slot_set(p.get(), "v", c.value);
    EXPECT_EQ(sys_obj_slotvalue_get_int(p.get(), "v"), c.as_int);
    EXPECT_EQ(sys_obj_slotvalue_get_bool(p.get(), "v"), c.as_bool);
    EXPECT_EQ(sys_obj_slotvalue_get_char(p.get(), "v"), c.as_char);
  }
}

TEST(Obj, AppendBuildsAList) {
  Obj o(sys_obj_create());
  sys_obj_slot_set(o.get(), "l", "a");
  sys_obj_slot_append(o.get(), "l", "b c");
  EXPECT_STREQ(sys_obj_slotvalue_get(o.get(), "l"), "a {b c}");
  EXPECT_STREQ(sys_strlist_index(sys_obj_slotvalue_get(o.get(), "l"), 1), "b c");
  sys_obj_slot_append(o.get(), "l", nullptr);
  EXPECT_STREQ(sys_obj_slotvalue_get(o.get(), "l"), "a {b c}");

  sys_obj_slot_append(o.get(), "new", "b c");
  EXPECT_STREQ(sys_obj_slotvalue_get(o.get(), "new"), "{b c}");
  sys_obj_slot_append(o.get(), "none", nullptr);
  EXPECT_EQ(sys_obj_slot_exists(o.get(), "none"), 1);
  EXPECT_STREQ(sys_obj_slotvalue_get(o.get(), "none"), "");

  sys_obj_slot_append(nullptr, "l", "x");  // harmless
  sys_obj_slot_append(o.get(), nullptr, "x");
  EXPECT_EQ(sys_obj_slot_count(o.get()), 3);
}

// The value grows where it is stored; it must read exactly as the list
// functions would have written it, whatever the items and the list before.
TEST(Obj, AppendInPlaceEqualsTheListAppend) {
  const char *items[] = {"x", "", "b c", "a} b", "x\\", "q\"r", "{", "}", "tail\\"};
  for (const char *start : {"", "a", "{a b} c", "x\\"}) {
    Obj o(sys_obj_create());
    sys_obj_slot_set(o.get(), "l", start);
    std::string want = start;
    for (const char *item : items) {
      sys_obj_slot_append(o.get(), "l", item);
      want = sys_strlist_item_append(want.c_str(), item);
      ASSERT_EQ(std::string(sys_obj_slotvalue_get(o.get(), "l")), want) << start << " + " << item;
    }
  }
  // 100,000 appends to one slot cost their own length, not the list's: the
  // value is touched only when its block grows (doubling), where measuring
  // it per append would touch some 10^10 bytes.
  Obj big(sys_obj_create());
  sys_obj_slot_set(big.get(), "ids", "0");
  const long long before = sys_obj_stats_get().append_bytes_touched;
  for (int i = 1; i < 100000; ++i)
    sys_obj_slot_append(big.get(), "ids", std::to_string(100000 + i).c_str());
  const char *ids = sys_obj_slotvalue_get(big.get(), "ids");
  EXPECT_LT(sys_obj_stats_get().append_bytes_touched - before,
            4LL * static_cast<long long>(std::strlen(ids)));
  EXPECT_EQ(sys_strlist_len(ids), 100000);
}

// An append carries on from the length the last append left only while no
// slot value was written meanwhile: a value stored, removed or freed in
// between (its block possibly reused for the next one) is measured again.
TEST(Obj, AppendAfterOtherWritesReadsRight) {
  const std::string tail(100, 'x');  // values long enough to be told apart
  for (int step = 0; step < 5; ++step) {
    SCOPED_TRACE(step);
    Obj o(sys_obj_create());
    sys_obj_slot_set(o.get(), "l", tail.c_str());
    sys_obj_slot_append(o.get(), "l", "a");
    std::string want = "b";
    switch (step) {
      case 0:
        sys_obj_slot_set(o.get(), "l", "b");
        break;
      case 1:
        sys_obj_slot_rm(o.get(), "l");
        sys_obj_slot_set(o.get(), "l", "b");
        break;
      case 2:
        sys_obj_slot_copy_to(o.get(), "none", o.get(), "l");
        want = "";
        break;
      case 3: {
        sys_obj *gone = o.release();
        sys_obj_rm(&gone);
        o.reset(sys_obj_create());
        sys_obj_slot_set(o.get(), "l", "b");
        break;
      }
      default:
        want = sys_strlist_item_append(tail.c_str(), "a");
    }
    sys_obj_slot_append(o.get(), "l", "c");
    EXPECT_STREQ(sys_obj_slotvalue_get(o.get(), "l"), sys_strlist_item_append(want.c_str(), "c"));
  }
}

TEST(Obj, PositionalAccessAndWalks) {
  Obj o(sys_obj_create());
  EXPECT_EQ(sys_obj_slotvalue_get(o.get(), nullptr), nullptr);
  EXPECT_EQ(sys_obj_slotname_first(o.get()), nullptr);
  EXPECT_EQ(sys_obj_slotname_iget(o.get(), 0), nullptr);
  for (int i = 0; i < 20; ++i) sys_obj_slot_set_int(o.get(), ("s" + std::to_string(i)).c_str(), i);
  ASSERT_EQ(sys_obj_slot_count(o.get()), 20);

  std::vector<std::string> by_index;
  for (int i = 0; i < sys_obj_slot_count(o.get()); ++i)
    by_index.push_back(std::string(sys_obj_slotname_iget(o.get(), i)) + "=" +
                       sys_obj_slotvalue_iget(o.get(), i));
  EXPECT_EQ(by_index, walk(o.get()));
  EXPECT_STREQ(sys_obj_slotname_first(o.get()), sys_obj_slotname_iget(o.get(), 0));
  // Past the end: the last slot, not null. Negative: null.
  EXPECT_STREQ(sys_obj_slotname_iget(o.get(), 99), sys_obj_slotname_iget(o.get(), 19));
  EXPECT_STREQ(sys_obj_slotvalue_iget(o.get(), 20), sys_obj_slotvalue_iget(o.get(), 19));
  EXPECT_EQ(sys_obj_slotname_iget(o.get(), -1), nullptr);
  EXPECT_EQ(sys_obj_slotvalue_iget(o.get(), -1), nullptr);

  // The name list is a string list in walk order.
  ASSERT_NE(sys_obj_slotvalue_get(o.get(), nullptr), nullptr);
  std::string names = sys_obj_slotvalue_get(o.get(), nullptr);  // temporary: copied
  ASSERT_EQ(sys_strlist_len(names.c_str()), 20);
  for (int i = 0; i < 20; ++i)
    EXPECT_STREQ(sys_strlist_index(names.c_str(), i), sys_obj_slotname_iget(o.get(), i));

  // A walk left early frees its cursor through cursor_rm (LeakSanitizer).
  sys_obj_cursor *c = nullptr;
  ASSERT_EQ(sys_obj_slot_cursor_next(o.get(), &c), 1);
  sys_obj_slot_cursor_rm(&c);
  EXPECT_EQ(c, nullptr);
  sys_obj_slot_cursor_rm(&c);
  EXPECT_EQ(sys_obj_slot_cursor_next(nullptr, &c), 0);

  EXPECT_EQ(sys_obj_slot_rm(o.get(), "s3"), 1);
  EXPECT_EQ(sys_obj_slot_rm(o.get(), "s3"), 0);
  EXPECT_EQ(sys_obj_slot_count(o.get()), 19);
}

TEST(Obj, CopiesAndSlotCopies) {
  Obj o(sys_obj_create());
  sys_obj_slot_set(o.get(), "a", "1");
  sys_obj_slot_set(o.get(), "b", "x y");
  Obj copy(sys_obj_copy(o.get()));
  sys_obj_slot_set(o.get(), "a", "changed");
  EXPECT_STREQ(sys_obj_slotvalue_get(copy.get(), "a"), "1");
  EXPECT_STREQ(sys_obj_slotvalue_get(copy.get(), "b"), "x y");
  Obj empty(sys_obj_copy(nullptr));
  EXPECT_EQ(sys_obj_slot_count(empty.get()), 0);

  Obj t(sys_obj_create());
  sys_obj_slot_copy(o.get(), "b", t.get());
  sys_obj_slot_copy(o.get(), "absent", t.get());
  sys_obj_slot_copy_to(o.get(), "a", t.get(), "renamed");
  EXPECT_STREQ(sys_obj_slotvalue_get(t.get(), "b"), "x y");
  EXPECT_STREQ(sys_obj_slotvalue_get(t.get(), "absent"), "");
  EXPECT_STREQ(sys_obj_slotvalue_get(t.get(), "renamed"), "changed");
  // Onto itself: the value is taken before the slot is replaced.
  sys_obj_slot_copy_to(t.get(), "b", t.get(), "b");
  EXPECT_STREQ(sys_obj_slotvalue_get(t.get(), "b"), "x y");

  sys_obj *gone = sys_obj_copy(o.get());
  sys_obj_rm(&gone);
  EXPECT_EQ(gone, nullptr);
  sys_obj_rm(&gone);
}

// Walk order follows the history of insertions: a copy, built in the walk
// order, may walk otherwise; a clone walks as the original, whatever grew,
// went or changed before, long names and values included.
TEST(Obj, CloneWalksAsTheOriginal) {
  Obj o(sys_obj_create());
  for (int i = 0; i < 60; ++i) sys_obj_slot_set(o.get(), ("s" + std::to_string(i)).c_str(), "v");
  for (int i = 0; i < 60; i += 3) sys_obj_slot_rm(o.get(), ("s" + std::to_string(i)).c_str());
  for (int i = 1; i < 60; i += 7)
    sys_obj_slot_set(o.get(), ("s" + std::to_string(i)).c_str(), std::string(600, 'w').c_str());
  sys_obj_slot_set(o.get(), std::string(700, 'n').c_str(), "long name");
  sys_obj_slot_set(o.get(), "", "no name");
  // One long chain: "A9" and "B0" hash alike, and so do all names of six
  // such pairs.
  for (int i = 0; i < 64; ++i) {
    std::string name;
    for (int bit = 0; bit < 6; ++bit) name += (i >> bit) & 1 ? "B0" : "A9";
    sys_obj_slot_set(o.get(), name.c_str(), "same bucket");
  }

  Obj clone(sys_obj_clone(o.get()));
  EXPECT_EQ(walk(clone.get()), walk(o.get()));
  Obj copy(sys_obj_copy(o.get()));
  EXPECT_NE(walk(copy.get()), walk(o.get()));  // the history does reorder
  // Each goes its own way afterwards.
  const std::vector<std::string> before = walk(o.get());
  sys_obj_slot_set(clone.get(), "s1", "changed");
  sys_obj_slot_rm(clone.get(), "s2");
  for (int i = 0; i < 200; ++i)
    sys_obj_slot_set(clone.get(), ("t" + std::to_string(i)).c_str(), "");
  EXPECT_EQ(walk(o.get()), before);

  Obj empty(sys_obj_clone(nullptr));
  EXPECT_EQ(sys_obj_slot_count(empty.get()), 0);
}

TEST(Obj, GeneratedSlotNames) {
  Obj o(sys_obj_create());
  std::string k1 = sys_obj_slot_setns(o.get(), "v1");
  std::string k2 = sys_obj_slot_setns(o.get(), nullptr);
  ASSERT_EQ(k1[0], 'S');
  EXPECT_EQ(std::stoi(k2.substr(1)), std::stoi(k1.substr(1)) + 1);
  EXPECT_STREQ(sys_obj_slotvalue_get(o.get(), k1.c_str()), "v1");
  EXPECT_STREQ(sys_obj_slotvalue_get(o.get(), k2.c_str()), "");
  EXPECT_EQ(sys_obj_slot_setns(nullptr, "x"), nullptr);
}

TEST(Obj, DebugAndListForms) {
  Obj o(sys_obj_create());
  sys_obj_slot_set(o.get(), "name", "x y");
  std::string out = kxtest::capture_stdout([&] {
    sys_obj_debug1(o.get(), nullptr);
    sys_obj_debug1(nullptr, nullptr);
  });
  EXPECT_EQ(out, "Obj-Debug Attr <name>: x y\nObj-Debug: Object is NULL\n");

  EXPECT_STREQ(sys_obj_form1_create(o.get()), " {{name} {x y}}");
  EXPECT_EQ(sys_obj_form1_create(nullptr), nullptr);
  Obj empty(sys_obj_create());
  EXPECT_STREQ(sys_obj_form1_create(empty.get()), "");

  // Round trip, values with lists, braces and quotes included. (A value
  // ending in an odd run of backslashes has no list form that can be
  // followed by another item.)
  Obj r(sys_obj_create());
  const char *values[] = {"", "plain", "{x} {y z}", "a}b", "quote\"d", "{a", "  blanks  "};
  for (size_t i = 0; i < std::size(values); ++i)
    sys_obj_slot_set(r.get(), ("k" + std::to_string(i)).c_str(), values[i]);
  Obj back(sys_obj_form1_read(sys_obj_form1_create(r.get())));
  std::vector<std::string> got = walk(back.get()), want = walk(r.get());
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);

  // Items without a name are skipped; a bad list gives an empty object.
  Obj partial(sys_obj_form1_read(" {} {{a}} {{b} {2} {ignored}}"));
  EXPECT_EQ(sys_obj_slot_count(partial.get()), 2);
  EXPECT_STREQ(sys_obj_slotvalue_get(partial.get(), "a"), "");
  EXPECT_STREQ(sys_obj_slotvalue_get(partial.get(), "b"), "2");
  sys_obj *bad = nullptr;
  std::string said = kxtest::capture_stdout([&] { bad = sys_obj_form1_read("{{a} {1}} \"x"); });
  EXPECT_EQ(said, "unmatched open quote in list\n");
  EXPECT_EQ(sys_obj_slot_count(bad), 0);
  sys_obj_rm(&bad);
}

// Slots set from views into a reader's buffer: a view may end where the
// buffer does, so nothing past its length may be read.
TEST(Obj, EmptyViewsAtTheEndOfTheBuffer) {
  sys_obj *obj = sys_obj_create();
  // Slots in every chain, so a lookup compares with a stored name whatever
  // the hash.
  sys_obj_slot_set(obj, "", "first");
  for (const char *n : {"a", "b", "c", "d", "e", "f", "g", "h"}) sys_obj_slot_set(obj, n, n);
  Exact buf("name=value");
  sys_obj_slot_set_n(obj, buf.end(), 0, buf.end(), 0);
  EXPECT_STREQ(sys_obj_slotvalue_get(obj, ""), "");
  sys_obj_slot_set_n(obj, buf.end(), 0, buf.block + 5, 5);
  EXPECT_STREQ(sys_obj_slotvalue_get(obj, ""), "value");
  sys_obj_slot_set_n(obj, buf.block, 4, buf.end(), 0);
  EXPECT_STREQ(sys_obj_slotvalue_get(obj, "name"), "");
  EXPECT_EQ(sys_obj_slot_count(obj), 10);
  sys_obj_rm(&obj);
}

// The whole walk hands out what the cursor does, lengths measured: first
// values of every length behind names of every length (the texts' ends
// fall everywhere in the block; short names are held by index, over a
// thousand of them, so indices of every byte pattern), values moved to
// blocks of their own, heap texts, names too long to be shared but kept in
// the slot, and a heap name, across growths of the table.
TEST(Obj, WholeWalkMeasuresWhatTheCursorSees) {
  auto whole = [](const sys_obj *o) {
    std::vector<std::string> out;
    sys_obj_slot_each(o, [&](const sys_obj_slot_text &s) {
      EXPECT_EQ(s.name_len, std::strlen(s.name));
      EXPECT_EQ(s.value_len, std::strlen(s.value));
      out.push_back(std::string(s.name, s.name_len) + "=" + std::string(s.value, s.value_len));
    });
    return out;
  };
  for (size_t nlen = 1; nlen <= 20; ++nlen) {
    Obj o(sys_obj_create());
    for (size_t vlen = 0; vlen <= 70; ++vlen)
      sys_obj_slot_set(o.get(), (std::string(nlen, 'n') + std::to_string(vlen)).c_str(),
                       std::string(vlen, 'v').c_str());
    EXPECT_EQ(whole(o.get()), walk(o.get())) << nlen;
  }
  Obj o(sys_obj_create());
  sys_obj_slot_set(o.get(), "short", "x");
  sys_obj_slot_set(o.get(), "moved", "first");
  sys_obj_slot_set(o.get(), "moved", "a later value");
  sys_obj_slot_append(o.get(), "list", "one");
  sys_obj_slot_append(o.get(), "list", "two");
  sys_obj_slot_set(o.get(), "long", std::string(300, 'l').c_str());
  sys_obj_slot_set(o.get(), std::string(300, 'N').c_str(), "heap name");
  const std::string unshared(100, 'u');
  sys_obj_slot_set(o.get(), unshared.c_str(), "in the slot");
  sys_obj_slot_set(o.get(), (unshared + "m").c_str(), "first");
  sys_obj_slot_set(o.get(), (unshared + "m").c_str(), "moved");
  sys_obj_slot_set(o.get(), std::string(65, 'o').c_str(), std::string(200, 'v').c_str());
  sys_obj_slot_set(o.get(), "", "empty name");
  sys_obj_slot_set(o.get(), "empty", "");
  EXPECT_EQ(whole(o.get()), walk(o.get()));
  EXPECT_EQ(whole(nullptr).size(), 0u);
}

// Readers whose format has no zero byte in a text: one refuses the slot
// and leaves the object as it was; an empty name sets nothing; a later
// value replaces the earlier. Views may end where their buffer does.
TEST(Obj, WholeTextsOnly) {
  Obj o(sys_obj_create());
  Exact buf("name=value");
  EXPECT_EQ(sys_obj_slot_set_whole(o.get(), buf.block, 4, buf.block + 5, 5), 1);
  EXPECT_STREQ(sys_obj_slotvalue_get(o.get(), "name"), "value");
  EXPECT_EQ(sys_obj_slot_set_whole(o.get(), buf.block, 4, buf.end(), 0), 1);
  EXPECT_STREQ(sys_obj_slotvalue_get(o.get(), "name"), "");
  EXPECT_EQ(sys_obj_slot_set_whole(o.get(), buf.end(), 0, buf.block, 4), 1);
  const std::string zero_name("na\0me", 5), zero_value("long value \0", 12);
  EXPECT_EQ(sys_obj_slot_set_whole(o.get(), zero_name.data(), 5, "v", 1), 0);
  EXPECT_EQ(sys_obj_slot_set_whole(o.get(), "name", 4, zero_value.data(), 12), 0);
  EXPECT_EQ(sys_obj_slot_set_whole(o.get(), "name", 4, zero_value.data(), 11), 1);
  EXPECT_EQ(walk(o.get()), std::vector<std::string>{"name=long value "});
  EXPECT_EQ(sys_obj_slot_set_whole(o.get(), nullptr, 3, nullptr, 3), 1);
  EXPECT_EQ(sys_obj_slot_count(o.get()), 1);
}
