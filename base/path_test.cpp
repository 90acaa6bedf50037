/*
 * Checks the path helpers against tables. Each path is mapped to its file name, extension, name
 * without extension and directory, then directories, names and extensions are joined. S turns null
 * into "<null>", so expected nulls compare as text. SCOPED_TRACE or a streamed message names the
 * failing input.
 */
#include "base/path.h"

#include <gtest/gtest.h>

#include <string>

namespace path_test {

namespace {
std::string S(const char *p) {
  return p ? p : "<null>";
}
}  // namespace

TEST(Path, Pieces) {
  struct Case {
    const char *path;
    const char *name, *ext, *no_ext, *dir;
  } cases[] = {
      {"/a/b.tar.gz", "b.tar.gz", "gz", "b.tar", "/a"},
      {"/a/.profile", ".profile", nullptr, ".profile", "/a"},
      {"/a/b.", "b.", nullptr, "b.", "/a"},
      {".a.b", ".a.b", "b", ".a", nullptr},
      {"x.y/z", "z", nullptr, "z", "x.y"},
      {"/a", "a", nullptr, "a", "/"},
      {"b", "b", nullptr, "b", nullptr},
      {"a/b/", nullptr, nullptr, nullptr, "a/b/"},
      {"/", nullptr, nullptr, nullptr, "/"},
      {"", nullptr, nullptr, nullptr, nullptr},
      {nullptr, nullptr, nullptr, nullptr, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(S(c.path));
    EXPECT_EQ(S(sys_pathfile_file_name(c.path)), S(c.name));
    EXPECT_EQ(S(sys_pathfile_extension(c.path)), S(c.ext));
    EXPECT_EQ(S(sys_pathfile_file_name_no_ext(c.path)), S(c.no_ext));
    EXPECT_EQ(S(sys_pathfile_path(c.path)), S(c.dir));
  }
  // The pointers point into the argument.
  const char *p = "/a/b.c";
  // Raw pointer comparison shows the results point into p: "b.c" starts 3 bytes in, and its
  // extension "c" starts 5 bytes in.
  EXPECT_EQ(sys_pathfile_file_name(p), p + 3);
  EXPECT_EQ(sys_pathfile_extension(p), p + 5);
  const char *bare = "b";
  // A bare name comes back as the argument pointer itself.
  EXPECT_EQ(sys_pathfile_file_name(bare), bare);
}

TEST(Path, Create) {
  // The cases cover one trailing "/" being dropped, and null or empty parts being left out
  // together with their separator. An empty name still gets ".txt", and "/" stays the root.
  struct Case {
    const char *dir, *name, *ext, *want;
  } cases[] = {
      {"/tmp/", "f", "txt", "/tmp/f.txt"}, {"/tmp", "f", "txt", "/tmp/f.txt"},
      {"/tmp/", "f", "", "/tmp/f"},        {"/tmp/", "f", nullptr, "/tmp/f"},
      {"", "f", "txt", "f.txt"},           {nullptr, "f", nullptr, "f"},
      {"/tmp", "", "txt", "/tmp/.txt"},    {"/", "f", "", "/f"},  // the root stays the root
      {nullptr, nullptr, nullptr, ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(S(sys_pathfile_create(c.dir, c.name, c.ext)), c.want)
        << S(c.dir) << " " << S(c.name) << " " << S(c.ext);
  }
  std::string long_dir(20000, 'd');
  // A 20000-character directory must come back whole, with "/f.x" appended.
  EXPECT_EQ(std::string(sys_pathfile_create(long_dir.c_str(), "f", "x")), long_dir + "/f.x");
}

}  // namespace path_test
