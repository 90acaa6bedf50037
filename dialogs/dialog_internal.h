// Inside the dialogs layer.
#pragma once

#include <climits>
#include <string>

#include "catbind/catia_routines.h"

namespace dialog_internal {

// timediff reads the system clock again.
void timediff_clock_reset();
// A trace line on the trace unit when the trace level is at least `level`:
// the routine's name padded to 7, then the text.
void trace(int level, const char *routine, const std::string &text);

// CATIA's own error display off for the object's life, then the mode CATIA
// had: around calls whose failure the routine handles itself. When switching
// off did not answer, nothing was switched and nothing is set back.
class QuietErrors {
 public:
  QuietErrors() {
    const int off = 0;
    gueact(&off, &saved_);
  }
  ~QuietErrors() {
    int ignored = 0;
    if (saved_ != kUnanswered) gueact(&saved_, &ignored);
  }
  QuietErrors(const QuietErrors &) = delete;
  QuietErrors &operator=(const QuietErrors &) = delete;

 private:
  static constexpr int kUnanswered = INT_MIN;
  int saved_ = kUnanswered;
};

// Runs one call quietly (QuietErrors).
template <typename Call>
void quietly(Call call) {
  QuietErrors quiet;
  call();
}

}  // namespace dialog_internal
