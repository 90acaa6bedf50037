// Shell commands: running a command line, and running one with its standard
// output captured as lines.
//
// Any text from outside (workbench values, option files, the environment,
// window titles, names, user input) goes into a command line only through
// sys_shell_quote, which makes it one shell word that the shell takes
// literally.
#pragma once

// `text` as a single shell word: in single quotes, each single quote written
// as '\''. Null and empty give ''. A temporary string.
char *sys_shell_quote(const char *text);

// Formats the command as sys_form does (no length limit) and runs it with
// system(). Returns the raw wait status (exit 1 reads as 256), -1 when the
// shell could not be started.
int sys_system(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Runs "command > file" with a fresh private temporary file (mkstemp) and,
// when the status is 0 or more, reads the file back as logical lines
// (lineread.h) into a heap array of heap texts, in output order. Only
// standard output is captured, and the redirection binds as the shell's
// grammar gives it: in "a; b" only b's output is captured ("{ a; b; }" takes
// both). The file is removed on every path. *count and
// *lines are set to 0 and null first and stay so without output. Returns
// the status of sys_system; 0 for a null command (nothing run), -1 when no
// temporary file could be made.
int sys_system_eval(const char *command, int *count, char ***lines);

// Status of a command that ran past its time.
constexpr int SYS_SYSTEM_TIMED_OUT = -2;

// As sys_system_eval, with an alarm of `seconds` (none for 0 or less). The
// command is not stopped when the alarm goes off: the wait goes on to its
// end, but the run counts as failed, *status becomes SYS_SYSTEM_TIMED_OUT
// and the output is not read. Otherwise *status is the value of sys_system.
// Returns 1 when the output was read, else 0. The alarm handling in force
// before is put back afterwards, and an alarm that was pending before is
// armed again with what was left of it.
int sys_system_eval_with_timout(int seconds, const char *command, int *status, int *count,
                                char ***lines);

// Frees the texts and the array; the caller's pointer is left as it was.
void sys_system_eval_free(int count, char **lines);

// Reads the file's logical lines into a heap array of heap texts; *count and
// *lines are set to 0 and null first. 1 when the file could be opened.
int sys_system_output_read(const char *path, int *count, char ***lines);

// Alarm handler of a timed command: only sets the timed-out flag.
void sys_system_alarm_handler(int signal);
