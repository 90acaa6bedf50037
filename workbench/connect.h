// Finding the workbench: the connect methods that leave its host and port
// in options "edbapphost" and "edbappport", and raising or lowering CATIA's
// and the workbench's windows around a request.
//
// Option "connectmethod" is a string list: the method word, compared
// exactly, then the method's arguments.
//   "xtitle [MATCH]"  a window title carrying "(MATCH host port)" (default
//                     MATCH "QEL"); failing that, the connect script
//                     "%s/%s" (options "datadir", "connectx-script") run with
//                     the match and the data directory, whose output gives
//                     host and port between "@VUDODUDURUZ@" markers
//   "agent"           the agent program "appconnectag" run with the
//                     user-agent host, user and application: host and port
//                     on its first two output lines
//   "catiacomm [VAR]" the environment variable VAR (default "CATIACOMM")
//                     holding host and port as two words
//   "file"            the connection file (option "connect-file"): the first
//                     line whose first word is "HOST" and the first whose
//                     first word is "PORT", each with the value as second word
//   "vyx"             this host and option "vyxconnectport"; the window
//                     whose title holds option "vyxtitle" is the workbench's
// Every value from outside (a title, the script's or the agent's output,
// the variable, the file) is stored as text; the command lines get their
// arguments as quoted shell words, so none of it is ever run.
//
// The workbench window id is module-wide: set by a title search or the
// "vyx" method, used up by the next raise or lower of the workbench window.
#pragma once

// 1 when the configured method found host and port, else 0 (an unknown
// method word: the Error "unknown connect method \"%s\"" with the option).
int connect_params_setup();
// The dialog twin: 0 into *status when found, else 1.
void connect_params_setup_f(int *status);

// Searches the titles of the display's top-level windows (null display
// name: $DISPLAY, else ":0") for "(match host port)". 0 found (*host a heap
// copy the caller frees with sys_string_free, *port the port, the window
// remembered as the workbench's), 1 empty match, 2 display not opened, 3 no
// title carries the match. The workbench window id is 0 unless found.
int connect_app_x(const char *match, const char *display, char **host, int *port);

// Raises (1) or lowers (0) every top-level window of the class (null:
// "Catia"). 1 when done, or when window management is off (option "debug"
// -1 or 88: Info "Window management disabled"); 0 when the display could
// not be opened or no window has that class.
int connect_catiaapp_raise(int raise, const char *display, const char *classname);
// Raises (non-zero) or lowers (0) the workbench window and forgets its id.
// Window management off: 1 and the id is kept. Otherwise 0 without an id or
// a display, else the result of the raise or lower.
int connect_workbench_raise(int raise, const char *display);

// The workbench window id (0: none), and setting it, for the module's own
// callers and for tests.
unsigned long connect_workbench_window_get();
void connect_workbench_window_set(unsigned long window);
