// The dialog trace record of a module, the first of the dialog routines'
// shared records (the others are in dialogs/module/dialog_state.h): the unit the
// dialog routines write their trace lines to and the trace level. Zero at
// load, like the others; the module start makes it unit 6 (standard output)
// and then takes the level from option "debug". The session-model callbacks
// (session_models.h) read it and never change it.
//
// Every trace line of every module goes through ctest_trace.
#pragma once

#include <cstddef>
#include <string>

struct ctest_record {
  int trace_unit;   // 6 standard output, 0 standard error
  int trace_level;  // trace lines at 45 and above
};
static_assert(offsetof(ctest_record, trace_unit) == 0);
static_assert(offsetof(ctest_record, trace_level) == 4);
static_assert(sizeof(ctest_record) == 8);

extern ctest_record ctest;

// A trace line when the trace level is at least `level` (INT_MIN: at any
// level): the routine's name padded to 7, then the text, flushed at once.
// Unit 0 is standard error, any other standard output.
void ctest_trace(int level, const char *routine, const std::string &text);
