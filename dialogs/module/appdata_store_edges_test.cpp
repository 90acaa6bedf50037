// The session store in CATIA application data under odd areas and failing
// CATIA calls: the own store is never lost, an error is shown once, and a
// claim that fails half-way leaves the next claim able to reload.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "catbind/catbind_state.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/catia_fixture.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "store/conf.h"
#include "store/storage.h"
#include "tests/support/appdata_image.h"
#include "tests/support/capture.h"
#include "tests/support/objset_content.h"

namespace {

using kxtest::add_object;
using kxtest::area;
using kxtest::image_of_store;
using kxtest::length_bytes;

class AppDataEdges : public kxdialogs::CatiaSession {
 protected:
  void SetUp() override {
    CatiaSession::SetUp();
    cst_conf_module_name_opt_set("GIIMOD01");
    cst_storage_clear();
    add_object("DOC1", "name", "theirs");
    add_object("DOC2", "name", "theirs too");
    cst_conf_wp_modus_opt_set(3);
    foreign_ = image_of_store();
    theirs_ = kxtest::content(cst_storage());
    own_store();
    own_ = kxtest::content(cst_storage());
  }
  static void own_store() {
    cst_storage_clear();
    add_object("OWN", "name", "ours");
    cst_conf_wp_modus_opt_set(1);
  }
  void another_module_wrote(const char *name, const std::string &image) {
    catstand_area_set("MODULEID", name);
    catstand_area_set("STORDLEN", length_bytes(static_cast<int>(image.size())));
    catstand_area_set("EDMSTORA", image);
  }
  int claim() {
    int error = -1;
    kxtest::capture_stdout([&] { stlock(&error); });
    return error;
  }

  std::string foreign_;
  kxtest::Content theirs_, own_;
};

// Areas that no module of this protocol writes: the own store stays.
TEST_F(AppDataEdges, OddAreasKeepTheOwnStore) {
  struct Case {
    const char *what;
    const char *moduleid;
    std::string length;  // "STORDLEN"
    std::string image;   // "EDMSTORA"
    std::vector<int> shown;
  };
  std::string corrupt = foreign_;
  corrupt[4 + 4 + 4 + 4] = 'X';  // the second record's type word
  const std::vector<Case> cases = {
      {"length 0 beside an image", "EXTLKMOD", length_bytes(0), foreign_, {20974}},
      {"length of 2 bytes", "EXTLKMOD", "\x10\x00", foreign_, {}},
      {"image cut short",
       "EXTLKMOD",
       length_bytes(static_cast<int>(foreign_.size())),
       foreign_.substr(0, foreign_.size() / 2),
       {20974}},
      {"image corrupted in the middle",
       "EXTLKMOD",
       length_bytes(static_cast<int>(foreign_.size())),
       corrupt,
       {}},
      {"length of INT_MIN", "EXTLKMOD", length_bytes(INT32_MIN), foreign_, {20974}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_reset();
    own_store();
    catstand_area_set("MODULEID", c.moduleid);
    catstand_area_set("STORDLEN", c.length);
    catstand_area_set("EDMSTORA", c.image);
    const int error = claim();
    EXPECT_EQ(catstand_shown(), c.shown);
    EXPECT_EQ(error, c.shown.empty() ? 0 : c.shown.back());
    EXPECT_EQ(kxtest::content(cst_storage()), own_);
    EXPECT_EQ(cst_conf_wp_modus_opt(), 1);
    EXPECT_EQ(area("MODULEID"), "GIIMOD01");
  }
}

// A "MODULEID" of fewer than 8 bytes cannot be read: the claim takes the
// area over rather than failing at every command.
TEST_F(AppDataEdges, AShortModuleIdIsTakenOver) {
  catstand_area_set("MODULEID", "EXTLK");
  EXPECT_EQ(claim(), 0);
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(area("MODULEID"), "GIIMOD01");
  catstand_log_clear();
  EXPECT_EQ(claim(), 0);
  EXPECT_TRUE(catstand_shown().empty());
}

TEST_F(AppDataEdges, ReloadingTwiceGivesTheSameStore) {
  another_module_wrote("EXTLKMOD", foreign_);
  int error = -1;
  kxtest::capture_stdout([&] { storgt(&error); });
  kxtest::capture_stdout([&] { storgt(&error); });
  EXPECT_EQ(error, 0);
  EXPECT_EQ(kxtest::content(cst_storage()), theirs_);
  EXPECT_EQ(area("EDMSTORA"), foreign_);
}

// Each CATIA call of the claim failing once: its code is shown once, the
// own store stays, and the next claim still takes the other module's store.
TEST_F(AppDataEdges, AClaimFailingAtEachCallCanBeRepeated) {
  struct Case {
    const char *routine, *area;
    std::vector<int> shown;
  } cases[] = {
      {"GIAPER", "MODULEID", {4801}},
      {"GIADEL", "MODULEID", {7103}},  // the name cannot be written over
      {"GIAWRI", "MODULEID", {4801}},
      {"GIAPER", "STORDLEN", {4801}},
      {"GIAPER", "EDMSTORA", {4801}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.routine) + " " + c.area);
    catstand_reset();
    own_store();
    another_module_wrote("EXTLKMOD", foreign_);
    catstand_area_fail(c.routine, c.area, 4801, 1);
    int error = claim();
    EXPECT_EQ(catstand_shown(), c.shown);
    EXPECT_EQ(error, c.shown.back());
    EXPECT_EQ(kxtest::content(cst_storage()), own_);

    catstand_log_clear();
    error = claim();
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(catstand_shown().empty());
    EXPECT_EQ(kxtest::content(cst_storage()), theirs_);
    EXPECT_EQ(area("MODULEID"), "GIIMOD01");
  }
}

// Each CATIA call of the write-back failing once: its code shown once, and
// whatever the areas hold afterwards, a reader gets either the old image
// whole or keeps its own store.
TEST_F(AppDataEdges, AWriteBackFailingAtEachCallLeavesAConsistentImage) {
  struct Case {
    const char *routine, *area;
    int shown;
  } cases[] = {
      {"GIAPER", "STORDLEN", 4802}, {"GIADEL", "STORDLEN", 7103}, {"GIAWRI", "STORDLEN", 4802},
      {"GIAPER", "EDMSTORA", 4802}, {"GIADEL", "EDMSTORA", 7103}, {"GIAWRI", "EDMSTORA", 4802},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.routine) + " " + c.area);
    catstand_reset();
    another_module_wrote("GIIMOD01", foreign_);
    own_store();
    add_object("MORE", "name", "a longer image than theirs");
    catstand_area_fail(c.routine, c.area, 4802, 1);
    int error = -1;
    kxtest::capture_stdout([&] { storwr(&error); });
    EXPECT_EQ(error, c.shown);
    EXPECT_EQ(catstand_shown(), std::vector<int>{c.shown});

    const std::string length = area("STORDLEN"), image = area("EDMSTORA");
    if (length != "<none>" && image != "<none>") {
      EXPECT_EQ(length, length_bytes(static_cast<int>(image.size())));
      EXPECT_EQ(image, foreign_);
    }
  }
}

}  // namespace
