// The DEFAULT command run by the stand-in's dialog engine on the module's
// own catalogue, declared in this process: the panel, its preselection and
// what a pick stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/objset.h"
#include "catbind/catbind_state.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/catia_fixture.h"
#include "dialogs/module/module_image.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_engine.h"
#include "store/conf.h"
#include "store/storage.h"
#include "tests/support/appdata_image.h"
#include "tests/support/capture.h"

namespace {

using namespace catstand_user;

class Default : public kxdialogs::CatiaSession {
 protected:
  void SetUp() override {
    CatiaSession::SetUp();
    kxtest::capture_stdout([] { mtgii(); });
    ASSERT_EQ(catstand_engine_refusal(), "");
  }

  // Runs DEFAULT; the user picks the choice, or leaves the panel when none.
  void run(const char *choice) {
    std::string failure;
    catstand_script script = {No()};
    if (choice) script = {Choose("WPTYPE", choice)};
    kxtest::capture_stdout(
        [&] { EXPECT_EQ(catstand_engine_command("CDEFLT", script, &failure), 1) << failure; });
  }

  static std::string preselected() {
    const catstand_object *o = catstand_dialog_object("WPTYPE");
    return o ? o->choice : "<no switch>";
  }

  // The choices created under the switch, in the order created.
  static std::vector<std::string> choices() {
    std::vector<std::string> out;
    for (const catstand_call &c : catstand_calls())
      if (c.routine == "HMKCRE" && c.args.rfind("WPTYPE CHOICE ", 0) == 0)
        out.push_back(c.args.substr(14));
    return out;
  }
};

TEST_F(Default, Preselection) {
  struct Case {
    const char *geopos;
    int wpmodus;
    std::vector<std::string> choices;
    const char *preselected;
    int wpmodus_after;
  } cases[] = {
      {"0", 2, {"TYPEDEF", "TYPEASS", "TYPEMUL"}, "TYPEASS", 0},
      {"0", 7, {"TYPEDEF", "TYPEASS", "TYPEMUL"}, "TYPEASS", 0},
      {"1", 2, {"TYPEGEO", "TYPEDEF", "TYPEASS", "TYPEMUL"}, "TYPEGEO", 2},
      {"1", -1, {"TYPEGEO", "TYPEDEF", "TYPEASS", "TYPEMUL"}, "TYPEGEO", -1},
      {"0", 0, {"TYPEDEF", "TYPEASS", "TYPEMUL"}, "TYPEASS", 0},
      {"1", 1, {"TYPEGEO", "TYPEDEF", "TYPEASS", "TYPEMUL"}, "TYPEDEF", 1},
      {"0", 3, {"TYPEDEF", "TYPEASS", "TYPEMUL"}, "TYPEMUL", 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("geoposallowed ") + c.geopos + ", wpmodus " +
                 std::to_string(c.wpmodus));
    catstand_log_clear();
    cst_conf_geopos_allowed_opt_set(c.geopos);
    cst_conf_wp_modus_opt_set(c.wpmodus);
    run(nullptr);
    EXPECT_EQ(choices(), c.choices);
    EXPECT_EQ(preselected(), c.preselected);
    EXPECT_EQ(cst_conf_wp_modus_opt(), c.wpmodus_after);
    EXPECT_EQ(cst_storage_wp_modus(), c.wpmodus_after);
  }
  // The texts: the built-in ones where the message file has none.
  EXPECT_EQ(catstand_dialog_object("PANEL")->title, "Preferences");
  EXPECT_EQ(catstand_dialog_object("WPTYPE")->title, "Workplane Type");
  EXPECT_EQ(catstand_dialog_object("TYPEMUL")->title, "Multiselection");
  EXPECT_EQ(catstand_dialog_object("PANEL")->visible, 1);
  std::string key;
  catstand_area("HELP_QEL", &key);
  EXPECT_EQ(key, "DEFAUL_HLP");
}

TEST_F(Default, APickStoresTheModeInOptionAndStore) {
  struct Case {
    const char *choice;
    int mode;  // starting from 1
  } cases[] = {
      {"TYPEMUL", 3},  {"TYPEASS", 0},     {"TYPEGEO", 2},
      {"TYPEDEF ", 1}, {"TYPE", 1},  // a short value names no choice
      {"TYPEASSX", 1},               // nor a longer one
      {"", 1},         {"TYPEMUL   x", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("\"") + c.choice + "\"");
    cst_conf_wp_modus_opt_set(1);
    run(c.choice);
    EXPECT_EQ(cst_conf_wp_modus_opt(), c.mode);
    EXPECT_EQ(cst_storage_wp_modus(), c.mode);
  }
  // A failed read of the switch leaves the mode too.
  cst_conf_wp_modus_opt_set(1);
  catstand_fail("GMIKEY", 4730);
  run("TYPEMUL");
  EXPECT_EQ(cst_conf_wp_modus_opt(), 1);
  EXPECT_EQ(catstand_error_mode(), 1);
}

// The pick is the store's as other modules see it: it claims the store
// first (another module's image is not lost under it) and writes it back.
TEST_F(Default, APickTravelsWithTheStoreImage) {
  cst_conf_module_name_opt_set("GIIMOD01");
  cst_storage_clear();
  kxtest::add_object("DOC1", "name", "theirs");
  cst_conf_wp_modus_opt_set(3);
  const std::string theirs = kxtest::image_of_store();
  cst_storage_clear();
  kxtest::add_object("OWN", "name", "ours");
  cst_conf_wp_modus_opt_set(1);
  catstand_area_set("MODULEID", "EXTLKMOD");
  catstand_area_set("STORDLEN", kxtest::length_bytes(static_cast<int>(theirs.size())));
  catstand_area_set("EDMSTORA", theirs);

  run("TYPEASS");
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(kxtest::area("MODULEID"), "GIIMOD01");
  EXPECT_EQ(sys_objset_obj_exists(cst_storage(), "DOC1"), 1);
  EXPECT_EQ(cst_storage_wp_modus(), 0);

  // Another module claims the store: it reads the pick.
  const std::string written = kxtest::area("EDMSTORA");
  cst_storage_clear();
  cst_conf_wp_modus_opt_set(2);
  catstand_area_set("MODULEID", "EXTLKMOD");
  int error = -1;
  kxtest::capture_stdout([&] { stlock(&error); });
  EXPECT_EQ(error, 0);
  EXPECT_EQ(kxtest::area("EDMSTORA"), written);
  EXPECT_EQ(sys_objset_obj_exists(cst_storage(), "DOC1"), 1);
  EXPECT_EQ(cst_conf_wp_modus_opt(), 0);
}

TEST_F(Default, AFailingDialogRoutineStopsThePanelWhereItIs) {
  cst_conf_geopos_allowed_opt_set("1");
  cst_conf_wp_modus_opt_set(1);
  catstand_fail("HMKCRE", 4731, 1);
  run(nullptr);
  EXPECT_EQ(catstand_call_count("GMOPRO"), 0);
  EXPECT_EQ(catstand_call_count("HMKCRE"), 1);
  EXPECT_TRUE(catstand_shown().empty());
}

}  // namespace

namespace {

// Only a choice name that is exactly one picks it.
class DefaultChoice : public kxdialogs::CatiaSession {};

TEST_F(DefaultChoice, OnlyAnExactChoiceNameIsAPick) {
  kxtest::capture_stdout([] { mtgii(); });
  ASSERT_EQ(catstand_engine_refusal(), "");
  struct Case {
    std::string value;
    int mode;  // starting from 1
  } cases[] = {
      {"typemul ", 1},
      {"TYPEMUL" + std::string(73, ' '), 3},
      {"TYPEMUL" + std::string(120, ' '), 3},  // the field holds 80
      {std::string(79, ' ') + "TYPEMUL", 1},
      {" TYPEMUL", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("\"" + c.value + "\"");
    cst_conf_wp_modus_opt_set(1);
    std::string failure;
    kxtest::capture_stdout([&] {
      EXPECT_EQ(catstand_engine_command("CDEFLT", {Choose("WPTYPE", c.value)}, &failure), 1)
          << failure;
    });
    EXPECT_EQ(cst_conf_wp_modus_opt(), c.mode);
    EXPECT_EQ(cst_storage_wp_modus(), c.mode);
  }
}

}  // namespace
