/*
 * GoogleTest cases for the strutil functions and the field helpers. Most cases are tables of input
 * and expected output that pin down each function's rules for null, empty, negative and
 * out-of-range arguments. The glob matcher is compared with GlobReference, a plain recursive
 * matcher, on random inputs, and is run on a many-star text that only a polynomial matcher
 * finishes. Further tests cover temporary-string slot reuse, the moving resize in
 * sys_string_extend, page-guarded reads in sys_text_holds_zero, and the rule that
 * sys_string_wordexp never runs a command.
 */
#include "base/strutil.h"

// A null text is handed to a text conversion on purpose.
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wformat-overflow"
#endif

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "base/field.h"
#include "base/tmpstr.h"
#include "tests/support/temp_dir.h"

namespace strutil_test {

namespace {
// Prints a null result as "<null>", so comparisons and failure messages can hold null.
std::string S(const char *p) {
  return p ? p : "<null>";
}
}  // namespace

TEST(StrUtil, LengthDupFree) {
  EXPECT_EQ(sys_string_len(nullptr), 0);
  EXPECT_EQ(sys_string_len("abc"), 3);
  EXPECT_EQ(sys_string_dup(nullptr), nullptr);
  char *e = sys_string_dup("");
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e, "");
  sys_string_free(&e);
  EXPECT_EQ(e, nullptr);
  // The expected "0-3" records what the sys_form rules print for a null %s.
  char *f = sys_string_dupform("%s-%d", static_cast<const char *>(nullptr), 3);
  EXPECT_STREQ(f, "0-3");
  sys_string_free(&f);
  // A null format still yields a heap "", not null.
  f = sys_string_dupform(nullptr);
  EXPECT_STREQ(f, "");
  sys_string_free(&f);
}

TEST(StrUtil, BoundedCopy) {
  struct Case {
    int cap, count;
    const char *want;
  } cases[] = {{4, -1, "abc"}, {4, 2, "ab"}, {4, 0, ""}, {10, -1, "abcdef"}, {10, 100, "abcdef"}};
  for (auto &c : cases) {
    char buf[11];
    // The 'Z' fill shows which bytes sys_strcpy wrote: every byte below cap must become text or
    // zero, and buf[cap] must stay 'Z'.
    std::memset(buf, 'Z', sizeof buf);
    sys_strcpy(buf, c.cap, "abcdef", c.count);
    EXPECT_STREQ(buf, c.want) << c.cap << "/" << c.count;
    for (int i = static_cast<int>(std::strlen(c.want)); i < c.cap; ++i) EXPECT_EQ(buf[i], 0);
    EXPECT_EQ(buf[c.cap], 'Z');  // nothing past the capacity
  }
  char keep[2] = {'q', 0};
  // A cap of 0 must leave the buffer untouched.
  sys_strcpy(keep, 0, "abc", -1);
  EXPECT_EQ(keep[0], 'q');
}

TEST(StrUtil, Extend) {
  char *h = nullptr;
  // Appending "" to null leaves null.
  sys_string_extend(&h, "");
  EXPECT_EQ(h, nullptr);
  sys_string_extend(&h, "ab");
  sys_string_extend(&h, "cd");
  EXPECT_STREQ(h, "abcd");
  sys_string_free(&h);

  // The text may lie in the heap text itself, which the resize may move: a
  // text long enough that the block cannot grow where it stands.
  std::string big(200, 'x');
  big.front() = 'A';
  struct {
    const char *what;
    size_t from;  // the appended text starts here in the heap text
  } cases[] = {{"itself", 0}, {"its own tail", 150}, {"its end", 200}};
  for (const auto &c : cases) {
    char *t = sys_string_dup(big.c_str());
    // Allocated right after t so the realloc is likely to move t; that is when the text read from
    // t's own block must already be copied.
    char *neighbour = sys_string_dup("keeps the next block busy");
    sys_string_extend(&t, t + c.from);
    EXPECT_EQ(std::string(t), big + big.substr(c.from)) << c.what;
    sys_string_free(&t);
    sys_string_free(&neighbour);
  }
}

