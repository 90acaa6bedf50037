// Remote control of a Netscape browser through the properties of its window
// on the X display: the browser's client window announces "_MOZILLA_VERSION";
// a client takes "_MOZILLA_LOCK", writes "_MOZILLA_COMMAND" and waits for the
// browser to answer in "_MOZILLA_RESPONSE".
//
// Trace texts are Debug messages of the system library; they are written
// only when the program has set a log stream. The failures that end the
// program go through netscape_exit.
#pragma once

#include <X11/Xlib.h>

#include <string>

// Ends the program with `status`; a text goes to the log as a Debug message
// and, followed by an empty line, to standard error.
[[noreturn]] void netscape_exit(int status, const char *text);

// A "_MOZILLA_VERSION" text: 1 when it announces 1.12 or later (the major
// number before the first ".", the minor after it, a text without "."
// minor 0; each its leading decimal digits), else 0.
int netscape_version_accepted(const std::string &version);
// What a response puts on standard error: for one beginning with "500" or
// "501", "unknown netscape command: " with the response from its fifth
// character on (up to a NUL) and a newline; empty for any other.
std::string netscape_response_complaint(const std::string &response);

// Interns the four atoms (once per run).
void netscape_atoms_create(Display *display);
// The window itself when its WM_NAME (of any text type) is set and not
// empty, else the first such window among its children, searched the same
// way from the top of their stack down; 0 when none. (The program's own
// search by window name.)
Window XmuClientWindow(Display *display, Window window);
// The browser's client window among the top-level windows, bottom of the
// stack first: the first client window that announces a version decides.
// From 1.12 on it is returned; an older version ends the program with 3.
Window netscape_find(Display *display);
// The atoms, then netscape_find.
Window netscape_is_alife(Display *display);

// How the browser is started: one command line to the shell; the shell's
// status. Tests put their own in place.
typedef int (*netscape_shell_fn)(const char *command);
void netscape_shell_set(netscape_shell_fn shell);  // null: the shell
// Starts the browser in the background with the URL (none for null or
// empty), program and URL one shell word each, then looks for its window
// up to `looks` times, `seconds` apart. Ends the program with 4 when the
// program is neither a file nor found along PATH, with 5 when the shell
// reports a failure. The window, or 0.
Window netscape_start(Display *display, const char *program, const char *url, int flags,
                      int looks = 20, int seconds = 2);

// Takes the lock unless another client holds it (then goes ahead anyway).
void lock_netscape(Display *display, Window window);
// Removes the lock, whoever set it, however long it is.
void unlock_netscape(Display *display, Window window);
// Sends one command and waits, without a time-out, for the browser's
// response, which is read and removed. 1 when it could be read, else 0 (also
// when the window is gone before it answers).
int netscape_command(Display *display, Window window, const char *command);
// "openURL(url)".
int netscape_url_show(Display *display, Window window, const char *url);
// Runs one command of the command line ("URLSHOW <url>"): shows the URL in
// the running browser or starts one with it. Ends the program with 6 when
// the browser's response could not be read.
void netscape_command_run(Display *display, const char *program, const char *command);
