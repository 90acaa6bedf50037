// The main of every test program: GoogleTest with the program's state
// resets run before each test (state_reset.h).
#include <gtest/gtest.h>

#include "tests/support/state_reset.h"

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(
      new kxtest::StateResetListener(kxtest::kStateResets));
  return RUN_ALL_TESTS();
}