TEST(StrUtil, ConcatCompareSearch) {
  EXPECT_EQ(sys_string_concat(nullptr, ""), nullptr);
  EXPECT_STREQ(sys_string_concat("a", nullptr), "a");
  EXPECT_STREQ(sys_string_concat3(nullptr, "b", "c"), "bc");
  EXPECT_EQ(sys_string_concat3("", nullptr, ""), nullptr);
  EXPECT_EQ(sys_string_concatn(0), nullptr);
  EXPECT_STREQ(sys_string_concatn(2, "", ""), "");
  EXPECT_STREQ(sys_string_concatn(3, "a", static_cast<const char *>(nullptr), "c"), "ac");

  EXPECT_EQ(sys_string_compare(nullptr, ""), 1);
  EXPECT_EQ(sys_string_compare("a", "A"), 0);
  EXPECT_EQ(sys_string_compare(nullptr, "a"), 0);
  EXPECT_EQ(sys_string_compare("ab", "ab"), 1);
  EXPECT_EQ(sys_string_lastchar_compare("ab/", '/'), 1);
  EXPECT_EQ(sys_string_lastchar_compare("", '/'), 0);
  EXPECT_EQ(sys_pattern_choice("b", 3, "a", "b", "b"), 2);
  // "" equals the null option, which sits at position 2.
  EXPECT_EQ(sys_pattern_choice("", 2, "a", static_cast<const char *>(nullptr)), 2);
  EXPECT_EQ(sys_pattern_choice("x", 0), 0);

  const char *t = "hello world";
  EXPECT_EQ(sys_string_search(t, "world"), t + 6);
  EXPECT_EQ(sys_string_search(t, ""), nullptr);
  EXPECT_EQ(sys_string_search(nullptr, "a"), nullptr);
  EXPECT_EQ(sys_string_search(t, "xyz"), nullptr);
}

TEST(StrUtil, GlobTable) {
  struct Case {
    const char *text, *pattern;
    int want;
  } cases[] = {
      {"abc", "a*", 1},      {"abc", "?b?", 1},     {"abc", "[a-c]bc", 1}, {"abc", "[c-a]bc", 1},
      {"a*", "a\\*", 1},     {"abc", "a\\*", 0},    {"a", "a\\", 0},       {"abc", "*", 1},
      {"", "*", 1},          {"", "", 1},           {"", "?", 0},          {"abc", "ab", 0},
      {"ab", "abc", 0},      {"abc", "*c", 1},      {"abc", "*b", 0},      {"abc", "a*b*c", 1},
      {"xbc", "[abc]bc", 0}, {"bbc", "[abc]bc", 1}, {"!bc", "[!a]bc", 1},  {"zbc", "[!a]bc", 0},
      {"b", "[a-c", 1},      {"d", "[a-c", 0},      {"abc", "a[]bc", 0},   {"a.c", "a?c", 1},
      {nullptr, "", 1},      {"x", nullptr, 0},
  };
  // The "[!a]" rows show "!" is a plain class member, "[a-c" without its "]" still takes "b", and
  // "a[]bc" never matches.
  for (auto &c : cases)
    EXPECT_EQ(sys_string_match(c.text, c.pattern), c.want) << S(c.text) << " ~ " << S(c.pattern);
}

