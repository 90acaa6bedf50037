// The help key of the running command, and the HELP command.
//
// Every command of the module records a 10-character key in the CATIA
// application data area "HELP_QEL" when it starts; the help module reads
// it when the user asks for help. Dialog routines: each answers 0 and shows
// its failures with gueror.
#pragma once

// (key, key length): records the key, cut or blank-padded to 10 bytes, in
// "HELP_QEL" (trailing blanks are part of it). CATIA unable to handle the
// area: its error shown, nothing recorded. Whatever the area holds is
// deleted first, quietly, also when it is too short to read as a key; a
// failed write is shown.
int hlpper(const char *key, const int *length);

// Init routine of READ: empties the status panel's state (no status lines,
// function code "RREALL") and records "READ__MAIN". It does not claim the
// store.
int reaini();
// Init routine of ADD TMP: records "AS_MS_ADDT" and nothing else.
int addini();
// The HELP command: shows message 6 ("Try to connect to helper") and
// starts the help viewer without a page (help_show_f). No viewer configured
// (option "helper" empty): 20970; the shell could not run it: 20971; any
// other failure its own number.
int helper();
