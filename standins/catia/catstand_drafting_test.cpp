// The stand-in's drafting texts through the binding stubs: selection,
// reading, erasure, and the two failure signals.
#include "standins/catia/catstand_drafting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"

namespace {

class Drafting : public ::testing::Test {
 protected:
  void SetUp() override {
    catbind_state_reset();
    catstand_reset();
    catstand_install();
    catstand_model_add(7, 1, 1);
    catstand_active_set(7);
  }
  void TearDown() override {
    catbind_state_reset();
    catstand_reset();
  }
  static int select(const char *mask, int *stack) {
    int one = 1, zero = 0, len = static_cast<int>(std::string(mask).size()), error = -1;
    *stack = -1;
    gumsel(&one, &len, mask, &one, &zero, &zero, &zero, stack, &error);
    return error;
  }
};

}  // namespace

TEST_F(Drafting, SelectReadEraseAndFail) {
  int stack = 0;
  EXPECT_EQ(select("*TXTD", &stack), CATSTAND_ERR_NOTHING_SELECTED);
  EXPECT_EQ(stack, 0);
  // Any other mask is an element-name pattern; here nothing matches it.
  EXPECT_EQ(select("*NONE", &stack), CATSTAND_ERR_NOTHING_SELECTED);

  int a = catstand_text_add(7, 98, 1.5, 2.5, "A");
  int b = catstand_text_add(7, 99, 3.0, 4.0, "text B");
  EXPECT_EQ(catstand_text_add(8, 98, 0, 0, "no model"), 0);
  ASSERT_EQ(select("*TXTD", &stack), 0);
  EXPECT_EQ(catstand_stack_count(stack), 2);

  int one = 1, error = -1, type = 0, x1, x2, len = 0;
  double point[2] = {};
  char text[80];
  EXPECT_EQ(girtps(&one, &b, &type, &x1, &x2, &error), 0);
  EXPECT_EQ(type, 99);
  EXPECT_EQ(girtxd(&one, &b, point, &len, text, &error), 0);
  EXPECT_EQ(std::string(text, static_cast<size_t>(len)), "text B");
  EXPECT_EQ(point[1], 4.0);
  EXPECT_EQ(gyrptx(&one, &a, point, &error), 0);
  EXPECT_EQ(point[0], 1.5);

  // An erased text is gone for every routine but its show mode.
  EXPECT_EQ(gieras(&one, &a, &error), 0);
  EXPECT_EQ(gieras(&one, &a, &error), 1);
  EXPECT_EQ(error, CATSTAND_ERR_NO_ELEMENT);
  int zero = 0;
  EXPECT_EQ(gicsho(&one, &a, &zero, &error), 0);
  EXPECT_EQ(catstand_text_show(a), 0);
  EXPECT_EQ(catstand_texts(7), std::vector<int>{b});

  // Another model number, and an injected failure: both signals.
  int two = 2;
  EXPECT_EQ(girtps(&two, &b, &type, &x1, &x2, &error), 1);
  EXPECT_EQ(error, CATSTAND_ERR_ARGUMENT);
  catstand_fail("GIRTOL", 99);
  int t[5];
  EXPECT_EQ(girtol(&one, &t[0], &t[1], &t[2], &t[3], &t[4], &error), 1);
  EXPECT_EQ(error, 99);
  EXPECT_EQ(girtol(&one, &t[0], &t[1], &t[2], &t[3], &t[4], &error), 0);
}
