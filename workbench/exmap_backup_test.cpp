/*
 * Runs the backup round trip in a fresh exchange directory: the models are moved aside, a read is
 * simulated by writing some files again, and then the backups are restored. Further tests cover
 * the removal trace at a high debug level and a directory that cannot be opened.
 */
#include "workbench/exmap_backup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "workbench/exmap_test_util.h"

namespace {

using kxexmap::ExchangeDir;

class Backups : public ExchangeDir {};

TEST_F(Backups, AReadAroundTheBackups) {
  write("a.model", "old a");
  write("b.model", "old b");
  write("p.CATPart", "old p");
  // A link whose name ends in ".model" counts as a model; it is renamed as a link, not through its
  // target.
  ASSERT_EQ(0, symlink("./b.model", path("Title B.model").c_str()));
  // Not models: another extension, one differing in case, a directory.
  write("notes.txt");
  write("u.MODEL");
  // A directory with the model extension is left in place because only files and links are
  // renamed.
  mkdir(path("d.model").c_str(), 0700);

  EXPECT_EQ(0, rename_all_exmap_models());
  EXPECT_EQ("none", kind("a.model"));
  EXPECT_EQ("old a", content("a.model.bak"));
  EXPECT_EQ("old b", content("b.model.bak"));
  EXPECT_EQ("old p", content("p.CATPart.bak"));
  EXPECT_EQ("link -> ./b.model", kind("Title B.model.bak"));  // the link itself moved
  EXPECT_EQ("file", kind("notes.txt"));
  EXPECT_EQ("file", kind("u.MODEL"));
  EXPECT_EQ("dir", kind("d.model"));

  // The read delivers a and the link again, not b or p.
  write("a.model", "new a");
  // The link is created again, now pointing at a.model, so its old backup is the one dropped.
  ASSERT_EQ(0, symlink("./a.model", path("Title B.model").c_str()));
  // "BAK" differs in case from "bak", so this file is not treated as a backup.
  write("v.model.BAK");
  // A directory ending in ".bak" is not restored, so "e.model" never appears.
  mkdir(path("e.model.bak").c_str(), 0700);

  EXPECT_EQ(0, restore_exmap_bak_files());
  EXPECT_EQ("new a", content("a.model"));
  EXPECT_EQ("none", kind("a.model.bak"));
  // b was not delivered again, so its backup comes back under the old name.
  EXPECT_EQ("old b", content("b.model"));
  EXPECT_EQ("none", kind("b.model.bak"));
  EXPECT_EQ("old p", content("p.CATPart"));
  EXPECT_EQ("link -> ./a.model", kind("Title B.model"));
  EXPECT_EQ("none", kind("Title B.model.bak"));
  EXPECT_EQ("file", kind("v.model.BAK"));
  EXPECT_EQ("dir", kind("e.model.bak"));
  EXPECT_EQ("none", kind("e.model"));
}

TEST_F(Backups, RemovalIsTracedAtHighDebug) {
  write("a.model");
  write("a.model.bak");
  // 46 is the lowest debug value above the threshold of 45 that enables the Info trace.
  cst_conf_debug_opt_set(46);
  EXPECT_EQ(0, restore_exmap_bak_files_f());
  EXPECT_NE(std::string::npos, log().find(path("a.model.bak") + " will be removed"));
}

TEST_F(Backups, ADirectoryThatCannotBeOpened) {
  std::string gone = path("gone");
  // Points the option at a path that was never created, so both functions fail to open it and
  // return 1.
  cst_conf_edbexmap_opt_set(gone.c_str());
  EXPECT_EQ(1, rename_all_exmap_models_f());
  EXPECT_NE(std::string::npos, log().find("unable to open " + gone));
  EXPECT_EQ(1, restore_exmap_bak_files());
  EXPECT_NE(std::string::npos, log().find("unable to open " + gone));
}

}  // namespace
