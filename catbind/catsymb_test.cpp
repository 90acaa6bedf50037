/*
 * Tests how the CATSYMB binder module is found and used. catsymb_find walks the colon-separated
 * STEPLIB list in order, reads an empty element as HOME, and accepts only a regular file named
 * CATSYMB. catsymb_bind and catsymb_binder load that module once and keep it, and bind each known
 * routine once. On failure they either answer null with a "CATSYMB00: " line on stderr
 * (CATSYMB_FAIL_CALL) or end the process with code 99 (CATSYMB_END_PROCESS). The shared state is
 * reset around each test so that a kept binder or binding cannot carry over.
 */
#include "catbind/catsymb.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "catbind/catbind_state.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Writes one byte so that the path exists as a regular file.
void touch(const std::string &path) {
  std::ofstream(path) << "x";
}

TEST(CatsymbFind, SearchesTheDirectoriesInOrderWithHomeForAnEmptyElement) {
  kxtest::TempDir t;
  // "d/CATSYMB" is created as a directory so that a directory with the module's name can be
  // checked as not found.
  for (const char *d : {"a", "b", "empty", "home", "d", "d/CATSYMB"})
    fs::create_directory(t.path(d));
  for (const char *d : {"a", "b", "home"}) touch(t.path(d) + "/CATSYMB");
  const std::string home = t.path("home");
  auto in = [&](const char *d) { return t.path(d) + "/CATSYMB"; };
  // Joins the directories with ':'; an empty name gives an empty element, e.g. {"empty", "", "a"}
  // gives "<t>/empty::<t>/a".
  auto list = [&](std::initializer_list<const char *> dirs) {
    std::string s;
    bool first = true;
    for (const char *d : dirs) {
      if (!first) s += ':';
      first = false;
      if (*d) s += t.path(d);
    }
    return s;
  };
  struct Case {
    std::string steplib;
    const char *home;
    std::string found;
  } cases[] = {
      {list({"empty", "a", "b"}), nullptr, in("a")},
      {list({"b", "a"}), nullptr, in("b")},
      {list({"empty", "", "a"}), home.c_str(), in("home")},  // empty in the middle
      {list({"empty", ""}), home.c_str(), in("home")},       // trailing empty
      {"", home.c_str(), in("home")},                        // STEPLIB empty: one element
      {"", nullptr, ""},                                     // no HOME: the element is skipped
      {list({"empty", "", "a"}), "", in("a")},
      {list({"d", "a"}), nullptr, in("a")},  // a directory named CATSYMB is no binder module
      {list({"empty"}) + ":/nonexistent/kalvex", home.c_str(), ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("STEPLIB=" + c.steplib + " HOME=" + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(c.found, catsymb_find(c.steplib.c_str(), c.home));
  }
  // A null STEPLIB finds nothing even with HOME set, unlike "", which is one empty element and so
  // finds HOME.
  EXPECT_EQ("", catsymb_find(nullptr, home.c_str()));
}

class Catsymb : public ::testing::Test {
 protected:
  void SetUp() override { catbind_state_reset(); }
  void TearDown() override { catbind_state_reset(); }

  // Opening the same path again gives the instance catsymb already loaded, so its counter counts
  // the asks made through the binder; -1 means the library or the symbol was not found.
  static long fixture_asked() {
    void *lib = dlopen(KX_CATSYMB_FIXTURE_DIR "/CATSYMB", RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(nullptr, lib);
    if (!lib) return -1;
    auto asked = reinterpret_cast<long (*)()>(dlsym(lib, "catsymb_fixture_asked"));
    long n = asked ? asked() : -1;
    dlclose(lib);
    return n;
  }
};

TEST_F(Catsymb, BindsEachRoutineOnceThroughTheBinderCatsymbHandsBack) {
  kxtest::ScopedEnv steplib("STEPLIB", "/nonexistent/kalvex:" KX_CATSYMB_FIXTURE_DIR);
  // The counter may already be above zero from earlier tests in the process, so only its growth is
  // checked.
  long before = fixture_asked();
  auto gimpla = reinterpret_cast<void (*)(const int *, int *, int *, int *)>(
      catsymb_bind("GIMPLA", CATSYMB_END_PROCESS));
  ASSERT_NE(nullptr, gimpla);
  // Later binds of a bound name answer the same address without asking again, whatever the failure
  // mode, so the count rises by one only.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(reinterpret_cast<cat_routine>(gimpla), catsymb_bind("GIMPLA", CATSYMB_FAIL_CALL));
  EXPECT_EQ(before + 1, fixture_asked());
  // error starts at -1 so that the check below proves the routine wrote 0; 5 and 7 are the
  // fixture's answers.
  int model = 0, index_words = 0, data_words = 0, error = -1;
  gimpla(&model, &index_words, &data_words, &error);
  EXPECT_EQ(5, index_words);
  EXPECT_EQ(7, data_words);
  EXPECT_EQ(0, error);

  // Once found, CATSYMB is kept: STEPLIB is not looked at again.
  kxtest::ScopedEnv gone("STEPLIB", nullptr);
  // With STEPLIB unset a binder still comes back, because the one already found is kept.
  EXPECT_NE(nullptr, catsymb_binder(CATSYMB_END_PROCESS));

  // A name the binder does not know binds nothing, and is asked again.
  testing::internal::CaptureStderr();
  EXPECT_EQ(nullptr, catsymb_bind("GNOSUCH", CATSYMB_FAIL_CALL));
  EXPECT_EQ(nullptr, catsymb_bind("GNOSUCH", CATSYMB_END_PROCESS));
  std::string err = testing::internal::GetCapturedStderr();
  // Each of the two unknown-name binds asked the binder again, so the count is before + 1 + 2.
  EXPECT_EQ(before + 3, fixture_asked());
  // An unknown name is reported by its name, not as a CATSYMB00 load failure.
  EXPECT_EQ(std::string::npos, err.find("CATSYMB00"));
  EXPECT_NE(std::string::npos, err.find("GNOSUCH"));
  EXPECT_EQ(nullptr, catsymb_bind("", CATSYMB_FAIL_CALL));
  EXPECT_EQ(nullptr, catsymb_bind(nullptr, CATSYMB_FAIL_CALL));
}

// An empty directory fails the search, and the failure is not kept: a later call with a good
// STEPLIB finds the module.
TEST_F(Catsymb, AFailedSearchIsTriedAgainAtTheNextCall) {
  kxtest::TempDir empty;
  {
    kxtest::ScopedEnv steplib("STEPLIB", empty.path().c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, catsymb_binder(CATSYMB_FAIL_CALL));
    // rfind at 0 answering 0 means stderr starts with the prefix.
    EXPECT_EQ(0u, testing::internal::GetCapturedStderr().rfind("CATSYMB00: ", 0));
  }
  kxtest::ScopedEnv steplib("STEPLIB", KX_CATSYMB_FIXTURE_DIR);
  EXPECT_NE(nullptr, catsymb_binder(CATSYMB_FAIL_CALL));
}

TEST(CatsymbFile, AFileThatIsNoLibraryIsRefusedWithTheLine) {
  // A plain TEST has no fixture, so the state is reset here.
  catbind_state_reset();
  kxtest::TempDir t;
  std::ofstream(t.path("CATSYMB")) << "no library\n";
  kxtest::ScopedEnv steplib("STEPLIB", t.path().c_str());
  testing::internal::CaptureStderr();
  EXPECT_EQ(nullptr, catsymb_binder(CATSYMB_FAIL_CALL));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(0u, err.rfind("CATSYMB00: cannot load " + t.path("CATSYMB"), 0)) << err;
  // EXPECT_EXIT runs the call in a child process; END_PROCESS must exit with code 99 and a stderr
  // starting "CATSYMB00: ".
  EXPECT_EXIT(catsymb_binder(CATSYMB_END_PROCESS), testing::ExitedWithCode(99), "^CATSYMB00: ");
}

}  // namespace
