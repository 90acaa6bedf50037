// The window table of a display and the search for a host and a port that
// an application advertises in its window title.
//
// Window table: an object set keyed by the application window id (decimal),
// one object per top-level window whose application window (xutil.h) has a
// class hint, with the slots
//   "WM_WINDOW_ID"    id of the top-level window
//   "APP_WINDOW_ID"   id of the application window (the key)
//   "STACKING_ORDER"  place of the top-level window among the root's
//                     children, 0 at the bottom
//   "CLASS_NAME", "RESOURCE_NAME"  the class hint
//   "TITLE"           the application window's title ("" when none)
// Whoever reads "the first" window of the table gets the first in the set's
// walk order, not the top of the stack.
#pragma once

#include <cstdio>
#include <string>

#include "base/objset.h"
#include "net/xutil.h"

// Fills the table into `set` (taking or creating the object under each key;
// null set: only counts). Returns the number of top-level windows whose
// application window has a class hint; 0 for a null display.
int xut_windows_on_display_get(Display *display, sys_objset *set);
// Counts the table's windows whose "CLASS_NAME" equals `classname`; when set
// is given, stores copies of their objects in it under the same keys.
int xut_windows_on_display_get_by_classname(Display *display, const char *classname,
                                            sys_objset *set);
// For each object of a window table with a non-zero "APP_WINDOW_ID": reads
// that window's property `property` as text (type STRING, at most 50 long
// words) and, when there is one, stores it in slot `slotname`. Returns how
// many were stored; 0 for a null display or set.
int xut_window_get_by_strproperty(Display *display, sys_objset *set, Atom property,
                                  const char *slotname);

// Looks for "(key host port)" in the titles of the window table, in walk
// order. The first title with a non-empty host and a port in 1..65535 wins:
// *host receives the host (temporary), *port the port and *wmwindow its
// top-level window id; result 1. Otherwise 0 with *host "", *port 0 and
// *wmwindow 0. A null or empty key finds nothing. With a debug stream every
// title examined is written to it ("info - check title ...").
int xut_search_host_and_port_in_titlebar(Display *display, const char *key, FILE *debug,
                                         char **host, int *port, Window *wmwindow);

// "(key host port)" behind the first occurrence of `pattern` ("(" + key +
// " ") in one title: the host runs to the next blank, the port behind that
// blank to the next ")". False when a part is missing, the host is empty or
// the port is not a TCP port (1..65535); *host and *port are then left as
// they were. The titles are outside text (any program names its windows),
// so this is what the fuzz target reads.
bool xut_title_host_port_parse(const std::string &title, const std::string &pattern,
                               std::string *host, int *port);
