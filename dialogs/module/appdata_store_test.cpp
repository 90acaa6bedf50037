// The session store in CATIA application data: what a claim reloads, the
// write-back's areas, and a write-back that fails half-way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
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
#include "workbench/ctest.h"

namespace {

using kxtest::add_object;
using kxtest::area;
using kxtest::image_of_store;
using kxtest::length_bytes;

bool has(const char *key) {
  return sys_objset_obj_exists(cst_storage(), key) == 1;
}

class AppData : public kxdialogs::CatiaSession {
 protected:
  void SetUp() override {
    CatiaSession::SetUp();
    cst_conf_module_name_opt_set("GIIMOD01");
    // Another module's store: one document, workplane mode 3.
    add_object("DOC1", "name", "theirs");
    cst_conf_wp_modus_opt_set(3);
    foreign_ = image_of_store();
    theirs_ = kxtest::content(cst_storage());
    // This module's store: workplane mode 1 in its ROOT, while the option
    // says 2, so that taking the mode over from a store shows.
    cst_storage_clear();
    add_object("OWN", "name", "ours");
    cst_conf_wp_modus_opt_set(1);
    cst_conf_edb_opt_set("wpmodus", "2");
  }

  void another_module_wrote(const char *name, const std::string &image) {
    catstand_area_set("MODULEID", name);
    catstand_area_set("STORDLEN", length_bytes(static_cast<int>(image.size())));
    catstand_area_set("EDMSTORA", image);
  }

  std::string foreign_;
  kxtest::Content theirs_;
};

TEST_F(AppData, WhatAClaimTakesOver) {
  const std::string malformed = length_bytes(5) + length_bytes(1) + "ab";
  struct Case {
    const char *what;
    std::function<void()> setup;
    bool reloaded;
    std::vector<int> shown;
    int wpmodus;  // the option afterwards
  } cases[] = {
      {"fresh session", [] {}, false, {}, 2},
      {"own name, an image beside it",
       [&] { another_module_wrote("GIIMOD01", foreign_); },
       false,
       {},
       2},
      {"another module", [&] { another_module_wrote("EXTLKMOD", foreign_); }, true, {}, 3},
      {"a customer exit", [&] { another_module_wrote("CUSTOLIB", foreign_); }, true, {}, 3},
      {"length without image",
       [&] {
         another_module_wrote("EXTLKMOD", foreign_);
         catstand_area_remove("EDMSTORA");
       },
       false,
       {20974},
       2},
      {"image without length",
       [&] {
         another_module_wrote("EXTLKMOD", foreign_);
         catstand_area_remove("STORDLEN");
       },
       false,
       {},
       2},
      // The store layer puts the old store back; the mode comes from it.
      {"malformed image", [&] { another_module_wrote("EXTLKMOD", malformed); }, false, {}, 1},
      {"negative length",
       [&] {
         another_module_wrote("EXTLKMOD", foreign_);
         catstand_area_set("STORDLEN", length_bytes(-8));
       },
       false,
       {20974},
       2},
      {"length one past the image",
       [&] {
         another_module_wrote("EXTLKMOD", foreign_);
         catstand_area_set("STORDLEN", length_bytes(static_cast<int>(foreign_.size()) + 1));
       },
       false,
       {20974},
       2},
      {"length of 2 GB",
       [&] {
         another_module_wrote("EXTLKMOD", foreign_);
         catstand_area_set("STORDLEN", length_bytes(INT32_MAX));
       },
       false,
       {20974},
       2},
      {"giaper failing", [] { catstand_area_fail("GIAPER", "MODULEID", 4711); }, false, {4711}, 2},
      {"giaper failing for the image",
       [&] {
         another_module_wrote("EXTLKMOD", foreign_);
         catstand_area_fail("GIAPER", "EDMSTORA", 4712);
       },
       false,
       {4712},
       2},
  };
  const kxtest::Content own = kxtest::content(cst_storage());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_reset();
    cst_storage_clear();
    add_object("OWN", "name", "ours");
    cst_conf_wp_modus_opt_set(1);
    cst_conf_edb_opt_set("wpmodus", "2");
    c.setup();
    int error = -1;
    kxtest::capture_stdout([&] { stlock(&error); });
    EXPECT_EQ(catstand_shown(), c.shown);
    EXPECT_EQ(error, c.shown.empty() ? 0 : c.shown.back());
    EXPECT_EQ(kxtest::content(cst_storage()), c.reloaded ? theirs_ : own);
    EXPECT_EQ(cst_conf_wp_modus_opt(), c.wpmodus);
    if (c.shown == std::vector<int>{4712}) {
      EXPECT_EQ(area("MODULEID"), "EXTLKMOD");  // the next claim tries again
    } else if (c.shown != std::vector<int>{4711}) {
      EXPECT_EQ(area("MODULEID"), "GIIMOD01");
    }
  }
}

