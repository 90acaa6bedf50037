// The customer exit library as CATIA meets it: loaded into the host (this
// process, with the stand-in session), reaching CATIA's gimpla through the
// CATSYMB that STEPLIB names.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "catbind/catsybnd.h"
#include "catbind/catsymb.h"
#include "standins/catia/catstand.h"
#include "tests/support/capture.h"
#include "tests/support/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

using Exit = void (*)(int *);

// A fresh copy of an exit library, loaded as the module's dependency is: in
// a folder of its own under its file name, so no binding of an earlier test
// is kept.
class ExitLibrary {
 public:
  explicit ExitLibrary(const char *built) {
    std::string copy = dir_.path(std::filesystem::path(built).filename());
    std::filesystem::copy_file(built, copy);
    lib_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(nullptr, lib_) << dlerror();
    if (!lib_) return;
    update = reinterpret_cast<Exit>(dlsym(lib_, "qel_custom_update"));
    create = reinterpret_cast<Exit>(dlsym(lib_, "qel_custom_create"));
    EXPECT_NE(nullptr, update);
    EXPECT_NE(nullptr, create);
  }
  ~ExitLibrary() {
    if (lib_) dlclose(lib_);
  }
  ExitLibrary(const ExitLibrary &) = delete;
  ExitLibrary &operator=(const ExitLibrary &) = delete;

  Exit update = nullptr;
  Exit create = nullptr;

 private:
  kxtest::TempDir dir_;
  void *lib_ = nullptr;
};

struct Outcome {
  int error;
  std::string out;
  std::string err;
};

// Calls the exit as the module does, with the caller's error result given.
Outcome call(Exit exit, int error) {
  Outcome r{error, {}, {}};
  if (!exit) return r;
  testing::internal::CaptureStderr();
  r.out = kxtest::capture_stdout([&] { exit(&r.error); });
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

class UserExit : public ::testing::Test {
 protected:
  void SetUp() override {
    catstand_reset();
    catstand_model_add(4, 2, 3);
    catstand_active_set(4);
    catstand_model_space_set(4, 1234, 56789);
  }
  kxtest::ScopedEnv steplib_{"STEPLIB", "/nonexistent/kalvex:" KX_CATSYMB_DIR};
};

TEST_F(UserExit, TemplatesPrintTheirTextsAndAnswerByTheExample) {
  struct Case {
    const char *exit;
    int gimpla_fails;  // the code CATIA's gimpla gives, 0: none
    const char *golden;
    int error;
  } cases[] = {
      {"update", 0, "update_ok.txt", 0},
      {"update", 17, "update_gimpla_failed.txt", 1},
      {"create", 0, "create_ok.txt", 0},
      {"create", 17, "create_gimpla_failed.txt", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.golden);
    catstand_log_clear();
    if (c.gimpla_fails) catstand_fail("GIMPLA", c.gimpla_fails);
    ExitLibrary lib(KX_USEREXIT);
    Exit exit = std::string(c.exit) == "update" ? lib.update : lib.create;
    // The caller's value is overwritten whatever it was.
    Outcome r = call(exit, 5);
    EXPECT_EQ(kxtest::slurp(std::string(KX_GOLDEN_DIR "/") + c.golden), r.out);
    EXPECT_EQ(c.error, r.error);
    EXPECT_EQ("", r.err);
    // The example asks about the current model, once.
    ASSERT_EQ(1u, catstand_calls().size());
    EXPECT_EQ("GIMPLA", catstand_calls()[0].routine);
    EXPECT_EQ("0", catstand_calls()[0].args);
  }
}

TEST_F(UserExit, GimplaIsBoundOnceForBothExits) {
  ExitLibrary lib(KX_USEREXIT);
  long before = catstand_binder_asked();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(0, call(lib.update, 0).error);
    EXPECT_EQ(0, call(lib.create, 0).error);
  }
  EXPECT_EQ(before + 1, catstand_binder_asked());
  EXPECT_EQ(6, catstand_call_count("GIMPLA"));
}

// STEPLIB unset, a directory without CATSYMB, a CATSYMB without its entry.
struct Missing {
  const char *what;
  bool set;
  std::string steplib;
};

std::vector<Missing> missing_cases(const kxtest::TempDir &empty) {
  return {
      {"STEPLIB unset", false, ""},
      {"an empty directory", true, empty.path()},
      {"CATSYMB without catsymb", true, KX_NOENTRY_DIR},
  };
}

TEST_F(UserExit, WithoutTheBinderTheExitRefusesAndTheHostGoesOn) {
  kxtest::TempDir empty;
  for (const Missing &m : missing_cases(empty)) {
    SCOPED_TRACE(m.what);
    ExitLibrary lib(KX_USEREXIT);
    {
      kxtest::ScopedEnv steplib("STEPLIB", m.set ? m.steplib.c_str() : nullptr);
      for (Exit exit : {lib.update, lib.create}) {
        Outcome r = call(exit, 0);
        EXPECT_EQ(1, r.error);
        EXPECT_EQ(0u, r.err.rfind("CATSYMB00: ", 0)) << r.err;
        EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
        std::string tail = "ERROR in gimpla " + std::to_string(CATBIND_NOT_BOUND) + "\n";
        ASSERT_GE(r.out.size(), tail.size());
        EXPECT_EQ(tail, r.out.substr(r.out.size() - tail.size()));
      }
    }
    // Still here, and the next call finds the binder once STEPLIB names it.
    Outcome r = call(lib.update, 0);
    EXPECT_EQ(0, r.error);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(kxtest::slurp(KX_GOLDEN_DIR "/update_ok.txt"), r.out);
  }
}

TEST_F(UserExit, WithoutTheBinderTheConnectorFormEnds99) {
  kxtest::TempDir empty;
  for (const Missing &m : missing_cases(empty)) {
    SCOPED_TRACE(m.what);
    kxtest::ScopedEnv steplib("STEPLIB", m.set ? m.steplib.c_str() : nullptr);
    EXPECT_EXIT(catsymb_binder(CATSYMB_END_PROCESS), testing::ExitedWithCode(CATSYMB_EXIT_STATUS),
                "^CATSYMB00: ");
  }
}

TEST_F(UserExit, AnExitThatNeverWritesItsErrorLeavesTheCallersZero) {
  // An installation's library in place of the template, under its name.
  ExitLibrary lib(KX_SILENT_USEREXIT);
  for (Exit exit : {lib.update, lib.create}) {
    Outcome r = call(exit, 0);
    EXPECT_EQ(0, r.error);
    EXPECT_EQ("", r.out);
  }
  EXPECT_EQ(0, catstand_call_count(nullptr));
}

}  // namespace
