// Placements over the document tree, composed by the stand-in's gumat4 and
// inverted by its gumin3: absolute matrices three levels down with a
// rotation about a different axis at each level, relative matrices
// recomputed from absolute ones, singular and broken cases; the length unit
// and the CATIA version read from the stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"
#include "workbench/catia_test_util.h"
#include "workbench/docdesc_catiaver.h"
#include "workbench/docdesc_matrix.h"

namespace {

using Placement = std::array<double, 12>;

const Placement kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
// 90 degrees about Z at (10,0,0), about X at (0,5,0), about Y at (0,0,2).
const Placement kRelA = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 0, 0};
const Placement kRelB = {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 5, 0};
const Placement kRelC = {0, 0, -1, 0, 1, 0, 1, 0, 0, 0, 0, 2};
// Worked by hand: C's origin (0,0,2) in B is 2 Z_B + (0,5,0) = (0,3,0) in A,
// which is 3 Y_A + (10,0,0) = (7,0,0) in the root. Composed the other way
// round the origin would be (0,5,-8).
const Placement kAbsB = {0, 1, 0, 0, 0, 1, 1, 0, 0, 5, 0, 0};
const Placement kAbsC = {-1, 0, 0, 0, 0, 1, 0, 1, 0, 7, 0, 0};
// C moved by 1 along the root's X axis.
const Placement kMovedC = {-1, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 0};
const Placement kSingular = {1, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0};

std::string text(const Placement &p) {
  std::string out;
  for (double v : p) out += (out.empty() ? "" : " ") + std::to_string(v);
  return out;
}

void expect_near(const Placement &expected, const Placement &actual) {
  for (size_t i = 0; i < 12; ++i)
    EXPECT_NEAR(expected[i], actual[i], 1e-12) << "element " << i << " of " << text(actual);
}

Placement relative(const std::string &rel) {
  Placement p{};
  EXPECT_EQ(1, cst_docrel_D12matrix_get(rel.c_str(), p.data())) << rel;
  return p;
}

Placement absolute(const std::string &rel) {
  Placement p{};
  EXPECT_EQ(1, cst_docrel_D12abs_matrix_get(rel.c_str(), p.data())) << rel;
  return p;
}

int field_len(const std::string &id) {
  return static_cast<int>(id.size());
}

// R -rA-> A -rB-> B -rC-> C, each Document with a component; each relation
// with its relative placement and no absolute one yet but rC's, which holds
// the identity as a stale value.
class Placements : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    R = doc("ER");
    A = doc("EA");
    B = doc("EB");
    C = doc("EC");
    rA = link(R, A, "N1");
    rB = link(A, B, "N2");
    rC = link(B, C, "N3");
    cst_docrel_D12matrix_set(rA.c_str(), kRelA.data());
    cst_docrel_D12matrix_set(rB.c_str(), kRelB.data());
    cst_docrel_D12matrix_set(rC.c_str(), kRelC.data());
    cst_docrel_E_abs_matrix_set(rC.c_str());
    cst_storage_rootdocdesc_set(R.c_str());
  }

  static void set_all(const std::string &id) {
    int len = field_len(id);
    docdesc_abs_matrix_set_all_f(&len, id.c_str());
  }
  static int abs_calc(const std::string &rel) {
    int len = field_len(rel);
    return docdesc_abs_matrix_calc_f(&len, rel.c_str());
  }
  static int calc_by_abs2(const std::string &id, const Placement &given, Placement *result) {
    int len = field_len(id);
    return docdesc_matrix_calc_by_abs2_f(&len, id.c_str(), given.data(), result->data());
  }

  std::string R, A, B, C, rA, rB, rC;
};

TEST_F(Placements, SetAllAndAbsCalcAgreeThreeLevelsDown) {
  set_all(R);  // the root starts from the identity
  expect_near(kRelA, absolute(rA));
  expect_near(kAbsB, absolute(rB));
  expect_near(kAbsC, absolute(rC));
  // Each write backed up the value before it.
  Placement old{};
  ASSERT_EQ(1, cst_docrel_D12old_abs_matrix_get(rC.c_str(), old.data()));
  expect_near(kIdentity, old);

  // The same placement from the relative matrices alone.
  cst_docrel_E_abs_matrix_set(rC.c_str());
  EXPECT_EQ(0, abs_calc(rC));
  expect_near(kAbsC, absolute(rC));
  // Directly below the root the relative placement is the absolute one.
  cst_docrel_E_abs_matrix_set(rA.c_str());
  EXPECT_EQ(0, abs_calc(rA));
  expect_near(kRelA, absolute(rA));

  // From a Document in the middle, with its own absolute placement; a leaf
  // has nothing below it.
  cst_docrel_E_abs_matrix_set(rC.c_str());
  set_all(B);
  expect_near(kAbsC, absolute(rC));
  catstand_log_clear();
  set_all(C);
  EXPECT_EQ(0, catstand_call_count("GUMAT4"));
  EXPECT_EQ("", log());
}