TEST_F(AppData, TheOwnNameIsTheOption) {
  cst_conf_module_name_opt_set("S_QEL1");
  another_module_wrote("S_QEL1  ", foreign_);
  int error = -1;
  std::string out;
  ctest.trace_unit = 6;
  ctest.trace_level = 45;
  out = kxtest::capture_stdout([&] { stlock(&error); });
  EXPECT_TRUE(has("OWN"));
  EXPECT_NE(out.find("Storage not changed, no update required"), std::string::npos) << out;
  EXPECT_EQ(catstand_call_count("GIAREA"), 1);  // "MODULEID" only: no image read

  // GIIMOD01 is another module now.
  another_module_wrote("GIIMOD01", foreign_);
  out = kxtest::capture_stdout([&] { stlock(&error); });
  EXPECT_TRUE(has("DOC1"));
  EXPECT_EQ(area("MODULEID"), "S_QEL1  ");
}

TEST_F(AppData, AReloadAtTraceLevel45DumpsTheImage) {
  std::string dir =
      std::filesystem::temp_directory_path() / ("kx_appdata_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  cst_conf_edb_opt_set("exchangemap", dir.c_str());
  ctest.trace_unit = 6;
  ctest.trace_level = 45;
  int error = -1;
  std::string out = kxtest::capture_stdout([&] { stlock(&error); });
  EXPECT_NE(out.find("bisher kein storage in app data"), std::string::npos) << out;
  catstand_area_set("MODULEID", "EXTLKMOD");
  out = kxtest::capture_stdout([&] { stlock(&error); });
  EXPECT_NE(out.find("No Storage length was saved."), std::string::npos) << out;
  another_module_wrote("EXTLKMOD", foreign_);
  kxtest::capture_stdout([&] { stlock(&error); });
  std::ifstream dump(dir + "/storage_from_appdata.txt");
  std::stringstream text;
  text << dump.rdbuf();
  EXPECT_NE(text.str().find("@DOC1"), std::string::npos) << text.str();
  std::filesystem::remove_all(dir);
}

TEST_F(AppData, WriteBackRoundTrip) {
  // One object, one slot: the records of the image, byte by byte.
  cst_storage_clear();
  add_object("K", "n", "v");
  int error = -1;
  kxtest::capture_stdout([&] { storwr(&error); });
  EXPECT_EQ(error, 0);
  auto record = [](int type, const std::string &text) {
    return length_bytes(static_cast<int>(text.size())) + length_bytes(type) + text;
  };
  const std::string expected = record(1, "K") + record(2, "n") + record(3, "v");
  EXPECT_EQ(area("EDMSTORA"), expected);
  EXPECT_EQ(area("STORDLEN"), length_bytes(static_cast<int>(expected.size())));
  EXPECT_EQ(area("MODULEID"), "<none>");  // the write-back leaves it alone

  // This module's store written over the old image; another module claims
  // it and gets an equal store.
  cst_storage_clear();
  add_object("OWN", "name", "ours");
  add_object("DOC2", "matrix", std::string(200, '1').c_str());
  cst_conf_wp_modus_opt_set(3);
  const std::string written = image_of_store();
  const kxtest::Content ours = kxtest::content(cst_storage());
  kxtest::capture_stdout([&] { storwr(&error); });
  EXPECT_EQ(area("EDMSTORA"), written);
  cst_storage_clear();
  cst_conf_edb_opt_set("wpmodus", "0");
  catstand_area_set("MODULEID", "EXTLKMOD");
  kxtest::capture_stdout([&] { stlock(&error); });
  EXPECT_EQ(kxtest::content(cst_storage()), ours);
  EXPECT_EQ(cst_conf_wp_modus_opt(), 3);

  // An empty store writes nothing: the image stays.
  cst_storage_clear();
  kxtest::capture_stdout([&] { storwr(&error); });
  EXPECT_EQ(area("EDMSTORA"), written);
  EXPECT_TRUE(catstand_shown().empty());
}

TEST_F(AppData, AWriteBackFailingAtTheImageLeavesNoLengthAReaderTakes) {
  struct Case {
    const char *routine;
  } cases[] = {{"GIAPER"}, {"GIAWRI"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.routine);
    catstand_reset();
    another_module_wrote("GIIMOD01", foreign_);
    catstand_area_fail(c.routine, "EDMSTORA", 4713);
    int error = -1;
    kxtest::capture_stdout([&] { storwr(&error); });
    EXPECT_EQ(error, 4713);
    EXPECT_EQ(catstand_shown(), std::vector<int>{4713});
    EXPECT_EQ(area("STORDLEN"), "<none>");

    // The next reader keeps its own store.
    const kxtest::Content own = kxtest::content(cst_storage());
    catstand_area_set("MODULEID", "EXTLKMOD");
    catstand_log_clear();
    kxtest::capture_stdout([&] { stlock(&error); });
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(catstand_shown().empty());
    EXPECT_EQ(kxtest::content(cst_storage()), own);
  }
}

TEST_F(AppData, AFailedLengthWriteIsShownAndEndsTheWriteBack) {
  catstand_area_fail("GIAWRI", "STORDLEN", 4714);
  int error = -1;
  kxtest::capture_stdout([&] { storwr(&error); });
  EXPECT_EQ(error, 4714);
  EXPECT_EQ(catstand_shown(), std::vector<int>{4714});
  EXPECT_EQ(catstand_call_count("GIAWRI"), 1);
}

}  // namespace

