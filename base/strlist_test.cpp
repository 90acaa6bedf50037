#include "base/strlist.h"

#include "base/form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/strutil.h"
#include "base/tmpstr.h"
#include "base/tmpstr_internal.h"

namespace {

// Standard output of fn, read back through a pipe.
std::string Stdout(const std::function<void()> &fn) {
  std::fflush(stdout);
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  int saved = dup(1);
  dup2(fds[1], 1);
  close(fds[1]);
  fn();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  return out;
}

// What went to the log stream (Error messages) while fn ran.
std::string Logged(const std::function<void()> &fn) {
  FILE *f = std::tmpfile();
  FILE *before = sys_err_logfile();
  sys_err_logfile_set(f);
  fn();
  sys_err_logfile_set(before);
  std::rewind(f);
  std::string out;
  int c;
  while ((c = std::fgetc(f)) != EOF) out += static_cast<char>(c);
  std::fclose(f);
  return out;
}

std::vector<std::string> Split(const char *list, int *ok) {
  int argc = -1;
  char **argv = reinterpret_cast<char **>(1);
  *ok = sys_strlist_split(list, &argc, &argv);
  std::vector<std::string> out;
  for (int i = 0; i < argc; i++) out.push_back(argv[i]);
  if (argv) {
    EXPECT_EQ(argv[argc], nullptr);
  }
  sys_strlist_split_free(argc, argv);
  return out;
}

std::string Str(const char *s) {
  return s ? s : "(null)";
}

const char *kBraceMsg = "unmatched open brace in list\n";
const char *kQuoteMsg = "unmatched open quote in list\n";

// How lists read: the elements through split, len and index, and what a
// faulty list prints (once for each operation that scans it).
TEST(Strlist, ReadingTable) {
  struct Case {
    const char *list;
    std::vector<std::string> elements;  // when well formed
    const char *out;                    // standard output of one scan; null: well formed
  } cases[] = {
      {"a {b c} {d e}", {"a", "b c", "d e"}, nullptr},
      {"a \"b c\" \"d e\"", {"a", "b c", "d e"}, nullptr},
      {"{a{b}", {"a{b"}, nullptr},
      {"{x\\} y}", {"x\\} y"}, nullptr},
      {"{a}b c}", {"a}b c"}, nullptr},
      {"{{a} b", {"{a", "b"}, nullptr},
      {"{a {b}", {"a {b"}, nullptr},
      {"a {b\\} c} d", {"a", "b\\} c", "d"}, nullptr},
      {"a\\ b c", {"a\\ b", "c"}, nullptr},
      {"a\\\n   b c", {"a\\\n   b", "c"}, nullptr},
      {"\\x41 \\101 \"q\\\" r\"", {"\\x41", "\\101", "q\\\" r"}, nullptr},
      {"x\\", {"x\\"}, nullptr},
      {"\t a \n b\r\v\f", {"a", "b"}, nullptr},
      {"{} b", {"", "b"}, nullptr},
      {"", {}, nullptr},
      {"   ", {}, nullptr},
      {"{a}b", {}, kBraceMsg},
      {"{a", {}, kBraceMsg},
      {"x {a\\}", {}, kBraceMsg},
      {"\"a", {}, kQuoteMsg},
      {"a \"b\\\"", {}, kQuoteMsg},
      {"\"a\"b c", {}, "list element in quotes followed by \"b\" instead of space"},
      {"\"a\"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
       {},
       "list element in quotes followed by \"bbbbbbbbbbbbbbbbbbbb\" instead of space"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.list);
    int ok = -1;
    std::vector<std::string> got;
    std::string out = Stdout([&] { got = Split(c.list, &ok); });
    if (c.out == nullptr) {
      EXPECT_EQ(ok, 1);
      EXPECT_EQ(out, "");
      EXPECT_EQ(got, c.elements);
      EXPECT_EQ(sys_strlist_len(c.list), static_cast<int>(c.elements.size()));
      for (size_t i = 0; i < c.elements.size(); i++) {
        // An empty element reads back as null.
        EXPECT_EQ(Str(sys_strlist_index(c.list, static_cast<int>(i))),
                  c.elements[i].empty() ? "(null)" : c.elements[i]);
      }
      EXPECT_EQ(sys_strlist_index(c.list, static_cast<int>(c.elements.size())), nullptr);
    } else {
      EXPECT_EQ(ok, 0);
      EXPECT_TRUE(got.empty());
      EXPECT_EQ(out, c.out);
      std::string all = Stdout([&] {
        EXPECT_EQ(sys_strlist_len(c.list), 0);
        EXPECT_EQ(sys_strlist_index(c.list, 5), nullptr);
        EXPECT_EQ(sys_strlist_range(c.list, 0, -1), nullptr);
        EXPECT_EQ(sys_strlist_item_search(c.list, "zz", 0), -1);
        EXPECT_EQ(sys_strlist_item_replace(c.list, "zz", 0), nullptr);
      });
      EXPECT_EQ(all, std::string(c.out) + c.out + c.out + c.out + c.out);
    }
  }
}

TEST(Strlist, GluedBracesReportThroughTheMessageLayer) {
  std::string out, log;
  log = Logged([&] {
    out = Stdout([] {
      int ok = -1;
      Split("{a}} b", &ok);
      EXPECT_EQ(ok, 0);
      EXPECT_EQ(sys_strlist_len("x {a}}xyz"), 0);
    });
  });
  EXPECT_EQ(out, "");
  EXPECT_NE(log.find("list element in braces followed by \"}\" instead of space"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("list element in braces followed by \"}xyz\" instead of space"),
            std::string::npos)
      << log;
}

TEST(Strlist, IndexEdges) {
  struct {
    const char *list;
    int i;
    const char *want;
  } cases[] = {
      {"a b c  ", -1, "c"},  {"a b c", 2, "c"},     {"a b", 5, nullptr},    {"a b", -2, nullptr},
      {"{}", 0, nullptr},    {"", -1, nullptr},     {"   ", 0, nullptr},    {"a {} c", 1, nullptr},
      {"a {}", -1, nullptr}, {nullptr, 0, nullptr}, {"\"\" x", 0, nullptr},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Str(sys_strlist_index(c.list, c.i)), Str(c.want)) << Str(c.list) << " " << c.i;
  }
  EXPECT_EQ(sys_strlist_len(nullptr), 0);
  int argc = 7;
  char **argv = reinterpret_cast<char **>(1);
  EXPECT_EQ(sys_strlist_split(nullptr, &argc, &argv), 1);
  EXPECT_EQ(argc, 0);
  EXPECT_EQ(argv, nullptr);
  EXPECT_EQ(sys_strlist_split("", &argc, &argv), 1);
  EXPECT_EQ(argv, nullptr);
  EXPECT_EQ(sys_strlist_split(" \t ", &argc, &argv), 1);  // a block, no elements
  EXPECT_EQ(argc, 0);
  ASSERT_NE(argv, nullptr);
  EXPECT_EQ(argv[0], nullptr);
  sys_strlist_split_free(argc, argv);
  sys_strlist_split_free(0, nullptr);
}

TEST(Strlist, RangeAndRemove) {
  struct {
    const char *list;
    int first, last;
    const char *want;
  } ranges[] = {
      {"a {b c} {d e}", 1, 2, "{b c} {d e}"},
      {"a {b c} {d e}  ", 1, -1, "{b c} {d e}"},
      {"a b c", 2, 1, "b"},   // first > last: element last
      {"a b c", -5, 0, "a"},  // first < 0 counts as 0
      {"a b c", 3, -1, nullptr},
      {"a b c", 5, 9, nullptr},
      {"a \"b c\" d", 1, 1, "\"b c\""},
      {"   ", 0, -1, nullptr},
      {nullptr, 0, -1, nullptr},
  };
  for (const auto &c : ranges) {
    EXPECT_EQ(Str(sys_strlist_range(c.list, c.first, c.last)), Str(c.want))
        << Str(c.list) << " " << c.first << ".." << c.last;
  }
  struct {
    const char *list;
    int i;
    const char *want;
  } removes[] = {
      {"a {b} c", 1, "a c"},       {"a {b} c", 0, "{b} c"}, {"a b", 1, "a"},
      {"a", 0, nullptr},           {"a b", 7, "a b"},       {"a b  ", -1, "a b  "},
      {"a {b c} d", 2, "a {b c}"}, {nullptr, 0, nullptr},
  };
  for (const auto &c : removes) {
    EXPECT_EQ(Str(sys_strlist_item_rm_by_index(c.list, c.i)), Str(c.want))
        << Str(c.list) << " " << c.i;
  }
  // A fault before or after the element is reported once.
  EXPECT_EQ(Stdout([] { EXPECT_EQ(sys_strlist_item_rm_by_index("a {b c", 2), nullptr); }),
            kBraceMsg);
  EXPECT_EQ(Stdout([] { EXPECT_EQ(Str(sys_strlist_item_rm_by_index("a b {c", 1)), "a"); }),
            kBraceMsg);
}

TEST(Strlist, Search) {
  struct {
    const char *list, *text;
    int want;
  } cases[] = {
      {"a {b c} d", "b c", 1}, {"a \"b c\" d", "b c", 1}, {"a b a", "a", 0}, {"a {} c", "", 1},
      {"a {} c", nullptr, 1},  {"a b", "c", -1},          {"", "", -1},      {nullptr, "a", -1},
      {"a\\ b", "a\\ b", 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(sys_strlist_item_search(c.list, c.text, 0), c.want) << Str(c.list);
  }
  EXPECT_EQ(Stdout([] { EXPECT_EQ(sys_strlist_item_search("a b", "b", 2), 1); }),
            "ACTUNG sys_strlist_item_search nicht fuer mode 2 impl.\n");
}

// Each result is checked as soon as it is made: the ring of temporary
// strings would not hold all of them at once.
TEST(Strlist, Writing) {
  char *argv[] = {const_cast<char *>("a"), const_cast<char *>("b c"), nullptr,
                  const_cast<char *>("d")};
  struct {
    const char *what;
    std::function<char *()> make;
    const char *want;
  } cases[] = {
      {"append", [] { return sys_strlist_item_append("a", "x y"); }, "a {x y}"},
      {"append null list", [] { return sys_strlist_item_append(nullptr, "x"); }, "{x}"},
      {"append empty list", [] { return sys_strlist_item_append("", "x"); }, " {x}"},
      {"append null item", [] { return sys_strlist_item_append("a b", nullptr); }, "a b"},
      {"append both null", [] { return sys_strlist_item_append(nullptr, nullptr); }, nullptr},
      {"append empty item", [] { return sys_strlist_item_append("a", ""); }, "a {}"},
      {"append unbalanced", [] { return sys_strlist_item_append("a", "p{q"); }, "a {p{q}"},
      {"append brace in word", [] { return sys_strlist_item_append("a", "p}q r"); }, "a {p}q r}"},
      {"append open brace", [] { return sys_strlist_item_append("a", "p {q"); }, "a {p {q}"},
      {"append even backslashes", [] { return sys_strlist_item_append("a", "x\\\\"); },
       "a {x\\\\}"},
      {"prepend", [] { return sys_strlist_item_prepend("b c", "x y"); }, "{x y} b c"},
      {"prepend null list", [] { return sys_strlist_item_prepend(nullptr, "x"); }, "{x}"},
      {"prepend empty list", [] { return sys_strlist_item_prepend("", "x"); }, "{x} "},
      {"prepend null item", [] { return sys_strlist_item_prepend("a", nullptr); }, "a"},
      {"prepend both null", [] { return sys_strlist_item_prepend(nullptr, nullptr); }, nullptr},
      {"concat", [] { return sys_strlist_concat("a b", "{c d}"); }, "a b {c d}"},
      {"concat null first", [] { return sys_strlist_concat(nullptr, "b"); }, "b"},
      {"concat null second", [] { return sys_strlist_concat("a", nullptr); }, "a"},
      {"concat empty", [] { return sys_strlist_concat("", "b"); }, " b"},
      {"concat both null", [] { return sys_strlist_concat(nullptr, nullptr); }, nullptr},
      {"replace", [] { return sys_strlist_item_replace("a b c", "x", 1); }, "{a} {x} {c}"},
      {"replace rebraces", [] { return sys_strlist_item_replace("\"a b\" {c}", "x", 1); },
       "{a b} {x}"},
      {"replace null item", [] { return sys_strlist_item_replace("a b", nullptr, 0); }, "{} {b}"},
      {"replace past end", [] { return sys_strlist_item_replace("a b c", "x", 3); }, nullptr},
      {"replace negative", [] { return sys_strlist_item_replace("a b c", "x", -1); }, nullptr},
      {"replace null list", [] { return sys_strlist_item_replace(nullptr, "x", 0); }, nullptr},
      {"replace both null", [] { return sys_strlist_item_replace(nullptr, nullptr, 0); }, nullptr},
      {"argv", [&] { return sys_strlist_create_by_argv(4, argv, 0, 3); }, "{a} {b c} {} {d}"},
      {"argv part", [&] { return sys_strlist_create_by_argv(4, argv, 1, 1); }, "{b c}"},
      {"argv clipped", [&] { return sys_strlist_create_by_argv(4, argv, -3, 9); },
       "{a} {b c} {} {d}"},
      {"argv first > last", [&] { return sys_strlist_create_by_argv(4, argv, 2, 1); }, ""},
      {"argv null", [] { return sys_strlist_create_by_argv(3, nullptr, 0, 2); }, ""},
  };
  for (const auto &c : cases) EXPECT_EQ(Str(c.make()), Str(c.want)) << c.what;
}

// Items the plain "{item}" form cannot hold. Each must read back as the one
// item written, while every other item keeps the plain form (see Writing).
TEST(Strlist, ItemsThatBracesCannotHold) {
  struct {
    const char *item;
    const char *written;  // the list "a" with the item appended
  } cases[] = {
      {"x\\", "a x\\"},        // odd trailing backslash: bare, as the last element
      {"a} b", "a \"a} b\""},  // "} " would end the braces early
      {"p} {q", "a \"p} {q\""},
      {"q\\\\\\", "a q\\\\\\"},  // three backslashes
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.item);
    char *l = sys_strlist_item_append("a", c.item);
    EXPECT_STREQ(l, c.written);
    std::string out = Stdout([&] {
      EXPECT_EQ(sys_strlist_len(l), 2);
      EXPECT_EQ(Str(sys_strlist_index(l, 1)), c.item);
      EXPECT_EQ(Str(sys_strlist_index(l, -1)), c.item);
      EXPECT_EQ(sys_strlist_item_search(l, c.item, 0), 1);
    });
    EXPECT_EQ(out, "");
  }
  // "a} b" keeps its place when more is appended, prepended or replaced.
  char *l = sys_strlist_item_append(sys_strlist_item_append("a", "a} b"), "z");
  EXPECT_STREQ(l, "a \"a} b\" {z}");
  EXPECT_EQ(Str(sys_strlist_index(l, 1)), "a} b");
  l = sys_strlist_item_prepend("z", "a} b");
  EXPECT_EQ(Str(sys_strlist_index(l, 0)), "a} b");
  l = sys_strlist_item_replace(sys_strlist_item_append("a", "a} b"), "y", 0);
  EXPECT_STREQ(l, "{y} \"a} b\"");
  // An item with both a quote and "} " has no form at all: braces as before.
  EXPECT_STREQ(sys_strlist_item_append("a", "p\"} q"), "a {p\"} q}");
}

// Building and reading a list of 100,000 ids must be linear: appends grow
// the newest temporary string in place, successive indexes resume.
TEST(Strlist, HundredThousandIdsAreLinear) {
  constexpr int kIds = 100000;
  const sys_strlist_stats before = sys_strlist_stats_get();
  char *list = nullptr;
  char id[16];
  for (int i = 0; i < kIds; i++) {
    std::snprintf(id, sizeof id, "%d", 100000 + i * 7);
    list = sys_strlist_item_append(list, id);
  }
  ASSERT_TRUE(sys_tmpstr_is_newest(list));
  EXPECT_EQ(std::strncmp(list, "{100000} {100007} ", 18), 0);
  char *kept = sys_string_dup(list);  // the ring would reuse the slot
  ASSERT_EQ(sys_strlist_len(kept), kIds);
  for (int i = 0; i < kIds; i++) {
    std::snprintf(id, sizeof id, "%d", 100000 + i * 7);
    const char *got = sys_strlist_index(kept, i);
    ASSERT_STREQ(got, id) << i;
  }
  // A few elements scanned per id and the list's bytes touched a few times
  // over (the slot's growth); a build that copied the list per append, or an
  // index that parsed from the start, would count some 10^10.
  const sys_strlist_stats &after = sys_strlist_stats_get();
  EXPECT_LT(after.elements_scanned - before.elements_scanned, 10LL * kIds);
  EXPECT_LT(after.append_bytes_touched - before.append_bytes_touched,
            4LL * static_cast<long long>(std::strlen(kept)));

  // Reading backwards, at random and the last element stay right.
  EXPECT_STREQ(sys_strlist_index(kept, -1), "799993");
  EXPECT_STREQ(sys_strlist_index(kept, kIds - 1), "799993");
  EXPECT_EQ(sys_strlist_index(kept, kIds), nullptr);
  for (int i = kIds - 1; i >= kIds - 40; i--) {
    std::snprintf(id, sizeof id, "%d", 100000 + i * 7);
    ASSERT_STREQ(sys_strlist_index(kept, i), id);
  }
  EXPECT_STREQ(sys_strlist_index(kept, 12345), "186415");
  EXPECT_STREQ(sys_strlist_index(kept, 17), "100119");
  int argc;
  char **argv;
  ASSERT_EQ(sys_strlist_split(kept, &argc, &argv), 1);
  EXPECT_EQ(argc, kIds);
  EXPECT_STREQ(argv[kIds - 1], "799993");
  sys_strlist_split_free(argc, argv);
  sys_string_free(&kept);
}

// The usual loop formats each id into a temporary string of its own before
// appending it: the list is not the newest text then, and must still grow
// without being copied each time.
TEST(Strlist, AppendsBetweenOtherTemporaryStringsAreLinear) {
  constexpr int kIds = 100000;
  const sys_strlist_stats before = sys_strlist_stats_get();
  char *list = nullptr;
  for (int i = 0; i < kIds; i++) list = sys_strlist_item_append(list, sys_form("%d", i));
  // The list's bytes are touched only when its slot grows (doubling), not
  // once per append.
  EXPECT_LT(sys_strlist_stats_get().append_bytes_touched - before.append_bytes_touched,
            4LL * static_cast<long long>(std::strlen(list)));
  EXPECT_EQ(sys_strlist_len(list), kIds);
  EXPECT_STREQ(sys_strlist_index(list, kIds - 1), "99999");
  EXPECT_EQ(std::strncmp(list, "{0} {1} {2} ", 12), 0);
}

// The positions kept for a long text must not outlive the text: a new list
// in the same buffer reads right, whatever was read from the old one.
TEST(Strlist, PositionsFollowTheText) {
  std::string a, b;
  for (int i = 0; i < 400; i++) a += "{" + std::to_string(i) + "} ";
  for (int i = 0; i < 400; i++) b += "{" + std::to_string(i) + (i == 3 ? " x" : "") + "} ";
  std::vector<char> buf(b.size() + 100);
  std::memcpy(buf.data(), a.c_str(), a.size() + 1);
  EXPECT_STREQ(sys_strlist_index(buf.data(), 300), "300");
  EXPECT_EQ(sys_strlist_len(buf.data()), 400);
  std::memcpy(buf.data(), b.c_str(), b.size() + 1);  // same start, longer
  EXPECT_STREQ(sys_strlist_index(buf.data(), 3), "3 x");
  EXPECT_STREQ(sys_strlist_index(buf.data(), 300), "300");
  // The other way round: a shorter list after a long one.
  std::memcpy(buf.data(), a.c_str(), 40);
  buf[40] = '\0';
  EXPECT_EQ(sys_strlist_index(buf.data(), 300), nullptr);
  EXPECT_EQ(sys_strlist_len(buf.data()), 10);

  // A fault far into a long list is reported by every scan that reaches it,
  // and elements before it still read.
  std::string bad = a + "{open";
  EXPECT_EQ(Stdout([&] {
              EXPECT_STREQ(sys_strlist_index(bad.c_str(), 399), "399");
              EXPECT_EQ(sys_strlist_index(bad.c_str(), 400), nullptr);
              EXPECT_EQ(sys_strlist_index(bad.c_str(), -1), nullptr);
              EXPECT_EQ(sys_strlist_len(bad.c_str()), 0);
            }),
            std::string(kBraceMsg) + kBraceMsg + kBraceMsg);
}

TEST(Strlist, AppendInPlaceKeepsOtherTextsIntact) {
  // A list in the ring grows where it stands, also when other temporary
  // strings were taken after it; those keep their texts. A list that is not a
  // temporary string is never written to.
  char *l = sys_strlist_item_append(nullptr, "a");
  char *same = sys_strlist_item_append(l, "b");
  EXPECT_STREQ(same, "{a} {b}");
  char *other = sys_tmpstr_create("other");
  char *grown = sys_strlist_item_append(same, "c");
  EXPECT_STREQ(other, "other");
  EXPECT_STREQ(grown, "{a} {b} {c}");
  // The grown list has a fresh lifetime: it outlives 15 further texts.
  for (int i = 0; i < 15; ++i) sys_tmpstr_create("filler");
  EXPECT_STREQ(grown, "{a} {b} {c}");
  EXPECT_STREQ(other, "filler");  // its slot came round again
  const char fixed[] = "{x}";
  char *copy = sys_strlist_item_append(fixed, "y");
  EXPECT_STREQ(fixed, "{x}");
  EXPECT_STREQ(copy, "{x} {y}");
  // An item that lives inside the list itself.
  char *self = sys_strlist_item_append(copy, copy);
  EXPECT_STREQ(self, "{x} {y} {{x} {y}}");
}

TEST(Strlist, Backslashes) {
  struct {
    const char *text;
    int len;
    char value;
  } cases[] = {
      {"\\", 1, '\\'},    {"\\\n  \tx", 5, ' '}, {"\\n", 2, '\n'}, {"\\a", 2, 7},
      {"\\x41g", 4, 'A'}, {"\\x1234", 6, 0x34},  {"\\xg", 2, 'x'}, {"\\101", 4, 'A'},
      {"\\1234", 4, 'S'}, {"\\9", 2, 9},         {"\\q", 2, 'q'},  {"\\}", 2, '}'},
  };
  for (const auto &c : cases) {
    char v = 0;
    EXPECT_EQ(sys_strlist_backslash(c.text, &v), c.len) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  char out[32];
  const char *src = "a\\tb\\x41\\}";
  EXPECT_EQ(sys_strlist_element_unescape(out, src, static_cast<int>(std::strlen(src))), 5);
  EXPECT_STREQ(out, "a\tbA}");
  sys_strlist_element_copy(out, "abcdef", 3);
  EXPECT_STREQ(out, "abc");
}

}  // namespace
