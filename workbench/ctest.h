// The dialog trace record of a module: the unit the dialog routines write
// their trace lines to and the trace level. The module start fills it (unit
// 6, standard output; the level from option "debug"); the session-model
// callbacks (session_models.h) read it and never change it.
#pragma once

struct ctest_record {
  int unit;   // 6 standard output, 0 standard error
  int level;  // trace lines at 45 and above
};

extern ctest_record ctest;
