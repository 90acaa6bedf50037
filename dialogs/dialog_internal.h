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

// Runs the call with CATIA's own error display off and sets back the mode it
// found: for a call whose failure the routine handles itself. When switching
// off did not answer, nothing was switched and nothing is set back.
template <typename Call>
void quietly(Call call) {
  const int off = 0, unanswered = INT_MIN;
  int previous = unanswered, unused = 0;
  gueact(&off, &previous);
  call();
  if (previous != unanswered) gueact(&previous, &unused);
}

}  // namespace dialog_internal
