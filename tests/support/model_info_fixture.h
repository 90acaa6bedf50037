// Test support: the stand-in CATIA session, the stores and the dialog
// state, empty for each test of the model information routines.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/message.h"
#include "base/state.h"
#include "catbind/catbind_state.h"
#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand.h"
#include "store/state.h"
#include "workbench/docdesc_state.h"

class ModelInfoTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    catbind_state_reset();
    catstand_reset();
    cst_state_reset();
    dialog_state_reset();
    docdesc_state_reset();
    sys_state_reset();
    catstand_install();
  }
  // The newest message's text; "" when none.
  static std::string last_message() {
    char *text = nullptr;
    if (!sys_err_message_storage(0, nullptr, nullptr, nullptr, nullptr, &text) || !text) return "";
    return text;
  }
};
