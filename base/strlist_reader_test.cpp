#include "base/strlist_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strlist.h"
#include "base/strlist_builder.h"
#include "base/tmpstr.h"
#include "tests/support/capture.h"

namespace strlist_reader_test {

namespace {

std::string Str(const char *s) {
  return s ? s : "(null)";
}

// The values the reader gives, then its last result (0 end, -1 error).
std::vector<std::string> Walk(const char *list, int *last) {
  std::vector<std::string> out;
  sys_strlist_reader *r = sys_strlist_reader_create(list);
  EXPECT_EQ(sys_strlist_reader_index(r), -1);
  char *v;
  while ((*last = sys_strlist_reader_next(r, &v)) == 1) {
    out.push_back(Str(v));
    EXPECT_EQ(sys_strlist_reader_index(r), static_cast<int>(out.size()) - 1);
  }
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(sys_strlist_reader_next(r, &v), *last);  // and from then on
  sys_strlist_reader_free(&r);
  EXPECT_EQ(r, nullptr);
  return out;
}

TEST(StrlistReader, WalksWhatIndexReads) {
  struct {
    const char *list;
    std::vector<std::string> values;
  } cases[] = {
      {nullptr, {}},
      {"", {}},
      {"   ", {}},
      {"a {b c} \"d e\"", {"a", "b c", "d e"}},
      {"{} x \"\"", {"(null)", "x", "(null)"}},  // empty elements read as null
      {"{{a} b", {"{a", "b"}},
      {"x\\ y\\", {"x\\ y\\"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(Str(c.list));
    int last = 9;
    EXPECT_EQ(Walk(c.list, &last), c.values);
    EXPECT_EQ(last, 0);
    for (size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(Str(sys_strlist_index(c.list, static_cast<int>(i))), c.values[i]);
  }
}

// A fault is reported once, when the walk reaches it; the elements before
// it come first.
TEST(StrlistReader, SyntaxErrorStopsTheWalk) {
  int last = 9;
  std::vector<std::string> got;
  std::string out = kxtest::capture_stdout([&] { got = Walk("a b {c", &last); });
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(last, -1);
  EXPECT_EQ(out, "unmatched open brace in list\n");
}

// The reader walks its own copy: the text it was given may be reused while
// it walks, also by the values it hands out.
TEST(StrlistReader, ReadsItsOwnCopy) {
  sys_strlist_builder *b = sys_strlist_builder_create(nullptr);
  for (int i = 0; i < 100; ++i) sys_strlist_builder_item_append(b, std::to_string(i).c_str());
  char *list = sys_strlist_builder_finish(&b);
  sys_strlist_reader *r = sys_strlist_reader_create(list);
  list = nullptr;  // its slot is taken again by the 16th value below
  char *v;
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(sys_strlist_reader_next(r, &v), 1);
    ASSERT_STREQ(v, std::to_string(i).c_str());
  }
  EXPECT_EQ(sys_strlist_reader_next(r, nullptr), 0);
  sys_strlist_reader_free(&r);
  sys_strlist_reader_free(&r);
}

}  // namespace

}  // namespace strlist_reader_test
