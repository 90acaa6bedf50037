/*
 * Checks the sys_conf helpers through gtest cases: lookups in an argument vector, writing an
 * options file and reading back its first line as a list, walking text line by line with
 * continuations, classifying comment and empty lines, and splitting configuration lines into two
 * or three words. The tests share only the Argv helper and S. Most cases are tables walked in a
 * loop, with SCOPED_TRACE or a streamed message naming the failing input. Stdout is captured
 * around calls that print a list error, so the message stays out of the test log.
 */
#include "base/options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace options_test {

namespace fs = std::filesystem;

namespace {

// Maps null to "<null>", so a null result and an expected null compare as equal strings, and a
// null never reaches the std::string constructor.
std::string S(const char *p) {
  return p ? p : "<null>";
}

using kxtest::slurp;

// An argument vector the functions can take.
struct Argv {
  // Member order builds texts before ptrs, and texts is never resized after this loop, so each
  // pointer stays on its string's buffer for the object's life.
  explicit Argv(std::vector<std::string> texts) : texts(std::move(texts)) {
    for (auto &t : this->texts) ptrs.push_back(t.data());
  }
  int argc() const { return static_cast<int>(ptrs.size()); }
  // An empty vector gives a null argv, so the empty case below passes a count of 0 and no vector
  // at all.
  char **argv() { return ptrs.empty() ? nullptr : ptrs.data(); }
  std::vector<std::string> texts;
  std::vector<char *> ptrs;
};

}  // namespace

TEST(Options, ArgumentLookups) {
  Argv a({"prog", "-x", "a", "b", "-y"});
  EXPECT_EQ(sys_conf_argument_exists(a.argc(), a.argv(), "-y"), 1);
  EXPECT_EQ(sys_conf_argument_exists(a.argc(), a.argv(), "-z"), 0);
  // The index counts the program name, so "b" is element 3.
  EXPECT_EQ(sys_conf_argument_index(a.argc(), a.argv(), "b"), 3);
  EXPECT_EQ(sys_conf_argument_index(a.argc(), a.argv(), "-z"), -1);
  EXPECT_EQ(sys_conf_argument_index(0, a.argv(), "prog"), -1);  // a count of 0 finds nothing
  EXPECT_EQ(sys_conf_argument_get_by_option(a.argc(), a.argv(), "-x"), a.ptrs[2]);  // not a copy
  EXPECT_EQ(sys_conf_argument_get_by_option(a.argc(), a.argv(), "-y"), nullptr);    // last
  // getall joins everything after the option with single spaces up to the end, later options
  // included.
  EXPECT_EQ(S(sys_conf_argument_getall_by_option(a.argc(), a.argv(), "-x")), "a b -y");
  EXPECT_EQ(sys_conf_argument_getall_by_option(a.argc(), a.argv(), "-y"), nullptr);

  // getlist stops at the next option. "a b " keeps the space before the stopping "-y", and "-x"
  // followed directly by an option gives an empty text. An option with nothing after it, or no
  // such option at all, gives null.
  struct Case {
    std::vector<std::string> texts;
    const char *option, *want;
  } lists[] = {
      {{"-x", "a", "b", "-y"}, "-x", "a b "},
      {{"-x", "a", "b"}, "-x", "a b"},
      {{"-x", "-y"}, "-x", ""},
      {{"-x", "a", "-y", "c"}, "-y", "c"},
      {{"-x"}, "-x", nullptr},
      {{"a", "b"}, "-x", nullptr},
      {{}, "-x", nullptr},
  };
  for (auto &c : lists) {
    Argv v(c.texts);
    EXPECT_EQ(S(sys_conf_argument_getlist_by_option(v.argc(), v.argv(), c.option)), S(c.want))
        << c.option;
  }
  // Null texts inside the vector are empty texts.
  char *holes[] = {nullptr, const_cast<char *>("-x"), nullptr};
  EXPECT_EQ(sys_conf_argument_index(3, holes, ""), 0);
  // "-x" is followed only by a null here, and that null counts as an empty argument. So the result
  // is "", not the null of a lone trailing "-x".
  EXPECT_EQ(S(sys_conf_argument_getlist_by_option(3, holes, "-x")), "");
}

TEST(Options, OptionsFileWrite) {
  kxtest::TempDir dir;
  const std::string path = dir.write("options", "old content that must go\n");
  // EXPECT_EQ on two char pointers compares addresses, so the call must hand back the very path
  // pointer it was given. The old content is replaced, not appended to.
  EXPECT_EQ(sys_conf_options_write_to_file(path.c_str(), "-a {b c} d"), path.c_str());
  EXPECT_EQ(slurp(path), "-a {b c} d");
  EXPECT_EQ(sys_conf_options_write_to_file(path.c_str(), ""), path.c_str());
  EXPECT_EQ(slurp(path), "");

  // An empty path makes a new file whose name comes back; the test removes that file afterwards.
  const char *made = sys_conf_options_write_to_file("", "-v");
  ASSERT_NE(made, nullptr);
  std::string tmp = made;
  EXPECT_EQ(slurp(tmp), "-v");
  fs::remove(tmp);
  EXPECT_EQ(sys_conf_options_write_to_file("/nonexistent/dir/f", "x"), nullptr);
}

