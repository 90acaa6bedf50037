/*
 * Checks the environment functions. List splitting is checked in the test process against a table.
 * Every operation that changes the environment runs in a child through kxtest::run_in_child, which
 * reports a mismatch by printing a line, so an empty captured output means every step held. The
 * which test builds a temporary tree of directories and files and sets PATH in the child. The
 * login test compares the results with the database entries of the effective user.
 */
#include "base/env.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string S(const char *p) {
  return p ? p : "<null>";
}

std::vector<std::string> split(const char *value) {
  // The sentinel array and a count of -1 let the checks below tell whether sys_envvar_val_split
  // reset both outputs, even when it returns 0.
  char *sentinel[1] = {nullptr};
  int count = -1;
  char **array = sentinel;  // must be reset
  int n = sys_envvar_val_split(value, &count, &array);
  std::vector<std::string> out;
  // The returned count must equal the stored one; a mismatch is recorded as an extra element so
  // that the comparison fails.
  if (n != count) out.push_back("<count mismatch>");
  for (int i = 0; i < count; ++i) out.emplace_back(array[i]);
  if (count == 0 && array != nullptr) out.push_back("<array not null>");
  sys_envvar_val_split_free(count, array);
  return out;
}

}  // namespace

TEST(Env, SplitListValues) {
  using V = std::vector<std::string>;
  struct Case {
    const char *value;
    V want;
  } cases[] = {
      {nullptr, {}},
      {"", {}},
      {"a", {"a"}},
      {"/bin:/usr/bin", {"/bin", "/usr/bin"}},
      {":a", {":a"}},  // the first character never separates
      {"::", {":", ""}},
      {"a::b", {"a", "", "b"}},
      {"a:", {"a", ""}},
      {"a\\:b:c", {"a\\:b", "c"}},  // an escaped colon stays, backslash and all
      {"x:a\\", {"x", "a\\"}},      // a closing backslash does not swallow the element
  };
  // S names the failing case and shows <null> for the null value.
  for (const auto &c : cases) EXPECT_EQ(split(c.value), c.want) << S(c.value);
  sys_envvar_val_split_free(0, nullptr);  // nothing to free
}

// Every step changes the process's environment, so the table runs in a child.
TEST(Env, ListOperationsInChild) {
  auto result = kxtest::run_in_child([] {
    // two holds c then a, and the lambdas capture it by reference. The lists_set step passes it
    // twice, giving c, a, c, a, which joins without repeats as c:a.
    char *two[] = {const_cast<char *>("c"), const_cast<char *>("a")};
    struct Step {
      const char *what;
      std::function<void()> op;
      const char *want;  // value of KX_LIST afterwards, null: unset
    } steps[] = {
        {"unset", [] { unsetenv("KX_LIST"); }, nullptr},
        {"append to unset", [] { sys_envvar_append("KX_LIST", "x"); }, "x"},
        {"set empty", [] { sys_envvar_set("KX_LIST", ""); }, "\"\""},
        {"set null", [] { sys_envvar_set("KX_LIST", nullptr); }, "\"\""},
        {"set", [] { sys_envvar_set("KX_LIST", "/bin:/usr/bin"); }, "/bin:/usr/bin"},
        {"append present", [] { sys_envvar_append("KX_LIST", "/bin"); }, "/bin:/usr/bin"},
        {"prepend present", [] { sys_envvar_prepend("KX_LIST", "/usr/bin"); }, "/usr/bin:/bin"},
        {"append empty", [] { sys_envvar_append("KX_LIST", ""); }, "/usr/bin:/bin"},
        {"prepend null", [] { sys_envvar_prepend("KX_LIST", nullptr); }, "/usr/bin:/bin"},
        {"nset repeats", [] { sys_envvar_nset("KX_LIST", 3, "a", "b", "a"); }, "a:b"},
        {"nset none", [] { sys_envvar_nset("KX_LIST", 0); }, "a:b"},
        {"vappend", [&] { sys_envvar_vappend("KX_LIST", 2, two); }, "a:b:c"},
        {"vappend none", [&] { sys_envvar_vappend("KX_LIST", 0, two); }, "a:b:c"},
        {"nprepend", [] { sys_envvar_nprepend("KX_LIST", 2, "c", "x"); }, "c:x:a:b"},
        {"vprepend", [&] { sys_envvar_vprepend("KX_LIST", 2, two); }, "c:a:x:b"},
        {"nappend", [] { sys_envvar_nappend("KX_LIST", 2, "y", "c"); }, "c:a:x:b:y"},
        {"lists_set", [&] { sys_envvar_lists_set("KX_LIST", 2, two, 2, two); }, "c:a"},
        {"lists_set nothing", [] { sys_envvar_lists_set("KX_LIST", 0, nullptr, 0, nullptr); },
         "\"\""},
        {"vset", [&] { sys_envvar_vset("KX_LIST", 1, two); }, "c"},
        {"escaped colon",
         [] {
           // "a\:b" is one element and differs from "a", so appending "a" adds it.
           sys_envvar_set("KX_LIST", "a\\:b:c");
           sys_envvar_append("KX_LIST", "a");
         },
         "a\\:b:c:a"},
        {"leading colon",
         [] {
           // ":a" is one element because the first character never separates, so "a" is new.
           sys_envvar_set("KX_LIST", ":a:b");
           sys_envvar_append("KX_LIST", "a");
         },
         ":a:b:a"},
        {"empty elements",
         [] {
           // The list holds two empty elements: the join drops the second one as a repeat, and the
           // appended c is already present.
           sys_envvar_set("KX_LIST", "a::b::c");
           sys_envvar_append("KX_LIST", "c");
         },
         "a::b:c"},
    };
    // The steps share KX_LIST and run in order, so each expected value follows from the one
    // before. Example: after nprepend the value is c:x:a:b, and prepending c and a gives c, a, c,
    // x, a, b, which is kept as c:a:x:b.
    for (auto &s : steps) {
      s.op();
      const char *got = getenv("KX_LIST");
      if (S(got) != S(s.want))
        printf("%s: got %s want %s\n", s.what, S(got).c_str(), S(s.want).c_str());
    }
    // Reading back, and names that are not names.
    sys_envvar_set("KX_E", "");
    // An empty value is stored as the two quote characters, so the variable exists and reads back
    // as them.
    if (!sys_envvar_exists("KX_E") || S(sys_envvar_get("KX_E")) != "\"\"") printf("KX_E\n");
    // Setting with an empty or a null name must change nothing; the get and exists calls below
    // confirm that such names read as unset.
    sys_envvar_set("", "v");
    sys_envvar_set(nullptr, "v");
    if (sys_envvar_get("") || sys_envvar_get(nullptr) || sys_envvar_exists(nullptr))
      printf("null name\n");
    unsetenv("KX_GONE");
    if (sys_envvar_exists("KX_GONE") || sys_envvar_get("KX_GONE")) printf("unset\n");
    // setenv is used directly so that PATH starts from a known value before the append.
    setenv("PATH", "/bin", 1);
    sys_envpath_append("/usr/bin");
    if (S(sys_envpath_get()) != "/bin:/usr/bin") printf("PATH %s\n", sys_envpath_get());
    setenv("HOME", "/h", 1);
    if (S(sys_envhome_get()) != "/h") printf("HOME\n");
  });
  // A non-zero status or any printed line fails the test.
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
}