// The plan is what set_all stores, in its order, and stores nothing
// itself; a relative placement given in place of the stored one counts.
TEST_F(Placements, ThePlanIsWhatSetAllStores) {
  const std::vector<DocdescAbsAt> plan = docdesc_abs_matrix_plan(R.c_str(), kIdentity.data());
  ASSERT_EQ(3u, plan.size());
  EXPECT_EQ(rA, plan[0].relation);
  EXPECT_EQ(rC, plan[2].relation);
  expect_near(kAbsC, plan[2].abs);
  Placement stale{};
  ASSERT_EQ(1, cst_docrel_D12abs_matrix_get(rC.c_str(), stale.data()));
  expect_near(kIdentity, stale);

  const DocdescRelatives given = {{rB, kIdentity}};
  const std::vector<DocdescAbsAt> moved = docdesc_abs_matrix_plan(A.c_str(), kRelA.data(), &given);
  ASSERT_EQ(2u, moved.size());
  expect_near(kRelA, moved[0].abs);  // B placed where A is
  docdesc_abs_matrix_plan_store(moved);
  expect_near(kRelA, absolute(rB));
  Placement old{};
  ASSERT_EQ(1, cst_docrel_D12old_abs_matrix_get(rC.c_str(), old.data()));
  expect_near(kIdentity, old);
}

TEST_F(Placements, CalcByAbsGivesBackTheRelativeMatrix) {
  for (const std::string &rel : {rA, rB, rC}) EXPECT_EQ(0, abs_calc(rel));
  const std::vector<std::pair<std::string, Placement>> cases = {
      {rC, kRelC}, {rB, kRelB}, {rA, kRelA}};
  for (const auto &[rel, expected] : cases) {
    SCOPED_TRACE(rel);
    cst_docrel_E_matrix_set(rel.c_str());
    EXPECT_EQ(1, docdesc_matrix_calc_by_abs(rel.c_str()));
    expect_near(expected, relative(rel));
  }

  // The parent's placement comes from the relative matrices, not from its
  // stored abs_matrix.
  cst_docrel_D12abs_matrix_set(rB.c_str(), kIdentity.data());
  cst_docrel_E_matrix_set(rC.c_str());
  cst_conf_debug_opt_set(46);
  testing::internal::CaptureStdout();
  int len = field_len(rC);
  docdesc_matrix_calc_by_abs_f(&len, rC.c_str());
  std::string out = testing::internal::GetCapturedStdout();
  expect_near(kRelC, relative(rC));
  EXPECT_NE(std::string::npos, out.find("vDMat[9] =  5.0000000000000000e+00\n")) << out;
  EXPECT_NE(std::string::npos, out.find("vTrafo[11] =  2.0000000000000000e+00\n")) << out;
}

