// Messages, the log stream and the internal error report.
#pragma once

#include <cstdio>

enum {
  SYS_ERR_UNDEF = 0,
  SYS_ERR_ERROR = 1,
  SYS_ERR_FATAL = 2,
  SYS_ERR_EXCEPTION = 3,
  SYS_ERR_WARNING = 4,
  SYS_ERR_INFO = 5,
  SYS_ERR_HELP = 6,
  SYS_ERR_DEBUG = 7,
  SYS_ERR_TRACE = 8,
};

// The message id is a printf format (or a catalogue id): outside text goes in
// as an argument ("%s"), never as the id. A Fatal error does not return.
void sys_err_message(int type, const char *id, ...);
// Writes to the log stream only (Fatal errors also without one).
void sys_err_log(int type, const char *id, ...);
// "\n\nInternal Error in %s\n" and "    %s\n\n" on standard output, exit -1.
[[noreturn]] void sys_err_internal(const char *place, const char *text);
const char *sys_err_type(int type);            // display name
int sys_err_type_string(const char *keyword);  // keyword to type

void sys_err_logfile_set(FILE *stream);
FILE *sys_err_logfile();
