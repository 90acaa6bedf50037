// The shell runners every module uses to start a child: each sets the
// child-termination signal back to its default first, as the system does
// before every child it starts.
#pragma once

// Sets the child-termination signal back to its default action (empty mask,
// no flags) so the shell's children are reaped as usual; writes
// "sigaction errno = %d\n" on standard error when that fails.
void catu_no_abnormal_end();
// Formats the command line (no length limit), resets the child signal and
// runs it through the shell; the shell's raw status. Outside text must go in
// through sys_shell_quote (base/shell.h): the format is taken as it stands.
// A null format runs an empty command.
int catu_system(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Runs the command with its standard output captured: *count and *lines get
// the output's logical lines (a heap array of heap texts, freed with
// sys_system_eval_free), 0 and null without output. Returns the status; 0
// for a null command.
int catu_system_eval(const char *command, int *count, char ***lines);
