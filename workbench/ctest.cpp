// The one writer of the trace lines (the record itself is defined with the
// session-model callbacks, session_models.cpp).
#include "workbench/ctest.h"

#include <cstdio>

void ctest_trace(int level, const char *routine, const std::string &text) {
  if (ctest.trace_level < level) return;
  FILE *unit = ctest.trace_unit == 0 ? stderr : stdout;
  std::fprintf(unit, "%-7s%s\n", routine, text.c_str());
  std::fflush(unit);
}
