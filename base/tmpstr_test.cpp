#include "base/tmpstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "base/mem.h"
#include "base/message.h"
#include "tests/support/capture.h"

namespace tmpstr_test {

namespace {

// A temporary string holding `text` with 15 further takes after it: still
// valid, and the next take reuses its slot.
char *Aged(const char *text) {
  char *t = sys_tmpstr_create(text);
  for (int i = 0; i < 15; ++i) sys_tmpstr_create("filler");
  return t;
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
  for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
  std::fclose(f);
  return out;
}

}  // namespace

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
#ifndef KX_TMPSTR_FRESH_BLOCKS
  EXPECT_EQ(sixteenth, first);
#else
  EXPECT_NE(sixteenth, first);  // a fresh block; the old one is freed
#endif
  EXPECT_EQ(sys_get_tmp_char_buf_len(), 16384);
  EXPECT_EQ(sys_tmpstr_len_max(), 16384);
}

#ifdef KX_TMPSTR_FRESH_BLOCKS
// The sanitizer build makes a text kept past its lifetime a reported fault.
TEST(TmpStr, TextUsedAfterSixteenTakesIsReported) {
  auto r = kxtest::run_in_child([] {
    dup2(1, 2);  // the sanitizer's report, into what the parent reads
    char *stale = sys_tmpstr_create("stale");
    for (int i = 0; i < 16; ++i) sys_tmpstr_create("other");
    std::printf("%d\n", static_cast<int>(std::strlen(stale)));
  });
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("heap-use-after-free"), std::string::npos) << r.out;
}

// There a text result has room for its text only: grow it by appending.
TEST(TmpStr, WritePastATextResultIsReported) {
  auto r = kxtest::run_in_child([] {
    dup2(1, 2);
    char *t = sys_tmpstr_create("abc");
    std::strcat(t, "d");
  });
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("heap-buffer-overflow"), std::string::npos) << r.out;
}
#endif

TEST(TmpStr, CreateAndNcreate) {
  EXPECT_STREQ(sys_tmpstr_create(nullptr), "");
  EXPECT_STREQ(sys_tmpstr_ncreate("abcdef", 3), "abc");
  EXPECT_STREQ(sys_tmpstr_ncreate("abc", 10), "abc");
  EXPECT_STREQ(sys_tmpstr_ncreate("abc", -1), "");
  EXPECT_STREQ(sys_tmpstr_ncreate(nullptr, 5), "");
  char *room = sys_tmpstr();  // SYSTEM_CHAR_BUFLEN bytes to fill
  std::memset(room, 'x', SYSTEM_CHAR_BUFLEN - 1);
  room[SYSTEM_CHAR_BUFLEN - 1] = '\0';
  EXPECT_EQ(std::strlen(room), 16383u);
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
  char *a = sys_tmpstr_create("A");
  EXPECT_STREQ(sys_tmpstr_concat(a, "B"), "AB");
  EXPECT_STREQ(sys_tmpstr_concatn("x", "y", nullptr, "z"), "xy");
  EXPECT_STREQ(sys_tmpstr_concat(nullptr, nullptr), "");
}

// Appending onto a caller's buffer appends where it stands, also a text whose
// slot the next take would reuse; a result that would not fit the buffer is
// refused with a message and the buffer keeps its text.
TEST(TmpStr, AppendOntoACallersBuffer) {
  char buf[SYSTEM_CHAR_BUFLEN] = "key=";  // a fresh buffer each run
  char *a = Aged("value-A");
  EXPECT_EQ(sys_tmpstr_append(buf, a), buf);
  EXPECT_STREQ(buf, "key=value-A");
  EXPECT_STREQ(a, "value-A");
  EXPECT_EQ(sys_tmpstr_appendn(buf, "-", Aged("B"), nullptr), buf);
  EXPECT_STREQ(buf, "key=value-A-B");
  EXPECT_EQ(sys_tmpstr_append(buf, buf + 4), buf);  // a text inside the buffer
  EXPECT_STREQ(buf, "key=value-A-Bvalue-A-B");

  std::string full(SYSTEM_CHAR_BUFLEN - 3, 'f');
  std::memcpy(buf, full.c_str(), full.size() + 1);
  std::string log = Logged([&] {
    EXPECT_EQ(sys_tmpstr_append(buf, "12"), buf);  // 16383 characters: fits
    EXPECT_EQ(sys_tmpstr_append(buf, "3"), buf);
    EXPECT_EQ(sys_tmpstr_appendn(buf, "", "4", nullptr), buf);
  });
  EXPECT_EQ(std::strlen(buf), 16383u);
  EXPECT_STREQ(buf + full.size() - 2, "ff12");
  EXPECT_EQ(log,
            "Error: ATTENTION string length exceeds SYSTEM_CHAR_BUFLEN and is not appended!!!\n"
            "Error: ATTENTION string length exceeds SYSTEM_CHAR_BUFLEN and is not appended!!!\n");
}

// Each of these reads its arguments before it takes its slot, so a text
// taken 15 takes before (whose slot the result reuses) comes through whole.
TEST(TmpStr, ArgumentWhoseSlotTheResultReuses) {
  EXPECT_STREQ(sys_tmpstr_create(Aged("abc")), "abc");
  EXPECT_STREQ(sys_tmpstr_ncreate(Aged("abcdef"), 4), "abcd");
  EXPECT_STREQ(sys_tmpstr_concat("head", Aged("-tail")), "head-tail");
  EXPECT_STREQ(sys_tmpstr_concat(Aged("head"), "-tail"), "head-tail");
  EXPECT_STREQ(sys_tmpstr_concatn("a", "b", Aged("-c"), nullptr), "ab-c");
  EXPECT_STREQ(sys_tmpstr_append(nullptr, Aged("new")), "new");
  char *ring = sys_tmpstr_create("ring=");
  EXPECT_STREQ(sys_tmpstr_append(ring, ring + 1), "ring=ing=");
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

}  // namespace tmpstr_test
