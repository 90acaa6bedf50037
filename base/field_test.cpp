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
  sys_field_put(&len, f, nullptr);
  EXPECT_EQ(std::string(f, 8), "      xx");
  len = 0;
  sys_field_put(&len, f, "zz");
  EXPECT_EQ(std::string(f, 8), "      xx");
  sys_field_put_n(2, f, "zzz");
  EXPECT_EQ(std::string(f, 8), "zz    xx");
  EXPECT_EQ(sys_twin_status(1), 0);
  EXPECT_EQ(sys_twin_status(0), 1);
}
