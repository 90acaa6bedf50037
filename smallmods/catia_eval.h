// The older release's shell command runner, exported by name (C linkage).
#pragma once

#include "smallmods/export.h"

extern "C" {
// Runs "program command 'args'" through the shell with its standard output
// captured: *count lines into *lines (a heap array of heap texts, freed with
// sys_system_eval_free; null pointers: the lines are dropped). The n
// argument texts (const char *, null read as "") are joined with single
// blanks and passed as one shell word that the shell takes literally;
// program and command are the caller's own command words and go in as they
// stand. A null program runs the script "<datadir>/<appdefault>" (its path
// quoted as one word) instead,
// where option "appdefault" keeps the older default "appdefault.sh" unless
// it was set (environment KALVEX_APPDEF or a setter). 1 when the shell ran
// the command (status 0 or more), 0 when it could not.
SMALLMODS_EXPORT int CATIA_eval(int *count, char ***lines, const char *program, const char *command,
                                int n, ...);
}