TEST_F(Placements, CalcByAbs2InBothWorkplaneModes) {
  for (const std::string &rel : {rA, rB, rC}) EXPECT_EQ(0, abs_calc(rel));
  const Placement kNewC = {0, 0, -1, 0, 1, 0, 1, 0, 0, 0, 0, 3};   // C's own, in B
  const Placement kNewB = {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 4, 0};   // B's, in the workplane A
  const Placement kNewA = {0, 1, 0, -1, 0, 0, 0, 0, 1, 11, 0, 0};  // A's, in the root
  struct Case {
    const char *what;
    int mode;
    std::string workplane, doc;
    Placement given, expected;
  } cases[] = {
      {"mode 1: C in its parent", 1, R, C, kMovedC, kNewC},
      {"mode 1: unmoved", 1, R, C, kAbsC, kRelC},
      {"mode 1: the workplane's setting does not count", 1, A, C, kMovedC, kNewC},
      {"mode 0: the sub-assembly below the workplane moves", 0, A, C, kMovedC, kNewB},
      {"mode 0: workplane at the root, walked up to it", 0, R, C, kMovedC, kNewA},
      {"mode 0: the workplane itself, in its parent", 0, B, B, kAbsB, kRelB},
      {"mode 0: C as workplane", 0, C, C, kMovedC, kNewC},
      {"below the root: G itself", 0, R, A, kAbsC, kAbsC},
      {"below the root, mode 1", 1, B, A, kMovedC, kMovedC},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    cst_conf_wp_modus_opt_set(c.mode);
    cst_storage_workplane_set(c.workplane.c_str());
    Placement result{};
    EXPECT_EQ(0, calc_by_abs2(c.doc, c.given, &result));
    expect_near(c.expected, result);
    // Nothing stored.
    expect_near(kRelA, relative(rA));
    expect_near(kRelB, relative(rB));
    expect_near(kRelC, relative(rC));
    EXPECT_EQ("", log());
  }

  Placement untouched;
  untouched.fill(42);
  Placement result = untouched;
  EXPECT_EQ(1, calc_by_abs2(R, kAbsC, &result));
  EXPECT_EQ(untouched, result);
  EXPECT_EQ("Error: relation not connected to a document!\n", log());
}

// The dialogs' round trip: the placement calc_by_abs2 gives, stored on the
// relation it is for (in mode 0 the sub-assembly below the workplane), puts
// the Document at the given placement once the absolute placements are
// recomputed; for every Document, workplane and mode, with the given and
// the result placement one array, as a dialog may pass them.
TEST_F(Placements, CalcByAbs2ResultStoredPutsTheDocumentThere) {
  const Placement kG = {0, 0, 1, 1, 0, 0, 0, 1, 0, 3, 4, 5};
  for (int mode : {0, 1}) {
    for (size_t wp = 0; wp < 4; ++wp) {
      for (size_t d = 1; d < 4; ++d) {
        SCOPED_TRACE("mode " + std::to_string(mode) + ", workplane at depth " + std::to_string(wp) +
                     ", Document at depth " + std::to_string(d));
        SetUp();
        const std::string docs[] = {R, A, B, C}, rels[] = {"", rA, rB, rC};
        set_all(R);
        cst_conf_wp_modus_opt_set(mode);
        cst_storage_workplane_set(docs[wp].c_str());
        Placement p = kG;
        int result = calc_by_abs2(docs[d], p, &p);
        if (mode == 0 && d < wp && d > 1) {  // above the workplane, not below the root
          EXPECT_EQ(1, result);
          EXPECT_EQ("Error: relation not connected to a document!\n", log());
          continue;
        }
        ASSERT_EQ(0, result);
        size_t moved = mode == 0 && d > wp && d > 1 ? wp + 1 : d;
        cst_docrel_D12matrix_set(rels[moved].c_str(), p.data());
        set_all(R);
        expect_near(kG, absolute(rels[d]));
      }
    }
  }
}

