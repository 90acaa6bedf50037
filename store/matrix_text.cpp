/*
 * Writes and reads placement matrices in the store's text forms. The writers lay out their reals
 * through groups_of_four, inserting the 0.0 and 1.0 row closers for the 12-real relative form. The
 * readers go through read_exact, which splits the text and checks the count before converting
 * anything, so a wrong count leaves the caller's array as it was.
 */
#include "store/matrix_text.h"

#include <cstdio>

#include "base/strlist.h"
#include "base/strutil.h"

const char *const CST_RELMAT_IDENTITY =
    "1.0 0.0 0.0 0.0     0.0 1.0 0.0 0.0     0.0 0.0 1.0 0.0     0.0 0.0 0.0 1.0 ";
const char *const CST_COMMAT_IDENTITY =
    "1.0 0.0 0.0 0.0     0.0 1.0 0.0 0.0     0.0 0.0 1.0 0.0     0.0 0.0 0.0 1.0";
const char *const CST_ABSMAT_IDENTITY =
    "1.0 0.0 0.0               0.0 1.0 0.0               0.0 0.0 1.0               0.0 0.0 0.0";

namespace {

constexpr const char *kGroupGap = "                ";  // sixteen blanks

// n values "%23.16e", one blank inside a group of four, sixteen between groups.
std::string groups_of_four(const double *v, int n) {
  std::string text;
  char field[64];
  for (int i = 0; i < n; ++i) {
    // Indices 4, 8 and 12 open a new group with sixteen blanks; other values after the first get
    // one blank. No separator comes before the first value or after the last.
    if (i > 0) text += (i % 4 == 0) ? kGroupGap : " ";
    // "%23.16e" gives 17 significant digits, enough for a double to read back to the same bits.
    // The 64-byte buffer holds the 23 characters with room to spare.
    std::snprintf(field, sizeof field, "%23.16e", v[i]);
    text += field;
  }
  return text;
}

// The text's elements as reals when there are exactly `want` of them.
bool read_exact(const char *text, int want, double *values) {
  int argc = 0;
  char **argv = nullptr;
  // A text the splitter rejects counts as 0 elements, as a null text does, so the message then
  // reports 0.
  if (text && !sys_strlist_split(text, &argc, &argv)) argc = 0;
  bool ok = argc == want;
  if (ok) {
    for (int i = 0; i < want; ++i) values[i] = sys_atof(argv[i]);
  } else {
    std::printf("FEHLER bei der Anzahl der Matrixelemente (%d)\n", argc);
  }
  sys_strlist_split_free(argc, argv);
  return ok;
}

}  // namespace

std::string cst_matrix_text_d12(const double *m) {
  if (!m) return {};
  // Example: the origin m[9..11] lands at indices 12-14 and is closed by 1.0 at 15; each axis row
  // is closed by 0.0 at 3, 7 or 11.
  const double v[16] = {m[0], m[1], m[2], 0.0, m[3], m[4],  m[5],  0.0,
                        m[6], m[7], m[8], 0.0, m[9], m[10], m[11], 1.0};
  return groups_of_four(v, 16);
}

std::string cst_matrix_text_d16(const double *m16) {
  return m16 ? groups_of_four(m16, 16) : std::string();
}

std::string cst_matrix_text_abs(const double *m12) {
  return m12 ? groups_of_four(m12, 12) : std::string();
}

int cst_matrix_text_read16(const char *text, double *m12) {
  double v[16];
  if (!read_exact(text, 16, v)) return 0;
  if (m12) {
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 3; ++col) m12[row * 3 + col] = v[row * 4 + col];
  }
  return 1;
}

int cst_matrix_text_read12(const char *text, double *m12) {
  double v[12];
  if (!read_exact(text, 12, v)) return 0;
  if (m12)
    for (int i = 0; i < 12; ++i) m12[i] = v[i];
  return 1;
}
