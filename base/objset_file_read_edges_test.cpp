// The object-set text reader takes its lines from reads of 1 MiB (the first
// one sized to a smaller file) and keeps the unended rest of a read for the
// next: lines, continuations, line ends and zero bytes across the end of a
// read, and lines longer than several reads, must read as they do anywhere
// else in a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/objset_file.h"
#include "base/objset_file_internal.h"
#include "tests/support/objset_content.h"

namespace {

using namespace std::string_literals;
using kxtest::Content;
using kxtest::content;

constexpr size_t kRead = sys_objset_file_read_size;

// A continued line with a CR end, a list value, a zero byte in a value and
// one in a name, and a last line without its end.
const std::string kTail = "@K\n{NAME} va\\\n  lue\r\n{B} {x} {y z}\n{Z} a\0b\n{\0T} P\n{C} plain"s;
const Content kTailContent = {
    {"K", {{"NAME", "value"}, {"B", "{x} {y z}"}, {"Z", "a"}, {"C", "plain"}}}};

Content read_file(const std::string &text) {
  char path[] = "/tmp/kxobjsetreadXXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  sys_objset *set = sys_objset_create();
  EXPECT_EQ(sys_objset_file_read1(set, path), 1);
  unlink(path);
  Content c = content(set);
  sys_objset_rm(&set);
  return c;
}

// The text read from a stream whose first read asks for `first` bytes.
Content read_sized(const std::string &text, size_t first) {
  FILE *f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
  std::rewind(f);
  sys_objset *set = sys_objset_create();
  EXPECT_EQ(sys_objset_file_read1_sized(set, f, first), 1);
  std::fclose(f);
  Content c = content(set);
  sys_objset_rm(&set);
  return c;
}

// A comment line that ends `before` bytes short of the end of the first
// read, followed by `tail`.
std::string padded(size_t before, const std::string &tail) {
  std::string pad = "#" + std::string(kRead - before - 2, 'p') + "\n";
  return pad + tail;
}

TEST(ObjsetFileReadEdges, LinesAcrossTheEndOfARead) {
  for (size_t before = 0; before <= kTail.size(); ++before) {
    SCOPED_TRACE(before);
    EXPECT_EQ(read_file(padded(before, kTail)), kTailContent);
  }
}

// A file longer than its size said (a /proc file says 0) goes on after a
// first read of any size.
TEST(ObjsetFileReadEdges, LinesAcrossTheEndOfAFirstReadOfAnySize) {
  for (size_t first = 1; first <= kTail.size() + 1; ++first) {
    SCOPED_TRACE(first);
    EXPECT_EQ(read_sized(kTail, first), kTailContent);
  }
  // A line longer than the first read and the next one.
  std::string big(kRead + 5, 'v');
  EXPECT_EQ(read_sized("@K\n{big} " + big + "\n@L\n", 3),
            (Content{{"K", {{"big", big}}}, {"L", {}}}));
}

TEST(ObjsetFileReadEdges, LinesLongerThanSeveralReads) {
  std::string big(3 * kRead + 17, 'v');
  big[kRead] = ' ';
  std::string list = "{a} {" + std::string(2 * kRead, 'l') + "}";
  const Content want = {{"K", {{"big", big}, {"list", list}}}, {"L", {{"x", "1"}}}};
  EXPECT_EQ(read_file("@K\n{big} " + big + "\n{list} " + list + "\n@L\n{x} 1\n"), want);

  // A file of exactly one read, its last line ended or not.
  for (const std::string &end : {"\n"s, "1"s}) {
    std::string text = padded(8 + end.size(), "@E\n{x} 1" + end);
    ASSERT_EQ(text.size(), kRead);
    EXPECT_EQ(read_file(text), (Content{{"E", {{"x", end == "\n" ? "1" : "11"}}}}));
  }
}

}  // namespace
