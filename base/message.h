// Messages, the log stream, the message history and the internal error
// report.
//
// A message has a type and an id. The id is looked up in the catalogue (none
// is loaded unless a caller defines one) and otherwise is itself the printf
// format (form.h rules: a null text prints 0, %n writes nothing). The
// formatted text is echoed when the echo is on, recorded in the history,
// handed to the log writer as a finished text (never formatted again), and
// then the trigger hook runs. A Fatal error ends the process with status -1
// (255) in the log writer.
//
// Log layout: "%s: " with the type's display name, then the text line by
// line, further lines indented by the name's length + 2; a text ending in
// "\n" ends with one more, empty, indented line. Without a log stream only a
// Fatal error is shown, on standard output; with one, a Fatal error goes to
// standard output bare first and then to the log. Types outside 0..8
// (negative ones too) are internal errors.
//
// All of this state belongs to the module: each loaded module has its own.
//
// The messages sit below the rest of the layer: they use only its smallest
// pieces (form.h to format, mem.h and strutil.h for heap texts, tmpstr.h for
// results, htab.h for the catalogue and the prefixes, systime.h for a
// record's time), which report their own faults through here, so those few
// files call each other. Nothing else of the layer is called from here; the
// catalogue file is read by message_file.h.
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

// The log stream (not opened, closed or flushed here); none at load.
void sys_err_logfile_set(FILE *stream);
FILE *sys_err_logfile();
// Echo of every message on standard output (" %s: " and the text); off at load.
void sys_err_message_output_set(int flag);
int sys_err_message_output();
// Called after each message has been logged (not for a Fatal error).
typedef void (*sys_err_trigger_fn)();
void sys_err_message_trigger(sys_err_trigger_fn hook);
int sys_err_message_trigger_is_set();

// Catalogue: message id -> format text. An id without a text is its own
// format. Reading one from a file: message_file.h.
void sys_err_message_define(const char *id, const char *text);
const char *sys_err_message_get(const char *id);

// Id prefixes: the longest leading directory of an id found in the table is
// replaced. *found is 1 when the id is non-empty and the table exists.
void sys_err_path_define(const char *prefix, const char *replacement);
char *sys_err_path_get(const char *id, int *found);  // temporary string

// History of the last messages (50 unless set), newest at position 0.
struct sys_err_history_rec;
// Growing keeps the records; shrinking frees those beyond. 0 stops recording;
// sizes above 1048576 are taken as 1048576.
void sys_err_message_max_set(unsigned size);
unsigned sys_err_message_max();
unsigned sys_err_message_number();
// Record at `pos`: serial, type, time and temporary copies of id and text;
// 1. None there: 0, -1, 0, null, null; 0. Null addresses are passed over.
int sys_err_message_storage(int pos, unsigned *serial, int *type, long *time, char **id,
                            char **text);
// Position of the record with that serial; the number held - 1 when none.
int sys_err_message_storage_pos(unsigned serial);
void sys_err_history_record(int type, const char *id, const char *text);
void sys_err_history_record_free(sys_err_history_rec **rec);
// "%d: %s / %s\n" per position (id, text) on standard output.
void sys_err_message_dump();
