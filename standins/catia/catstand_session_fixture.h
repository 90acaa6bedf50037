// Test support: a fresh stand-in CATIA session for each test, installed as
// the binding's routines, with the binding's state cleared around it.
#pragma once

#include <gtest/gtest.h>

#include "catbind/catbind_state.h"
#include "standins/catia/catstand.h"

namespace kxtest {

class CatiaSession : public ::testing::Test {
 protected:
  void SetUp() override {
    catbind_state_reset();
    catstand_reset();
    catstand_install();
  }
  void TearDown() override {
    catbind_state_reset();
    catstand_reset();
  }
};

}  // namespace kxtest
