// Error message parameters for CATIA.
#include <algorithm>
#include <cstring>
#include <string>

#include "catbind/catia_routines.h"
#include "dialogs/module/diagnostics.h"
#include "dialogs/module/dialog_internal.h"
#include "workbench/ctest.h"

namespace {

// Limits of what goes to guepar: at most 12 integers, 12 reals and 5 texts, each text passed on in
// a field of 80.
constexpr int kMaxNumbers = 12;
constexpr int kMaxTexts = 5;
constexpr int kTextWidth = 80;

// A null or non-positive count reads as 0, so a count of -3 passes nothing.
int count_of(const int *count) {
  return count && *count > 0 ? *count : 0;
}

}  // namespace

int vgiler(const int *number, const int *int_count, const int *ints, const int *real_count,
           const double *reals, const int *text_count, const char *texts, const int *text_width) {
  dialog_internal::trace(45, "VGILER", " AAAA START");
  int ni = count_of(int_count), nr = count_of(real_count), nt = count_of(text_count);
  int width = text_width && *text_width > 0 ? *text_width : 0;
  // Too many parameters: CATIA would overrun its own buffers, so the message
  // goes without any, and the caller's gueror still shows it.
  bool too_many = ni > kMaxNumbers || nr > kMaxNumbers || nt > kMaxTexts;
  // A positive count whose array is null is treated like too many: neither guepar nor gilerr is
  // called.
  bool missing = (ni && !ints) || (nr && !reals) || (nt && !texts);
  if (!too_many && !missing) {
    int int_buf[kMaxNumbers] = {};
    double real_buf[kMaxNumbers] = {};
    char text_buf[kMaxTexts * kTextWidth];
    int lengths[kMaxTexts] = {};
    // Since missing is false here, a null source only occurs with a count of 0, where copy_n
    // copies nothing.
    std::copy_n(ints ? ints : int_buf, ni, int_buf);
    std::copy_n(reals ? reals : real_buf, nr, real_buf);
    std::fill(std::begin(text_buf), std::end(text_buf), ' ');
    for (int i = 0; i < nt; ++i) {
      // Text i starts at i*width in the caller's packed array and goes to slot i*80; width 100
      // keeps the first 80, width 30 leaves 50 blanks from the fill.
      const char *text = texts + static_cast<size_t>(i) * static_cast<size_t>(width);
      char *field = text_buf + i * kTextWidth;
      int n = std::min(width, kTextWidth);
      std::memcpy(field, text, static_cast<size_t>(n));
      while (n > 0 && field[n - 1] == ' ') --n;
      // The length leaves out trailing blanks: "PART2" in a field of 30 gives 5.
      lengths[i] = n;
    }
    // With all counts 0 only gilerr runs.
    if (ni > 0 || nr > 0 || nt > 0) {
      // guepar always gets the fixed field width 80, not the caller's width.
      int tw = kTextWidth;
      guepar(number, &ni, int_buf, &nr, real_buf, &nt, lengths, text_buf, &tw);
    }
    gilerr(number);
  }
  dialog_internal::trace(45, "VGILER", " ZZZZ RETURN");
  return 0;
}