TEST(Options, NextLineOfText) {
  // Each line comes back trimmed at both ends. A backslash before a newline joins the next line:
  // that line's leading blanks go, while blanks before the backslash stay. So "b \\\n  c" gives "b
  // c" and "x\\\ny\\\nz" gives "xyz". A final newline adds no empty line.
  struct Case {
    const char *text;
    std::vector<std::string> want;
  } cases[] = {
      {"", {}},
      {"a\nb", {"a", "b"}},
      {"a\n", {"a"}},
      {"  a  \n\n   \nb", {"a", "", "", "b"}},
      {"b \\\n  c\nd", {"b c", "d"}},
      {"x\\\ny\\\nz", {"xyz"}},
      {"last\\", {"last"}},  // continued at the end: the line ends with the text
      {"last\\\n", {"last"}},
  };
  for (const auto &c : cases) {
    std::vector<std::string> got;
    // Each call moves the cursor past the line it returns; null ends the walk.
    const char *cursor = c.text;
    while (char *line = sys_conf_next_line(c.text, &cursor)) {
      got.emplace_back(line);
      // Caps the loop, so a cursor that never advances fails the comparison instead of hanging.
      if (got.size() > 10) break;
    }
    EXPECT_EQ(got, c.want) << c.text;
  }
  const char *text = "abc";
  const char *cursor = nullptr;
  // A null cursor, a null cursor pointer, a null text and a cursor already at the terminator each
  // give null.
  EXPECT_EQ(sys_conf_next_line(text, &cursor), nullptr);
  EXPECT_EQ(sys_conf_next_line(text, nullptr), nullptr);
  cursor = text;
  EXPECT_EQ(sys_conf_next_line(nullptr, &cursor), nullptr);
  cursor = text + 3;  // at the terminator
  EXPECT_EQ(sys_conf_next_line(text, &cursor), nullptr);
  std::string both = "abc\ndef";
  cursor = both.c_str() + 4;  // a cursor anywhere in the text goes on from there
  EXPECT_EQ(std::string(sys_conf_next_line(both.c_str(), &cursor)), "def");
  cursor = both.c_str();  // before the text given
  // A cursor lying before the given text's start is refused with null.
  EXPECT_EQ(sys_conf_next_line(both.c_str() + 1, &cursor), nullptr);

  std::string long_value(50000, 'v');
  // Two 50000-character halves joined by a continuation must come back as one line of 7 + 50000 +
  // 50000 = 100007 characters.
  std::string big = "{slot} " + long_value + "\\\n" + long_value + "\n";
  cursor = big.c_str();
  EXPECT_EQ(std::string(sys_conf_next_line(big.c_str(), &cursor)),
            "{slot} " + long_value + long_value);
}