TEST(Env, WhichSearchesPathInOrder) {
  kxtest::TempDir tmp;
  fs::path dir = tmp.path();
  fs::create_directories(dir / "d1" / "sub");
  fs::create_directories(dir / "d2");
  std::ofstream(dir / "d1" / "prog") << "not executable\n";  // found by name only
  std::ofstream(dir / "d2" / "prog") << "";
  std::ofstream(dir / "d2" / "other") << "";
  std::string d1 = (dir / "d1").string(), d2 = (dir / "d2").string();
  // The first PATH element names a directory that does not exist, so the search must pass over it
  // and go on to d1.
  std::string path = (dir / "missing").string() + ":" + d1 + ":" + d2;

  auto result = kxtest::run_in_child([&] {
    setenv("PATH", path.c_str(), 1);
    struct Case {
      const char *program;
      std::string want;
    } cases[] = {
        {"prog", d1 + "/prog"},   {"/any/where/prog", d1 + "/prog"},
        {"other", d2 + "/other"}, {"sub", d1 + "/sub"},
        {"nothing", "<null>"},    {"prog/", "<null>"},
        {"", "<null>"},           {nullptr, "<null>"},
    };
    // "prog" is in both d1 and d2, so d1 must win by PATH order. "sub" matches a directory entry,
    // and "prog/" ends in a slash and gives null.
    for (const auto &c : cases) {
      std::string got = S(sys_which(c.program));
      if (got != c.want) printf("%s: got %s\n", S(c.program).c_str(), got.c_str());
    }
    // Without PATH the search gives null before any directory is opened.
    unsetenv("PATH");
    if (sys_which("prog")) printf("no PATH\n");
  });
  EXPECT_EQ(result.out, "");
}

TEST(Env, LoginAndGroupNames) {
  // The expected names come from the non-reentrant getpwuid and getgrgid, independent of the
  // buffers the functions use. The test needs a database entry for the effective user.
  passwd *pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  std::string user = pw->pw_name;
  group *gr = getgrgid(pw->pw_gid);
  ASSERT_NE(gr, nullptr);
  std::string group_name = gr->gr_name;
  EXPECT_EQ(S(sys_envuser_get()), user);
  EXPECT_EQ(S(sys_login_curusername()), user);
  EXPECT_EQ(S(sys_login_curgroupname()), group_name);
}
