// Clean boxes: the boxes of a frame detail read from "cleanbox.conf" and the
// drafting texts of the stand-in CATIA model erased inside them.
#include "dialogs/drawings/cleanbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "catbind/catia_routines.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_drafting.h"
#include "store/conf.h"
#include "tests/support/scoped_env.h"
#include "workbench/catia_test_util.h"

namespace {

// One text to add to model 1: its type and its anchor.
struct Text {
  int type;
  double x, y;
};

// Each test starts with model 1 active and the data directory pointing at a fresh temporary
// directory. cleanbox_f therefore reads exactly the file that conf writes there.
class CleanBox : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    catstand_model_add(1, 1, 1);
    catstand_active_set(1);
    cst_conf_datadir_opt_set(dir_.path().c_str());
  }
  void conf(const std::string &text) const {
    std::ofstream(dir_.path("cleanbox.conf"), std::ios::binary) << text;
  }
  static void clean(const std::string &detail) {
    // The trailing blanks imitate a padded field. The rows expecting erasures show that the
    // padding is dropped before the slot names are built.
    std::string field = detail + "   ";
    int len = static_cast<int>(field.size());
    EXPECT_EQ(cleanbox_f(&len, field.c_str()), 0);
  }
  // Adds the texts; which of them are erased, as a string of 0 and 1,
  // after the action.
  template <typename Action>
  static std::string erased(const std::vector<Text> &texts, Action action) {
    std::vector<int> ids;
    // The ids returned here are later passed to catstand_text_erased, one digit per text in the
    // order given.
    for (const Text &t : texts) ids.push_back(catstand_text_add(1, t.type, t.x, t.y, "t"));
    action();
    std::string out;
    for (int id : ids) out += std::to_string(catstand_text_erased(id));
    return out;
  }

  kxtest::TempDir dir_;
};

// One box for detail "ZR A3", written with x going 200 to 150 and y going 10 to 40.
const char *const kBox =
    "@CLEANBOX\n{ZR A3/X1} 200\n{ZR A3/Y1} 10\n{ZR A3/X2} 150\n{ZR A3/Y2} 40\n\n";

}  // namespace

