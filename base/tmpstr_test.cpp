#include "base/tmpstr.h"
#include "base/tmpstr_internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/mem.h"
#include "tests/support/capture.h"

TEST(Mem, MallocZeroReallocAndFree) {
  EXPECT_EQ(sys_malloc(0), nullptr);
  EXPECT_EQ(sys_malloc_chars(0), nullptr);
  char *p = static_cast<char *>(sys_malloc_realloc(nullptr, 4));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abc", 4);
  p = static_cast<char *>(sys_malloc_realloc(p, 100));
  EXPECT_STREQ(p, "abc");
  EXPECT_EQ(sys_malloc_realloc(p, 0), nullptr);  // freed
  char *q = static_cast<char *>(sys_malloc(8));
  sys_malloc_free(&q);
  EXPECT_EQ(q, nullptr);
  sys_malloc_free(&q);  // already null: nothing
}

TEST(Mem, BcopyTakesSourceFirstAndIgnoresNonPositiveCounts) {
  char src[] = "hello", dst[] = "xxxxx";
  sys_bcopy(src, dst, 3);
  EXPECT_STREQ(dst, "helxx");
  sys_bcopy(src, dst, -1);
  sys_bzero(dst, 0);
  EXPECT_STREQ(dst, "helxx");
  sys_bzero(dst, 2);
  EXPECT_EQ(dst[0], 0);
  EXPECT_EQ(dst[2], 'l');
}

TEST(TmpStr, TextSurvivesFifteenFurtherAndDiesWithTheSixteenth) {
  char *first = sys_tmpstr_create("keep me");
  for (int i = 0; i < 15; ++i) sys_tmpstr_create("other");
  EXPECT_STREQ(first, "keep me");
  char *sixteenth = sys_tmpstr_create("reused");
  EXPECT_EQ(sixteenth, first);
  EXPECT_EQ(sys_get_tmp_char_buf_len(), 16384);
  EXPECT_EQ(sys_tmpstr_len_max(), 16384);
}

TEST(TmpStr, CreateAndNcreate) {
  EXPECT_STREQ(sys_tmpstr_create(nullptr), "");
  EXPECT_STREQ(sys_tmpstr_ncreate("abcdef", 3), "abc");
  EXPECT_STREQ(sys_tmpstr_ncreate("abc", 10), "abc");
  EXPECT_STREQ(sys_tmpstr_ncreate("abc", -1), "");
  EXPECT_STREQ(sys_tmpstr_ncreate(nullptr, 5), "");
  EXPECT_GE(sys_tmpstr_capacity(sys_tmpstr()), 16384u);
}

TEST(TmpStr, LongTextsAreKeptWholeWithoutMessage) {
  for (size_t len : {16383u, 16384u, 100000u}) {
    std::string big(len, 'x');
    big.back() = 'E';
    std::string out = kxtest::capture_stdout([&] {
      char *t = sys_tmpstr_create(big.c_str());
      EXPECT_EQ(std::string(t), big);
      EXPECT_EQ(std::string(sys_tmpstr_ncreate(big.c_str(), static_cast<int>(len))), big);
    });
    EXPECT_EQ(out, "");
  }
}

TEST(TmpStr, AppendConcatGrowWithoutOverrun) {
  char *d = sys_tmpstr_create("ab");
  d = sys_tmpstr_append(d, "cd");
  EXPECT_STREQ(d, "abcd");
  EXPECT_STREQ(sys_tmpstr_append(d, nullptr), "abcd");
  EXPECT_STREQ(sys_tmpstr_append(nullptr, "x"), "x");
  d = sys_tmpstr_appendn(d, "1", "2", "3", nullptr);
  EXPECT_STREQ(d, "abcd123");
  // Grow one slot far beyond its first room, appending its own text.
  char *g = sys_tmpstr_create("0123456789");
  for (int i = 0; i < 13; ++i) g = sys_tmpstr_append(g, g);
  EXPECT_EQ(std::strlen(g), 10u << 13);
  EXPECT_EQ(std::string(g + (10u << 13) - 10), "0123456789");
  // A destination that is not a temporary string is never written past.
  char fixed[4] = "ab";
  char *r = sys_tmpstr_append(fixed, "cdefgh");
  EXPECT_STREQ(fixed, "ab");
  EXPECT_STREQ(r, "abcdefgh");
  char *a = sys_tmpstr_create("A");
  EXPECT_STREQ(sys_tmpstr_concat(a, "B"), "AB");
  EXPECT_STREQ(sys_tmpstr_concatn("x", "y", nullptr, "z"), "xy");
  EXPECT_STREQ(sys_tmpstr_concat(nullptr, nullptr), "");
}

TEST(TmpStr, NumberRingsAndDebugDump) {
  int32_t *l0 = sys_get_tmp_long_buf();
  l0[1] = 7;
  for (int i = 0; i < 4; ++i) sys_get_tmp_long_buf();
  EXPECT_EQ(sys_get_tmp_long_buf(), l0);
  EXPECT_EQ(l0[0], 0);
  double *d0 = sys_get_tmp_double_buf();
  for (int i = 0; i < 4; ++i) sys_get_tmp_double_buf();
  EXPECT_EQ(sys_get_tmp_double_buf(), d0);
  EXPECT_EQ(sys_get_tmp_long_buf_len(), 8192);
  EXPECT_EQ(sys_get_tmp_double_buf_len(), 8192);
  std::string out = kxtest::capture_stdout([] {
    sys_tmpstr_create("dbg");
    sys_tmpstr_buffer_debug(nullptr);
  });
  int lines = 0;
  for (char c : out) lines += c == '\n';
  EXPECT_EQ(lines, 16);
  EXPECT_NE(out.find(",(03),<dbg>\n"), std::string::npos);
}

TEST(TmpStr, OverflowCheckIsFatalAboveTheClassicLimit) {
  auto r = kxtest::run_in_child([] { sys_tmp_char_buf_overflow_len(16384); });
  EXPECT_EQ(r.status, 0);
  r = kxtest::run_in_child([] { sys_tmp_char_buf_overflow_len(16385); });
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "Fatal error: /system/006005\n");
}
