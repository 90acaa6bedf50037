// PLOT (command CDPRINT): the active model written to its component's model
// file, then its plot sheets plotted (plot_run.h). The outcome always goes
// to CATIA as a module message number: 20810 + the plot result code (20810
// for a plot that went well), 20636 when the active model has no component,
// or the code of finding the active model. Dialog routines: no arguments,
// each answers 0.
#pragma once

// Init: help key "PLOT__HELP" and the store claimed; no function code.
int prtini();
// Exit: its trace lines only (not the common exit).
int panexi();
// YES of "YES:PRINT": writes the model and plots. A model that cannot be
// written shows "FAILED TO WRITE DRAWING FRAME MODEL" and the plot goes on;
// the model keeps its CATIA name also after a failed write.
int plotut();