TEST_F(CleanBox, BoxesOfTheDetail) {
  // Against the box 150..200 by 10..40: (175, 25) lies inside, and (150, 40) and (200, 10) lie on
  // its edges. (149.9, 25) is just left of it and (175, 40.5) just above it, hence "11100".
  const std::vector<Text> texts = {
      {98, 175, 25}, {99, 150, 40}, {98, 200, 10}, {99, 149.9, 25}, {98, 175, 40.5}};
  // In the two-box row, box 1 spans 0..1 both ways and box 2 spans 170..180 by 40..41. Box 2 holds
  // only (175, 40.5).
  struct Row {
    const char *what;
    const char *file;  // null: none
    const char *detail;
    const char *want;
  } rows[] = {
      {"corners in either order, edges inside", kBox, "ZR A3", "11100"},
      {"the same box as 150, 10, 200, 40",
       "@CLEANBOX\n{ZR A3/X1} 150\n{ZR A3/Y1} 10\n{ZR A3/X2} 200\n{ZR A3/Y2} 40\n\n", "ZR A3",
       "11100"},
      {"slot names are exact", kBox, "ZR A3 DETAIL", "00000"},
      {"case counts", kBox, "zr a3", "00000"},
      {"no CLEANBOX", "@OTHER\n{ZR A3/X1} 200\n\n", "ZR A3", "00000"},
      {"no file", nullptr, "ZR A3", "00000"},
      {"a second box listed",
       "@CLEANBOX\n{ZR A3/X1} 0 170\n{ZR A3/Y1} 0 40\n{ZR A3/X2} 1 180\n"
       "{ZR A3/Y2} 1 41\n\n",
       "ZR A3", "00001"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    // Each row resets the model and removes the previous file, so no row sees texts or a
    // configuration left by an earlier one.
    catstand_reset();
    catstand_install();
    catstand_model_add(1, 1, 1);
    catstand_active_set(1);
    std::remove(dir_.path("cleanbox.conf").c_str());
    if (r.file) conf(r.file);
    EXPECT_EQ(erased(texts, [&] { clean(r.detail); }), r.want);
  }
}

TEST_F(CleanBox, ShortListsAndBadNumbersCountAsZero) {
  // Box 2 has no Y2 (0.0): y from -5 to 0. Box 1's X2 is no number (0.0):
  // x from 0 to 10.
  conf(
      "@CLEANBOX\n{F/X1} 500 10 20\n{F/Y1} 500 20 -5\n{F/X2} 500 abc 25\n"
      "{F/Y2} 500 30\n\n");
  // Box 0 is the single point (500, 500). (22, 3) lies above box 2's y range of -5..0, and (11,
  // 25) lies right of box 1's x range of 0..10.
  EXPECT_EQ(erased({{98, 22, -2}, {98, 22, 3}, {99, 5, 25}, {99, 11, 25}}, [] { clean("F"); }),
            "1010");
}

TEST_F(CleanBox, ErasedOnceAndShownInModeZero) {
  // Two boxes hold the text: only the first counts.
  conf(
      "@CLEANBOX\n{ZR A3/X1} 200 140\n{ZR A3/Y1} 10 5\n{ZR A3/X2} 150 210\n"
      "{ZR A3/Y2} 40 50\n\n");
  // (160, 20) lies in both 150..200 by 10..40 and 140..210 by 5..50, yet GIERAS and GICSHO run
  // once each.
  int in = catstand_text_add(1, 98, 160, 20, "in");
  int out = catstand_text_add(1, 99, 10, 20, "out");
  clean("ZR A3");
  // The erased text was shown in mode 0, while the text outside every box reads -1.
  EXPECT_EQ(catstand_text_show(in), 0);
  EXPECT_EQ(catstand_text_show(out), -1);
  // There is one text of each type, so each anchor reader runs once, and the single stack is freed
  // once.
  EXPECT_EQ(catstand_call_count("GYRPTX"), 1);
  EXPECT_EQ(catstand_call_count("GIRTXD"), 1);
  EXPECT_EQ(catstand_call_count("GUSEND"), 1);
  EXPECT_EQ(catstand_call_count("GIERAS"), 1);
  EXPECT_EQ(catstand_call_count("GICSHO"), 1);
}

TEST_F(CleanBox, ThreeHundredBoxes) {
  std::string x1, y1, x2, y2;
  // Box i spans x from 10i to 10i+5 and y from 0 to 5. (2993, 2) is in box 299. (2996, 2) is past
  // box 299's end at 2995, and no box 300 exists. (2502, 5) lies on box 250's top edge.
  for (int i = 0; i < 300; ++i) {
    x1 += " " + std::to_string(10 * i);
    x2 += " " + std::to_string(10 * i + 5);
    y1 += " 0";
    y2 += " 5";
  }
  conf("@CLEANBOX\n{F/X1}" + x1 + "\n{F/Y1}" + y1 + "\n{F/X2}" + x2 + "\n{F/Y2}" + y2 + "\n\n");
  EXPECT_EQ(erased({{98, 2993, 2}, {98, 2996, 2}, {98, 2502, 5}}, [] { clean("F"); }), "101");
}

TEST_F(CleanBox, NothingSelectedIsNoError) {
  const double box[4] = {0, 0, 10, 10};
  // IER starts at -1 to show that txdel0 writes it. No text exists, so the selection reports
  // nothing selected, the result is still 0 and no stack is read.
  int model = 1, count = 1, ier = -1, flag = 0;
  EXPECT_EQ(txdel0(&model, &count, box, &ier, &flag), 0);
  EXPECT_EQ(ier, CATSTAND_ERR_NOTHING_SELECTED);
  EXPECT_EQ(catstand_call_count("GUSINF"), 0);
}

TEST_F(CleanBox, CatiaErrorMidwayKeepsEarlierErasures) {
  const double box[4] = {0, 0, std::nan(""), 10};
  const double boxes[4] = {0, 0, 100, 100};
  int model = 1, count = 1, ier = 0, flag = 0;
  EXPECT_EQ(erased({{99, 1, 1}, {98, 2, 2}, {99, 3, 3}},
                   [&] {
                     // A box with NaN holds nothing.
                     EXPECT_EQ(txdel0(&model, &count, box, &ier, &flag), 0);
                     // The NaN run erases nothing. GYRPTX then fails on the second run: the
                     // type-99 text at (1, 1), handled before it, stays erased, and the rest stay
                     // untouched.
                     catstand_fail("GYRPTX", 4711);
                     EXPECT_EQ(txdel0(&model, &count, boxes, &ier, &flag), 1);
                   }),
            "100");
  // IER carries the failing routine's code, not a value left by gilerr or gusend.
  EXPECT_EQ(ier, 4711);
  EXPECT_EQ(catstand_call_count("GILERR"), 1);
  EXPECT_EQ(catstand_call_count("GUSEND"), 2) << "the stack is freed on the error path too";
}

TEST(Strlim, OnlyTheBlankIsBlank) {
  // Tabs count as non-blank, so "\tx \t" gives 1 and 4. A length of 0 scans nothing even over
  // "abc".
  struct Row {
    const char *text;
    int length, first, last;
  } rows[] = {
      {"  ab c  ", 8, 3, 6},    {"     ", 5, 0, 0}, {"\tx \t", 4, 1, 4},
      {"*TXTD     ", 10, 1, 5}, {"abc", 0, 0, 0},
  };
  for (const Row &r : rows) {
    // Starting at -1 shows that both outputs are written even when no non-blank is found.
    int first = -1, last = -1;
    strlim(r.text, &first, &last, &r.length);
    EXPECT_EQ(first, r.first) << r.text;
    EXPECT_EQ(last, r.last) << r.text;
  }
}

namespace {

// Clean boxes at their edges: corners that are no number, and CATIA failing
// at every call of the text erasure.

class TextErasure : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    catstand_model_add(1, 1, 1);
    catstand_active_set(1);
  }
  // The stack the erasure selected, as GUSINF was asked about it.
  static int stack_asked() {
    // The last GUSINF call is taken, its argument string parsed as the stack id. 0 means GUSINF
    // was never called.
    int id = 0;
    for (const catstand_call &c : catstand_calls())
      if (c.routine == "GUSINF") id = std::stoi(c.args);
    return id;
  }
};

}  // namespace

