// The load warning of READ and REREAD: depending on option "load-warning"
// a panel "LOADPAN" warns that unsaved data may be lost and asks whether to
// go on. Dialog routines without arguments, result 0 (the two conditions
// answer their predicate: 1 passes the branch they guard over).
//
// A warning is due for READ (function code "XRASIN") with option 1 or 3,
// for REREAD ("XRRSIN") with 2 or 3. Values outside 0 to 3 are not
// provided for: the panel is built and both the YES/NO branches and the
// ILDASK branch count. In this module edbovm's dropPanelBuilt marks that
// the panel exists; the init routines of READ and REREAD clear it, so each
// warning is built anew.
#pragma once

// Posts a key into "ILDASK" (gmokey 1, 2, 1) so that the function goes on
// when no warning is due; then, when one is due, shows the panel (built
// first when not yet: SESSION, LOADPAN with the title of message 26, the
// texts of 27 to 29 in INFOA to INFOC, LOADCMD centred, the choices YES
// and NO). A failing CATIA call is traced at 45 and ends it; nothing is
// shown to the user.
int loadli();
// Condition of the YES and NO branches: 1 (passed over) for option 0, for 1
// with a code other than "XRASIN", for 2 with a code other than "XRRSIN".
int xldon();
// Condition of the ILDASK branch: 1 (passed over) for option 3, for 1 with
// "XRASIN", for 2 with "XRRSIN".
int xldoff();
// YES and NO: the pressed choice released (a choice beginning "YES" reset
// and redrawn), the panel hidden. NO also drops the request received: a
// declined request is never carried out, by this function or a later one.
int loadlg();
int loadln();
