/*
 * Checks cst_member_list_rm against the list functions, which serve as the reference. Fixed lists
 * cover the canonical form and other forms; a seeded random run interleaves appends and removals.
 * The test also checks that a first append matches cst_member_list_item and that split agrees with
 * sys_strlist_len.
 */
#include "store/member_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/strlist.h"

namespace {

// What the list functions make of the removal, for comparison.
int by_list_functions(const char *list, const char *item, std::string &rest) {
  // The reference: search for the item, remove it by index, then count elements in the unchanged
  // input list.
  int at = sys_strlist_item_search(list, item, 0);
  if (at < 0) return -1;
  const char *left = sys_strlist_item_rm_by_index(list, at);
  rest = left ? left : "";
  return sys_strlist_len(list);
}

}  // namespace

TEST(MemberList, RemovalGivesWhatTheListFunctionsGive) {
  // Items "1" and "2" must not match "{12}". A duplicate "12" removes only the first one. Item
  // "{15}" is not plain, and the lists after the comment leave the canonical form.
  const char *cases[][2] = {
      {"{12} {15} {17}", "12"},  {"{12} {15} {17}", "15"},
      {"{12} {15} {17}", "17"},  {"{12}", "12"},
      {"{12} {15} {12}", "12"},  {"{12} {15}", "1"},
      {"{12} {15}", "2"},        {"{12} {15}", "{15}"},
      {"12 15  {17}", "15"},  // other forms
      {"  {a}   {b}  c  ", "b"}, {" {12} {15}", "12"},
      {"{a b} {c}", "c"},        {"{a b} {c}", "a b"},
      {"{} {x}", "x"},           {"", "x"},
  };
  for (auto &c : cases) {
    // got starts as "junk", so a passing case also shows rest was overwritten.
    std::string want, got = "junk";
    int expect = by_list_functions(c[0], c[1], want);
    EXPECT_EQ(cst_member_list_rm(c[0], c[1], got), expect) << c[0] << " - " << c[1];
    if (expect >= 0) {
      EXPECT_EQ(got, want) << c[0] << " - " << c[1];
    }
  }
  std::string rest;
  EXPECT_EQ(cst_member_list_rm(nullptr, "1", rest), -1);
  EXPECT_EQ(cst_member_list_rm("{1}", nullptr, rest), -1);
}

TEST(MemberList, RandomAppendRemoveMatchesTheListFunctions) {
  // Seed 7 makes the run repeatable. Ids 0 to 29 give both repeats and misses, and rng() % 3
  // appends on about two steps in three.
  std::mt19937 rng(7);
  std::string list;
  for (int step = 0; step < 400; ++step) {
    std::string id = std::to_string(rng() % 30);
    if (rng() % 3) {
      std::string before = list;
      list = sys_strlist_item_append(list.empty() ? nullptr : list.c_str(), id.c_str());
      // The item form is compared only for an append to an empty list, where the whole list is
      // that one element.
      if (before.empty()) {
        ASSERT_EQ(cst_member_list_item(id.c_str()), list);
      }
    } else {
      std::string want, got;
      int expect = by_list_functions(list.c_str(), id.c_str(), want);
      ASSERT_EQ(cst_member_list_rm(list.c_str(), id.c_str(), got), expect);
      if (expect >= 0) {
        ASSERT_EQ(got, want);
        // The next steps continue from the rest, so later removals run on lists the fast path
        // produced.
        list = got;
      }
    }
  }
  EXPECT_EQ(cst_member_list_split(list.c_str()).size(),
            static_cast<size_t>(sys_strlist_len(list.c_str())));
}
