/*
 * Checks the builder against repeated sys_strlist_item_append, its ownership of its text across
 * temporary strings, a hundred thousand items splitting back, and that finish and free set the
 * pointer to null.
 */
#include "base/strlist_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/form.h"
#include "base/strlist.h"
#include "base/tmpstr.h"

namespace {

std::string Str(const char *s) {
  return s ? s : "(null)";
}

// What repeated sys_strlist_item_append gives from `start`.
std::string ByAppends(const char *start, const std::vector<const char *> &items) {
  const char *list = start;
  for (const char *item : items) list = sys_strlist_item_append(list, item);
  return Str(list);
}

std::string ByBuilder(const char *start, const std::vector<const char *> &items) {
  sys_strlist_builder *b = sys_strlist_builder_create(start);
  for (const char *item : items) sys_strlist_builder_item_append(b, item);
  // The length is taken before finish, which frees the builder; it must match strlen of the
  // result, or 0 for a null result.
  std::string len = std::to_string(sys_strlist_builder_len(b));
  char *out = sys_strlist_builder_finish(&b);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(len, std::to_string(out ? std::strlen(out) : 0));
  return Str(out);
}

TEST(StrlistBuilder, WritesWhatRepeatedAppendsWrite) {
  struct {
    const char *start;
    std::vector<const char *> items;
  } cases[] = {
      {nullptr, {}},
      {nullptr, {"a"}},
      {nullptr, {"a", "b c", "", nullptr, "d"}},
      {nullptr, {nullptr, nullptr}},
      {"", {}},
      {"", {"x", "y"}},
      {"a {b c}", {"d"}},
      {"a", {"a} b", "{", "}}", "p {q", "x\\"}},
  };
  // The cases cover a null start with null items skipped, an empty start giving a leading blank,
  // and items with unbalanced braces or a trailing backslash.
  for (const auto &c : cases) {
    SCOPED_TRACE(Str(c.start) + " + " + std::to_string(c.items.size()) + " items");
    EXPECT_EQ(ByBuilder(c.start, c.items), ByAppends(c.start, c.items));
  }
}

// The builder reads nothing but its own text: the list it started from may
// go, and any number of temporary strings may be taken between appends.
TEST(StrlistBuilder, OwnsItsText) {
  // The start is a temporary string and each sys_form call takes another; the list must still hold
  // all 41 elements in order.
  char *start = sys_tmpstr_create("{first}");
  sys_strlist_builder *b = sys_strlist_builder_create(start);
  for (int i = 0; i < 40; ++i) sys_strlist_builder_item_append(b, sys_form("id-%d", i));
  char *list = sys_strlist_builder_finish(&b);
  EXPECT_EQ(sys_strlist_len(list), 41);
  EXPECT_STREQ(sys_strlist_index(list, 0), "first");
  EXPECT_STREQ(sys_strlist_index(list, -1), "id-39");
  // Free on a live builder sets the pointer to null; freeing again and finishing a null builder do
  // nothing, and finish returns null.
  b = sys_strlist_builder_create("x");
  sys_strlist_builder_free(&b);  // nothing handed out
  EXPECT_EQ(b, nullptr);
  sys_strlist_builder_free(&b);
  EXPECT_EQ(sys_strlist_builder_finish(&b), nullptr);
}

TEST(StrlistBuilder, HundredThousandIds) {
  constexpr int kIds = 100000;
  sys_strlist_builder *b = sys_strlist_builder_create(nullptr);
  for (int i = 0; i < kIds; ++i) sys_strlist_builder_item_append(b, std::to_string(i).c_str());
  char *list = sys_strlist_builder_finish(&b);
  // No number holds braces, quotes or backslashes, so each is written in braces; the last 15
  // characters are the final two elements.
  ASSERT_EQ(std::strncmp(list, "{0} {1} {2} ", 12), 0);
  EXPECT_STREQ(list + std::strlen(list) - 15, "{99998} {99999}");
  int argc = 0;
  char **argv = nullptr;
  ASSERT_EQ(sys_strlist_split(list, &argc, &argv), 1);
  EXPECT_EQ(argc, kIds);
  EXPECT_STREQ(argv[kIds - 1], "99999");
  sys_strlist_split_free(argc, argv);
}

}  // namespace
