/*
 * Checks extraction of the two quoted values and matching by DD name or by path. Environment
 * variables are set per test for the expansion cases and removed afterwards. A text with command
 * substitution is compared literally, and the test checks that no command from it ran.
 */
#include "workbench/find_mapnames.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "workbench/docdesc_test_util.h"

namespace {

using kxtree::Field;
using kxtree::or_null;

class FindMapnames : public kxtree::Tree {
 protected:
  void SetUp() override {
    kxtree::Tree::SetUp();
    // "$KXMAP_DIR/y" expands to "/x/y" and "${KXMAP_DD}" to "abc", which upper-cases to the line's
    // "ABC".
    setenv("KXMAP_DIR", "/x", 1);
    setenv("KXMAP_DD", "abc", 1);
  }
  void TearDown() override {
    unsetenv("KXMAP_DIR");
    unsetenv("KXMAP_DD");
    kxtree::Tree::TearDown();
  }
};

TEST_F(FindMapnames, TheValuesOfALine) {
  struct Case {
    const char *line, *path, *ddname;
  } cases[] = {
      {"EXCHANGE = \"/p/q/\" \"DD1\";", "/p/q", "DD1"},
      {"\"/p//\" \"\"", "/p/", ""},  // one "/" dropped, no more
      {"\"/p\" \"DD1", "/p", "<null>"},
      {"\"/p\"", "/p", "<null>"},
      {"\"/p", "<null>", "<null>"},
      {"no values", "<null>", "<null>"},
      {"", "<null>", "<null>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    // or_null turns a null result into "<null>", so missing values compare as text.
    EXPECT_EQ(c.path, or_null(find_mapnames_path(c.line)));
    EXPECT_EQ(c.ddname, or_null(find_mapnames_ddname(c.line)));
  }
  EXPECT_EQ("<null>", or_null(find_mapnames_path(nullptr)));
}

TEST_F(FindMapnames, Matches) {
  struct Case {
    const char *line, *path, *ddname;
    int result;
    const char *path_out, *ddname_out;  // null: not compared (no match)
  } cases[] = {
      // By DD name, compared upper-cased: the path comes from the line.
      {"M = \"/x/y\" \"ABC\";", "", "abc", 1, "/x/y", "abc"},
      {"M = \"/x/y/\" \"abc\";", "/ignored", "ABC", 1, "/x/y", "ABC"},
      {"M = \"/x/y\" \"ABD\";", "", "abc", 0, nullptr, nullptr},
      // By path, without one trailing "/" on either side: the DD name comes
      // from the line, upper-cased.
      {"M = \"/x/y\" \"abc\";", "/x/y/", "", 1, "/x/y/", "ABC"},
      {"M = \"/x/y/\" \"abc\";", "/x/y", "", 1, "/x/y", "ABC"},
      {"M = \"/x/y\" \"abc\";", "/x/y//", "", 0, nullptr, nullptr},
      {"M = \"/x/z\" \"abc\";", "/x/y", "", 0, nullptr, nullptr},
      // Expanded on both sides, without a shell.
      {"M = \"$KXMAP_DIR/y\" \"ABC\";", "/x/y", "", 1, "/x/y", "ABC"},
      {"M = \"$KXMAP_DIR/y\" \"ABC\";", "", "${KXMAP_DD}", 1, "/x/y", "${KXMAP_DD}"},
      {"M = \"/x/y\" \"abc\";", "${KXMAP_DIR}/y", "", 1, "${KXMAP_DIR}/y", "ABC"},
      {"M = \"$(touch pwned)\" \"abc\";", "$(touch pwned)", "", 1, "$(touch pwned)", "ABC"},
      // Nothing to match: 1, both as they were.
      {"M = \"/x/y\" \"abc\";", "", "", 1, "", ""},
      {"", "/x/y", "abc", 1, "/x/y", "abc"},
      // A line without both values matches nothing.
      {"M = \"/x/y\";", "/x/y", "", 0, nullptr, nullptr},
      {"M = \"/x/y\";", "", "abc", 0, nullptr, nullptr},
      {"M = /x/y abc;", "/x/y", "", 0, nullptr, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.line) + " | " + c.path + " | " + c.ddname);
    const char *path = c.path, *ddname = c.ddname;
    EXPECT_EQ(c.result, find_mapnames(c.line, &path, &ddname));
    // Results are checked only for matches, because after a 0 the outputs are not to be used.
    if (c.path_out) {
      EXPECT_STREQ(c.path_out, path);
      EXPECT_STREQ(c.ddname_out, ddname);
    }
  }
  // The file "pwned" must not exist: "$(touch pwned)" was matched as plain text and never run.
  EXPECT_EQ(-1, access("pwned", F_OK));
}

TEST_F(FindMapnames, TheTwinWritesOnlyOnAMatch) {
  std::string line = "M = \"/x/y/\" \"abc\";";
  // The path matches after one trailing "/" is dropped. The path field keeps the caller's "/x/y/"
  // and the DD name comes back from the line upper-cased.
  Field l(40, line), path(12, "/x/y/"), dd(8);
  EXPECT_EQ(0, find_mapnames_f(&l.len, l.in(), &path.len, path.out(), &dd.len, dd.out()));
  EXPECT_EQ("/x/y/       ", path.text());
  EXPECT_EQ("ABC     ", dd.text());
  EXPECT_TRUE(path.guard_intact() && dd.guard_intact());

  // With no match (/x/z), both fields must keep their earlier text.
  Field path2(12, "/x/z"), dd2(8, "keep");
  EXPECT_EQ(1, find_mapnames_f(&l.len, l.in(), &path2.len, path2.out(), &dd2.len, dd2.out()));
  EXPECT_EQ("/x/z        ", path2.text());
  EXPECT_EQ("keep    ", dd2.text());

  // The DD name matches, so the line's path "/x/y" (without its trailing slash) is written into a
  // 3-byte field and cut to "/x/".
  Field path3(3), dd3(8, "abc");  // the line's path cut to the field
  EXPECT_EQ(0, find_mapnames_f(&l.len, l.in(), &path3.len, path3.out(), &dd3.len, dd3.out()));
  EXPECT_EQ("/x/", path3.text());
  EXPECT_TRUE(path3.guard_intact());
}

}  // namespace
