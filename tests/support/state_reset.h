// Test support: every test of a program starts from the module-wide state a
// freshly loaded module has, whatever ran before it in the process, so the
// program passes as one process and in any order (--gtest_shuffle).
//
// A test program is linked with tests/support/test_main.cpp and defines
// kxtest::kStateResets: the resets of its layer and of the layers below it,
// the upper layer first (what an upper layer frees on the way may still
// report through the layers below).
#pragma once

#include <gtest/gtest.h>

#include <vector>

namespace kxtest {

using StateResets = std::vector<void (*)()>;

// Defined by each test program.
extern const StateResets kStateResets;

// Runs the resets as each test starts, before its fixture is made.
class StateResetListener : public ::testing::EmptyTestEventListener {
 public:
  explicit StateResetListener(const StateResets &resets) : resets_(resets) {}
  void OnTestStart(const ::testing::TestInfo &) override {
    for (auto reset : resets_) reset();
  }

 private:
  const StateResets &resets_;
};

}  // namespace kxtest