TEST_F(Placements, SingularMatricesGiveTheirMessagesAndStoreNothing) {
  for (const std::string &rel : {rA, rB, rC}) EXPECT_EQ(0, abs_calc(rel));
  cst_docrel_D12matrix_set(rB.c_str(), kSingular.data());
  cst_docrel_D12abs_matrix_set(rB.c_str(), kSingular.data());
  Placement untouched;
  untouched.fill(42);
  struct Case {
    const char *what;
    int mode;
    std::string workplane;
    const char *message;
  } cases[] = {
      {"mode 1: the parent's absolute placement", 1, R, "abs matrix could not be inverted!"},
      {"mode 0: a relative placement on the way up", 0, R, "matrix could not be inverted!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    cst_conf_wp_modus_opt_set(c.mode);
    cst_storage_workplane_set(c.workplane.c_str());
    // D's relation leads through the singular B on the way up.
    std::string D = doc("ED");
    std::string rD = link(C, D, "N4");
    cst_docrel_D12matrix_set(rD.c_str(), kIdentity.data());
    Placement result = untouched;
    EXPECT_EQ(1, calc_by_abs2(c.mode ? C : D, kAbsC, &result));
    EXPECT_EQ(untouched, result);
    EXPECT_EQ(std::string("Error: ") + c.message + "\n", log());
  }

  std::string before = cst_docrel_matrix(rC.c_str());
  EXPECT_EQ(0, docdesc_matrix_calc_by_abs(rC.c_str()));
  EXPECT_EQ(before, cst_docrel_matrix(rC.c_str()));
  EXPECT_EQ("Error: matrix could not be inverted!\n", log());
}

TEST_F(Placements, UpwardWalksStopAtTheRootAndFailOnABrokenChain) {
  struct Case {
    const char *what;
    std::function<void()> damage;
  } cases[] = {
      {"B without relation above it", [this] { cst_document_set(B.c_str(), "higher", ""); }},
      {"rB without parent", [this] { cst_docrel_set(rB.c_str(), "upper", ""); }},
      {"a circle: A's relation above is rC",
       [this] { cst_document_set(A.c_str(), "higher", rC.c_str()); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();  // a fresh tree each time
    c.damage();
    cst_conf_wp_modus_opt_set(0);
    std::string abs_before = cst_docrel_get(rC.c_str(), "abs_matrix");
    std::string rel_before = cst_docrel_matrix(rC.c_str());
    EXPECT_EQ(11, abs_calc(rC));
    EXPECT_EQ(0, docdesc_matrix_calc_by_abs(rC.c_str()));
    Placement result{};
    EXPECT_EQ(1, calc_by_abs2(C, kAbsC, &result));
    EXPECT_EQ(abs_before, cst_docrel_get(rC.c_str(), "abs_matrix"));
    EXPECT_EQ(rel_before, cst_docrel_matrix(rC.c_str()));
    std::string messages = log();
    EXPECT_EQ(3u, std::count(messages.begin(), messages.end(), '\n')) << messages;
    EXPECT_NE(std::string::npos, messages.find("relation not connected to a document!"))
        << messages;
  }
  // A Document outside the workplane's subtree in mode 0.
  SetUp();
  cst_conf_wp_modus_opt_set(0);
  std::string X = doc("EX"), Y = doc("EY");
  link(R, X, "N8");
  link(X, Y, "N9");
  cst_storage_workplane_set(A.c_str());
  Placement result{};
  EXPECT_EQ(1, calc_by_abs2(Y, kAbsC, &result));
  EXPECT_EQ("Error: relation not connected to a document!\n", log());
  // Without a root there is nothing to reach.
  cst_storage_rootdocdesc_set("");
  EXPECT_EQ(0, docdesc_abs_matrix_calc(rC.c_str()));
}

TEST_F(Placements, RecoverUndoesTheLastSetterOnly) {
  int len = field_len(C);
  Placement first = kRelC, second = kRelC;
  first[9] = 1;
  second[9] = 2;
  docdesc_matrix_update_f(&len, C.c_str(), first.data());
  docdesc_abs_matrix_set_f(&len, C.c_str(), kAbsC.data());
  docdesc_matrix_recover_f(&len, C.c_str());
  expect_near(kRelC, relative(rC));
  expect_near(kIdentity, absolute(rC));

  docdesc_matrix_update_f(&len, C.c_str(), first.data());
  docdesc_matrix_update_f(&len, C.c_str(), second.data());  // the backup is now `first`
  docdesc_matrix_recover_f(&len, C.c_str());
  expect_near(first, relative(rC));

  // Sixteen numbers, four rows of four, the fourth of each not kept.
  const double m16[16] = {0, 1, 0, 9, -1, 0, 0, 9, 0, 0, 1, 9, 3, 4, 5, 9};
  docdesc_matrix_set_f(&len, C.c_str(), m16);
  expect_near({0, 1, 0, -1, 0, 0, 0, 0, 1, 3, 4, 5}, relative(rC));
  docdesc_matrix_recover_f(&len, C.c_str());
  expect_near(first, relative(rC));
}

// --- The length unit ----------------------------------------------------------------------

class Units : public kxcatia::Session {};

TEST_F(Units, OriginsFollowTheSessionUnit) {
  const Placement kStored = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};
  struct Case {
    const char *unit;
    double factor;  // expected on the origin; 1 where nothing is scaled
  } cases[] = {
      {"1.0", 1 / 25.4}, {"25.4005", 1}, {"25.3995", 1}, {"25.402", 25.402 / 25.4},
      {"", 1},           {"inch", 1},    {"0", 1},
  };
  catstand_unit_set(25.4);
  std::string R = doc("ER"), A = doc("EA");
  std::vector<std::string> rels, comps;
  for (const Case &c : cases) {
    std::string rel = link(R, A), comp = component(A);
    cst_docrel_D12matrix_set(rel.c_str(), kStored.data());
    cst_docrel_D12abs_matrix_set(rel.c_str(), kStored.data());
    cst_docfile_D12matrix_set(comp.c_str(), kStored.data());
    if (*c.unit) {
      cst_docrel_set(rel.c_str(), "UNIT", c.unit);
      cst_docfile_set(comp.c_str(), "UNIT", c.unit);
    }
    rels.push_back(rel);
    comps.push_back(comp);
  }
  docdesc_all_unit_set_f();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::string("UNIT ") + cases[i].unit);
    Placement expected = kStored;
    for (size_t k = 9; k < 12; ++k) expected[k] *= cases[i].factor;
    expect_near(expected, relative(rels[i]));
    expect_near(expected, absolute(rels[i]));
    Placement p{};
    ASSERT_EQ(1, cst_docfile_D12matrix_get(comps[i].c_str(), p.data()));
    expect_near(expected, p);
    EXPECT_STREQ("25.400000", cst_docrel_get(rels[i].c_str(), "UNIT"));
    EXPECT_STREQ("25.400000", cst_docfile_get(comps[i].c_str(), "UNIT"));
  }
  EXPECT_EQ("", log());
}

