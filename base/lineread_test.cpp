/*
 * Tests the stream readers over temporary files: physical lines, long physical lines split into
 * pieces of SYS_LINE_PIECE_MAX, and logical lines with trimming and backslash joining. It also
 * covers null streams and logical lines far longer than a piece.
 */
#include "base/lineread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A stream over `text` (a real file, so any length works).
FILE *stream_of(const std::string &text) {
  FILE *f = tmpfile();
  fwrite(text.data(), 1, text.size(), f);
  rewind(f);
  return f;
}

// Calls the reader until it returns null, so the trailing empty line after a final newline is
// never reported.
Lines read_all(const std::string &text, char *(*reader)(FILE *)) {
  FILE *f = stream_of(text);
  Lines out;
  while (char *line = reader(f)) out.emplace_back(line);
  fclose(f);
  return out;
}

}  // namespace

TEST(LineRead, PhysicalLines) {
  struct Case {
    std::string text;
    Lines want;
  } cases[] = {
      {"", {}},     {"a\nb", {"a", "b"}},     {"a\n\n  b \n", {"a", "", "  b "}},
      {"\n", {""}}, {"x\\\ny", {"x\\", "y"}},
  };
  for (const auto &c : cases) EXPECT_EQ(read_all(c.text, sys_stream_line_read), c.want) << c.text;
  EXPECT_EQ(sys_stream_line_read(nullptr), nullptr);
}

TEST(LineRead, LongPhysicalLinesComeInPieces) {
  const int max = SYS_LINE_PIECE_MAX;
  // A line of exactly `max` characters comes whole, and its newline is consumed; one 10 longer
  // comes as a full piece and then a 10-character piece.
  std::string exact(max, 'e'), longer(max + 10, 'l');
  Lines got = read_all(exact + "\n" + longer + "\nend\n", sys_stream_line_read);
  Lines want = {exact, std::string(max, 'l'), std::string(10, 'l'), "end"};
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
}

TEST(LineRead, LogicalLines) {
  struct Case {
    std::string text;
    Lines want;
  } cases[] = {
      {"", {}},
      {"  a  \n", {"a"}},
      {"a \\\n  b\n", {"a b"}},  // white space before the backslash stays
      {"a\\\nb\\\nc\nd", {"abc", "d"}},
      {"last\\\n", {"last"}},  // a continued last line ends with the stream
      {"last\\", {"last"}},
      {"\\\n", {""}},
      {"   \n\t\n", {"", ""}},  // blank lines give empty texts, not null
      {"a\r\nb\r\n", {"a", "b"}},
      {"x \\ \ny", {"x y"}},  // trimmed first, so a backslash before blanks continues
  };
  for (const auto &c : cases) {
    EXPECT_EQ(read_all(c.text, sys_stream_logicalline_read), c.want) << c.text;
  }
  EXPECT_EQ(sys_stream_logicalline_read(nullptr), nullptr);
}

TEST(LineRead, LogicalLinesAreNeverCut) {
  std::string value(100000, 'v');
  std::string half(60000, 'h');
  Lines got =
      read_all("{slot} " + value + "\n" + half + "\\\n" + half + "\n", sys_stream_logicalline_read);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "{slot} " + value);
  EXPECT_EQ(got[1], half + half);
}
