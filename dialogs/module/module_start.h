// Module start and exit: the start routine CATIA calls each time the user
// starts the module, the application exit, and the exit routine that ends
// most commands.
//
// Dialog calling convention: every argument by reference, texts as
// blank-padded fields, no lengths passed. The start, the application exit
// and the command exit are table routines (no arguments, result 0).
#pragma once

// The start routine: trace unit 6 and level 0, option "module-name" set
// ("GIIMOD01" until a start has settled the name, then that name, so that
// a start that reads no option file keeps the name configured), then
// inimod, whose error code goes to gueror: 20605 after a good start.
int dbinit();

// (error code out): the start's body. Never 0: 20605 after a good start,
// else the module error number or CATIA's code of the step that failed
// (set-up 1, 2, 4: 20616, 20615, 20620; a map without directory and DL
// name, or whose directory is longer than CATIA's 44 characters, which the
// log names: 20923). A first start (option "init_done" not 1) shows 20600 and
// sets up the exchange map, the transfer map in "S_QEL1", the sheet map
// (not for the plot and "S_QEL1" module names) and the TIFF DD name, and
// reads CATIA's memory figures (catenv). Every start that gets that far
// registers the session's models (nmofnd). "init_done" ends 1 after a good
// start, else 0. Returns 0.
int inimod(int *error);
// The same with the module's own banner in place of the workbench layer's
// modulver: the package module starts as this one does under its own name.
int inimod_with_banner(int *error, void (*banner)());

// The application exit: help key "MAIN__HELP", CATIA's axis-system value
// handed back (giccax), the dynamic data handles freed and the document
// lists emptied. Returns 0.
int funexi();

// The common command exit: the dynamic data handles freed, the list and
// status fields reset, the command's status lines removed from the store,
// and after REPLACE ("ASRPIN") or DROP ("OVDINI") the workplane mode put
// back as their init routine saved it and the axis systems the selection
// hid shown again. Returns 0.
int comexi();

// CATIA's environment for the start: the five memory figures into the
// general options ("SESSION_MANAGER_KBYTES", "MAX_ACTIVE_INDEX",
// "MAX_ACTIVE_DATA", "GLOBAL_EXTENDED_DATA", "TOTAL_OVERLAY_INDEX"; 0 when
// CATIA has none), and CATIA's initial model as the temporary axis model's
// file ("tmpaxis-dlname", "tmpaxis-name") when that model is not
// configured. Returns 0.
int catenv();
