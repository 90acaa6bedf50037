// The stand-in's stacks and dialog objects at the edges: numbers out of
// range, empty entries, full and all-zero name fields.
#include <gtest/gtest.h>

#include <string>

#include "catbind/catbind_state.h"
#include "catbind/catia_dialog.h"
#include "catbind/catia_routines.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_session_fixture.h"

namespace {

class Edges : public kxtest::CatiaSession {};

TEST_F(Edges, StackNumbersLengthsAndEndedIds) {
  int size = 4, stack = 0, error = 0, count = 0;
  ASSERT_EQ(0, gusini(&size, &stack, &error));
  int zero = 0, negative = -1;
  const char entry[] = "ABCD";
  EXPECT_EQ(0, guspus(&stack, &zero, entry, &count, &error));  // an empty entry is an entry
  EXPECT_EQ(1, guspus(&stack, &negative, entry, &count, &error));
  EXPECT_EQ(CATSTAND_ERR_ARGUMENT, error);
  EXPECT_EQ(1, catstand_stack_count(stack));
  // Read back blank-padded; number 0 and past the end are no line.
  std::string out(4, '?');
  int four = 4, first = 1, none = 0, past = 2;
  EXPECT_EQ(0, gusrea(&stack, &first, &four, out.data(), &error));
  EXPECT_EQ("    ", out);
  for (int *n : {&none, &past, &negative}) {
    EXPECT_EQ(1, gusrea(&stack, n, &four, out.data(), &error)) << *n;
    EXPECT_EQ(CATSTAND_ERR_NO_LINE, error);
  }
  // Popping the empty entry writes nothing into the caller's buffer.
  char popped[4] = {'x', 'x', 'x', 'x'};
  int end = -1;
  EXPECT_EQ(0, guspop(&stack, popped, &end, &error));
  EXPECT_EQ(0, end);
  EXPECT_EQ('x', popped[0]);
  // An ended stack's id is not handed out again.
  ASSERT_EQ(0, gusend(&stack, &error));
  int again = 0;
  ASSERT_EQ(0, gusini(&size, &again, &error));
  EXPECT_NE(stack, again);
  EXPECT_EQ(1, gusinf(&stack, &count, &error));
}

TEST_F(Edges, FullAndZeroNameFields) {
  int error = 0, id = 0;
  // A name filling its field of 8 has no blank to end it.
  const char full[] = "PANELXYZmore";
  EXPECT_EQ(0, hmkcre("        ", "PANEL   ", full, &error));
  EXPECT_EQ(0, gmiqid("PANELXYZ", &id, &error));
  char name[8];
  EXPECT_EQ(0, gminam(&id, name, &error));
  EXPECT_EQ("PANELXYZ", std::string(name, 8));
  // An all-zero name is no name.
  const char zeros[8] = {};
  EXPECT_EQ(1, hmkcre("        ", "PANEL   ", zeros, &error));
  EXPECT_EQ(CATSTAND_ERR_ARGUMENT, error);
  // Negative lengths are refused, zero lengths give empty texts.
  int negative = -1, zero = 0, one = 1;
  EXPECT_EQ(1, gmokch(&id, &one, &negative, "X", &error));
  EXPECT_EQ(0, gmokch(&id, &one, &zero, "X", &error));
  EXPECT_EQ(1, gmopro(&id, "T", &negative, &error));
  int line = 0;
  EXPECT_EQ(1, gmoptr(&id, &line, &error));
  EXPECT_EQ(CATSTAND_ERR_NO_LINE, error);
}

}  // namespace
