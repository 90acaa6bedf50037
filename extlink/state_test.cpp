// The module-wide state of the link layer: every item of the list in
// state.h, dirtied through the layer's own functions, comes back as at load
// with extlink_state_reset.
#include "extlink/state.h"

#include <gtest/gtest.h>

#include <vector>

#include "extlink/cxt_connect.h"
#include "extlink/cxt_message.h"
#include "extlink/module_image.h"
#include "standins/catia/catstand.h"
#include "tests/support/state_list.h"

namespace {

std::vector<kxtest::StateCase> cases() {
  return {
      {"cxt_message.cpp", "app_name", [] { cxt_app_setup("EXTLKMOD"); }},
      {"cxt_message.cpp", "module_name", [] { cxt_catia_setup(); }},
      {"cxt_connect.cpp", "objset_wait", [] { cxt_objset_wait_set(1); }},
      {"module_image.cpp", "cathead", [] { cathead.block.binder = catstand_binder; }},
  };
}

TEST(State, EveryListedItemHasItsCase) {
  kxtest::expect_case_per_item(KX_SOURCE_DIR "/extlink/state.h", cases());
}

TEST(State, ResetBringsEachItemBack) {
  kxtest::expect_reset_brings_back(cases(), {extlink_state_reset, extlink_state_is_initial});
}

}  // namespace
