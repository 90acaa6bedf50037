// Starting the help viewer in the background, optionally on one help page.
//
// The viewer is option "helper" of the helper object (a command line, by
// default "netnav -e netscape") and the document it shows is option "alias".
// Both are the administrator's own command words and go into the command as
// they stand (the default viewer needs its alias split into words, such as
// "-command URLSHOW <url>"). The page comes from the running command, so it
// is quoted as one shell word. The first word of "helper" (string list)
// decides the form, compared exactly:
//   "netscape", with a page:  helper alias'#page' &  (the viewer gets
//                             alias#page as one word, "#page" without alias)
//   "xpdf", with a page:      helper alias 'page' &
//   any other, or no page:    helper alias &
// The trailing "&" puts the viewer in the background, so the call returns
// at once; a viewer that fails later is not noticed.
#pragma once

// Runs one command line through the shell; the shell's status, negative
// when the shell could not be run.
typedef int (*help_show_runner)(const char *command);

// 0 when the viewer was started, 1 when option "helper" is empty (nothing
// started), 2 when the shell could not be run or the viewer's program (the
// first word of "helper") is found neither as a path nor in PATH; the log
// names that program. A null or empty page shows
// the alias alone. The child-termination signal is set back to its default
// first (catu_no_abnormal_end).
int help_show(const char *page);
// help_show with the command handed to the given runner instead of the
// shell (null: the shell, and the program is looked for first), as it would be handed to the shell:
// a whole command line, never a format.
int help_show_with_runner(const char *page, help_show_runner runner);
// help_show without a page.
int help_show_f();
