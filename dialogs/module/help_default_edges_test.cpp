// Help keys and DEFAULT picks of odd lengths and case.
#include <gtest/gtest.h>

#include <string>

#include "catbind/catbind_state.h"
#include "dialogs/module/catia_fixture.h"
#include "dialogs/module/help.h"
#include "dialogs/module/module_image.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_engine.h"
#include "store/conf.h"
#include "store/storage.h"
#include "tests/support/capture.h"

namespace {

using namespace catstand_user;

// Adds nothing to the session fixture. Each test starts from a running CATIA session.
class OddValues : public kxdialogs::CatiaSession {};

std::string help_area() {
  std::string bytes;
  return catstand_area("HELP_QEL", &bytes) ? bytes : "<none>";
}

// A 12-byte key keeps its first ten bytes, "LONG_KEY_X". A length of 0 or -3, or a null key,
// records ten blanks. None of these cases shows an error.
TEST_F(OddValues, HelpKeysAreAlwaysTenBytes) {
  const std::string twelve = "LONG_KEY_XYZ";
  struct Case {
    const char *key;
    int length;
    std::string area;
  } cases[] = {
      {twelve.c_str(), 12, "LONG_KEY_X"},   {"NOBLANKS10", 10, "NOBLANKS10"},
      {"IGNORED", 0, std::string(10, ' ')}, {"IGNORED", -3, std::string(10, ' ')},
      {nullptr, 10, std::string(10, ' ')},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.length);
    hlpper(c.key, &c.length);
    EXPECT_EQ(help_area(), c.area);
  }
  EXPECT_TRUE(catstand_shown().empty());
}

// Mode 3 is TYPEMUL, the third choice of WPTYPE. Only "TYPEMUL" followed by blanks selects it,
// even when the value is cut to the field's 80 bytes. Lower case, a leading blank, or a name
// beyond the 80 bytes keeps mode 1.
TEST_F(OddValues, OnlyAnExactChoiceNameIsAPick) {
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
    // The mode is reset before each case, so a case that fails to pick shows 1 rather than the
    // result of an earlier pick.
    cst_conf_wp_modus_opt_set(1);
    std::string failure;
    kxtest::capture_stdout([&] {
      EXPECT_EQ(catstand_engine_command("CDEFLT", {Choose("WPTYPE", c.value)}, &failure), 1)
          << failure;
    });
    // The pick must reach both the configuration option and the stored workplane mode.
    EXPECT_EQ(cst_conf_wp_modus_opt(), c.mode);
    EXPECT_EQ(cst_storage_wp_modus(), c.mode);
  }
}

}  // namespace
