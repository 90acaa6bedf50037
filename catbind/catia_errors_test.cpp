// The bracket of CATIA's error display against a gueact of the test's own:
// the mode CATIA had comes back after the bracket, and a switch that got no
// answer is never followed by a guessed mode.
#include "catbind/catia_errors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "catbind/catsybnd.h"
#include "tests/support/log_capture.h"

namespace catia_errors_test {

namespace {

// CATIA's display as the fake keeps it, the modes it was handed, and how
// many of its next calls it leaves unanswered (mode and output alone).
int display = 1;
int silent = 0;
std::vector<int> handed;

void fake_gueact(const int *mode, int *previous) {
  handed.push_back(*mode);
  if (silent > 0) {
    --silent;
    return;
  }
  *previous = display;
  display = *mode;
}

cat_routine fake_binder(const char *name) {
  return std::strcmp(name, "GUEACT") == 0 ? reinterpret_cast<cat_routine>(&fake_gueact) : nullptr;
}

class CatiaErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    catbind_state_reset();
    catsybnd_block()->binder = fake_binder;
    display = 1;
    silent = 0;
    handed.clear();
  }
  void TearDown() override { catbind_state_reset(); }
};

TEST_F(CatiaErrors, TheModeCatiaHadComesBackAndAnUnansweredSwitchIsNotUndone) {
  struct Case {
    const char *what;
    int display;  // before the bracket
    int mode;     // the bracket's
    int silent;   // calls of gueact left unanswered
    std::vector<int> handed;
    int during, after;
  };
  const Case cases[] = {
      {"off, from on", 1, 0, 0, {0, 1}, 0, 1},
      {"off, from off", 0, 0, 0, {0, 0}, 0, 0},
      {"on, from off", 0, 1, 0, {1, 0}, 1, 0},
      {"off, unanswered, from on", 1, 0, 1, {0}, 1, 1},
      {"off, unanswered, from off", 0, 0, 1, {0}, 0, 0},
      {"on, unanswered, from off", 0, 1, 1, {1}, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    display = c.display;
    silent = c.silent;
    handed.clear();
    int during = -1;
    {
      CatiaErrorMode bracket(c.mode);
      during = display;
    }
    EXPECT_EQ(c.during, during);
    EXPECT_EQ(c.after, display);
    EXPECT_EQ(c.handed, handed);
  }
}

// gueact cannot be bound for the switch but can by the end of the bracket:
// still nothing is set back, whatever CATIA's display is.
TEST_F(CatiaErrors, AnUnboundSwitchIsNotUndoneOnceBound) {
  for (int before : {0, 1}) {
    SCOPED_TRACE(before);
    catbind_state_reset();
    display = before;
    handed.clear();
    bool called = false;
    std::string log = kxtest::capture_log([&] {
      catia_quietly([&] {
        called = true;
        catsybnd_block()->binder = fake_binder;
      });
    });
    EXPECT_TRUE(called);
    EXPECT_NE(std::string::npos, log.find("GUEACT")) << log;
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(before, display);
  }
}

// The plain pair: the saved mode as CATIA gave it, the mark when it gave
// none; a null saved does nothing.
TEST_F(CatiaErrors, PlainFunctions) {
  int saved = 7;
  catia_errors_set(0, &saved);
  EXPECT_EQ(1, saved);
  EXPECT_EQ(0, display);
  catia_errors_restore(&saved);
  EXPECT_EQ(1, display);

  silent = 1;
  catia_errors_set(0, &saved);
  EXPECT_EQ(CATIA_ERRORS_UNANSWERED, saved);
  handed.clear();
  catia_errors_restore(&saved);
  EXPECT_TRUE(handed.empty());

  catia_errors_set(0, nullptr);
  catia_errors_restore(nullptr);
  EXPECT_TRUE(handed.empty());
  EXPECT_EQ(1, display);
}

}  // namespace

}  // namespace catia_errors_test
