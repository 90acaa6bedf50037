#include "base/form.h"

// The tables hand null texts to text conversions on purpose.
#pragma GCC diagnostic ignored "-Wformat"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wformat-overflow"
#endif

#include <gtest/gtest.h>

#include <string>

#include "base/message.h"
#include "tests/support/capture.h"

namespace {
const char *const kNull = nullptr;
}

TEST(Form, NullTextRepairTable) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {sys_form("%s", kNull), "0"},
      {sys_form("%s", ""), ""},
      {sys_form("%-10s|", kNull), "0|"},
      {sys_form("%-10s|", "ab"), "ab        |"},
      {sys_form("%10.3ls|", kNull), "0|"},
      {sys_form("%d %s %f %s", 1, kNull, 2.5, "x"), "1 0 2.500000 x"},
      {sys_form("%.*s|", 3, kNull), "0|"},
      {sys_form("%.*s|", 2, "abc"), "ab|"},
      {sys_form("%*d|%s", 4, 7, "z"), "   7|z"},
      {sys_form("%lld %hd %lu %s", 1LL << 40, static_cast<short>(-2), 9UL, kNull),
       "1099511627776 -2 9 0"},
      {sys_form("%Lf %s", 1.5L, "q"), "1.500000 q"},
      {sys_form("100%% %c%s", 'x', kNull), "100% x0"},
      {sys_form("%zu %s", static_cast<size_t>(5), "s"), "5 s"},
  };
  for (auto &c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_STREQ(sys_form(nullptr), "");
}

TEST(Form, PercentNWritesNothing) {
  int n = 42;
  EXPECT_STREQ(sys_form("ab%ncd%s", &n, "e"), "abcde");
  EXPECT_EQ(n, 42);
}

TEST(Form, LongResultIsWholeAndInRing) {
  std::string big(20000, 'y');
  big[19999] = 'Z';
  char *r = sys_form("<%s>", big.c_str());
  EXPECT_EQ(std::string(r), "<" + big + ">");
  // Still a temporary string: it survives 15 further ones.
  for (int i = 0; i < 15; ++i) sys_form("%d", i);
  EXPECT_EQ(std::string(r).size(), 20002u);
}

// The text is formatted before the slot is taken: an argument taken 15
// takes before (whose slot the result reuses) comes through whole.
TEST(Form, ArgumentWhoseSlotTheResultReuses) {
  char *arg = sys_form("%s", "value");
  for (int i = 0; i < 15; ++i) sys_form("%d", i);
  EXPECT_STREQ(sys_form("<%s>", arg), "<value>");
}

TEST(Form, CorrectRewritesOnlyNullTextConversions) {
  auto run = [](const char *fmt, ...) {
    char *copy = strdup(fmt);
    char *heap = nullptr;
    // Move to a heap block of the system's own allocator for the rewrite.
    heap = static_cast<char *>(malloc(strlen(copy) + 1));
    strcpy(heap, copy);
    free(copy);
    va_list ap;
    va_start(ap, fmt);
    sys_form_correct(&heap, ap);
    va_end(ap);
    std::string r = heap;
    free(heap);
    return r;
  };
  EXPECT_EQ(run("%d %s %f %-5s", 1, kNull, 2.5, "x"), "%d %d %f %-5s");
  EXPECT_EQ(run("%-10s %s", kNull, kNull), "%d %d");
  EXPECT_EQ(run("no texts %d", 3), "no texts %d");
  // A star's argument stays in the list, so its specification is left alone
  // and the conversions after it still meet their own arguments.
  EXPECT_EQ(run("%.*s|%s|%*s", 3, kNull, kNull, 2, "x"), "%.*s|%d|%*s");
}

TEST(Form, ArgsTable) {
  char a[] = "a", b[] = "b", five[] = "5", twelve[] = "12";
  char *ab[] = {a, b};
  char *nums[] = {twelve, five};
  EXPECT_STREQ(sys_form_args("%2$s-%1$s", 2, ab), "b-a");
  EXPECT_STREQ(sys_form_args("[%s|%3s|%-3s]", 2, ab), nullptr);
  char *aba[] = {a, b, a};
  EXPECT_STREQ(sys_form_args("[%s|%3s|%-3s]", 3, aba), "[a|  b|a  ]");
  EXPECT_STREQ(sys_form_args("%i %x %ld", 2, nums), nullptr);
  char *tt5[] = {twelve, twelve, five};
  EXPECT_STREQ(sys_form_args("%i %x %ld", 3, tt5), "12 c 5");
  char *star[] = {five, a};
  EXPECT_STREQ(sys_form_args("%*s|", 2, star), "    a|");
  EXPECT_STREQ(sys_form_args("100%%", 0, nullptr), "100%");
  EXPECT_STREQ(sys_form_args("", 0, nullptr), "");
  (void)nums;
}

TEST(Form, ArgsErrorsGiveNull) {
  char a[] = "a", b[] = "b";
  char *ab[] = {a, b};
  FILE *log = tmpfile();
  // The errors go through the message layer; give it a log to show them.
  sys_err_logfile_set(log);
  EXPECT_EQ(sys_form_args("%1$s %s", 2, ab), nullptr);
  EXPECT_EQ(sys_form_args("%s %s", 1, ab), nullptr);
  EXPECT_EQ(sys_form_args("%3$s", 2, ab), nullptr);
  EXPECT_EQ(sys_form_args("%q", 2, ab), nullptr);
  EXPECT_EQ(sys_form_args("%-5", 2, ab), nullptr);
  sys_err_logfile_set(nullptr);
  rewind(log);
  std::string text;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, log)) > 0) text.append(buf, n);
  fclose(log);
  EXPECT_EQ(text,
            "Error: /system/005020\nError: /system/005030\nError: /system/005025\n"
            "Error: /system/005040\nError: /system/005035\n");
}

TEST(Form, ResultBeyondClassicLimitDoesNotEndProcess) {
  auto r = kxtest::run_in_child([] {
    std::string big(40000, 'q');
    char *t = sys_form("%s%s", big.c_str(), big.c_str());
    std::printf("%zu\n", std::string(t).size());
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "80000\n");
}
