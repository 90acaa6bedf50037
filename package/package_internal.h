// Inside the package layer: trace lines, CATIA's error display held off
// around a call, fields.
#pragma once

#include <climits>
#include <cstdio>
#include <string>

#include "catbind/catia_routines.h"
#include "workbench/ctest.h"

namespace package_internal {

// Below every trace level: a line written whatever the level.
constexpr int kAlways = INT_MIN;

// A trace line on the trace unit when the trace level is at least `level`:
// the routine's name padded to 7, then the text.
inline void trace(int level, const char *routine, const std::string &text) {
  if (ctest.trace_level < level) return;
  FILE *unit = ctest.trace_unit == 0 ? stderr : stdout;
  std::fprintf(unit, "%-7s%s\n", routine, text.c_str());
  std::fflush(unit);
}

// The text cut to the width and blank-padded: a field for CATIA.
inline std::string padded(const std::string &text, int width) {
  std::string f = text.substr(0, static_cast<size_t>(width));
  f.resize(static_cast<size_t>(width), ' ');
  return f;
}

// Shows a module error number, or CATIA's code, to the user.
inline void show(int number) {
  gueror(&number);
}

// The resets of the state the files keep (state.h).
void receipt_reset();
void catalog_reset();
void request_reset();

}  // namespace package_internal
