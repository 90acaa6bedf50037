#include "dialogs/positioning/trafo_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/positioning/positioning_fixture.h"
#include "dialogs/positioning/transformation.h"
#include "dialogs/positioning/undo.h"
#include "tests/support/capture.h"

namespace trafo_store_test {

namespace {

using kxpos::differs;
using kxpos::P12;

class TrafoStore : public kxpos::Assembly {
 protected:
  static P12 slot(void (*read)(double *, int *), int *status) {
    P12 t(12);
    read(t.data(), status);
    return t;
  }
  static P12 stored() {
    int status = -1;
    P12 t = slot(&cst_storage_store_trafo_f, &status);
    EXPECT_EQ(0, status);
    return t;
  }
  static P12 last() {
    int status = -1;
    P12 t = slot(&cst_storage_last_trafo_f, &status);
    EXPECT_EQ(0, status);
    return t;
  }
  // A move of the selection as a positioning command makes it.
  static void moved(const P12 &t) {
    int ier = -1;
    kxtest::capture_stdout([&] { trafo_apply(t.data(), &ier); });
    ASSERT_EQ(0, ier);
  }
  static std::string run(int (*routine)()) {
    return kxtest::capture_stdout([&] { routine(); });
  }
};

// A fresh session has neither transformation: each start and each
// confirmation says so; the confirmations write their line whatever the
// trace level.
TEST_F(TrafoStore, AFreshSessionHasNothingToStoreOrReuse) {
  ctest.trace_level = 0;
  struct Case {
    int (*routine)();
    int shown;
    const char *line;
  } cases[] = {
      {&astoin, 20967, ""},
      {&astrin, 20965, ""},
      {&asstor, 20967, "ASSTOR No TRAFO available yet\n"},
      {&asruse, 20966, "ASRUSE No TRAFO stored yet\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shown);
    catstand_log_clear();
    EXPECT_EQ(c.line, run(c.routine));
    EXPECT_EQ(std::vector<int>{c.shown}, catstand_shown());
  }
  int status = 0;
  slot(&cst_storage_store_trafo_f, &status);
  EXPECT_EQ(1, status);
}

// A slot of any other count than 12 numbers reads as absent.
TEST_F(TrafoStore, ASlotOfSixteenNumbersIsNoTransformation) {
  cst_storage_last_trafo_set("1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1");
  catstand_log_clear();
  run(&astoin);
  EXPECT_EQ(std::vector<int>{20967}, catstand_shown());
}

// STORE twice, then NO: the first stored move is back; STORE shows message
// 60; the starts find what they need and reset the list state.
TEST_F(TrafoStore, NoAfterASecondStoreBringsBackTheFirst) {
  select(P1, p1);
  const P12 t1 = kxpos::shifted(1, 2, 3), t2 = kxpos::turned(2, 90, 0, 0, 1);
  moved(t1);
  edbovm.lstState = 2;
  catstand_log_clear();
  run(&astoin);
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(0, edbovm.lstState);
  EXPECT_EQ(0, std::memcmp(edbglo.funcCode, "ASTOIN", 6));
  run(&asstor);
  EXPECT_EQ(60, edbglo.nextMsgNo);
  EXPECT_EQ("", differs(stored(), t1));
  moved(t2);
  run(&asstor);
  EXPECT_EQ("", differs(stored(), t2));
  run(&asston);
  EXPECT_EQ("", differs(stored(), t1));
  catstand_log_clear();
  run(&astrin);
  EXPECT_TRUE(catstand_shown().empty());
}

// Stored numbers come back bit for bit.
TEST_F(TrafoStore, StoredNumbersRoundTripExactly) {
  const P12 t = {0.1,    1.0 / 3.0,         -2.0 / 7.0,    std::sqrt(2.0), 1e-300,
                 -0.0,   3.141592653589793, 6.02214076e23, -1.0 / 9.0,     1e17 + 3,
                 5e-324, 2.0 / 3.0};
  cst_storage_last_trafo_set_f(t.data());
  run(&asstor);
  const P12 back = stored();
  EXPECT_EQ(0, std::memcmp(back.data(), t.data(), sizeof(double) * 12));
}

// REUSE in mode 0: the picked model moves by T, "last_trafo" is T, the
// inverse is kept and the selection unlit; NO (posmon) puts it back.
TEST_F(TrafoStore, ReuseMovesThePickedModelAndNoPutsItBack) {
  const P12 t = kxpos::turned(0, 30, 2, 0, -1);
  cst_storage_last_trafo_set_f(t.data());
  run(&asstor);
  cst_storage_last_trafo_set("");
  select(P1, p1);
  tracom.axis1Set = tracom.lineFlag = 1;
  edbapt.buildElem2 = 7;
  const P12 before = model_at(41);
  const kxpos::Snapshot snapshot = kxpos::Snapshot::take();
  catstand_log_clear();
  run(&asruse);
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ("", differs(model_at(41), kxpos::then(before, t)));
  EXPECT_EQ("", differs(last(), t));
  EXPECT_EQ("", differs(kxpos::P12(trarue.undoTrafo, trarue.undoTrafo + 12), kxpos::inverse(t)));
  EXPECT_EQ(0, tracom.axis1Set + tracom.lineFlag + edbapt.buildElem2);
  EXPECT_EQ(11, catstand_active());  // ovhln: the model active before
  run(&posmon);
  EXPECT_EQ("", differs(model_at(41), before));
  EXPECT_EQ("", misplaced());
  EXPECT_EQ("", differs(last(), t));
}

// REUSE in mode 2 with a flag 1 left from an earlier command runs geomov
// (the same-geometry models move, no listed relation), and its NO puts
// that same model back.
TEST_F(TrafoStore, ReuseInGeometryModeIgnoresALeftoverListFlag) {
  const P12 t = kxpos::shifted(0, 4, 0);
  cst_storage_last_trafo_set_f(t.data());
  run(&asstor);
  set_mode(2);
  select(W, gW);
  edbglo.multiPosFlag = 1;
  const P12 listed = relative(rS1), before = model_at(22);
  run(&asruse);
  EXPECT_EQ("", differs(relative(rS1), listed));
  EXPECT_EQ(1, updpos(gB));
  EXPECT_EQ("", differs(model_at(22), kxpos::then(before, t)));
  run(&posmon);
  EXPECT_EQ("", differs(model_at(22), before));
  EXPECT_EQ(0, updpos(gB));
  EXPECT_EQ("", misplaced());
}

}  // namespace

}  // namespace trafo_store_test
