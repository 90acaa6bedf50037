// The stand-in at scale: calls counted per routine with or without the log,
// and the routines of one model in a session of many.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_models.h"
#include "standins/catia/catstand_session_fixture.h"

namespace {

class Scale : public kxtest::CatiaSession {};

void some_calls(int n) {
  catstand_model_add(5, 50, 2);
  for (int i = 0; i < n; ++i) {
    int h = 5, object = 0, error = -1;
    g7mcjo(&h, &object, &error);
  }
  int unit_zero = 0, error = 0;
  double unit = 0;
  giruni(&unit_zero, &unit, &error);
}

TEST_F(Scale, RoutineCountsWithAndWithoutTheLog) {
  some_calls(3);
  EXPECT_EQ(3, catstand_routine_calls("G7MCJO"));
  EXPECT_EQ(1, catstand_routine_calls("GIRUNI"));
  EXPECT_EQ(0, catstand_routine_calls("G7MREA"));
  EXPECT_EQ(4, catstand_routine_calls(nullptr));
  EXPECT_EQ(catstand_call_count("G7MCJO"), catstand_routine_calls("G7MCJO"));

  // Without the log: the counts go on, the log and the reads stay as they were.
  catstand_call_log_keep(false);
  some_calls(2);
  std::string dir = catstand_directory("x");
  catstand_dd_add("EXMAP", dir.c_str(), "MODEL", 1);
  ASSERT_EQ(1, catstand_model_file_make("EXMAP", "W0", 2, 100));
  char ref[89];
  std::snprintf(ref, sizeof ref, "%-8s%-80s", "EXMAP", "W0");
  int one = 1, len = 88, mode = 2, zero = 0, handle = 0, number = 0, error = -1;
  int sizes[3] = {0, 0, 0};
  char text[80];
  g7mrea(&one, "FILE", &len, ref, &zero, sizes, nullptr, &zero, &mode, &zero, &handle, &number,
         text, &error);
  EXPECT_EQ(0, error);
  EXPECT_EQ(1, catstand_model_loaded(handle));
  EXPECT_EQ(5, catstand_routine_calls("G7MCJO"));
  EXPECT_EQ(1, catstand_routine_calls("G7MREA"));
  EXPECT_EQ(4u, catstand_calls().size());
  EXPECT_EQ(0, catstand_call_count("G7MREA"));
  EXPECT_TRUE(catstand_reads().empty());

  // Cleared: counted from nothing; reset: the log is kept again.
  catstand_log_clear();
  EXPECT_EQ(0, catstand_routine_calls(nullptr));
  EXPECT_EQ(0, catstand_routine_calls("G7MCJO"));
  catstand_reset();
  catstand_install();
  some_calls(1);
  EXPECT_EQ(2u, catstand_calls().size());
  EXPECT_EQ(2, catstand_routine_calls(nullptr));
}

// Reads the model file W0 under EXMAP as READ does (mode 2: beside the
// current model); its handle.
int read_model() {
  char ref[89];
  std::snprintf(ref, sizeof ref, "%-8s%-80s", "EXMAP", "W0");
  int one = 1, len = 88, mode = 2, zero = 0, handle = 0, number = 0, error = -1;
  int sizes[3] = {0, 0, 0};
  char text[80];
  g7mrea(&one, "FILE", &len, ref, &zero, sizes, nullptr, &zero, &mode, &zero, &handle, &number,
         text, &error);
  return error == 0 ? handle : 0;
}

// A session of n models read, then the calls READ and RESYNC make of one
// model: each looks its model up, none walks the session, at n as at 4n.
// Only the listing of every model walks, once over each.
TEST_F(Scale, PerModelRoutinesDoNotWalkTheSession) {
  for (int n : {200, 800}) {
    SCOPED_TRACE(n);
    catstand_reset();
    catstand_install();
    catstand_call_log_keep(false);
    std::string dir = catstand_directory("x");
    catstand_dd_add("EXMAP", dir.c_str(), "MODEL", 1);
    ASSERT_EQ(1, catstand_model_file_make("EXMAP", "W0", 2, 100));
    for (int i = 1; i <= n; ++i) ASSERT_EQ(i, read_model());

    int one = 1, zero = 0, h = n / 2, element = 0, object = 0, error = -1, count = 0;
    g7mcjn(&one, &zero, &h, &element, &error);
    EXPECT_EQ(h, element);
    int found = 0, direction = 1;
    g7mcjn(&one, &direction, &found, &element, &error);
    EXPECT_EQ(h, found);
    g7mcjo(&h, &object, &error);
    int data = 0, swap = 0;
    char f6[6], f8[8], dd[8], title[80];
    g7mdat(&object, &data, &swap, f6, f8, &error);
    EXPECT_EQ(0, error);
    gionam(&one, &element, dd, title, &data, &error);
    EXPECT_EQ("W0", std::string(title, 2));
    double at[12];
    g7mmat(&h, at, &error);
    g7mmov(&h, &zero, at, &one, &error);
    g7mswa(&one, &h, &zero, &zero, &error);
    EXPECT_EQ(h, catstand_active());
    gionum(&one, &count, &error);
    EXPECT_EQ(n, count);
    char exmap[45], field[6];  // 44 blank-padded bytes and the terminator
    std::snprintf(exmap, sizeof exmap, "%-44s", dir.c_str());
    gifddn("MODEL   ", exmap, dd, field, &error);
    EXPECT_EQ("EXMAP   ", std::string(dd, 8));
    int top = n;
    giodrp(&one, &top, &error);
    EXPECT_EQ(0, error);
    EXPECT_EQ(0L, catstand_models_walked());

    // Numbers go on from the highest in use: the dropped top one is free.
    EXPECT_EQ(n, read_model());
    gionum(&one, &count, &error);
    EXPECT_EQ(n, count);

    int stack = 0;
    g7mlso(&stack, &count, &error);
    EXPECT_EQ(n, count);
    EXPECT_EQ(static_cast<long>(n), catstand_models_walked());
    EXPECT_EQ(static_cast<long>(n) + 14, catstand_routine_calls(nullptr));
  }
}

// A DD name given another data set is found under the new one only.
TEST_F(Scale, DataSetIndexFollowsAReplacedDdName) {
  catstand_dd_add("LIB", "/a/one", "MODEL", 1);
  catstand_dd_add("LIB", "/a/two", "MODEL", 1);
  char dd[8], field[6];
  int error = -1;
  char one[45], two[45];
  std::snprintf(one, sizeof one, "%-44s", "/A/ONE");
  std::snprintf(two, sizeof two, "%-44s", "/A/TWO");
  gifddn("MODEL   ", one, dd, field, &error);
  EXPECT_EQ(CATSTAND_ERR_NO_DATASET, error);
  gifddn("MODEL   ", two, dd, field, &error);
  EXPECT_EQ(0, error);
  EXPECT_EQ("LIB     ", std::string(dd, 8));
  gifddn("SHEET   ", two, dd, field, &error);
  EXPECT_EQ(CATSTAND_ERR_NO_DATASET, error);
}

}  // namespace
