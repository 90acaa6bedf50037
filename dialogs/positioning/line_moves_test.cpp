// TRANSLAT along a line, ROTATE about a line and MOVE LINE through the
// dialog engine on the module's catalogue, and the line pick routine by
// routine, on the shared assembly.
#include "dialogs/positioning/line_moves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/module/module_image.h"
#include "dialogs/positioning/positioning_fixture.h"
#include "dialogs/positioning/two_points.h"
#include "standins/catia/catstand_elements.h"
#include "standins/catia/catstand_engine.h"
#include "tests/support/capture.h"

namespace line_moves_test {

namespace {

using namespace catstand_user;
using kxpos::differs;
using kxpos::P12;

class LineMoves : public kxpos::Assembly {
 protected:
  void SetUp() override {
    Assembly::SetUp();
    start();
  }
  void start() {
    sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
    kxtest::capture_stdout([] { mtgii(); });
  }
  static std::string run(const char *code, const catstand_script &script) {
    std::string failure;
    kxtest::capture_stdout([&] { catstand_engine_command(code, script, &failure); });
    return failure;
  }
  static int line(std::vector<double> d, std::vector<double> p) {
    return catstand_line_add(d.data(), p.data());
  }
  static P12 undone() { return kxpos::inverse(P12(trarue.undoTrafo, trarue.undoTrafo + 12)); }
  // Every model back where the snapshot had it.
  static void all_back(const kxpos::Snapshot &before) {
    for (const auto &[handle, placement] : before.models)
      EXPECT_EQ("", differs(placement, model_at(handle))) << handle;
  }
};

// Each move: model 41 carried by the expected transformation, the store
// agreeing, the displays gone and the user's lines kept; its NO puts every
// model back.
TEST_F(LineMoves, MovesThroughTheEngineAndTheirNo) {
  struct Case {
    const char *what, *code;
    std::vector<std::vector<double>> lines;  // direction, point pairs
    std::vector<const char *> keys;          // keyed value and its prompt
    const char *confirm;
    P12 expected;
    int (*no)();
  } cases[] = {
      {"translate +5",
       "COVTRA",
       {{0, 0, 2}, {0, 0, 0}},
       {"5", "KEY LENGTH"},
       "YES:TRANSLATE",
       kxpos::shifted(0, 0, 5),
       vsltrn},
      {"translate -5",
       "COVTRA",
       {{0, 0, 2}, {0, 0, 0}},
       {"-5", "KEY LENGTH"},
       "YES:TRANSLATE",
       kxpos::shifted(0, 0, -5),
       vsltrn},
      // (2, 0, 0) goes to (1, 1, 0).
      {"rotate 90",
       "COVROT",
       {{0, 0, 1}, {1, 0, 0}},
       {"90", "KEY ANGLE"},
       "YES:ROTATE",
       kxpos::turned(2, 90, 1, -1, 0),
       vsltrn},
      {"line onto itself",
       "COVMOL",
       {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}},
       {},
       "YES:MOVE",
       kxpos::identity(),
       vslmon},
      // (0, 0, 0) to (0, 0, 5), (1, 0, 0) to (0, 0, 1); the lines' bases
      // carry y to x and z to y.
      {"line onto a line at 90",
       "COVMOL",
       {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 5}},
       {},
       "YES:MOVE",
       {0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 5},
       vslmon},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    start();
    catstand_script script = {Pick(41, "MODEL")};
    std::vector<int> users;
    for (size_t i = 0; i < c.lines.size(); i += 2) {
      users.push_back(line(c.lines[i], c.lines[i + 1]));
      script.push_back(Pick(users.back(), "SEL LN"));
    }
    if (!c.keys.empty()) script.push_back(Key(c.keys[0], c.keys[1]));
    script.push_back(Yes(c.confirm));
    const kxpos::Snapshot before = kxpos::Snapshot::take();
    ASSERT_EQ("", run(c.code, script));
    EXPECT_EQ(std::vector<int>{}, catstand_shown());
    EXPECT_EQ("", differs(c.expected, undone()));
    EXPECT_EQ("", differs(kxpos::then(before.models.at(41), c.expected), model_at(41)));
    EXPECT_EQ("", misplaced());
    EXPECT_EQ(std::vector<int>{}, catstand_temporaries());
    for (int u : users) EXPECT_TRUE(catstand_element_state_get(u, nullptr));
    kxtest::capture_stdout([&] { c.no(); });
    all_back(before);
    EXPECT_EQ("", misplaced());
  }
}

