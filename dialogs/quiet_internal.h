// Inside the dialogs layer: CATIA's own error display switched off around
// calls whose failure the routine handles itself.
#pragma once

#include <climits>

#include "catbind/catia_routines.h"

namespace dialog_internal {

// Mode 0 for the object's life, then the mode CATIA had (nothing to put
// back when CATIA did not say which).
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

}  // namespace dialog_internal
