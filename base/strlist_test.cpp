#include "base/strlist.h"

#include "base/form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/strlist_builder.h"
#include "base/strlist_reader.h"
#include "base/strutil.h"
#include "base/tmpstr.h"

namespace strlist_test {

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
      {"append open brace", [] { return sys_strlist_item_append("a", "p {q"); }, "a \"p {q\""},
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
      {"p} {q", "a \"p} {q\""}, {"q\\\\\\", "a q\\\\\\"},  // three backslashes
      {"{a b", "a \"{a b\""},  // braces that hold alone only through the second pass
      {"{", "a \"{\""},         {"}}", "a \"}}\""},
      {"a\"}}", "a a\"}}"},  // a quote and an early "}": bare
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

// Nothing read from one text is used for another at the same address: a new
// list in the same buffer reads right, whatever was read from the old one.
TEST(Strlist, AnswersComeFromTheTextGiven) {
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

// A temporary string holding `text` with 15 further takes after it: still
// valid, and the next take reuses its slot.
char *Aged(const char *text) {
  char *t = sys_tmpstr_create(text);
  for (int i = 0; i < 15; ++i) sys_form("filler %d", i);
  return t;
}

// The list "{item} {item} ..." of the items, as appends from nothing write it.
std::string Braced(const std::vector<std::string> &items) {
  std::string out;
  for (const std::string &i : items) out += (out.empty() ? "{" : " {") + i + "}";
  return out;
}

// Appending remembered the length of the list it built by its address: a new
// text in that buffer lost the item appended to it.
TEST(StrlistFaults, AppendToANewTextInAnOldListsBuffer) {
  char *list = nullptr;
  for (const char *id :
       {"doc-0001-assembly", "doc-0002-part", "doc-0003-part", "doc-0004-part", "doc-0005-part"})
    list = sys_strlist_item_append(list, id);
  ASSERT_EQ(std::strlen(list), 83u);
  for (int i = 0; i < 15; ++i) sys_form("%d", i);
  char *t = sys_tmpstr_create("{doc-0001-assembly} {doc-0002-part}");
  char *l = sys_strlist_item_append(t, "doc-0009-new");
  EXPECT_STREQ(l, "{doc-0001-assembly} {doc-0002-part} {doc-0009-new}");
  EXPECT_STREQ(sys_strlist_index(l, 2), "doc-0009-new");
}

// Reading by index kept parse positions by address: a shorter list in the
// same buffer answered with elements of the old one.
TEST(StrlistFaults, IndexOfANewTextInAnOldListsBuffer) {
  std::vector<std::string> models;
  for (int i = 1; i <= 200; ++i) models.push_back("model-" + std::to_string(i));
  std::string all = Braced(models);
  std::string first100 = Braced({models.begin(), models.begin() + 100});
  char *t = sys_tmpstr_create(all.c_str());
  EXPECT_STREQ(sys_strlist_index(t, 150), "model-151");
  for (int i = 0; i < 14; ++i) sys_form("%d", i);
  t = sys_tmpstr_create(first100.c_str());
  EXPECT_STREQ(sys_strlist_index(t, -1), "model-100");
  EXPECT_EQ(sys_strlist_index(t, 150), nullptr);
  EXPECT_EQ(sys_strlist_len(t), 100);
}

// Appends grew the list text they were given.
TEST(StrlistFaults, AppendLeavesItsArgumentsAlone) {
  char *base = sys_tmpstr_create("a");
  char *x = sys_strlist_item_append(base, "b");
  char *y = sys_strlist_item_append(base, "c");
  EXPECT_STREQ(base, "a");
  EXPECT_STREQ(x, "a {b}");
  EXPECT_STREQ(y, "a {c}");
  char *e = sys_strlist_index("p q", 0);
  EXPECT_STREQ(sys_strlist_item_append(e, "z"), "p {z}");
  EXPECT_STREQ(e, "p");
  char *n = sys_strlist_item_append(nullptr, "n");
  EXPECT_STREQ(sys_strlist_item_append(n, nullptr), "{n}");
  EXPECT_STREQ(sys_strlist_item_append(sys_strlist_item_append(n, "m"), "o"), "{n} {m} {o}");
  EXPECT_STREQ(n, "{n}");
}

// Items whose braces do not balance were written in braces where that read
// back alone, and read as other items once something followed.
TEST(StrlistFaults, UnbalancedItemsReadBackWhereverTheyStand) {
  char *l = sys_strlist_item_append(sys_strlist_item_append(nullptr, "{a b"), "a} b");
  EXPECT_STREQ(l, "\"{a b\" \"a} b\"");
  EXPECT_EQ(Str(sys_strlist_index(l, 0)), "{a b");
  EXPECT_EQ(Str(sys_strlist_index(l, 1)), "a} b");
  l = sys_strlist_item_append(sys_strlist_item_append(nullptr, "{"), "}}");
  EXPECT_STREQ(l, "\"{\" \"}}\"");
  EXPECT_EQ(sys_strlist_len(l), 2);
  EXPECT_EQ(Str(sys_strlist_index(l, 0)), "{");
  EXPECT_EQ(Str(sys_strlist_index(l, 1)), "}}");
}

// Every writer reads back every awkward item in every place of a list: all
// orders of a table of items, built by appends, prepends, the builder and
// from an argument vector, read by split, index and the reader.
TEST(Strlist, AwkwardItemsInEveryOrder) {
  const std::vector<std::string> table = {"{a b", "a} b", "{", "}}", "a\"}", "x {y} z", ""};
  std::vector<size_t> order(table.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  int lists = 0;
  do {
    std::vector<std::string> items;
    for (size_t k : order) items.push_back(table[k]);
    std::string trace;
    for (const std::string &i : items) trace += "[" + i + "]";
    SCOPED_TRACE(trace);

    char *appended = nullptr;
    for (const std::string &i : items) appended = sys_strlist_item_append(appended, i.c_str());
    std::string text = appended;
    char *prepended = nullptr;
    for (size_t k = items.size(); k-- > 0;)
      prepended = sys_strlist_item_prepend(prepended, items[k].c_str());
    EXPECT_EQ(Str(prepended), text);
    sys_strlist_builder *b = sys_strlist_builder_create(nullptr);
    for (const std::string &i : items) sys_strlist_builder_item_append(b, i.c_str());
    EXPECT_EQ(Str(sys_strlist_builder_finish(&b)), text);
    std::vector<char *> argv;
    for (std::string &i : items) argv.push_back(i.data());
    EXPECT_EQ(Str(sys_strlist_create_by_argv(static_cast<int>(argv.size()), argv.data(), 0, 99)),
              text);

    std::string out = Stdout([&] {
      int ok = 0;
      EXPECT_EQ(Split(text.c_str(), &ok), items);
      EXPECT_EQ(ok, 1);
      sys_strlist_reader *r = sys_strlist_reader_create(text.c_str());
      for (size_t k = 0; k < items.size(); ++k) {
        char *v = reinterpret_cast<char *>(1);
        ASSERT_EQ(sys_strlist_reader_next(r, &v), 1);
        EXPECT_EQ(Str(v), items[k].empty() ? "(null)" : items[k]);
        EXPECT_EQ(Str(sys_strlist_index(text.c_str(), static_cast<int>(k))), Str(v));
      }
      EXPECT_EQ(sys_strlist_reader_next(r, nullptr), 0);
      sys_strlist_reader_free(&r);
    });
    EXPECT_EQ(out, "");
    ++lists;
  } while (std::next_permutation(order.begin(), order.end()) && !HasFailure());
  EXPECT_EQ(lists, 5040);
}

// The list functions read their arguments before they take their slot, so a
// list or item taken 15 takes before comes through whole.
TEST(Strlist, ArgumentWhoseSlotTheResultReuses) {
  EXPECT_STREQ(sys_strlist_index(Aged("a {b c} d"), 1), "b c");
  EXPECT_STREQ(sys_strlist_index(Aged("a {b c} d"), -1), "d");
  EXPECT_STREQ(sys_strlist_range(Aged("a {b c} d"), 1, 2), "{b c} d");
  EXPECT_STREQ(sys_strlist_item_rm_by_index(Aged("a {b c} d"), 1), "a d");
  EXPECT_STREQ(sys_strlist_item_rm_by_index(Aged("a {b c} d"), 0), "{b c} d");
  EXPECT_STREQ(sys_strlist_item_append(Aged("a"), "b"), "a {b}");
  EXPECT_STREQ(sys_strlist_item_append("a", Aged("b")), "a {b}");
  EXPECT_STREQ(sys_strlist_item_append(Aged("a"), nullptr), "a");
  EXPECT_STREQ(sys_strlist_item_prepend(Aged("a"), "b"), "{b} a");
  EXPECT_STREQ(sys_strlist_concat(Aged("a"), "b"), "a b");
  EXPECT_STREQ(sys_strlist_concat(nullptr, Aged("b")), "b");
  EXPECT_STREQ(sys_strlist_item_replace(Aged("a b"), "x", 0), "{x} {b}");
  char *argv[] = {Aged("p q")};
  EXPECT_STREQ(sys_strlist_create_by_argv(1, argv, 0, 0), "{p q}");
}

// Appends, index reads, takes of other temporary strings and frees of list
// texts in random order, each answer compared with a plain model of the
// lists: their items, and the text each list function gave.
TEST(Strlist, RandomMixAgainstAModel) {
  const std::vector<std::string> pool = {"doc-1", "doc-22", "x y",     "",      "{a b",
                                         "a} b",  "{",      "}}",      "a\"}",  "p{q",
                                         "{z}",   "t\\}",   "\"q\" r", "\\x41", "u\\\\"};
  struct Held {
    std::vector<std::string> items;
    bool exists = false;  // false: the null list
    std::string text;     // what the list's text must hold
    char *tmp = nullptr;  // the text as a temporary string (taken at `taken`) ...
    long taken = 0;
    char *heap = nullptr;  // ... or as a heap copy
    const char *cur() const { return exists ? (heap ? heap : tmp) : nullptr; }
  };
  std::vector<Held> lists(4);
  long takes = 0;
  // Every function used here takes one temporary string exactly when it
  // returns one.
  auto took = [&takes](char *r) {
    if (r) ++takes;
    return r;
  };
  // Before up to k takes: a temporary list text that would not live through
  // them is kept as a heap copy.
  auto secure = [&](long k) {
    for (Held &h : lists) {
      if (h.exists && h.tmp && takes + k - h.taken > 15) {
        h.heap = sys_string_dup(h.tmp);
        h.tmp = nullptr;
      }
    }
  };
  auto set_tmp = [&](Held &h, char *t) {
    sys_string_free(&h.heap);
    h.tmp = t;
    h.taken = takes;
  };
  auto expected_at = [](const Held &h, int i) -> std::string {
    int n = static_cast<int>(h.items.size());
    if (i == -1) i = n - 1;
    if (i < 0 || i >= n || h.items[static_cast<size_t>(i)].empty()) return "(null)";
    return h.items[static_cast<size_t>(i)];
  };

  std::mt19937 rng(1414);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 20000 && !HasFailure(); ++step) {
    Held &h = lists[static_cast<size_t>(pick(static_cast<int>(lists.size())))];
    SCOPED_TRACE("step " + std::to_string(step));
    if (h.exists) {
      ASSERT_EQ(std::string(h.cur()), h.text);
    }
    switch (pick(8)) {
      case 0:
      case 1: {  // append
        if (h.items.size() >= 40) break;
        const std::string &item = pool[static_cast<size_t>(pick(static_cast<int>(pool.size())))];
        secure(1);
        const char *before = h.cur();
        char *r = took(sys_strlist_item_append(before, item.c_str()));
        ASSERT_NE(r, nullptr);
        if (before) {
          EXPECT_EQ(std::string(before), h.text);  // the argument stays as it was
        }
        std::string prefix = h.exists ? h.text + " " : "";
        ASSERT_EQ(std::string(r).compare(0, prefix.size(), prefix), 0) << r;
        h.text = r;
        h.exists = true;
        h.items.push_back(item);
        set_tmp(h, r);
        break;
      }
      case 2: {  // index read
        int i = pick(static_cast<int>(h.items.size()) + 3) - 2;
        secure(1);
        EXPECT_EQ(Str(took(sys_strlist_index(h.cur(), i))), expected_at(h, i)) << i;
        EXPECT_EQ(sys_strlist_len(h.cur()), static_cast<int>(h.items.size()));
        break;
      }
      case 3: {  // other temporary strings
        long k = 1 + pick(20);
        secure(k);
        for (long j = 0; j < k; ++j)
          took(j % 2 ? sys_form("take %ld", j) : sys_tmpstr_create("{another text}"));
        break;
      }
      case 4:  // keep the list as a heap copy
        secure(16);
        break;
      case 5: {  // free the heap copy: the builder makes the text again
        if (!h.heap) break;
        secure(1);
        sys_strlist_builder *b = sys_strlist_builder_create(nullptr);
        for (const std::string &i : h.items) sys_strlist_builder_item_append(b, i.c_str());
        char *t = took(sys_strlist_builder_finish(&b));
        ASSERT_EQ(Str(t), h.text);
        set_tmp(h, t);
        break;
      }
      case 6: {  // walk with the reader, taking a string per element
        sys_strlist_reader *r = sys_strlist_reader_create(h.cur());
        for (size_t k = 0;; ++k) {
          secure(1);
          char *v = nullptr;
          int got = sys_strlist_reader_next(r, &v);
          took(v);
          if (k == h.items.size()) {
            EXPECT_EQ(got, 0);
            break;
          }
          ASSERT_EQ(got, 1);
          EXPECT_EQ(Str(v), expected_at(h, static_cast<int>(k)));
        }
        sys_strlist_reader_free(&r);
        break;
      }
      case 7:  // drop the list
        if (pick(4)) break;
        sys_string_free(&h.heap);
        h = Held();
        break;
    }
  }
  for (Held &h : lists) sys_string_free(&h.heap);
}

}  // namespace

}  // namespace strlist_test
