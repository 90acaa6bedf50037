// The module-wide state of this layer: every item of the list in
// catbind_state.h, dirtied through the layer's own functions, is back as at
// load after catbind_state_reset.
#include "catbind/catbind_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "catbind/catia_dialog.h"
#include "catbind/catia_routines.h"
#include "catbind/catsybnd.h"
#include "catbind/catsymb.h"
#include "tests/support/scoped_env.h"
#include "tests/support/state_list.h"

namespace catbind_state_test {

namespace {

int asked = 0;

// Of the stub's own type: the stub calls what it binds as that.
int fake_g7mcjo(const int *, int *object, int *error) {
  *object = 1;
  *error = 0;
  return 0;
}
static_assert(std::is_same_v<decltype(&fake_g7mcjo), decltype(&g7mcjo)>);

cat_routine counting_binder(const char *) {
  ++asked;
  return reinterpret_cast<cat_routine>(&fake_g7mcjo);
}

int fake_hmkmot() {
  return 1;
}

cat_routine counting_dialog_binder(const char *) {
  ++asked;
  return reinterpret_cast<cat_routine>(&fake_hmkmot);
}

void call_g7mcjo() {
  int handle = 1, object = 0, error = -1;
  g7mcjo(&handle, &object, &error);
}

using Case = kxtest::StateCase;

cat_binder_block other_block{};

const std::vector<Case> &cases() {
  static const std::vector<Case> all = {
      {"catsybnd.cpp", "layer_block", [] { catsybnd_block()->binder = counting_binder; },
       [] {
         EXPECT_EQ(catsybnd_block()->binder, nullptr);
         EXPECT_EQ(std::memcmp(catsybnd_block()->name, "BINDER  ", 8), 0);
       }},
      {"catsybnd.cpp", "current", [] { catsybnd_block_set(&other_block); },
       [] { EXPECT_NE(catsybnd_block(), &other_block); }},
      {"catia_routines.cpp", "bindings",
       [] {
         catsybnd_block()->binder = counting_binder;
         call_g7mcjo();  // bound now
       },
       [] {  // the stub asks the binder again
         catsybnd_block()->binder = counting_binder;
         asked = 0;
         call_g7mcjo();
         EXPECT_EQ(asked, 1);
       }},
      // CATSYMB from the layer's test fixture; a STEPLIB without one shows
      // whether the binder was kept.
      {"catsymb.cpp", "binder",
       [] {
         kxtest::ScopedEnv steplib("STEPLIB", KX_CATSYMB_FIXTURE_DIR);
         catsymb_binder(CATSYMB_FAIL_CALL);
       },
       [] {
         kxtest::ScopedEnv steplib("STEPLIB", "/nonexistent/kalvex");
         testing::internal::CaptureStderr();
         EXPECT_EQ(nullptr, catsymb_binder(CATSYMB_FAIL_CALL));
         testing::internal::GetCapturedStderr();
       }},
      {"catsymb.cpp", "bindings",
       [] {
         kxtest::ScopedEnv steplib("STEPLIB", KX_CATSYMB_FIXTURE_DIR);
         catsymb_bind("GIMPLA", CATSYMB_FAIL_CALL);
       },
       [] {
         kxtest::ScopedEnv steplib("STEPLIB", "/nonexistent/kalvex");
         testing::internal::CaptureStderr();
         EXPECT_EQ(nullptr, catsymb_bind("GIMPLA", CATSYMB_FAIL_CALL));
         testing::internal::GetCapturedStderr();
       }},
      {"catia_dialog.cpp", "bindings",
       [] {
         catsybnd_block()->binder = counting_dialog_binder;
         hmkmot();
       },
       [] {
         catsybnd_block()->binder = counting_dialog_binder;
         asked = 0;
         EXPECT_EQ(hmkmot(), 1);
         EXPECT_EQ(asked, 1);
       }},
  };
  return all;
}

TEST(CatbindState, EveryListedItemHasItsCase) {
  kxtest::expect_case_per_item(KX_SOURCE_DIR "/catbind/catbind_state.h", cases());
}

TEST(CatbindState, ResetBringsEachItemBack) {
  kxtest::expect_reset_brings_back(cases(), {catbind_state_reset});
}

}  // namespace

}  // namespace catbind_state_test
