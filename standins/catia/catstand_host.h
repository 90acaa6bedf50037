// The stand-in CATIA host as a program sees it: a module loaded, started
// and driven by a script of plain lines, telling what the user would see
// (the message line, the module messages shown, the panels on screen).
//
// Script: one action per line; words are separated by blanks, a word in
// double quotes may hold blanks; "#" starts a comment line. Set-up lines
// come before the module is loaded (at the first line that needs it), so
// that the module's configuration sees them:
//   env NAME VALUE                 an environment variable
//   model HANDLE OBJECT OVERLAY [DDNAME [TITLE]]
//                                  a model loaded in the session
//   active HANDLE                  the session's active model (0: none)
//   placement HANDLE N1 ... N12    where a loaded model sits
//   declare NAME VALUE...          a CATIA declaration and its values
//   dd DDNAME DATASET TYPE         a DD name allocated to a data set
//   file DDNAME TITLE              a model file under a DD name
//   fail ROUTINE CODE [TIMES]      the routine's next calls fail
//   area NAME [HH...]              an application data area holding the
//                                  bytes given in hex pairs (any byte)
// Actions:
//   start                          module start (the start routine)
//   end                            application exit
//   command CODE [ITEM...]         runs the command of that code
//   menu KEY[/KEY...] [ITEM...]    runs the command of the menu path
//   edit HANDLE                    the user changes the loaded model's
//                                  geometry (catstand_model_edit)
//   showarea NAME                  prints the area's bytes in hex, 32 a
//                                  line, or that there is none
//   say TEXT                       prints the text
//   point NAME X Y Z               the user draws in the active model a
//   line NAME DX DY DZ PX PY PZ    point, a line (direction, a point), a
//   plane NAME O(3) U(3) V(3)      plane (origin, two vectors) or an axis
//   axis NAME N1 ... N12           system (x, y, z axes, origin); the name
//                                  (not a number) stands for its element
//                                  id in pick:NAME
// Items of the scripted user: yes, yes@TEXT (only a prompt containing
// TEXT), no, exit (leaves a function), pick:N, pick:NAME, pick:N@TEXT
// (only a prompt containing TEXT), key:TEXT, button:NAME,
// choose:GROUP=CHOICE,
// select:LIST=1,2,..., type:FIELD=TEXT
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "standins/catia/catstand_engine.h"

struct catstand_host;

// A host for the module file at path, writing its account to out. The
// module is loaded at the first line that needs it.
catstand_host *catstand_host_create(const char *module_path, FILE *out);
void catstand_host_free(catstand_host *host);
// Runs one script line; 1 when it went as written, 0 with *failure saying
// why (a bad line, a module refused, a dialog the script does not fit).
int catstand_host_line(catstand_host *host, const std::string &line, std::string *failure);
// Runs every line of the script text; the number of lines that failed
// (each told on out).
int catstand_host_script(catstand_host *host, const std::string &script);
// The items of the scripted user in the words of the text (the item words
// above, blank-separated); 0 with *failure at a word that is none.
int catstand_host_items(const std::string &text, catstand_script *script, std::string *failure);
// The usage text: the script format above.
const char *catstand_host_usage();