TEST_F(TextErasure, EachCallFailing) {
  const char *const routines[] = {"GIRTOL", "GUMSEL", "GUSINF", "GUSREA", "GIRTPS",
                                  "GYRPTX", "GIRTXD", "GICSHO", "GUSEND"};
  for (const char *routine : routines) {
    SCOPED_TRACE(routine);
    catstand_reset();
    catstand_install();
    catstand_model_add(1, 1, 1);
    catstand_active_set(1);
    int t98 = catstand_text_add(1, 98, 5, 5, "a");
    int t99 = catstand_text_add(1, 99, 6, 6, "b");
    // For each routine, the run must return 1 with 4711 in IER, call GILERR once and leave its
    // stack freed.
    catstand_fail(routine, 4711, std::string(routine) == "GUSREA" ? -1 : 1);
    const double box[4] = {0, 0, 10, 10};
    int model = 1, count = 1, ier = 0, flag = 0;
    EXPECT_EQ(txdel0(&model, &count, box, &ier, &flag), 1);
    EXPECT_EQ(ier, 4711) << "the first error is kept";
    EXPECT_EQ(catstand_call_count("GILERR"), 1);
    // Failure is switched off before gusinf probes whether the stack still exists.
    catstand_fail(routine, 0, 0);
    if (int id = stack_asked()) {
      int n = 0, err = 0;
      gusinf(&id, &n, &err);
      // When GUSEND itself failed, the stack's state is not checked.
      if (std::string(routine) != "GUSEND") {
        EXPECT_EQ(err, CATSTAND_ERR_NO_STACK) << "the stack is freed";
      }
    }
    EXPECT_GE(catstand_text_erased(t98), 0);
    EXPECT_GE(catstand_text_erased(t99), 0);
  }
}

