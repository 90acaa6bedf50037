/*
 * Tests the title and file-name mapping and the model-file operations built on it, in a temporary
 * directory. The plain functions are checked for their results, and each dialog twin for its
 * inverted status and its blank-padded fields. The last test changes the working directory and
 * rebuilds the configuration store, then puts the directory back.
 */
#include "store/catu.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/shell.h"
#include "base/strutil.h"
#include "store/conf.h"
#include "store/conf_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

// Creates or truncates the file with one byte, so that it exists.
void touch(const std::string &path) {
  std::ofstream(path) << "x";
}

// True whenever stat succeeds, so a directory counts too.
bool exists(const std::string &path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(Titlemap, MapTable) {
  struct Case {
    const char *title;
    const char *file;  // catu_filename_create_from_title
    const char *back;  // the file name mapped back
  } cases[] = {
      {"PART A/B",
       "PART\xB1"
       "A\xB4"
       "B.model",
       "PART A/B"},
      {"X\xB1Y", "X\xB1Y.model", "X Y"},  // a substitute byte in a title comes back a blank
      {"", ".model", ".model"},           // a leading "." starts no extension
      {"\xB4\xFF/", "\xB4\xFF\xB4.model", "/\xFF/"},
  };
  // Each title is mapped to a file name, then recovered from a path under a directory. Extraction
  // must drop both the directory and ".model": "PART A/B" becomes "PART", 0xB1, "A", 0xB4,
  // "B.model" and comes back unchanged.
  for (auto &c : cases) {
    std::string file = catu_filename_create_from_title(c.title);
    EXPECT_EQ(file, c.file);
    char *title = catu_title_extract_from_filename(("/some/dir/" + file).c_str());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::string(title), c.back);
  }
  // A path ending in "/" has no file name.
  EXPECT_EQ(catu_title_extract_from_filename("/some/dir/"), nullptr);
  EXPECT_STREQ(catu_filename_create_from_title_and_path("/x/", "A B"),
               "/x/A\xB1"
               "B.model");
  // An empty directory adds no "/" in front.
  EXPECT_STREQ(catu_filename_create_from_title_and_path("", "A"), "A.model");

  char t[] = "a b/c";
  catu_chars_map(t, 2);
  EXPECT_STREQ(t,
               "a\xB1"
               "b\xB4"
               "c");
  // Any direction other than 2 maps a file name back to a title, so 7 undoes the mapping above.
  catu_chars_map(t, 7);
  EXPECT_STREQ(t, "a b/c");
  char *copy = catu_title_to_filename_create("x y");
  EXPECT_STREQ(copy, "x\xB1y");
  sys_string_free(&copy);
}

TEST(Titlemap, FieldTwinsKeepTrailingBlanks) {
  char f[] = "AB C      ";
  int len = 10;
  // Only "AB C" is mapped: the six padding blanks inside the length of 10 stay blanks instead of
  // becoming 0xB1.
  catu_title_to_filename_f(&len, f);
  EXPECT_EQ(std::string(f, 10),
            "AB\xB1"
            "C      ");
  catu_filename_to_title_f(&len, f);
  EXPECT_EQ(std::string(f, 10), "AB C      ");
}

TEST(Titlemap, ModelFilesByTitle) {
  kxtest::TempDir tmp;
  std::string dir = tmp.path();
  int dl = static_cast<int>(dir.size());
  // The file name is built by hand, so the existence check also tests the mapping of "A 1".
  std::string a = dir +
                  "/A\xB1"
                  "1.model";
  touch(a);
  EXPECT_EQ(catu_modelfile_exists_by_title(dir.c_str(), "A 1"), 1);
  EXPECT_EQ(catu_modelfile_exists_by_title(dir.c_str(), ""), 0);
  char title[] = "A 1   ";
  int tl = 6;
  // The field "A 1   " is read without its trailing blanks, so it tests the title "A 1".
  EXPECT_EQ(catu_modelfile_exists_by_title_f(&dl, dir.c_str(), &tl, title), 1);

  // Rename to itself touches nothing; a real rename moves the file.
  EXPECT_EQ(catu_modelfile_rename_by_title(dir.c_str(), "A 1", "A 1"), 1);
  // Old and new title are equal, so 1 comes back although no "Zz.model" exists.
  EXPECT_EQ(catu_modelfile_rename_by_title(dir.c_str(), "Zz", "Zz"), 1);
  EXPECT_EQ(catu_modelfile_rename_by_title(dir.c_str(), "A 1", "B/2"), 1);
  EXPECT_FALSE(exists(a));
  EXPECT_TRUE(exists(dir + "/B\xB4"
                           "2.model"));
  // The missing source makes the rename fail and log an Error.
  EXPECT_EQ(catu_modelfile_rename_by_title(dir.c_str(), "gone", "other"), 0);
  char oldt[] = "gone", newt[] = "new ";
  int ol = 4, nl = 4;
  // The twin inverts the result: the failed rename above gives 1 here.
  EXPECT_EQ(catu_modelfile_rename_by_title_f(&dl, dir.c_str(), &ol, oldt, &nl, newt), 1);

  // Variables in the directory are expanded; a command never runs.
  setenv("KX_TITLE_DIR", dir.c_str(), 1);
  // "$KX_TITLE_DIR" is expanded to the temporary directory before renaming.
  EXPECT_EQ(catu_modelfile_rename_by_title("$KX_TITLE_DIR", "B/2", "C"), 1);
  EXPECT_TRUE(exists(dir + "/C.model"));

  EXPECT_EQ(catu_modelfile_remove_by_title(dir.c_str(), "C"), 1);
  // The file is already gone, so the second removal fails.
  EXPECT_EQ(catu_modelfile_remove_by_title(dir.c_str(), "C"), 0);
  char ct[] = "C ";
  int cl = 2;
  // The twin removes only an existing file and gives 0 either way.
  EXPECT_EQ(catu_modelfile_remove_by_title_f(&dl, dir.c_str(), &cl, ct), 0);
}