// The glob as a plain recursion over every split of every star: the
// reference the matcher must agree with on random texts and patterns.
int GlobReference(const char *s, const char *p) {
  // Mirrors element_takes case by case, while a star tries every split by recursion. The cost is
  // exponential in the number of stars, but the short random inputs keep it quick.
  for (; *p; ++p, ++s) {
    if (*p == '*') {
      for (;; ++s) {
        if (GlobReference(s, p + 1)) return 1;
        if (!*s) return 0;
      }
    }
    if (!*s) return 0;
    if (*p == '?') continue;
    if (*p == '[') {
      const char *q = p + 1;
      bool hit = false;
      while (!hit) {
        if (!*q || *q == ']') return 0;
        if (q[1] == '-' && q[2]) {
          hit = (q[0] <= *s && *s <= q[2]) || (q[2] <= *s && *s <= q[0]);
          q += 3;
        } else {
          hit = *q++ == *s;
        }
      }
      while (*q && *q != ']') ++q;
      // p is left on the "]" (or just before the terminating zero when the "]" is missing) so that
      // the loop's ++p moves past the class, while s moves on by one.
      p = *q ? q : q - 1;
      continue;
    }
    // A trailing backslash fails; otherwise the escaped character is compared literally by the
    // next check.
    if (*p == '\\' && !*++p) return 0;
    if (*p != *s) return 0;
  }
  return *s == '\0';
}