// ROTATE about two points: the line is the vector slpt2y made, read without
// a pick; vsno deletes it. Around (1, 0, 0) along z by 90 degrees.
TEST_F(LineMoves, RotateAboutTwoPoints) {
  const int p = catstand_point_add(1, 0, 0), q = catstand_point_add(1, 0, 4);
  const kxpos::Snapshot before = kxpos::Snapshot::take();
  ASSERT_EQ("", run("COVROT", {Pick(41, "MODEL"), Pick(p, "SEL PT1"), Pick(q, "SEL PT2"),
                               Key("90", "KEY ANGLE"), Yes("YES:ROTATE")}));
  EXPECT_EQ("", differs(kxpos::turned(2, 90, 1, -1, 0), undone()));
  EXPECT_EQ(
      "", differs(kxpos::then(before.models.at(41), kxpos::turned(2, 90, 1, -1, 0)), model_at(41)));
  EXPECT_EQ(std::vector<int>{}, catstand_temporaries());
  kxtest::capture_stdout([] { vsltrn(); });
  all_back(before);

  // Routine by routine: no pick in vsel, and vsno takes the vector away.
  std::memcpy(edbglo.funcCode, "OVROIN", 6);
  at(p, slpt1y);
  at(q, slpt2y);
  const int vector = tracom.tmpVector;
  catstand_log_clear();
  at(p, vsel);  // the pick would be a point: it must not be read
  EXPECT_EQ(0, catstand_call_count("GMISEL"));
  EXPECT_EQ(std::vector<int>{}, catstand_shown());
  EXPECT_EQ(vector, tracom.elemLine1);
  EXPECT_EQ("",
            differs({0, 0, 1, 1, 0, 0}, std::vector<double>(tracom.line1 + 2, tracom.line1 + 8)));
  at(0, vsno);
  EXPECT_FALSE(catstand_element_state_get(vector, nullptr));
  EXPECT_EQ(0, edbglo.trafoDefined);
  EXPECT_EQ(0, tracom.elemLine1);
  EXPECT_EQ(std::vector<int>{}, catstand_temporaries());
}

// A line pick takes the user's line whenever it is not ROTATE's two-point
// vector: after an earlier move in the same command, and with an id left
// by an earlier command (trafoDefined too).
TEST_F(LineMoves, ALinePickReadsTheUsersLine) {
  const int a = line({1, 0, 0}, {0, 0, 0}), b = line({0, 1, 0}, {0, 0, 0});
  const int c = line({0, 0, 1}, {0, 0, 0}), d = line({0, 0, 1}, {0, 0, 7});
  ASSERT_EQ("", run("COVMOL",
                    {Pick(41, "MODEL"), Pick(a, "SEL LN"), Pick(b, "SEL LN"), Yes("YES:MOVE"),
                     Pick(41, "MODEL"), Pick(c, "SEL LN"), Pick(d, "SEL LN"), Yes("YES:MOVE")}));
  EXPECT_EQ(c, tracom.elemLine1);
  EXPECT_EQ("", differs(kxpos::shifted(0, 0, 7), undone()));

  for (const char *code : {"OVROIN", "OVMOIN", "OVTRIN"}) {
    SCOPED_TRACE(code);
    std::memcpy(edbglo.funcCode, code, 6);
    tracom.elemLine1 = a;
    edbglo.trafoDefined = 1;
    at(b, vsel);
    EXPECT_EQ(b, tracom.elemLine1);
    EXPECT_EQ(1.0, tracom.line1[3]);
  }
}

