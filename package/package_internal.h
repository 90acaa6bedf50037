// Inside the package layer: the trace level of lines written always (the
// lines go through ctest_trace, workbench/ctest.h), fields, errors shown.
#pragma once

#include <climits>
#include <string>

#include "catbind/catia_routines.h"
#include "workbench/ctest.h"

namespace package_internal {

// Below every trace level: a line written whatever the level.
constexpr int kAlways = INT_MIN;

// Shows a module error number, or CATIA's code, to the user.
inline void show(int number) {
  gueror(&number);
}

// The resets of the state the files keep (state.h).
void receipt_reset();
void catalog_reset();
void request_reset();

}  // namespace package_internal
