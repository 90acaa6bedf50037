#include "store/docfile.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/message.h"
#include "store/conf.h"
#include "store/conf_test_util.h"
#include "store/dialog_field.h"
#include "store/docfile_test_util.h"
#include "tests/support/capture.h"

using kxcomp::Field;
using kxcomp::or_null;

namespace {

class DocCompPath : public kxcomp::Store {
 protected:
  static std::string located(const char *location) {
    char id[CST_ID_BUFLEN];
    cst_docfile_create("1", id);
    cst_docfile_exlocation_set(id, location);
    return id;
  }
};

mode_t mode_of(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

TEST_F(DocCompPath, PartsOfTheLocation) {
  struct Row {
    const char *location, *name, *name_no_ext, *dir, *no_ext;
  } rows[] = {
      {"/a/b/x.model", "x.model", "x", "/a/b", "/a/b/x"},
      {"/x.CATPart", "x.CATPart", "x", "/", "//x"},
      {"x.model", "x.model", "x", nullptr, "x"},  // no directory: the plain name
      {"/a/b/", nullptr, nullptr, "/a/b/", "/a/b/"},
      {"/a/x.y.model", "x.y.model", "x.y", "/a", "/a/x.y"},
      {"/a/noext", "noext", "noext", "/a", "/a/noext"},
      {"", nullptr, nullptr, nullptr, nullptr},
  };
  for (const Row &r : rows) {
    std::string id = located(r.location);
    EXPECT_EQ(or_null(cst_docfile_exlocation_without_path(id.c_str())), or_null(r.name))
        << r.location;
    EXPECT_EQ(or_null(cst_docfile_exlocation_without_path_ext(id.c_str())), or_null(r.name_no_ext))
        << r.location;
    EXPECT_EQ(or_null(cst_docfile_exloc_path(id.c_str())), or_null(r.dir)) << r.location;
    EXPECT_EQ(or_null(cst_docfile_exlocation_without_ext(id.c_str())), or_null(r.no_ext))
        << r.location;
  }
  std::string id = located("/db/v/m1.model");
  Field idf(10, id), out(12, "?");
  cst_docfile_exlocation_no_ext_f(&idf.len, idf.in(), &out.len, out.out());
  EXPECT_EQ(out.text(), "/db/v/m1    ");
  cst_docfile_exloc_without_path_f(&idf.len, idf.in(), &out.len, out.out());
  EXPECT_EQ(out.text(), "m1.model    ");
  cst_docfile_exloc_no_path_ext_f(&idf.len, idf.in(), &out.len, out.out());
  EXPECT_EQ(out.text(), "m1          ");
  cst_docfile_exloc_path_f(&idf.len, idf.in(), &out.len, out.out());
  EXPECT_EQ(out.text(), "/db/v       ");
}

TEST_F(DocCompPath, ModelType) {
  struct {
    const char *location;
    int type;
  } rows[] = {{"/a/b/x.CATPart", 2}, {"/a/x.model", 1}, {"/a/x.MODEL", 0},
              {"/a/x", 0},           {"/a.model/x", 0}, {"", 0}};
  for (auto &r : rows) {
    std::string id = located(r.location);
    Field idf(10, id);
    EXPECT_EQ(cst_docfile_getmodeltype_f(&idf.len, idf.in()), r.type) << r.location;
  }
}

TEST_F(DocCompPath, ExchangeAndTransferDirectories) {
  kxconf::TempDir dir;
  cst_conf_edbexmap_opt_set((dir.path() + "/").c_str());
  cst_conf_edbtransmap_opt_set("/tr");
  std::string id = located("/db/vault/m1.model");
  EXPECT_EQ(or_null(cst_docfile_exlocation_on_exmap(id.c_str())), dir.path() + "/m1.model");
  EXPECT_EQ(or_null(cst_docfile_exlocation_on_transmap(id.c_str())), "/tr/m1.model");
  EXPECT_EQ(cst_docfile_exlocation_on_exmap_exists(id.c_str()), 0);
  dir.write("m1.model", "x");
  EXPECT_EQ(cst_docfile_exlocation_on_exmap_exists(id.c_str()), 1);
  Field idf(10, id), out(40);
  cst_docfile_exloc_on_transmap_f(&idf.len, idf.in(), &out.len, out.out());
  EXPECT_EQ(out.text(), "/tr/m1.model" + std::string(28, ' '));

  // Without a file name: the directory alone, and nothing exists there.
  for (const char *location : {"", "/db/vault/", "/db/vault/.", "/db/vault/.."}) {
    std::string none = located(location);
    EXPECT_EQ(or_null(cst_docfile_exlocation_on_exmap(none.c_str())), dir.path()) << location;
    EXPECT_EQ(cst_docfile_exlocation_on_exmap_exists(none.c_str()), 0) << location;
  }
}

TEST_F(DocCompPath, WritePrepareOnAWritableOrMissingFile) {
  kxconf::TempDir dir;
  cst_conf_edbexmap_opt_set(dir.path().c_str());
  std::string id = located("/db/m1.model");
  Field idf(10, id);
  int result = -1;
  cst_docfile_model_write_prep_f(&idf.len, idf.in(), &result);
  EXPECT_EQ(result, 0);  // no file in the way
  std::string path = dir.write("m1.model", "x");
  chmod(path.c_str(), 0444);
  EXPECT_EQ(cst_docfile_model_write_prepare(id.c_str()), 1);
  if (geteuid() != 0) {
    EXPECT_EQ(mode_of(path), 0644u);  // root may write it anyway
  }
}

// The failing paths need a process that may not write the file: as root, a
// child that has become "nobody".
TEST_F(DocCompPath, WritePrepareFailsWithTheInfoMessages) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const passwd *nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  kxconf::TempDir dir;  // root's, so nobody can neither chmod nor remove here
  std::string path = dir.write("m1.model", "x");
  chmod(path.c_str(), 0444);
  chmod(dir.path().c_str(), 0755);
  cst_conf_edbexmap_opt_set(dir.path().c_str());
  std::string id = located("/db/m1.model");
  std::string up = located("/db/..");
  std::string self = located("/db/.");
  uid_t uid = nobody->pw_uid;
  kxtest::ChildResult child = kxtest::run_in_child([&] {
    if (setuid(uid) != 0) return;
    std::string log = kxconf::capture_log([&] {
      Field idf(10, id), upf(10, up), selff(10, self);
      int result = -1;
      cst_docfile_model_write_prep_f(&idf.len, idf.in(), &result);
      std::printf("result %d\n", result);
      std::printf("up %d self %d\n", cst_docfile_model_write_prepare(up.c_str()),
                  cst_docfile_model_write_prepare(self.c_str()));
    });
    std::printf("%s", log.c_str());
  });
  EXPECT_NE(child.out.find("result 1\n"), std::string::npos) << child.out;
  EXPECT_NE(child.out.find("chmod u+w failed to Model \"" + path + "\""), std::string::npos)
      << child.out;
  EXPECT_NE(child.out.find("Model \"" + path + "\" couldn't be removed"), std::string::npos)
      << child.out;
  // "." and ".." name no model file: nothing is tried on the directories.
  EXPECT_NE(child.out.find("up 0 self 0\n"), std::string::npos) << child.out;
  EXPECT_EQ(child.out.find("Model \"" + dir.path() + "\""), std::string::npos) << child.out;
  EXPECT_EQ(mode_of(path), 0444u);
  EXPECT_EQ(mode_of(dir.path()), 0755u);
}

TEST_F(DocCompPath, WritePrepareNeverTouchesDirectories) {
  kxconf::TempDir dir;
  cst_conf_edbexmap_opt_set(dir.path().c_str());
  mkdir(dir.file("sub.model").c_str(), 0555);
  chmod(dir.path().c_str(), 0555);
  for (const char *location : {"/db/..", "/db/.", "", "/db/", "/db/sub.model"}) {
    std::string id = located(location);
    EXPECT_EQ(cst_docfile_model_write_prepare(id.c_str()), 0) << location;
  }
  EXPECT_EQ(mode_of(dir.path()), 0555u);
  EXPECT_EQ(mode_of(dir.file("sub.model")), 0555u);
  chmod(dir.path().c_str(), 0755);
  rmdir(dir.file("sub.model").c_str());
}