TEST(StrUtil, GlobAgreesWithEverySplitAndStaysPolynomial) {
  std::mt19937 rng(7);
  // The tiny alphabets of class and escape characters make stars, ranges and unclosed classes
  // frequent. The fixed seed 7 keeps any failing pair reproducible, and the message prints it.
  const char text_chars[] = "ab-]";
  const char pattern_chars[] = "ab*?[]-\\";
  for (int round = 0; round < 200000; ++round) {
    std::string text, pattern;
    for (int n = rng() % 7; n > 0; --n) text += text_chars[rng() % 4];
    for (int n = rng() % 7; n > 0; --n) pattern += pattern_chars[rng() % 8];
    ASSERT_EQ(sys_string_match(text.c_str(), pattern.c_str()),
              GlobReference(text.c_str(), pattern.c_str()))
        << text << " ~ " << pattern;
  }
  // Many stars against a long text that almost matches: every split of
  // every star would take hours here.
  std::string many_a(2000, 'a');
  // Twelve stars over 2000 characters with no "b": trying every split would take an astronomical
  // number of paths, while latest-star backtracking stays polynomial.
  EXPECT_EQ(sys_string_match(many_a.c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*b"), 0);
  EXPECT_EQ(sys_string_match((many_a + "b").c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*b"), 1);
}

TEST(StrUtil, Pieces) {
  // Each result is copied as it is made: the table holds more than 16 texts.
  struct Case {
    std::string got;
    const char *want;
  } cases[] = {
      {sys_string_left("abcdef", -2), "abcd"},
      {sys_string_right("abcdef", -2), "cdef"},
      {sys_string_left("abc", -5), ""},
      {sys_string_left("abc", 0), ""},
      {sys_string_left("abc", 9), "abc"},
      {sys_string_right("abc", 2), "bc"},
      {sys_string_right("abc", -5), ""},
      {sys_string_left(nullptr, 3), ""},
      {sys_string_middle("abcdef", 2, 0), "cdef"},
      {sys_string_middle("abcdef", 6, 1), ""},
      {sys_string_middle("abcdef", 1, -1), ""},
      {sys_string_middle("abcdef", -3, 2), "ab"},
      {sys_string_middle("abcdef", 4, 9), "ef"},
      {sys_string_word_first("  abc def"), "abc"},
      {sys_string_word_first("   "), "   "},
      {sys_string_word_first(""), ""},
      {sys_string_word_first("\tx\ny"), "x"},
      {sys_string_trim(" \t a b \r\n"), "a b"},
      {sys_string_trim(nullptr), ""},
      {sys_string_trim("   "), ""},
      {sys_string_to_lower("AbC1"), "abc1"},
      {sys_string_to_upper("AbC1"), "ABC1"},
      {sys_string_demarcate("50%"), "50%%"},
      {sys_string_demarcate("a\\b\tc"), "a\\\\b\\\tc"},
  };
  for (auto &c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(sys_string_word_first(nullptr), nullptr);
  EXPECT_EQ(sys_string_to_lower(nullptr), nullptr);
  EXPECT_EQ(sys_string_demarcate(nullptr), nullptr);
  // trim_right edits the array in place and returns the same pointer.
  char buf[] = "ab \t\n";
  EXPECT_EQ(sys_string_trim_right(buf), buf);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(sys_string_trim_right(nullptr), nullptr);
}

TEST(StrUtil, ArgvAndNumbers) {
  char a[] = "a", b[] = "b", c[] = "c";
  char *argv[] = {a, b, c};
  // A first of 5 clamps to the last argument, and -2 clamps to the first.
  EXPECT_STREQ(sys_string_from_argv_from_index(3, argv, 1), "b c");
  EXPECT_STREQ(sys_string_from_argv_from_index(3, argv, 5), "c");
  EXPECT_STREQ(sys_string_from_argv_from_index(3, argv, -2), "a b c");
  EXPECT_STREQ(sys_string_from_argv(0, argv), "");
  EXPECT_EQ(sys_atoi(nullptr), 0);
  EXPECT_EQ(sys_atoi("12abc"), 12);
  EXPECT_EQ(sys_atoi("99999999999999999999"), INT_MAX);
  EXPECT_EQ(sys_atoi("-99999999999999999999"), INT_MIN);
  // One past INT_MAX still clamps, whatever the width of long.
  EXPECT_EQ(sys_atoi("2147483648"), INT_MAX);
  EXPECT_EQ(sys_atol("-99999999999999999999"), LONG_MIN);
  EXPECT_EQ(sys_atol("-7"), -7);
  EXPECT_DOUBLE_EQ(sys_atof("2.5"), 2.5);
  EXPECT_DOUBLE_EQ(sys_atof(""), 0.0);
}

TEST(StrUtil, WordexpExpandsVariablesAndNeverRunsCommands) {
  // The temporary directory holds the mark file that either command would create; the access check
  // at the end proves neither ran.
  kxtest::TempDir dir;
  std::string mark = dir.path("X");
  // The third argument 1 overwrites any existing value, so the expansion sees "value".
  setenv("KX_WEXP_TEST", "value", 1);
  EXPECT_STREQ(sys_string_wordexp("$KX_WEXP_TEST/x"), "value/x");
  EXPECT_EQ(sys_string_wordexp(""), nullptr);
  EXPECT_EQ(sys_string_wordexp(nullptr), nullptr);
  std::string cmd1 = "$(touch " + mark + ")", cmd2 = "`touch " + mark + "`";
  EXPECT_EQ(S(sys_string_wordexp(cmd1.c_str())), cmd1);
  EXPECT_EQ(S(sys_string_wordexp(cmd2.c_str())), cmd2);
  // Under WRDE_UNDEF an unset variable is an error, so the text comes back unexpanded.
  EXPECT_STREQ(sys_string_wordexp("$KX_WEXP_UNSET_VAR"), "$KX_WEXP_UNSET_VAR");
  EXPECT_NE(access(mark.c_str(), F_OK), 0);
}

TEST(StrUtil, CharacterFields) {
  char field[6];
  // The guard byte shows that c2fset writes exactly len bytes and no terminating zero.
  field[5] = '#';  // guard byte after a 5-byte field
  int len = 5;
  // Expected: "abc" is blank-padded to 5, a longer text is cut to 5, null gives all blanks, and a
  // zero length leaves the field as it was.
  c2fset(field, "abc", &len);
  EXPECT_EQ(std::string(field, 6), "abc  #");
  c2fset(field, "abcdefgh", &len);
  EXPECT_EQ(std::string(field, 6), "abcde#");
  c2fset(field, nullptr, &len);
  EXPECT_EQ(std::string(field, 6), "     #");
  int zero = 0;
  c2fset(field, "zz", &zero);
  EXPECT_EQ(std::string(field, 6), "     #");

  int four = 4;
  // Expected: trailing blanks, tabs and newlines are dropped, a zero byte ends the text early, and
  // at most len bytes are read.
  EXPECT_STREQ(f2cset("ab  ", &four), "ab");
  EXPECT_STREQ(f2cset("a\0cd", &four), "a");
  EXPECT_STREQ(f2cset("abcdXYZ", &four), "abcd");
  EXPECT_STREQ(f2cset("ab", &zero), "");
  int three = 3;
  EXPECT_STREQ(f2cset(" \t\n", &three), "");
}

// Each of these reads its arguments before it takes its slot, so a text
// taken 15 takes before (whose slot the result reuses) comes through whole.
TEST(StrUtil, ArgumentWhoseSlotTheResultReuses) {
  // Makes a temporary text and then takes 15 more, so the next take reuses t's slot, as these
  // tests assume.
  auto aged = [](const char *text) {
    char *t = sys_tmpstr_create(text);
    for (int i = 0; i < 15; ++i) sys_tmpstr_create("filler");
    return t;
  };
  int six = 6;
  struct Case {
    const char *what;
    std::function<char *()> make;
    const char *want;
  } cases[] = {
      {"concat", [&] { return sys_string_concat("head", aged("-tail")); }, "head-tail"},
      {"concat first", [&] { return sys_string_concat(aged("head"), "-tail"); }, "head-tail"},
      {"concat3", [&] { return sys_string_concat3("head", "-mid", aged("-tail")); },
       "head-mid-tail"},
      {"concatn", [&] { return sys_string_concatn(2, "head", aged("-tail")); }, "head-tail"},
      {"f2cset", [&] { return f2cset(aged("field \t"), &six); }, "field"},
      {"left", [&] { return sys_string_left(aged("abcdef"), -2); }, "abcd"},
      {"right", [&] { return sys_string_right(aged("abcdef"), 2); }, "ef"},
      {"middle", [&] { return sys_string_middle(aged("abcdef"), 2, 3); }, "cde"},
      {"word", [&] { return sys_string_word_first(aged("  abc def")); }, "abc"},
      {"trim", [&] { return sys_string_trim(aged("  abc  ")); }, "abc"},
      {"upper", [&] { return sys_string_to_upper(aged("abc")); }, "ABC"},
      {"lower", [&] { return sys_string_to_lower(aged("ABC")); }, "abc"},
      {"demarcate", [&] { return sys_string_demarcate(aged("50%")); }, "50%%"},
  };
  // S turns a null result into "<null>", so it fails readably instead of crashing.
  for (const auto &c : cases) EXPECT_EQ(S(c.make()), S(c.want)) << c.what;
}

// The zero search reads whole words: texts of every short length, ending
// right before an unreadable page and starting right after one, with a zero
// byte at each place or none, among bytes whose high bit is set.
TEST(StrUtil, ZeroSearchStaysInsideTheText) {
  // Maps three pages and makes the outer two unreadable, so a text placed flush against either
  // guard faults on any read past its bounds.
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  char *map = static_cast<char *>(
      mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(map, MAP_FAILED);
  ASSERT_EQ(mprotect(map, page, PROT_NONE), 0);
  ASSERT_EQ(mprotect(map + 2 * page, page, PROT_NONE), 0);
  for (size_t n = 0; n <= 17; ++n) {
    // Each text either ends right before the third page or starts right at the second page.
    for (char *text : {map + 2 * page - n, map + page}) {
      // The fills 0x01, 0x80 and 0xff probe the borrow part and the high-bit part of the word test
      // for false hits.
      for (unsigned char fill : {0x01, 0x80, 0xff}) {
        // A zero equal to n places no zero byte, so the expected answer is false.
        for (size_t zero = 0; zero <= n; ++zero) {  // n: no zero byte
          std::memset(text, fill, n);
          if (zero < n) text[zero] = '\0';
          EXPECT_EQ(sys_text_holds_zero(text, n), zero < n) << n << " " << zero << " " << +fill;
        }
      }
    }
  }
  munmap(map, 3 * page);
}

}  // namespace strutil_test
