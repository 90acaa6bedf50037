// The package module's start and exit, its banner, and the closing step of
// every function. Dialog routines: no arguments, result 0.
#pragma once

// Module start: trace unit 6 (the level stays), option "module-name"
// "EXTLKMOD" so that the store is claimed under the link module's name,
// then the module start of the workbench module with this module's banner.
// A start that failed (neither 0 nor 20605) sends the workbench the
// start-failure answer; any code but 0 (20605 included) is shown with
// gueror. Trace "END" at 45.
int pakini();
// Module end: the root info file written (else the trace line "info file
// for QZV could not be written" at every level), CATIA's axis-system value
// kept by the start handed back (giccax, error display off; trace "GICCAX
// IER=" at 45), the dynamic data blocks freed and both document lists
// emptied (counts 0, handles -1).
int pakexi();
// Closing step of every function: when option "module-name" is "EXTLKMOD"
// and CATIA's screen (girscr) has the first value 1 (one view) and the
// fourth 4 (the first word of the first group: the standard single view),
// message 58 "Press the EXIT button to continue!" in CATIA's message line
// (giistp with 1, 0, 0, error display off). A failing girscr is shown with
// gueror and no message. Trace "START" and "END, IER=" at 45.
int xt0warn();

namespace wbdrive {
// The start banner: six Info messages on standard output, a line of
// sixteen "RHV", "RHV %s" with the module's what-strings (module "WBDRIVE
// QEL", version "4.6.0", the architecture and the build date), the first
// line again; the log stream set back afterwards.
void modulver();
}  // namespace wbdrive
