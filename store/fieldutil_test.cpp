/*
 * Checks the three field helpers on short literal fields: where lastcr stops, which bytes setchr
 * changes and how far the length bounds it, and how strapp cuts, pads and flags overflow,
 * including a field appended to itself.
 */
#include "store/fieldutil.h"

#include <gtest/gtest.h>

#include <string>

TEST(Fieldutil, Lastcr) {
  EXPECT_EQ(lastcr("AB  ", 4), 2);
  EXPECT_EQ(lastcr("    ", 4), 0);
  EXPECT_EQ(lastcr("AB", 0), 0);
  // The tab at index 2 is not a blank, so the length stops after it, at 3.
  EXPECT_EQ(lastcr(" A\t ", 4), 3);  // only the blank 0x20 counts
}

TEST(Fieldutil, SetchrChangesOnlyAsciiLetters) {
  std::string f = "abc-1z";
  int up = 1, down = -1, none = 0;
  setchr(f.data(), &up, 6);
  EXPECT_EQ(f, "ABC-1Z");
  std::string g = "AB\xC4z";  // an accented capital stays
  setchr(g.data(), &down, 4);
  EXPECT_EQ(g, "ab\xC4z");
  setchr(g.data(), &none, 4);
  EXPECT_EQ(g, "ab\xC4z");
  std::string h = "abcd";
  setchr(h.data(), &up, 2);  // the length bounds the change
  EXPECT_EQ(h, "ABcd");
}

TEST(Fieldutil, Strapp) {
  struct Case {
    std::string f1;
    std::string f2;
    std::string want;
    int overflow;
  } cases[] = {
      {"AB   ", "CDE ", "ABCDE", 0}, {"AB   ", "CDEF", "ABCDE", 1}, {"     ", "XY  ", "XY   ", 0},
      {"AB   ", " X  ", "AB X ", 0},  // leading blanks of field 2 are kept
      {"ABCDE", "XY  ", "ABCDE", 1}, {"AB   ", "    ", "AB   ", 0},
  };
  for (auto &c : cases) {
    std::string f1 = c.f1;
    // ov starts at -1, so each case shows that strapp itself writes 0 or 1.
    int ov = -1;
    EXPECT_EQ(strapp(f1.data(), c.f2.data(), &ov, static_cast<int>(f1.size()),
                     static_cast<int>(c.f2.size())),
              0);
    EXPECT_EQ(f1, c.want) << c.f1 << "+" << c.f2;
    EXPECT_EQ(ov, c.overflow) << c.f1 << "+" << c.f2;
  }
  // Appending a field to itself.
  std::string s = "AB    ";
  int ov = 0;
  // The text "AB" is read from the same bytes it is written after. The room left is 6-2=4, so both
  // characters fit without overflow.
  strapp(s.data(), s.data(), &ov, 6, 6);
  EXPECT_EQ(s, "ABAB  ");
}
