// Raising and lowering top-level windows, by window id or by the class of
// their application windows (see xutil.h for both terms).
#pragma once

#include "net/xutil.h"

// Restacks a top-level window to the top (raise 1) or the bottom (otherwise).
// When the mapped window nearest that end of the stack already is this one,
// nothing is restacked. 1 on success (also when nothing had to move); 0 for a
// null display or a window that is gone.
int xut_window_raise_or_lower(Display *display, Window window, int raise);
int xut_window_raise(Display *display, Window window);  // raise 1
int xut_window_lower(Display *display, Window window);  // raise 0

// Restacks every top-level window whose application window has the class
// `classname` (null counts as empty, and matches an empty class), taken from
// the bottom of the stack up. 1 when at least one was restacked, else 0.
int xut_window_raise_or_lower_by_classname(Display *display, const char *classname, int raise);
int xut_window_raise_by_classname(Display *display, const char *classname);
int xut_window_lower_by_classname(Display *display, const char *classname);
