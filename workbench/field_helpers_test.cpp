/*
 * Table-driven checks of the field helpers. itoa_f and ftoa_f write into kxtree::Field buffers,
 * where guard_intact shows that nothing was written past the field; the other helpers work on
 * 8-byte strings, where bytes beyond n must stay as they were.
 */
#include "workbench/field_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "workbench/docdesc_test_util.h"

namespace {

using kxtree::Field;

class FieldHelpers : public kxtree::Tree {};

TEST_F(FieldHelpers, NumbersIntoFields) {
  struct Case {
    int value, len;
    const char *field;
    int result;
    bool message;
  } cases[] = {
      {42, 5, "42   ", 0, false}, {-1234, 5, "-1234", 0, false},    {-12345, 5, "-1234", 1, true},
      {7, 1, "7", 0, false},      {2147483647, 4, "2147", 1, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    // The field starts as "old", so the expected text shows the output replacing it and being
    // blank-padded.
    Field f(c.len, "old");
    EXPECT_EQ(c.result, itoa_f(&c.value, &f.len, f.out()));
    EXPECT_EQ(c.field, f.text());
    EXPECT_TRUE(f.guard_intact());
    std::string logged = log();
    // The message names the whole untruncated value, and it is expected only for the cases that
    // are cut.
    EXPECT_EQ(c.message, logged.find("String " + std::to_string(c.value) + " may be truncated!") !=
                             std::string::npos)
        << logged;
  }
  Field f(12);
  float x = 2.5f;
  EXPECT_EQ(0, ftoa_f(&x, &f.len, f.out()));
  EXPECT_EQ("2.500000    ", f.text());
  float big = 3.0e38f;  // "%f" of it runs to 39 digits and more
  EXPECT_EQ(1, ftoa_f(&big, &f.len, f.out()));
  // 2^40 prints as "1099511627776.000000"; its first 12 bytes, "109951162777", fill the field.
  float exact = 1099511627776.0f;  // 2^40
  EXPECT_EQ(1, ftoa_f(&exact, &f.len, f.out()));
  EXPECT_EQ("109951162777", f.text());
  EXPECT_NE(std::string::npos, log().find("may be truncated!"));
  // A null value gives 1 before anything is formatted.
  EXPECT_EQ(1, itoa_f(nullptr, &f.len, f.out()));
}

TEST_F(FieldHelpers, RegularCharTest) {
  struct Case {
    std::string text;
    int n;
    std::string after;
    int result;
  } cases[] = {
      {"a\tb{c", 5, "a b c", 1},
      {"letters", 7, "letters", 0},
      {"q\"s'g`}\x7f\xb1", 9, "q s g    ", 1},
      {"a\tb", 1, "a\tb", 0},  // only the first n
      {"a\tb", 0, "a\tb", 0},
      {"a\tb", -3, "a\tb", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    std::string t = c.text;
    // Cases with n of 0 or less must leave the text untouched and give 0.
    EXPECT_EQ(c.result, regular_char_test(t.data(), &c.n));
    EXPECT_EQ(c.after, t);
  }
}

TEST_F(FieldHelpers, TerminatorsAndBlanks) {
  struct Case {
    const char *helper;
    std::string before;  // 8 bytes
    int n;
    std::string after;
  } cases[] = {
      {"remove_blanks", "ab  ####", 4, std::string("ab\0 ####", 8)},
      {"remove_blanks", "abcd####", 4, std::string("abc\0####", 8)},
      {"remove_blanks", "    ####", 4, std::string("\0   ####", 8)},
      {"remove_blanks", "a b ####", 4, std::string("a b\0####", 8)},
      {"mark_return_par", "abcdefgh", 4, std::string("   \0efgh", 8)},
      {"mark_return_par", "abcdefgh", 1, std::string("\0bcdefgh", 8)},
      {"put_blanks", std::string("ab\0xy###", 8), 5, "ab   ###"},
      {"put_blanks", std::string("abcde\0##", 8), 5, std::string("abcde\0##", 8)},
      {"put_blanks", std::string("abcdefg\0", 8), 5, std::string("abcdefg\0", 8)},
      {"put_blanks", std::string("\0bcdefgh", 8), 3, "   defgh"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.helper) + " " + std::to_string(c.n));
    std::string f = c.before;
    std::string h = c.helper;
    // For n 4, "abcd####" becomes "abc" because the terminator replaces the non-blank 4th byte.
    if (h == "remove_blanks") remove_blanks(f.data(), &c.n);
    if (h == "mark_return_par") mark_return_par(f.data(), &c.n);
    // For "ab\0xy###" with n 5 the text length is 2, so bytes 2 to 4 become blanks and "###"
    // stays.
    if (h == "put_blanks") put_blanks(f.data(), &c.n);
    EXPECT_EQ(c.after, f);
  }
  // A length of 0 or less changes nothing.
  std::string f = "abcd";
  // The same n passes through all three helpers in turn, and none of them may touch the string.
  for (int n : {0, -1}) {
    remove_blanks(f.data(), &n);
    mark_return_par(f.data(), &n);
    put_blanks(f.data(), &n);
  }
  EXPECT_EQ("abcd", f);
}

}  // namespace