// A line the user picked is never taken for ROTATE's two-point vector,
// though trafoDefined stays 1 after a turn about two points: the turn about
// a line picked next, and a line pick taken back in MOVE LINE, keep it.
TEST_F(LineMoves, TheUsersLineOutlivesAnEarlierTurnAboutTwoPoints) {
  const int p = catstand_point_add(1, 0, 0), q = catstand_point_add(1, 0, 4);
  const int l = line({0, 0, 1}, {0, 0, 0});
  ASSERT_EQ("", run("COVROT", {Pick(41, "MODEL"), Pick(p, "SEL PT1"), Pick(q, "SEL PT2"),
                               Key("90", "KEY ANGLE"), Yes("YES:ROTATE"), Pick(l, "SEL LN"),
                               Key("90", "KEY ANGLE"), Yes("YES:ROTATE")}));
  EXPECT_TRUE(catstand_element_state_get(l, nullptr));
  EXPECT_EQ(std::vector<int>{}, catstand_user_deleted());
  EXPECT_EQ("", differs(kxpos::turned(2, 90), undone()));

  const int m = line({1, 0, 0}, {0, 0, 0});
  edbglo.trafoDefined = 1;  // as a turn about two points leaves it
  std::memcpy(edbglo.funcCode, "OVMOIN", 6);
  at(m, vsel);
  at(0, vsno);
  EXPECT_TRUE(catstand_element_state_get(m, nullptr));
  EXPECT_EQ(std::vector<int>{}, catstand_user_deleted());
}

// The keyed value goes to the command's field, the other 0.0; zero and
// negative values as keyed. Text that is no number is refused and changes
// nothing.
TEST_F(LineMoves, KeyedValue) {
  struct Case {
    const char *code, *keyed;
    double angle, length;
    std::vector<int> shown;
  } cases[] = {{"COVTRA", "-5", 0.0, -5.0, {}},
               {"COVROT", "-5", -5.0, 0.0, {}},
               {"COVROT", "0", 0.0, 0.0, {}},
               {"COVTRA", "5x", 3.0, 3.0, {CATSTAND_ERR_ARGUMENT}}};
  const int l = line({0, 0, 1}, {0, 0, 0});
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.keyed);
    catstand_log_clear();
    tracom.rotAngle = tracom.trLength = 3.0;
    // Stopped at the confirmation: the script ends there.
    run(c.code, {Pick(41, "MODEL"), Pick(l, "SEL LN"), Key(c.keyed, "KEY")});
    EXPECT_EQ(c.angle, tracom.rotAngle);
    EXPECT_EQ(c.length, tracom.trLength);
    EXPECT_EQ(c.shown, catstand_shown());
  }
}

// A move that fails in asstra (a line without direction) is shown once
// and clears the picks.
TEST_F(LineMoves, FailedKeyedMoveClearsThePicks) {
  set_mode(1);
  select(P1, p1);
  std::memcpy(edbglo.funcCode, "OVTRIN", 6);
  at(line({0, 0, 0}, {1, 1, 1}), vsel);
  tracom.trLength = 5.0;
  tracom.transDefined = 1;
  tracom.point2[0] = 4.0;
  const P12 before = model_at(41);
  catstand_log_clear();
  at(0, vsltra);
  EXPECT_EQ(std::vector<int>{51720}, catstand_shown());
  EXPECT_EQ(0, tracom.elemLine1);
  EXPECT_EQ(0, tracom.transDefined);
  EXPECT_EQ(0, tracom.dirFlag);
  EXPECT_EQ(0.0, tracom.point2[0]);
  EXPECT_EQ("", differs(before, model_at(41)));
  EXPECT_EQ(std::vector<int>{}, catstand_temporaries());
}

}  // namespace

}  // namespace line_moves_test