TEST_F(TextErasure, GierasFailingIsNoError) {
  int t = catstand_text_add(1, 98, 5, 5, "a");
  // A failing gieras is absorbed: txdel0 returns 0, the text stays and GICSHO is never called.
  catstand_fail("GIERAS", 17);
  const double box[4] = {0, 0, 10, 10};
  int model = 1, count = 1, ier = 0, flag = 0;
  EXPECT_EQ(txdel0(&model, &count, box, &ier, &flag), 0);
  EXPECT_EQ(catstand_text_erased(t), 0);
  EXPECT_EQ(catstand_call_count("GICSHO"), 0);
}

TEST_F(TextErasure, NoBoxesAndCornersThatAreNoNumber) {
  std::vector<int> ids = {catstand_text_add(1, 98, 0, 5, "a"), catstand_text_add(1, 99, 5, 0, "b"),
                          catstand_text_add(1, 98, 10, 10, "c")};
  int model = 1, count = 0, ier = 0, flag = 0;
  // A null table and a negative count both mean no boxes, so even the box covering everything is
  // never tested.
  EXPECT_EQ(txdel0(&model, &count, nullptr, &ier, &flag), 0);
  int minus = -5;
  const double any[4] = {-100, -100, 100, 100};
  EXPECT_EQ(txdel0(&model, &minus, any, &ier, &flag), 0);
  for (int id : ids) EXPECT_EQ(catstand_text_erased(id), 0);
  // A NaN corner in any place: the box holds nothing, whichever corner
  // came first.
  const double nan = std::nan("");
  // With min and max alone, {0, 0, nan, 10} would give x from 0 to 0 and hold (0, 5). {10, 10,
  // nan, 10} would give the point (10, 10) and hold text c.
  const double boxes[][4] = {{0, 0, nan, 10},  {nan, 0, 0, 10},      {0, 0, 10, nan},
                             {0, nan, 10, 0},  {nan, nan, nan, nan}, {10, 10, nan, 10},
                             {nan, 10, 10, 10}};
  count = 1;
  for (const auto &b : boxes) {
    SCOPED_TRACE(testing::Message() << b[0] << " " << b[1] << " " << b[2] << " " << b[3]);
    std::vector<int> fresh = {catstand_text_add(1, 98, 0, 5, "a"),
                              catstand_text_add(1, 99, 10, 10, "c")};
    EXPECT_EQ(txdel0(&model, &count, b, &ier, &flag), 0);
    for (int id : fresh) EXPECT_EQ(catstand_text_erased(id), 0);
  }
}

TEST(Strlim, FieldLimitsAndMissingArguments) {
  // A negative length scans nothing. An embedded NUL counts as non-blank, so "a\0 " gives 1 and 2.
  // Only the given length is scanned, so an x at position 71 of a 70-length field is not seen.
  struct Row {
    std::string text;
    int length, first, last;
  } rows[] = {
      {"x", 1, 1, 1},
      {" ", 1, 0, 0},
      {"x    ", -3, 0, 0},
      {std::string("a\0 ", 3), 3, 1, 2},
      {std::string(70, ' ') + "x", 70, 0, 0},
      {"x" + std::string(69, ' '), 70, 1, 1},
      {std::string(69, ' ') + "x", 70, 70, 70},
  };
  for (const Row &r : rows) {
    int first = -1, last = -1;
    strlim(r.text.data(), &first, &last, &r.length);
    EXPECT_EQ(first, r.first) << r.length;
    EXPECT_EQ(last, r.last) << r.length;
  }
  int first = -1, last = -1, len = 3;
  // A null text gives 0 and 0, and null outputs are not written.
  strlim(nullptr, &first, &last, &len);
  EXPECT_EQ(first + last, 0);
  strlim("abc", nullptr, nullptr, &len);
}