TEST(Titlemap, RemoveByExtension) {
  kxtest::TempDir tmp;
  std::string dir = tmp.path();
  touch(dir + "/a.model");
  touch(dir + "/b.model");
  touch(dir + "/c.txt");
  touch(dir + "/d.MODEL");  // the extension compares case-sensitively
  // The result is that of the last removal, and both removals succeed.
  EXPECT_EQ(catu_modelfiles_remove(dir.c_str()), 1);
  EXPECT_FALSE(exists(dir + "/a.model"));
  EXPECT_FALSE(exists(dir + "/b.model"));
  EXPECT_TRUE(exists(dir + "/c.txt"));
  EXPECT_TRUE(exists(dir + "/d.MODEL"));
  // So a result of 1 alone cannot tell a removal from an empty match.
  EXPECT_EQ(catu_files_remove_by_apdx("model", dir.c_str()), 1);  // nothing matched

  touch(dir + "/noext");
  int status = -1;
  int el = 0, dl = static_cast<int>(dir.size());
  // The twin's status 0 stands for a plain result of 1.
  catu_files_remove_by_apdx_f(&el, "", &dl, dir.c_str(), &status);  // entries without one
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(exists(dir + "/noext"));
  // The directory survives because "." and ".." are never taken for entries without an extension.
  EXPECT_TRUE(exists(dir));

  // A directory that cannot be opened gives 0.
  EXPECT_EQ(catu_files_remove_by_apdx("model", (dir + "/missing").c_str()), 0);
  std::string missing = dir + "/missing";
  int ml = static_cast<int>(missing.size()), xl = 5;
  // Status 1 stands for the plain result 0.
  catu_files_remove_by_apdx_f(&xl, "model", &ml, missing.c_str(), &status);
  EXPECT_EQ(status, 1);
}

// Without a directory nothing is cleaned: the working directory, where the
// program happened to start, is never taken for the exchange directory.
TEST(Titlemap, NoDirectoryRemovesNothing) {
  kxtest::TempDir tmp;
  std::string dir = tmp.path();
  touch(dir + "/precious.model");
  touch(dir + "/other.model");
  char *before = getcwd(nullptr, 0);
  // From here on, falling back to the working directory would delete the two model files checked
  // at the end.
  ASSERT_EQ(chdir(dir.c_str()), 0);

  EXPECT_EQ(catu_modelfiles_remove(nullptr), 0);
  EXPECT_EQ(catu_files_remove_by_apdx("model", ""), 0);
  const char blanks[] = "    ";
  for (int len : {0, 4}) {  // an empty field and one of blanks
    int status = -1, xl = 5;
    // Without its trailing blanks each field is empty, which means no directory.
    catu_files_remove_by_apdx_f(&xl, "model", &len, blanks, &status);
    EXPECT_EQ(status, 1) << len;
  }

  // The first start's model removal with "exchangemap" unset.
  kxconf::clean_environment();
  // The fresh store has no "exchangemap", because that option has no default.
  cst_conf_table_init();
  ASSERT_EQ(cst_conf_edbexmap_opt(), nullptr);
  EXPECT_EQ(catu_modelfiles_remove(cst_conf_edbexmap_opt()), 0);
  char field[16];
  int flen = sizeof field, status = -1, xl = 5;
  // An absent value fills the 16-byte field with blanks, which the removal twin reads as an empty
  // directory.
  cst_conf_edbexmap_opt_f(&flen, field);
  catu_files_remove_by_apdx_f(&xl, "model", &flen, field, &status);
  EXPECT_EQ(status, 1);

  EXPECT_TRUE(exists(dir + "/precious.model"));
  EXPECT_TRUE(exists(dir + "/other.model"));
  // Restoring the starting directory keeps later tests unaffected; getcwd with a null buffer
  // allocated the text, hence free.
  EXPECT_EQ(chdir(before), 0);
  std::free(before);
}
