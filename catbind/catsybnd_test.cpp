/*
 * Tests catsybnd and a binding stub through a fake binder that knows only G7MCJO, counts how often
 * it is asked and records the last name asked. SetUp and TearDown both call catbind_state_reset,
 * so each test starts with no cached stub address and an empty slot in the layer's own block. A
 * test that wants binding writes the fake into the block catsybnd_block returns.
 */
#include "catbind/catsybnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "tests/support/log_capture.h"

namespace catsybnd_test {

namespace {

// A binder that knows one routine, G7MCJO, and counts what it is asked.
int asked = 0;
std::string last_name;
int handed_on = 0;

// The stub calls whatever it binds as its own type: the fake must have it.
int fake_g7mcjo(const int *handle, int *object, int *error) {
  ++handed_on;
  *object = *handle * 10;
  *error = 0;
  return 0;
}
// The stub casts whatever it binds to its own function type, so this assertion keeps the fake's
// signature in step with g7mcjo's row.
static_assert(std::is_same_v<decltype(&fake_g7mcjo), decltype(&g7mcjo)>);

cat_routine fake_binder(const char *name) {
  ++asked;
  last_name = name;
  if (std::strcmp(name, "G7MCJO") == 0) return reinterpret_cast<cat_routine>(&fake_g7mcjo);
  return nullptr;
}

class Binding : public ::testing::Test {
 protected:
  void SetUp() override {
    catbind_state_reset();
    asked = 0;
    handed_on = 0;
    last_name.clear();
  }
  void TearDown() override { catbind_state_reset(); }
};

TEST_F(Binding, OwnBlockIsABinderBlockWithAnEmptySlot) {
  const cat_binder_block *b = catsybnd_block();
  EXPECT_EQ(0u, b->zero);
  EXPECT_EQ(0, std::memcmp(b->name, "BINDER  ", 8));
  EXPECT_EQ(CAT_BINDER_LENGTH, b->length);
  EXPECT_EQ(CAT_BINDER_FLAGS, b->flags);
  EXPECT_EQ(nullptr, b->binder);
  // The slot sits where CATIA writes it.
  EXPECT_EQ(reinterpret_cast<const char *>(b) + 40, reinterpret_cast<const char *>(&b->binder));
}

TEST_F(Binding, StubBindsOnceThenCallsDirectly) {
  catsybnd_block()->binder = fake_binder;
  // After 1000 calls the binder has been asked once while the fake ran 1000 times: the first
  // successful binding is cached and later calls go straight to the routine.
  for (int h = 1; h <= 1000; ++h) {
    int object = 0, error = -1;
    // The fake returns 0, while an unbound int stub returns 1, so 0 shows the call reached the
    // fake.
    ASSERT_EQ(0, g7mcjo(&h, &object, &error));  // the routine's own result
    ASSERT_EQ(h * 10, object);
    ASSERT_EQ(0, error);
  }
  EXPECT_EQ(1, asked);
  EXPECT_EQ("G7MCJO", last_name);
  EXPECT_EQ(1000, handed_on);
}

TEST_F(Binding, UnknownRoutineFailsNamingItAndIsRetried) {
  catsybnd_block()->binder = fake_binder;
  int handle = 4, object = 77, error = 0;
  std::string log =
      kxtest::capture_log([&] { g7mdat(&handle, &object, &object, nullptr, nullptr, &error); });
  EXPECT_NE(std::string::npos, log.find("G7MDAT")) << log;
  EXPECT_EQ(CATBIND_NOT_BOUND, error);
  EXPECT_EQ(77, object);  // outputs untouched
  error = 0;
  kxtest::capture_log([&] { g7mdat(&handle, &object, &object, nullptr, nullptr, &error); });
  // The binder was asked twice, once per call: a failed binding is not cached, so every call tries
  // again.
  EXPECT_EQ(2, asked);
  EXPECT_EQ(CATBIND_NOT_BOUND, error);

  // catsybnd called directly logs the name it could not bind, as the stub path does.
  log = kxtest::capture_log([] { EXPECT_EQ(nullptr, catsybnd("NOSUCH")); });
  EXPECT_NE(std::string::npos, log.find("NOSUCH")) << log;
}

TEST_F(Binding, EmptySlotFailsNamingTheRoutine) {
  int handle = 1, object = 0, error = 0;
  std::string log = kxtest::capture_log([&] { g7mcjo(&handle, &object, &error); });
  EXPECT_EQ(CATBIND_NOT_BOUND, error);
  EXPECT_NE(std::string::npos, log.find("G7MCJO")) << log;
  // Filled later, the slot is used at the next call.
  catsybnd_block()->binder = fake_binder;
  g7mcjo(&handle, &object, &error);
  EXPECT_EQ(0, error);
  // The fake answered handle 1 with 1 * 10 = 10, bound on this second call once the slot was
  // filled.
  EXPECT_EQ(10, object);
}

TEST_F(Binding, ModuleBlockReplacesTheLayersOwn) {
  cat_binder_block module{};
  module.binder = fake_binder;
  catsybnd_block_set(&module);
  EXPECT_EQ(&module, catsybnd_block());
  int handle = 2, object = 0, error = 1;
  g7mcjo(&handle, &object, &error);
  // Handle 2 comes back as 20, so the stub bound through the module's block rather than the
  // layer's own.
  EXPECT_EQ(20, object);
  catsybnd_block_set(nullptr);
  EXPECT_NE(&module, catsybnd_block());
  // Going back to the layer's own block finds it as SetUp left it, with its slot still empty.
  EXPECT_EQ(nullptr, catsybnd_block()->binder);
}

}  // namespace

}  // namespace catsybnd_test
