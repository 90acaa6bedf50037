/*
 * Tests the matrix texts against golden strings built field by field, the reads of the three
 * identities, a round trip of random doubles through both forms, and the failure path with its
 * printed count. capture_stdout collects what a read prints.
 */
#include "store/matrix_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "tests/support/capture.h"

namespace {

// Unit x, y and z axes with the origin at (10, 20, 30), used for both the relative and the
// absolute goldens.
const double kAxesAndOrigin[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};

std::string gap(int n) {
  return std::string(static_cast<size_t>(n), ' ');
}

}  // namespace

TEST(MatrixText, Goldens) {
  const std::string one = "1.0000000000000000e+00", zero = "0.0000000000000000e+00";
  // "%23.16e" of 1.0 is 22 characters, so one leading blank pads it to 23.
  const std::string one23 = " " + one, zero23 = " " + zero;  // "%23.16e" pads to 23
  const std::string ten = " 1.0000000000000000e+01", twenty = " 2.0000000000000000e+01",
                    thirty = " 3.0000000000000000e+01";
  std::string rel = one23 + " " + zero23 + " " + zero23 + " " + zero23 + gap(16) + zero23 + " " +
                    one23 + " " + zero23 + " " + zero23 + gap(16) + zero23 + " " + zero23 + " " +
                    one23 + " " + zero23 + gap(16) + ten + " " + twenty + " " + thirty + " " +
                    one23;
  EXPECT_EQ(cst_matrix_text_d12(kAxesAndOrigin), rel);
  // 16 fields of 23 characters, 12 single blanks (three per row) and 3 gaps of sixteen come to
  // 368+12+48=428 characters.
  EXPECT_EQ(rel.size(), 16u * 23 + 12 * 1 + 3 * 16);

  const double m16[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
  // The 16-real form with the same closers gives exactly the text of the 12-real form.
  EXPECT_EQ(cst_matrix_text_d16(m16), rel);

  // Absolute: 12 numbers in groups of four, which do not follow the rows.
  std::string abs = one23 + " " + zero23 + " " + zero23 + " " + zero23 + gap(16) + one23 + " " +
                    zero23 + " " + zero23 + " " + zero23 + gap(16) + one23 + " " + ten + " " +
                    twenty + " " + thirty;
  // The second group opens with the y axis's 1.0, and the third opens with the z axis's 1.0
  // followed by the origin.
  EXPECT_EQ(cst_matrix_text_abs(kAxesAndOrigin), abs);

  // The identities are literal short texts, not "%23.16e" output. The absolute one puts fifteen
  // blanks between its rows of three.
  EXPECT_STREQ(CST_RELMAT_IDENTITY, ("1.0 0.0 0.0 0.0" + gap(5) + "0.0 1.0 0.0 0.0" + gap(5) +
                                     "0.0 0.0 1.0 0.0" + gap(5) + "0.0 0.0 0.0 1.0 ")
                                        .c_str());
  EXPECT_STREQ(CST_COMMAT_IDENTITY, ("1.0 0.0 0.0 0.0" + gap(5) + "0.0 1.0 0.0 0.0" + gap(5) +
                                     "0.0 0.0 1.0 0.0" + gap(5) + "0.0 0.0 0.0 1.0")
                                        .c_str());
  EXPECT_STREQ(CST_ABSMAT_IDENTITY, ("1.0 0.0 0.0" + gap(15) + "0.0 1.0 0.0" + gap(15) +
                                     "0.0 0.0 1.0" + gap(15) + "0.0 0.0 0.0")
                                        .c_str());

  EXPECT_EQ(cst_matrix_text_d12(nullptr), "");
  EXPECT_EQ(cst_matrix_text_abs(nullptr), "");
}

TEST(MatrixText, IdentitiesReadAsUnitAxesAndZeroOrigin) {
  const double expect[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // The trailing blank of the relation's identity adds no element, so both relative identities
  // read as the same 12 reals.
  for (const char *identity : {CST_RELMAT_IDENTITY, CST_COMMAT_IDENTITY}) {
    double m[12];
    ASSERT_EQ(cst_matrix_text_read16(identity, m), 1);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(m[i], expect[i]) << i;
  }
  double m[12];
  ASSERT_EQ(cst_matrix_text_read12(CST_ABSMAT_IDENTITY, m), 1);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(m[i], expect[i]) << i;
}

TEST(MatrixText, RandomDoublesRoundTripBitForBit) {
  // A fixed seed makes every run test the same 500 matrices.
  std::mt19937_64 rng(20240611);
  for (int round = 0; round < 500; ++round) {
    double in[12];
    for (double &v : in) {
      // Random bit patterns reach subnormals, extreme exponents and signed zeros. A NaN or
      // infinity is replaced by a finite value before writing.
      uint64_t bits = rng();
      std::memcpy(&v, &bits, sizeof v);
      if (!std::isfinite(v)) v = 1.0 / static_cast<double>(bits | 1);  // finite stand-in
    }
    double rel[12], abs[12];
    ASSERT_EQ(cst_matrix_text_read16(cst_matrix_text_d12(in).c_str(), rel), 1);
    ASSERT_EQ(cst_matrix_text_read12(cst_matrix_text_abs(in).c_str(), abs), 1);
    // memcmp, unlike ==, tells -0.0 from 0.0, so the comparison is bit for bit.
    EXPECT_EQ(std::memcmp(in, rel, sizeof in), 0) << round;
    EXPECT_EQ(std::memcmp(in, abs, sizeof in), 0) << round;
  }
}

TEST(MatrixText, WrongCountsPrintTheCountAndLeaveTheOutputs) {
  // Each form read as the other fails on its count: 12 for the relative read, 16 for the absolute
  // one.
  std::string twelve = cst_matrix_text_abs(kAxesAndOrigin);
  std::string sixteen = cst_matrix_text_d12(kAxesAndOrigin);
  struct Case {
    const char *text;
    bool relative;
    int count;
  } cases[] = {
      {nullptr, true, 0},
      {"", false, 0},
      {twelve.c_str(), true, 12},
      {sixteen.c_str(), false, 16},  // a relative text is no absolute one
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", true, 15},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17", true, 17},
      {"1 2 3 4 5 6 7 8 9 10 11", false, 11},
  };
  for (const Case &c : cases) {
    double out[12];
    // The outputs are preset to -7.5 so the check at the end shows a failed read left them
    // untouched.
    for (double &v : out) v = -7.5;
    int result = -1;
    std::string printed = kxtest::capture_stdout([&] {
      result =
          c.relative ? cst_matrix_text_read16(c.text, out) : cst_matrix_text_read12(c.text, out);
    });
    EXPECT_EQ(result, 0) << c.count;
    EXPECT_EQ(printed,
              "FEHLER bei der Anzahl der Matrixelemente (" + std::to_string(c.count) + ")\n");
    for (double v : out) EXPECT_EQ(v, -7.5);
  }
}

// The unbalanced brace makes the split fail, so the read reports 0 elements, not the three numbers
// in the text.
TEST(MatrixText, AnUnreadableListCountsNoElements) {
  double out[12] = {};
  std::string printed =
      kxtest::capture_stdout([&] { EXPECT_EQ(cst_matrix_text_read12("{1 2 3", out), 0); });
  EXPECT_NE(printed.find("FEHLER bei der Anzahl der Matrixelemente (0)\n"), std::string::npos);
}