// The session store in CATIA application data under odd areas and failing
// CATIA calls: the own store is never lost, an error is shown once, and a
// claim that fails half-way leaves the next claim able to reload.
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
      // Its first "STORDLEN" bytes end on a record boundary and would load:
      // a store that silently lost what follows.
      {"image longer than its length",
       "EXTLKMOD",
       length_bytes(static_cast<int>(foreign_.size())),
       foreign_ + foreign_,
       {20974}},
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
// area over rather than failing at every command. Beside an image it names
// another writer, whose image is the session's store.
TEST_F(AppDataEdges, AShortModuleIdIsTakenOver) {
  for (const bool image : {false, true})
    for (const char *name : {"", "E", "EXTLK", "EXTLKMO"}) {
      SCOPED_TRACE(std::string(image ? "beside an image" : "alone") + ", \"" + name + "\"");
      catstand_reset();
      own_store();
      if (image) another_module_wrote("EXTLKMOD", foreign_);
      catstand_area_set("MODULEID", name);
      EXPECT_EQ(claim(), 0);
      EXPECT_TRUE(catstand_shown().empty());
      EXPECT_EQ(area("MODULEID"), "GIIMOD01");
      EXPECT_EQ(kxtest::content(cst_storage()), image ? theirs_ : own_);
      EXPECT_EQ(cst_conf_wp_modus_opt(), image ? 3 : 1);
      catstand_log_clear();
      EXPECT_EQ(claim(), 0);
      EXPECT_TRUE(catstand_shown().empty());
    }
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

// The reload when the image's last byte reads but the whole image then
// fails to: a path the injected failures of the fuzz target cannot reach
// (they fail the next calls, and the first read of the image comes first).
namespace {

// Runs the action inside the n-th call of the routine from now (n >= 1),
// before that call looks at its injected failures.
void on_nth_call(const char *routine, int n, std::function<void()> action) {
  if (n <= 1) {
    catstand_on_call(routine, std::move(action));
    return;
  }
  catstand_on_call(routine, [routine, n, action] { on_nth_call(routine, n - 1, action); });
}

using ImageReadEdges = kxdialogs::CatiaSession;

TEST_F(ImageReadEdges, TheWholeImageFailingAfterItsLastByteKeepsTheOwnStore) {
  cst_conf_module_name_opt_set("GIIMOD01");
  cst_storage_clear();
  kxtest::add_object("DOC1", "name", "theirs");
  cst_conf_wp_modus_opt_set(3);
  const std::string foreign = kxtest::image_of_store();
  cst_storage_clear();
  kxtest::add_object("OWN", "name", "ours");
  cst_conf_wp_modus_opt_set(1);
  const kxtest::Content own = kxtest::content(cst_storage());

  catstand_area_set("MODULEID", "EXTLKMOD");
  catstand_area_set("STORDLEN", kxtest::length_bytes(static_cast<int>(foreign.size())));
  catstand_area_set("EDMSTORA", foreign);
  // GIAREA: "MODULEID", "STORDLEN", the image's last byte, the byte past
  // it, the image.
  on_nth_call("GIAREA", 5, [] { catstand_area_fail("GIAREA", "EDMSTORA", 4802, 1); });
  int error = -1;
  kxtest::capture_stdout([&] { stlock(&error); });
  EXPECT_EQ(5, catstand_call_count("GIAREA"));
  EXPECT_EQ(20974, error);
  EXPECT_EQ(std::vector<int>{20974}, catstand_shown());
  EXPECT_EQ(own, kxtest::content(cst_storage()));
  EXPECT_EQ(1, cst_conf_wp_modus_opt());
}

}  // namespace
