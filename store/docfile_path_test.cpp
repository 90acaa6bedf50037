/*
 * Tests the model-file path helpers: the parts of a component's external location, its paths in
 * the exchange and transfer directories, the model type, and the preparation of a model write.
 * Each test makes a component through `located()`, points the directory options at fixed or
 * temporary directories, and checks both the plain functions and their dialog twins, which take
 * the id as a length and text and fill fixed-length fields. Write-preparation cases that need a
 * user who may not write the file run the call in a child process that becomes "nobody" when the
 * test runs as root. Result and log are read from that child's output.
 */
#include "store/docfile.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "base/message.h"
#include "store/conf.h"
#include "store/conf_test_util.h"
#include "store/dialog_field.h"
#include "store/docfile_test_util.h"
#include "tests/support/capture.h"
#include "tests/support/temp_dir.h"

using kxcomp::Field;
using kxcomp::or_null;

namespace {

class DocCompPath : public kxcomp::Store {
 protected:
  // Creates a component under document "1" and stores the given text as its external location, so
  // that every path function below reads from that slot.
  static std::string located(const char *location) {
    char id[CST_ID_BUFLEN];
    cst_docfile_create("1", id);
    cst_docfile_exlocation_set(id, location);
    return id;
  }
};

// The mode is set after writing, so the file gets exactly `mode` whatever mode it was created
// with.
void file_with_mode(const std::string &path, mode_t mode) {
  kxconf::write_file(path, "x");
  chmod(path.c_str(), mode);
}

// Returns the permission bits including set-id and sticky bits, or 0 when the path cannot be
// stat'ed, so a missing file compares as 0.
mode_t mode_of(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

// For "/x.CATPart" the joined form is "//x": `cst_docfile_exlocation_without_ext` joins the
// directory "/" and "x" with another "/", with no root case. For "/a/b/" there is no file name, so
// the joined form is the directory alone.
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
  // Each twin fills the whole 12-character field: "/db/v/m1" is 8 characters plus 4 blanks.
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

// The extension comes from the file name only. "/a.model/x" gives file name "x" with no extension,
// and "MODEL" fails the exact comparison.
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

// The exchange directory is set with a trailing "/", which `in_directory` drops, so the path has a
// single "/". "/tr" need not exist, because the path is built without touching the file system.
TEST_F(DocCompPath, ExchangeAndTransferDirectories) {
  kxtest::TempDir dir;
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
  // "/tr/m1.model" is 12 characters, so 28 blanks fill the 40-character field.
  EXPECT_EQ(out.text(), "/tr/m1.model" + std::string(28, ' '));

  // Without a file name: the directory alone, and nothing exists there.
  for (const char *location : {"", "/db/vault/", "/db/vault/.", "/db/vault/.."}) {
    // "" and "/db/vault/" have no file name, and "." and ".." are refused as names. So the path is
    // the exchange directory alone, and existence is 0 before any stat.
    std::string none = located(location);
    EXPECT_EQ(or_null(cst_docfile_exlocation_on_exmap(none.c_str())), dir.path()) << location;
    EXPECT_EQ(cst_docfile_exlocation_on_exmap_exists(none.c_str()), 0) << location;
  }
}

// Three outcomes are checked in order. With no file present, `lstat` fails, the plain call gives
// 1, and the twin reports 0 for done. A 0444 file then fails `access` for a non-root user and gets
// 0644 through `chmod_regular`. Root passes `access` at once, so the mode stays 0444, hence the
// guard.
TEST_F(DocCompPath, WritePrepareOnAWritableOrMissingFile) {
  kxtest::TempDir dir;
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
  // The file stays 0444 and is owned by root inside a root-owned 0755 directory, so for nobody
  // `access`, `fchmod` and `remove` all fail. Both Info messages appear and the twin reports 1.
  // "/db/.." and "/db/." stop at the file-name check, give 0 and print nothing about the
  // directory.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const passwd *nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  kxtest::TempDir dir;  // root's, so nobody can neither chmod nor remove here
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
  // Neither the file nor the directory may change mode after the failed attempts.
  EXPECT_EQ(mode_of(path), 0444u);
  EXPECT_EQ(mode_of(dir.path()), 0755u);
}

// "/db/sub.model" names a directory, which `lstat` reports as one, so it gives 0. The other
// locations have no usable file name. The directories stay 0555.
TEST_F(DocCompPath, WritePrepareNeverTouchesDirectories) {
  kxtest::TempDir dir;
  cst_conf_edbexmap_opt_set(dir.path().c_str());
  mkdir(dir.path("sub.model").c_str(), 0555);
  chmod(dir.path().c_str(), 0555);
  for (const char *location : {"/db/..", "/db/.", "", "/db/", "/db/sub.model"}) {
    std::string id = located(location);
    EXPECT_EQ(cst_docfile_model_write_prepare(id.c_str()), 0) << location;
  }
  EXPECT_EQ(mode_of(dir.path()), 0555u);
  EXPECT_EQ(mode_of(dir.path("sub.model")), 0555u);
  // Write access is restored so that the 0555 subdirectory can be removed.
  chmod(dir.path().c_str(), 0755);
  rmdir(dir.path("sub.model").c_str());
}

// The exchange directory holds links by design; a model write may only ever
// touch a regular file reached without leaving it. A link to anything else
// is refused with an Error and 0, and the file behind it keeps its mode. The
// cases run as a user that may not write the read-only files: as root, a
// child that has become "nobody" and owns the files.
TEST_F(DocCompPath, WritePrepareActsOnlyOnRegularFilesInTheDirectory) {
  // Root would pass every `access` check, so as root the cases run as nobody. Otherwise they run
  // as the current user.
  const passwd *nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
  if (geteuid() == 0 && !nobody) GTEST_SKIP() << "no user nobody";
  struct Case {
    const char *what;
    std::function<void(const std::string &x, const std::string &o)> make;  // makes x/m1.model
    int result;
    bool error;
    const char *checked;  // "x/..." or "o/...", whose mode must then be `mode`
    mode_t mode;
  } cases[] = {
      {"a read-only file", [](auto &x, auto &) { file_with_mode(x + "/m1.model", 0444); }, 1, false,
       "x/m1.model", 0644},
      {"a link to a read-only file inside",
       [](auto &x, auto &) {
         file_with_mode(x + "/real.model", 0444);
         symlink("./real.model", (x + "/m1.model").c_str());
       },
       1, false, "x/real.model", 0644},
      {"a link to a read-only file outside",
       [](auto &x, auto &o) {
         file_with_mode(o + "/ro", 0400);
         symlink((o + "/ro").c_str(), (x + "/m1.model").c_str());
       },
       0, true, "o/ro", 0400},
      {"a link to a writable file outside",
       [](auto &x, auto &o) {
         file_with_mode(o + "/rw", 0600);
         symlink((o + "/rw").c_str(), (x + "/m1.model").c_str());
       },
       0, true, "o/rw", 0600},
      {"a link to a directory inside",
       [](auto &x, auto &) {
         mkdir((x + "/sub").c_str(), 0555);
         symlink("sub", (x + "/m1.model").c_str());
       },
       0, true, "x/sub", 0555},
      {"a link to a directory outside",
       [](auto &x, auto &o) { symlink(o.c_str(), (x + "/m1.model").c_str()); }, 0, true, "o", 0700},
      {"a link to nothing",
       [](auto &x, auto &) { symlink("./none.model", (x + "/m1.model").c_str()); }, 0, true,
       nullptr, 0},
      {"a pipe", [](auto &x, auto &) { mkfifo((x + "/m1.model").c_str(), 0600); }, 0, true, nullptr,
       0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    kxtest::TempDir x, o;
    c.make(x.path(), o.path());
    uid_t uid = nobody ? nobody->pw_uid : geteuid();
    if (nobody) {
      for (const std::string &dir : {x.path(), o.path()}) {
        // `lchown` changes the link itself, not its target, so nobody owns every entry and could
        // chmod each one if the code tried. Names a case did not create just fail.
        lchown(dir.c_str(), uid, static_cast<gid_t>(-1));
        for (const char *name : {"m1.model", "real.model", "ro", "rw", "sub"})
          lchown((dir + "/" + name).c_str(), uid, static_cast<gid_t>(-1));
      }
    }
    cst_conf_edbexmap_opt_set(x.path().c_str());
    std::string id = located("/db/m1.model");
    kxtest::ChildResult child = kxtest::run_in_child([&] {
      // When `setuid` fails, the child prints nothing and the "result" expectation fails.
      if (nobody && setuid(uid) != 0) return;
      int result = -1;
      std::string log =
          kxconf::capture_log([&] { result = cst_docfile_model_write_prepare(id.c_str()); });
      std::printf("result %d\n%s", result, log.c_str());
    });
    EXPECT_NE(child.out.find("result " + std::to_string(c.result) + "\n"), std::string::npos)
        << child.out;
    // An Error must appear exactly in the refused cases. No case reaches the remove fallback, so
    // no Info is allowed.
    EXPECT_EQ(child.out.find("Error: ") != std::string::npos, c.error) << child.out;
    EXPECT_EQ(child.out.find("Info: "), std::string::npos) << child.out;
    if (c.checked) {
      std::string checked = c.checked;
      // A leading "x" or "o" in `checked` is replaced by that temporary directory's path.
      std::string path = (checked[0] == 'x' ? x.path() : o.path()) + checked.substr(1);
      EXPECT_EQ(mode_of(path), c.mode) << path;
    }
    // The 0555 "sub" directory of the link cases is removed here. In the other cases the call just
    // fails.
    rmdir(x.path("sub").c_str());
  }
}
