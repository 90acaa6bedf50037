// Inside the dialogs layer.
#pragma once

#include <string>

namespace dialog_internal {

// timediff reads the system clock again.
void timediff_clock_reset();
// A trace line on the trace unit when the trace level is at least `level`:
// the routine's name padded to 7, then the text.
void trace(int level, const char *routine, const std::string &text);

}  // namespace dialog_internal
