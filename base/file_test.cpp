/*
 * Exercises the file tests and operations declared in base/file.h inside a fresh temporary
 * directory. The FileTest fixture fills that directory with a regular file, a subdirectory, a
 * symbolic link, a dangling link, a FIFO and a bound Unix socket. It also sets the file creation
 * mask to 022 and restores the old mask in TearDown, so each mode check has a fixed expected
 * value. Most tests walk tables of cases that include null, empty and quoted paths, and they check
 * the effects through std::filesystem and stat rather than through the functions under test.
 */
#include "base/file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace file_test {

namespace fs = std::filesystem;

namespace {

// Makes a possibly null C string printable, so null results can be compared and shown in failure
// messages.
std::string S(const char *p) {
  return p ? p : "<null>";
}

using kxtest::slurp;

// Keeps only the permission and special bits (07777), so the file type bits do not spoil
// comparisons such as 0640. The result of stat is not checked: a path that cannot be examined
// reads as 0 from the zeroed struct.
mode_t mode_of(const std::string &path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// A fresh directory holding one of each kind of entry.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tmp_.path();
    ASSERT_FALSE(dir.empty());
    // A mask of 022 fixes what "less the mask" means below: 0775 becomes 0755, while 0640 and 0600
    // are unchanged.
    old_mask = umask(022);
    plain = dir + "/plain";
    std::ofstream(plain) << "hello\n";
    // chmod runs after creation, so the mode is 0640 whatever the mask; the copy tests expect new
    // targets to carry this mode.
    chmod(plain.c_str(), 0640);
    fs::create_directory(dir + "/sub");
    // The link target is relative, so it resolves to plain inside dir, and link and plain share
    // one inode.
    symlink("plain", (dir + "/link").c_str());
    symlink("nothing", (dir + "/dangling").c_str());
    mkfifo((dir + "/fifo").c_str(), 0600);
    sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    snprintf(addr.sun_path, sizeof addr.sun_path, "%s/sock", dir.c_str());
    // Binding creates the socket entry in the directory; the descriptor stays open until TearDown
    // closes it.
    bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
  }
  void TearDown() override {
    close(sock);
    umask(old_mask);
  }
  std::string p(const std::string &name) const { return dir + "/" + name; }
  std::string quoted(const std::string &name) const { return "\"" + p(name) + "\""; }

  kxtest::TempDir tmp_;
  std::string dir, plain;
  mode_t old_mask = 0;
  int sock = -1;
};

}  // namespace

