// X11 window utilities: opening a display, the X error guard, and what the
// system reads and writes on one window (its application window, class,
// title, icon state).
//
// A top-level window is a child of the root window of the default screen.
// Its application window is the first window with a non-empty WM_NAME found
// depth first from the top-level window, children taken from the last to the
// first: the top-level window itself when it has a name, else the client a
// window manager wrapped in a frame.
//
// Windows may vanish at any moment (their owners quit), so every request that
// names a window not created here runs under the error guard: an X error
// makes that request count as failed and never ends the process.
// Texts returned are temporary strings (base/tmpstr.h).
#pragma once

#include <cstdio>

// Xlib's own types, without pulling Xlib's macros into every includer.
struct _XDisplay;
typedef struct _XDisplay Display;
typedef unsigned long XID;
typedef XID Window;
typedef unsigned long Atom;

// Opens the display `name`; a null or empty name takes $DISPLAY, and ":0"
// when that is empty too. With a debug stream writes
// "info - trying to open display %s\n" first. Null when it cannot be opened.
Display *xut_display_from_env_dbx(const char *name, FILE *debug);
Display *xut_display_from_env(const char *name);
// Closes the display and sets the pointer to null; null does nothing.
void xut_display_close(Display **display);

// The X error guard. xut_xerror_off clears the error flag and installs a
// handler that only sets it. xut_xerror_raised first waits for the server to
// answer everything sent so far (XSync), so an error that arrives late is
// still charged to the guarded requests; then it returns the flag (1 when an
// error came), clears it and puts back the handler that was in force when the
// guard began -- not Xlib's default one, which ends the process on the next
// error. Pairs nest: an inner pair keeps its errors to itself. The display
// may be null (then nothing is synced).
void xut_xerror_off(Display *display);
int xut_xerror_raised(Display *display);

// The application window under a top-level window, or 0.
Window xut_wmwindow_appwindow_get(Display *display, Window window);
// The top-level window whose application window is `appwindow`, or 0.
Window xut_appwindow_wmwindow_get(Display *display, Window appwindow);

// The class of the window's class hint, or null (no hint, a vanished window,
// a null display).
char *xut_window_classname_get(Display *display, Window window);
// The window's WM_NAME; without one the first title found among its
// children, from the last to the first, depth first. Null when none.
char *xut_window_titlebarvalue_get(Display *display, Window window);
// Sets WM_NAME as an 8-bit STRING and flushes; a null or empty title sets
// one blank. A null display is opened from the environment for this call and
// closed again. 1 on success, 0 when no display or the window is gone.
int xut_window_titlebarvalue_set(Display *display, Window window, const char *title);

// Asks the window manager to iconify the window (default screen). A null
// display is opened from the environment for this call and closed again.
// 1 when asked, 0 when no display or the window is gone.
int xut_appwindow_iconify(Display *display, Window window);
// Does nothing (kept for the raise path); returns 1.
int xut_appwindow_deiconify(Display *display, Window window);
