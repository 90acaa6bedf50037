// STEPLIB values at their edges: only separators, relative directories, a
// CATSYMB that is a link, a directory or no file to load at all.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "catbind/catsymb.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(CatsymbSteplib, SeparatorsRelativeDirectoriesAndWhatCatsymbIs) {
  kxtest::TempDir t;
  for (const char *d :
       {"home", "rel", "linked", "dirlink", "dangling", "fifo", "plain", "dir", "dir/CATSYMB"})
    fs::create_directory(t.path(d));
  for (const char *d : {"home", "rel", "plain"}) std::ofstream(t.path(d) + "/CATSYMB") << "x";
  fs::create_symlink(t.path("plain/CATSYMB"), t.path("linked/CATSYMB"));
  fs::create_directory_symlink(t.path("dir/CATSYMB"), t.path("dirlink/CATSYMB"));
  fs::create_symlink(t.path("nowhere"), t.path("dangling/CATSYMB"));
  // Opening a pipe would wait for a writer for ever: it is no binder module.
  ASSERT_EQ(0, mkfifo((t.path("fifo") + "/CATSYMB").c_str(), 0600));

  const std::string home = t.path("home");
  const std::string in_home = home + "/CATSYMB";
  const struct {
    std::string steplib;
    const char *home;
    std::string found;
  } cases[] = {
      {":", home.c_str(), in_home},
      {"::", home.c_str(), in_home},
      {":", nullptr, ""},
      {"::", "", ""},
      {t.path("dir") + ":", home.c_str(), in_home},  // trailing ':'
      {"rel", nullptr, "rel/CATSYMB"},               // as given, from the working directory
      {"./rel:", nullptr, "./rel/CATSYMB"},
      {t.path("linked"), nullptr, t.path("linked") + "/CATSYMB"},
      {t.path("dirlink") + ":" + t.path("dangling") + ":" + t.path("plain"), nullptr,
       t.path("plain") + "/CATSYMB"},
      {t.path("fifo") + ":" + t.path("plain"), nullptr, t.path("plain") + "/CATSYMB"},
      {t.path("fifo"), nullptr, ""},
      {t.path("home") + "/", nullptr, home + "//CATSYMB"},
  };
  const fs::path was = fs::current_path();
  fs::current_path(t.path());
  for (const auto &c : cases) {
    SCOPED_TRACE("STEPLIB=" + c.steplib + " HOME=" + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(c.found, catsymb_find(c.steplib.c_str(), c.home));
  }
  fs::current_path(was);
}

}  // namespace
