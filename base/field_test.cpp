/*
 * Checks the field helpers against tables and pre-filled buffers. The buffers are filled with 'x'
 * and made longer than the field, so any byte written past the length, or any terminator, shows up
 * in the compared string.
 */
#include "base/field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(Field, TextIn) {
  struct Case {
    std::string field;
    int len;
    std::string want;
  } cases[] = {
      {"ab  ", 4, "ab"}, {"ab\0cd", 5, "ab"}, {"abcd", 2, "ab"},
      {"ab", 0, ""},     {"ab", -3, ""},      {" a b\t ", 6, " a b"},
  };
  // Each row checks one rule of the field text: trailing blanks and tabs go, a zero byte ends the
  // text, the length cuts it, a length of 0 or less gives "", and leading and inner blanks stay.
  for (auto &c : cases) EXPECT_EQ(sys_field_text(&c.len, c.field.data()), c.want);
  int n = 3;
  EXPECT_EQ(sys_field_text(nullptr, "abc"), "");
  EXPECT_EQ(sys_field_text(&n, nullptr), "");
}

TEST(Field, IdsAreCutToNine) {
  int len = 12;
  EXPECT_EQ(sys_field_id(&len, "JOBJ100000  "), "JOBJ10000");
  len = 10;
  EXPECT_EQ(sys_field_id(&len, "17        "), "17");
  EXPECT_EQ(sys_id_cut("1234567890"), "123456789");
  EXPECT_EQ(sys_id_cut(nullptr), "");
  char buf[SYS_ID_BUFLEN + 2];
  std::memset(buf, 'x', sizeof buf);
  sys_id_copy(buf, "JOBJ100000");
  EXPECT_STREQ(buf, "JOBJ10000");
  // buf[10] lies just past the SYS_ID_BUFLEN bytes, so an 'x' there shows that the write stopped
  // at the terminator.
  EXPECT_EQ(buf[10], 'x');  // nothing written past the 10-byte buffer
  sys_id_copy(buf, nullptr);
  EXPECT_STREQ(buf, "");
}

TEST(Field, PaddedWriteBack) {
  char f[8];
  int len = 6;
  std::memset(f, 'x', sizeof f);
  sys_field_put(&len, f, "abc");
  EXPECT_EQ(std::string(f, 8), "abc   xx");
  sys_field_put(&len, f, "abcdefgh");
  EXPECT_EQ(std::string(f, 8), "abcdefxx");
  // A null text blanks the whole length. The length of 0 that follows writes nothing and leaves
  // those blanks.
  sys_field_put(&len, f, nullptr);
  EXPECT_EQ(std::string(f, 8), "      xx");
  len = 0;
  sys_field_put(&len, f, "zz");
  EXPECT_EQ(std::string(f, 8), "      xx");
  // The by-value form with length 2 overwrites only the first two bytes, with the cut text.
  sys_field_put_n(2, f, "zzz");
  EXPECT_EQ(std::string(f, 8), "zz    xx");
  // sys_twin_status maps a non-zero plain result to 0 and a zero result to 1.
  EXPECT_EQ(sys_twin_status(1), 0);
  EXPECT_EQ(sys_twin_status(0), 1);
}

// The helpers for fields the code fills itself: only the blank is a blank,
// and a zero byte is what the caller says it is.
TEST(Field, TrimmedAndBlankUnderEachRuleForZeroBytes) {
  struct Case {
    std::string field;
    sys_field_zero zero;
    std::string trimmed;
  } cases[] = {
      {"ab  ", SYS_FIELD_ZERO_BYTE, "ab"},
      {" a b  ", SYS_FIELD_ZERO_BYTE, " a b"},
      {"ab\t ", SYS_FIELD_ZERO_BYTE, "ab\t"},
      {std::string("ab\0 ", 4), SYS_FIELD_ZERO_BYTE, std::string("ab\0", 3)},
      {std::string("ab \0cd ", 7), SYS_FIELD_ZERO_BYTE, std::string("ab \0cd", 6)},
      {std::string("ab \0 \0", 6), SYS_FIELD_ZERO_BLANK, "ab"},
      {std::string("ab\0cd ", 6), SYS_FIELD_ZERO_BLANK, std::string("ab\0cd", 5)},
      {std::string("ab \0cd", 6), SYS_FIELD_ZERO_END, "ab"},
      {std::string("\0ab", 3), SYS_FIELD_ZERO_END, ""},
      {"    ", SYS_FIELD_ZERO_BYTE, ""},
      {std::string(" \0 ", 3), SYS_FIELD_ZERO_BYTE, std::string(" \0", 2)},
      {std::string(" \0 ", 3), SYS_FIELD_ZERO_BLANK, ""},
      {"", SYS_FIELD_ZERO_BYTE, ""},
  };
  for (const Case &c : cases) {
    // The std::string constructors with explicit lengths keep inner zero bytes, which a plain
    // literal would cut off. The trace names the field and the rule number of a failing row.
    SCOPED_TRACE(testing::PrintToString(c.field) + " rule " + std::to_string(c.zero));
    const int len = static_cast<int>(c.field.size());
    EXPECT_EQ(c.trimmed, sys_field_trimmed(len, c.field.data(), c.zero));
    EXPECT_EQ(c.trimmed, sys_field_trimmed(c.field, c.zero));
    // A field is blank exactly when its trimmed text is empty, so both forms are checked against
    // the same expected text.
    EXPECT_EQ(c.trimmed.empty(), sys_field_is_blank(len, c.field.data(), c.zero));
    EXPECT_EQ(c.trimmed.empty(), sys_field_is_blank(c.field, c.zero));
  }
  // Only the length is read: no byte past it, none at all for 0 or less.
  EXPECT_EQ("ab", sys_field_trimmed(2, "ab  x"));
  EXPECT_EQ("", sys_field_trimmed(-1, "ab"));
  EXPECT_EQ("", sys_field_trimmed(3, nullptr));
  EXPECT_TRUE(sys_field_is_blank(0, "ab"));
  EXPECT_TRUE(sys_field_is_blank(4, nullptr));
}

TEST(Field, ClearedAndPadded) {
  char f[6];
  std::memset(f, 'x', sizeof f);
  sys_field_clear(4, f);
  EXPECT_EQ(std::string(f, 6), "    xx");
  sys_field_clear(0, f);
  sys_field_clear(-2, f);
  sys_field_clear(4, nullptr);
  EXPECT_EQ(std::string(f, 6), "    xx");

  EXPECT_EQ("ab   ", sys_field_padded(5, "ab"));
  EXPECT_EQ("abc", sys_field_padded(3, "abcdef"));
  // The zero byte inside the text is copied like any other byte.
  EXPECT_EQ(std::string("a\0b ", 4), sys_field_padded(4, std::string("a\0b", 3)));
  EXPECT_EQ("    ", sys_field_padded(4, ""));
  EXPECT_EQ("", sys_field_padded(0, "ab"));
  EXPECT_EQ("", sys_field_padded(-1, "ab"));
}
