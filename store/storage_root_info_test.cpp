/*
 * Tests cst_storage_root_info_write and its _f twin against a file in a temporary directory that
 * the fixture sets as the stdmpf option before each test. They cover the exact bytes and mode
 * written for both ways a root can hold one model, a file left untouched whenever no single model
 * exists or the path is empty, and refusal of links, FIFOs and directories placed at the path.
 */
#include "store/storage_root_info.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "store/conf.h"
#include "store/conf_test_util.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_test_util.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

using kxtest::slurp;

namespace {

class RootInfo : public kxcomp::Store {
 protected:
  void SetUp() override {
    kxcomp::Store::SetUp();
    path_ = dir_.path("user.kalvex");
    cst_conf_stdmpf_opt_set(path_.c_str());
  }
  static std::string component(const std::string &d, const char *wbid) {
    // A null wbid leaves the component's ID unset, which the second half of ExactBytesAndMode
    // relies on to get "{EDESC_ID}" with no value.
    std::string id = kxcomp::Store::component(d);
    if (wbid) cst_docfile_id_set(id.c_str(), wbid);
    return id;
  }
  // The assembly of one part below a root without components.
  std::string part_below_root() {
    std::string root = doc();
    cst_storage_rootdocdesc_set(root.c_str());
    std::string part = child(root);
    // An empty CTITEM_ID still yields a bare "{CTITEM_ID}" line, because the slot is present.
    cst_document_set(part.c_str(), "CTITEM_ID", "");
    std::string c = component(part, "4711");
    cst_docfile_set(c.c_str(), "CLASSNAME", "Part");
    return root;
  }

  kxtest::TempDir dir_;
  std::string path_;
};

}  // namespace

TEST_F(RootInfo, ExactBytesAndMode) {
  part_below_root();
  // Under umask 077 the created file would be 0600, so the 0666 check proves the explicit fchmod.
  mode_t old = umask(077);
  int written = cst_storage_root_info_write();
  umask(old);
  EXPECT_EQ(written, 1);
  EXPECT_EQ(slurp(path_), "@ROOT\n{CTITEM_ID}\n{EDESC_ID} 4711\n{CLASSNAME} Part\n");
  struct stat st;
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u);

  // A root holding its one model itself; an existing longer file is emptied.
  cst_storage_rm();
  std::string root = doc();
  cst_storage_rootdocdesc_set(root.c_str());
  cst_document_set(root.c_str(), "CTITEM_ID", "CT 1");
  component(root, nullptr);
  // The _f variant reports success as 0, the reverse of cst_storage_root_info_write.
  EXPECT_EQ(cst_storage_root_info_write_f(), 0);
  EXPECT_EQ(slurp(path_), "@ROOT\n{CTITEM_ID} CT 1\n{EDESC_ID}\n");
}

TEST_F(RootInfo, NoSingleModelLeavesTheFileAlone) {
  struct Case {
    const char *what;
    std::function<void()> make;
  } cases[] = {
      {"no root", [] {}},
      {"root names nothing", [] { cst_storage_rootdocdesc_set("404"); }},
      {"two components",
       [] {
         std::string r = doc();
         cst_storage_rootdocdesc_set(r.c_str());
         component(r, "a");
         component(r, "b");
       }},
      {"two relations",
       [] {
         std::string r = doc();
         cst_storage_rootdocdesc_set(r.c_str());
         component(child(r), "a");
         component(child(r), "b");
       }},
      {"child without a component",
       [] {
         std::string r = doc();
         cst_storage_rootdocdesc_set(r.c_str());
         child(r);
       }},
      {"child with two components",
       [] {
         std::string r = doc();
         cst_storage_rootdocdesc_set(r.c_str());
         std::string c = child(r);
         component(c, "a");
         component(c, "b");
       }},
      {"empty path",
       [this] {
         part_below_root();
         // The path is cleared after a valid model is built, so only the empty path causes the
         // refusal.
         cst_conf_stdmpf_opt_set("");
       }},
  };
  for (Case &c : cases) {
    cst_storage_rm();
    // The path is restored on every pass because the "empty path" case clears it.
    cst_conf_stdmpf_opt_set(path_.c_str());
    kxconf::write_file(path_, "old content\n");
    c.make();
    EXPECT_EQ(cst_storage_root_info_write(), 0) << c.what;
    EXPECT_EQ(cst_storage_root_info_write_f(), 1) << c.what;
    EXPECT_EQ(slurp(path_), "old content\n") << c.what;
  }
}

TEST_F(RootInfo, WritesOnlyARegularFileOfItsOwn) {
  part_below_root();
  std::string target = dir_.write("target", "precious\n");
  // With the target at 0600, a later mode check shows the fchmod never reached it through the
  // link.
  chmod(target.c_str(), 0600);

  ASSERT_EQ(symlink(target.c_str(), path_.c_str()), 0);
  EXPECT_EQ(cst_storage_root_info_write(), 0) << "a planted symbolic link is not followed";
  EXPECT_EQ(slurp(target), "precious\n");
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  unlink(path_.c_str());

  std::string absent = dir_.path("absent");
  ASSERT_EQ(symlink(absent.c_str(), path_.c_str()), 0);
  EXPECT_EQ(cst_storage_root_info_write(), 0) << "nor a dangling one";
  // O_CREAT with O_NOFOLLOW must not create the file a dangling link points at.
  EXPECT_NE(access(absent.c_str(), F_OK), 0);
  unlink(path_.c_str());

  // A hard link gives the file two links, so the st_nlink check rejects it.
  ASSERT_EQ(link(target.c_str(), path_.c_str()), 0);
  EXPECT_EQ(cst_storage_root_info_write(), 0) << "a second name of another file";
  EXPECT_EQ(slurp(target), "precious\n");
  unlink(path_.c_str());

  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  // With O_NONBLOCK, opening a FIFO that has no reader fails instead of blocking.
  EXPECT_EQ(cst_storage_root_info_write(), 0) << "a FIFO, without hanging";
  unlink(path_.c_str());
  ASSERT_EQ(mkdir(path_.c_str(), 0700), 0);
  EXPECT_EQ(cst_storage_root_info_write(), 0) << "a directory";
  rmdir(path_.c_str());

  // With nothing left at the path, the file is created and written.
  EXPECT_EQ(cst_storage_root_info_write(), 1);
  EXPECT_EQ(slurp(path_).substr(0, 6), "@ROOT\n");
}
