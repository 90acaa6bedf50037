// Error message parameters: what reaches CATIA's guepar and gilerr.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/catia_fixture.h"
#include "dialogs/module/diagnostics.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"

namespace {

class Vgiler : public kxdialogs::CatiaSession {};

// n texts of the width, "T1", "T2", ... each blank-padded.
std::string texts(int n, int width) {
  std::string all;
  for (int i = 1; i <= n; ++i) {
    std::string t = "T" + std::to_string(i);
    all += t + std::string(static_cast<size_t>(width) - t.size(), ' ');
  }
  return all;
}

TEST_F(Vgiler, WhatReachesCatia) {
  struct Case {
    const char *what;
    int ints, reals, texts;
    int guepar, gilerr;  // calls expected
  } cases[] = {
      {"5 texts", 0, 0, 5, 1, 1},
      {"6 texts", 0, 0, 6, 0, 0},
      {"12 integers and 12 reals", 12, 12, 0, 1, 1},
      {"13 integers", 13, 0, 0, 0, 0},
      {"13 reals", 0, 13, 0, 0, 0},
      {"all counts 0", 0, 0, 0, 0, 1},
  };
  std::vector<int> ints(13, 4);
  std::vector<double> reals(13, 2.5);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_log_clear();
    int number = 20641, width = 80;
    std::string t = texts(c.texts, width);
    EXPECT_EQ(0, vgiler(&number, &c.ints, ints.data(), &c.reals, reals.data(), &c.texts, t.data(),
                        &width));
    EXPECT_EQ(c.guepar, catstand_call_count("GUEPAR"));
    EXPECT_EQ(c.gilerr, catstand_call_count("GILERR"));
    // The caller's gueror then shows the number with what was passed.
    gueror(&number);
    ASSERT_EQ(1u, catstand_messages().size());
    const catstand_message &m = catstand_messages()[0];
    EXPECT_EQ(20641, m.number);
    EXPECT_EQ(static_cast<size_t>(c.guepar ? c.ints : 0), m.ints.size());
    EXPECT_EQ(static_cast<size_t>(c.guepar ? c.reals : 0), m.reals.size());
    EXPECT_EQ(static_cast<size_t>(c.guepar ? c.texts : 0), m.texts.size());
  }
}

// Texts go on as fields of 80 with their lengths without trailing blanks:
// a wider field is cut, a narrower one padded.
TEST_F(Vgiler, TextsCutOrPaddedTo80WithTrimmedLengths) {
  int number = 20641, zero = 0, two = 2;
  for (int width : {30, 100}) {
    SCOPED_TRACE(width);
    catstand_log_clear();
    std::string fields(static_cast<size_t>(2 * width), ' ');
    fields.replace(0, 12, "MODEL ONE  x");
    fields.replace(static_cast<size_t>(width), 5, "PART2");
    if (width > 80) fields.replace(85, 4, "gone");  // beyond 80: cut off
    vgiler(&number, &zero, nullptr, &zero, nullptr, &two, fields.data(), &width);
    gueror(&number);
    ASSERT_EQ(1u, catstand_messages().size());
    EXPECT_EQ((std::vector<std::string>{"MODEL ONE  x", "PART2"}), catstand_messages()[0].texts);
  }
  EXPECT_EQ("GUEPAR", catstand_calls()[0].routine);
  EXPECT_EQ("20641 0 0 2 80", catstand_calls()[0].args);
}

}  // namespace