// The dangling link shows the split between the two calls: its existence is 0 because stat follows
// the link to a missing target, while its type is 3 because lstat sees the link itself. A lone
// leading quote with no closing one still names plain.
TEST_F(FileTest, KindsAndExistence) {
  struct Case {
    std::string path;
    int exists, type;
  } cases[] = {
      {p("plain"), 1, 1},    {quoted("plain"), 1, 1}, {"\"" + p("plain"), 1, 1},
      {p("sub"), 1, 0},      {p("link"), 1, 3},       {quoted("link"), 1, 3},
      {p("dangling"), 0, 3}, {p("fifo"), 1, 2},       {p("sock"), 1, 4},
      {p("missing"), 0, -1}, {"\"", 0, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(sys_file_exists(c.path.c_str()), c.exists);
    EXPECT_EQ(sys_file_type(c.path.c_str()), c.type);
    // A non-zero inode must appear exactly when existence is 1.
    EXPECT_EQ(sys_file_inode(c.path.c_str()) != 0, c.exists == 1);
  }
  // Bad input: 0, and the type of an empty path reads as a directory.
  EXPECT_EQ(sys_file_exists(""), 0);
  EXPECT_EQ(sys_file_exists(nullptr), 0);
  EXPECT_EQ(sys_file_inode(nullptr), 0u);
  EXPECT_EQ(sys_file_type(""), 0);
  EXPECT_EQ(sys_file_type(nullptr), 0);
  // The link and its target are one file.
  EXPECT_EQ(sys_file_inode(p("link").c_str()), sys_file_inode(plain.c_str()));
}

TEST_F(FileTest, AccessAndTimes) {
  // The path is quoted and has two spaces before it and a tab after it; both the white space and
  // the quotes must be stripped.
  EXPECT_EQ(sys_file_access_get(("  " + quoted("plain") + "\t").c_str(), R_OK), 1);
  EXPECT_EQ(sys_file_access_get(p("missing").c_str(), F_OK), 0);
  EXPECT_EQ(sys_file_access_get("", F_OK), 0);
  EXPECT_EQ(sys_file_access_get(nullptr, F_OK), 0);

  // This sets atime to 1000000 and mtime to 2000000. ctime cannot be set this way, so the "c" case
  // only asks for a time after the epoch.
  timespec times[2] = {{1000000, 0}, {2000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, plain.c_str(), times, 0), 0);
  struct Case {
    std::string path;
    const char *kind;
    long want;  // -1: any time after the epoch
  } cases[] = {
      {plain, "a", 1000000}, {quoted("plain"), "m", 2000000},
      {plain, "c", -1},      {plain, "x", 0},
      {plain, "mm", 0},      {plain, "", 0},
      {plain, nullptr, 0},   {p("missing"), "m", 0},
      {"", "m", 0},
  };
  for (const auto &c : cases) {
    long got = sys_file_last_time_int(c.path.c_str(), c.kind);
    if (c.want < 0) {
      EXPECT_GT(got, 0) << c.path << " " << S(c.kind);
    } else {
      EXPECT_EQ(got, c.want) << c.path << " " << S(c.kind);
    }
  }
}

TEST_F(FileTest, RemoveUnlinkRename) {
  EXPECT_EQ(sys_file_unlinks(plain.c_str()), 0);  // not a link: stays
  EXPECT_TRUE(fs::exists(plain));
  EXPECT_EQ(sys_file_unlinks(p("link").c_str()), 1);
  // symlink_status is used because exists() on the path itself would follow the link.
  EXPECT_FALSE(fs::exists(fs::symlink_status(p("link"))));
  EXPECT_EQ(sys_file_unlinks(nullptr), 0);

  EXPECT_EQ(sys_file_rename(nullptr, plain.c_str()), 0);
  EXPECT_EQ(sys_file_rename(plain.c_str(), nullptr), 0);
  EXPECT_EQ(sys_file_rename(p("missing").c_str(), p("missing").c_str()), 1);  // equal: no action
  EXPECT_EQ(sys_file_rename(p("missing").c_str(), p("other").c_str()), 0);
  EXPECT_EQ(sys_file_rename(plain.c_str(), p("moved").c_str()), 1);
  EXPECT_EQ(slurp(p("moved")), "hello\n");

  EXPECT_EQ(sys_file_remove(p("moved").c_str()), 1);
  // The second remove fails because the first one already deleted the file.
  EXPECT_EQ(sys_file_remove(p("moved").c_str()), 0);
  EXPECT_EQ(sys_file_remove(""), 0);
  EXPECT_EQ(sys_file_remove(nullptr), 0);
}

// Names that a shell would take apart: the copy must not run any of them.
TEST_F(FileTest, CopyTakesAnyNameLiterally) {
  std::string cwd = fs::current_path();
  // The shell metacharacters in the names below would create P, Q or R here if any command ran;
  // the final loop looks for them.
  fs::current_path(dir);  // where $(touch P) would make its file
  const char *names[] = {"x\"$(touch P)\"", "y`touch Q`", "it's", "a b;touch R", "-f"};
  // Each copy uses the previous target as its source, so every odd name is tried as a target and
  // then, in the next round, as a source.
  std::string last = plain;
  for (const char *name : names) {
    SCOPED_TRACE(name);
    std::string target = p(name);
    EXPECT_EQ(sys_file_copy(last.c_str(), target.c_str()), 1);
    EXPECT_EQ(slurp(target), "hello\n");
    EXPECT_EQ(mode_of(target), 0640u);  // the source's mode, less the mask
    last = target;
  }
  fs::current_path(cwd);
  for (const char *marker : {"P", "Q", "R"}) EXPECT_FALSE(fs::exists(p(marker))) << marker;
}

TEST_F(FileTest, CopyCases) {
  // Quoted paths, an existing target overwritten, a directory as target.
  std::ofstream(p("old")) << "a much longer old content\n";
  // The old content is longer than the new, so the target must be truncated, not just overwritten
  // from the start.
  EXPECT_EQ(sys_file_copy(quoted("plain").c_str(), quoted("old").c_str()), 1);
  EXPECT_EQ(slurp(p("old")), "hello\n");
  EXPECT_EQ(sys_file_copy(plain.c_str(), p("sub").c_str()), 1);
  EXPECT_EQ(slurp(p("sub/plain")), "hello\n");

  // Larger than one read.
  std::string big(200000, 'z');
  // One newline deep inside the data makes it uneven, so a chunk that is misplaced or repeated
  // would change the result.
  big[123456] = '\n';
  std::ofstream(p("big"), std::ios::binary) << big;
  EXPECT_EQ(sys_file_copy(p("big").c_str(), p("big2").c_str()), 1);
  EXPECT_EQ(slurp(p("big2")), big);

  // The same file under another name is left whole.
  EXPECT_EQ(sys_file_copy(p("link").c_str(), plain.c_str()), 1);
  EXPECT_EQ(sys_file_copy(plain.c_str(), p("link").c_str()), 1);
  EXPECT_EQ(sys_file_copy(plain.c_str(), plain.c_str()), 1);
  // plain still holds its text after all three calls, so none of them emptied the shared file
  // before reading it.
  EXPECT_EQ(slurp(plain), "hello\n");

  // Failures are reported.
  struct Case {
    std::string from, to;
  } failures[] = {
      {p("missing"), p("t1")},
      {plain, p("no/such/dir/t")},
      {p("sub"), p("t2")},
      {"", p("t3")},
      {plain, ""},
  };
  for (const auto &c : failures)
    EXPECT_EQ(sys_file_copy(c.from.c_str(), c.to.c_str()), 0) << c.from << " -> " << c.to;
  EXPECT_EQ(sys_file_copy(nullptr, plain.c_str()), 0);
  EXPECT_EQ(sys_file_copy(plain.c_str(), nullptr), 0);
  // The copy from a directory fails before any target is made.
  EXPECT_FALSE(fs::exists(p("t2")));
}

TEST_F(FileTest, ModesAndDirectories) {
  EXPECT_EQ(sys_file_chmod_600(plain.c_str()), 1);
  EXPECT_EQ(mode_of(plain), 0600u);
  EXPECT_EQ(sys_file_chmod_600(p("missing").c_str()), 0);
  EXPECT_EQ(sys_file_chmod_600(""), 0);

  EXPECT_EQ(sys_dir_create_775(p("d775").c_str()), 1);
  EXPECT_EQ(mode_of(p("d775")), 0755u);  // less the mask 022
  EXPECT_EQ(sys_dir_create_700(p("d700").c_str()), 1);
  EXPECT_EQ(mode_of(p("d700")), 0700u);
  EXPECT_EQ(sys_dir_create_775(p("d775").c_str()), 0);  // exists
  // The parent directory does not exist, so mkdir fails.
  EXPECT_EQ(sys_dir_create_700(p("no/such").c_str()), 0);
  EXPECT_EQ(sys_dir_create_775(nullptr), 0);
  EXPECT_EQ(sys_dir_create_700(""), 0);
}

TEST_F(FileTest, TemporaryNamesAndInodeLookup) {
  // Two calls in a row must give distinct names, since mkstemp creates a file behind each one.
  std::string a = S(sys_file_tmpnam());
  std::string b = S(sys_file_tmpnam());
  EXPECT_NE(a, b);
  for (const auto &name : {a, b}) {
    EXPECT_EQ(sys_file_type(name.c_str()), 1) << name;  // made, so nobody can plant a link
    EXPECT_EQ(mode_of(name), 0600u);
    sys_file_remove(name.c_str());
  }

  EXPECT_EQ(S(sys_file_name_from_inode(dir.c_str(), sys_file_inode(plain.c_str()))), "plain");
  EXPECT_EQ(S(sys_file_name_from_inode(dir.c_str(), sys_file_inode(p("sub").c_str()))), "sub");
  // plain lives in dir and not in sub, so no entry of sub matches its inode.
  EXPECT_EQ(sys_file_name_from_inode(p("sub").c_str(), sys_file_inode(plain.c_str())), nullptr);
  EXPECT_EQ(sys_file_name_from_inode(p("missing").c_str(), 1), nullptr);
}

}  // namespace file_test
