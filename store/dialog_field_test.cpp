/*
 * Checks the field helpers on edge cases: a NUL inside the length, zero or negative lengths, null
 * pointers, keys over nine characters, and writes that are too long, too short or null. A
 * sentinel-filled buffer checks that no byte is written past the given length.
 */
#include "store/dialog_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(DialogField, TextIn) {
  struct Case {
    std::string field;
    int len;
    std::string want;
  } cases[] = {
      {"ab  ", 4, "ab"}, {"ab\0cd", 5, "ab"}, {"abcd", 2, "ab"},
      {"ab", 0, ""},     {"ab", -3, ""},      {" a b\t ", 6, " a b"},
  };
  // A length of 0 or below gives an empty string, and a shorter length cuts the text before
  // trimming.
  for (auto &c : cases) EXPECT_EQ(cst_field_text(&c.len, c.field.data()), c.want);
  int n = 3;
  EXPECT_EQ(cst_field_text(nullptr, "abc"), "");
  EXPECT_EQ(cst_field_text(&n, nullptr), "");
}

TEST(DialogField, IdsAreCutToNine) {
  int len = 12;
  EXPECT_EQ(cst_field_id(&len, "JOBJ100000  "), "JOBJ10000");
  len = 10;
  EXPECT_EQ(cst_field_id(&len, "17        "), "17");
  EXPECT_EQ(cst_id_cut("1234567890"), "123456789");
  EXPECT_EQ(cst_id_cut(nullptr), "");
  // The buffer is filled with 'x' two bytes past CST_ID_BUFLEN, so any write past the terminator
  // would show.
  char buf[CST_ID_BUFLEN + 2];
  std::memset(buf, 'x', sizeof buf);
  cst_id_copy(buf, "JOBJ100000");
  EXPECT_STREQ(buf, "JOBJ10000");
  EXPECT_EQ(buf[10], 'x');  // nothing written past the 10-byte buffer
  cst_id_copy(buf, nullptr);
  EXPECT_STREQ(buf, "");
}

TEST(DialogField, PaddedWriteBack) {
  char f[8];
  int len = 6;
  std::memset(f, 'x', sizeof f);
  cst_field_put(&len, f, "abc");
  EXPECT_EQ(std::string(f, 8), "abc   xx");
  cst_field_put(&len, f, "abcdefgh");
  EXPECT_EQ(std::string(f, 8), "abcdefxx");
  cst_field_put(&len, f, nullptr);
  EXPECT_EQ(std::string(f, 8), "      xx");
  len = 0;
  cst_field_put(&len, f, "zz");
  EXPECT_EQ(std::string(f, 8), "      xx");
  // The length is passed by value here. "zzz" fills both bytes, so no padding follows.
  cst_field_put_n(2, f, "zzz");
  EXPECT_EQ(std::string(f, 8), "zz    xx");
  EXPECT_EQ(cst_f_status(1), 0);
  EXPECT_EQ(cst_f_status(0), 1);
}