TEST(Options, CommentAndEmptyLines) {
  // A comment is a "#" after spaces only. "\t" is neither comment nor empty, and a null line
  // counts as empty.
  struct Case {
    const char *line;
    int comment, empty;
  } cases[] = {
      {"# x", 1, 0},   {"   # x", 1, 0}, {"\t# x", 0, 0},  // only blanks count
      {"a # x", 0, 0}, {"", 0, 1},       {"    ", 0, 1},  {"\t", 0, 0}, {nullptr, 0, 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(sys_conf_line_is_comment(c.line), c.comment) << S(c.line);
    EXPECT_EQ(sys_conf_line_is_empty(c.line), c.empty) << S(c.line);
    // For every case, the combined check must equal the bitwise or of the two flags.
    EXPECT_EQ(sys_conf_line_is_comment_or_empty(c.line), c.comment | c.empty) << S(c.line);
  }
  // sys_conf_line_read returns each line of the stream without its newline, and null once the
  // stream is exhausted.
  FILE *f = tmpfile();
  fputs("first\nsecond\n", f);
  rewind(f);
  EXPECT_EQ(S(sys_conf_line_read(f)), "first");
  EXPECT_EQ(S(sys_conf_line_read(f)), "second");
  EXPECT_EQ(sys_conf_line_read(f), nullptr);
  fclose(f);
}

TEST(Options, OptionsFileRead) {
  kxtest::TempDir dir;
  const std::string path = dir.path("options");
  // Only the first line is split, as a list where braces and quotes group words and outer blanks
  // are dropped. So a leading empty line yields nothing, and an unbalanced brace yields no
  // arguments.
  struct Case {
    std::string content;
    std::vector<std::string> want;
  } cases[] = {
      {"-a {b c} d\nsecond line ignored\n", {"-a", "b c", "d"}},
      {"  \"q r\"  x  ", {"q r", "x"}},
      {"\n-a\n", {}},       // only the first line counts
      {"", {}},             // empty file
      {"{unbalanced", {}},  // not a list
      {"-v " + std::string(20000, 'w'), {"-v", std::string(20000, 'w')}},  // read whole
  };
  for (const auto &c : cases) {
    std::ofstream(path, std::ios::binary) << c.content;
    // argc starts at -1 and argv at a non-null array, so the test notices if the call leaves
    // either unset; argv must become null when nothing is read.
    int argc = -1;
    char *sentinel[1] = {nullptr};
    char **argv = sentinel;
    testing::internal::CaptureStdout();  // the list error is printed
    int n = sys_conf_options_read_from_file(path.c_str(), &argc, &argv);
    testing::internal::GetCapturedStdout();
    std::vector<std::string> got;
    for (int i = 0; i < argc; ++i) got.emplace_back(argv[i]);
    EXPECT_EQ(got, c.want) << c.content.substr(0, 40);
    // The return value is the argument count as well.
    EXPECT_EQ(n, argc);
    if (argc == 0) {
      EXPECT_EQ(argv, nullptr);
    }
    // Each case's arguments are freed with the count and array that its call produced.
    sys_conf_args_free(argc, argv);
  }
  fs::remove(path);

  int argc = -1;
  char **argv = nullptr;
  // A missing file gives 0, argc 0 and argv null; an empty path and a null path also return 0.
  EXPECT_EQ(sys_conf_options_read_from_file(path.c_str(), &argc, &argv), 0);  // missing
  EXPECT_EQ(argc, 0);
  EXPECT_EQ(argv, nullptr);
  EXPECT_EQ(sys_conf_options_read_from_file("", &argc, &argv), 0);
  EXPECT_EQ(sys_conf_options_read_from_file(nullptr, &argc, &argv), 0);
  // Freeing zero arguments and a null array is accepted.
  sys_conf_args_free(0, nullptr);
}

TEST(Options, ConfigurationLineSplits) {
  // split_2args takes the first word as name, unwrapped from braces or quotes, and the rest as
  // value, trimmed but with its quoting and inner spacing kept. split_3args unwraps a second word
  // too. So "  n   \"q v\"   tail  " gives "n" and "\"q v\"   tail", or "n", "q v" and "tail".
  struct Case {
    const char *line;
    const char *name, *value;           // split in two
    const char *first, *second, *rest;  // split in three
  } cases[] = {
      {"name value", "name", "value", "name", "value", ""},
      {"name", "name", "", "name", "", ""},
      {"{my name} {x} {y z}", "my name", "{x} {y z}", "my name", "x", "{y z}"},
      {"  n   \"q v\"   tail  ", "n", "\"q v\"   tail", "n", "q v", "tail"},
      {"a b c d", "a", "b c d", "a", "b", "c d"},
      {"{} v", "", "v", "", "v", ""},
      {"", "", "", "", "", ""},
      {nullptr, "", "", "", "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(S(c.line));
    char *name = nullptr, *value = nullptr;
    // Both splits return 1 for every case here, null and empty lines included, and fill in empty
    // texts rather than null.
    EXPECT_EQ(sys_conf_line_split_2args(c.line, &name, &value), 1);
    EXPECT_EQ(S(name), c.name);
    EXPECT_EQ(S(value), c.value);
    char *first = nullptr, *second = nullptr, *rest = nullptr;
    EXPECT_EQ(sys_conf_line_split_3args(c.line, &first, &second, &rest), 1);
    EXPECT_EQ(S(first), c.first);
    EXPECT_EQ(S(second), c.second);
    EXPECT_EQ(S(rest), c.rest);
  }

  // A value of any length comes back whole.
  std::string value(100000, 'v');
  std::string line = "{slot} " + value;
  char *name = nullptr, *got = nullptr;
  // A 100000-character value must come back whole.
  sys_conf_line_split_2args(line.c_str(), &name, &got);
  EXPECT_EQ(S(name), "slot");
  EXPECT_TRUE(S(got) == value) << S(got).size();

  // A line that is not a list: empty name and value, never null.
  testing::internal::CaptureStdout();
  // An unmatched brace prints its error and leaves both outputs empty, not null.
  sys_conf_line_split_2args("{open", &name, &got);
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(S(name), "");
  EXPECT_EQ(S(got), "");
  EXPECT_NE(printed.find("unmatched open brace in list"), std::string::npos);
}

}  // namespace options_test