TEST_F(Units, NoUsableSessionUnitChangesNothing) {
  std::string R = doc("ER"), A = doc("EA"), rel = link(R, A);
  cst_docrel_D12matrix_set(rel.c_str(), kRelA.data());
  cst_docrel_set(rel.c_str(), "UNIT", "1.0");
  std::string before = cst_docrel_matrix(rel.c_str());
  struct Case {
    const char *what;
    double unit;
    int fail;
    const char *message;
  } cases[] = {
      {"giruni fails", 25.4, 4711,
       "Error: No correct SessionUnit found UNIT = 1.000000 IER = 4711\n"},
      {"unit 0.0", 0.0, 0, "Error: No correct SessionUnit found UNIT = 0.000000 IER = 0\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_unit_set(c.unit);
    if (c.fail) catstand_fail("GIRUNI", c.fail);
    docdesc_all_unit_set();
    EXPECT_EQ(c.message, log());
    EXPECT_STREQ("1.0", cst_docrel_get(rel.c_str(), "UNIT"));
    EXPECT_EQ(before, cst_docrel_matrix(rel.c_str()));
  }
}

// --- The CATIA version ----------------------------------------------------------------------

class Versions : public kxcatia::Session {};

TEST_F(Versions, ThreeDigitsFromTheEndOfTheVersionText) {
  struct Case {
    const char *version;
    int expected;
  } cases[] = {
      {"CATIA V4.2.3", 423}, {"V4R1.9/4.2.3", 423},
      {"CATIA.VX.Y.Z", 0},   {"CATIA V4.2.3    ", 423},  // trailing blanks do not count
      {"V4.2.3", 77},                                    // fewer than 10 characters: unchanged
      {"CATIA 4.2", 77},                                 // 9
      {"CATIA V4.2", 42},                                // 10: the blank reads as 0
  };
  catstand_model_add(5, 50, 2);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.version);
    cst_conf_catiaver_opt_set(77);
    catstand_model_version_set(5, c.version);
    int handle = 5;
    docdesc_catiaver_set_f(&handle);
    EXPECT_EQ(c.expected, cst_conf_catiaver_opt());
  }
  EXPECT_EQ("", log());
}

TEST_F(Versions, FailuresOfTheCatiaRoutines) {
  catstand_model_add(5, 50, 2);
  catstand_model_version_set(5, "CATIA V4.1.9");
  catstand_model_add(6, 60, 3);
  catstand_model_version_set(6, "CATIA V4.2.3");
  catstand_active_set(6);
  cst_conf_catiaver_opt_set(77);

  // No element for the handle: element 0, the active model's.
  catstand_fail("G7MCJN", 4711);
  docdesc_catiaver_set(5);
  EXPECT_EQ(423, cst_conf_catiaver_opt());
  EXPECT_EQ("1 0", catstand_calls().back().args);

  catstand_fail("GIOVER", 4712);
  docdesc_catiaver_set(5);
  EXPECT_EQ(423, cst_conf_catiaver_opt());
  EXPECT_EQ("Error: Not possible to check CATIA version IER = 4712\n", log());
}

}  // namespace
