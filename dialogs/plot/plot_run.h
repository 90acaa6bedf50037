// The plot run: every plot sheet (PlotFile) of a component through CATIA's
// plot batch, one run of catutil per sheet, and for the format "TIFF" the
// sheets' pages joined into one file per component.
//
// Per sheet a fresh plot input file is written to plot option "plotinfile"
// (opened without following a symbolic link planted there), the trace file
// of plot option "plottracefile" is removed, and
//   CATOUT=<PLOTFILE>;export CATOUT;catutil -l CATPLOT -i <input> -o <trace>
// runs through the shell ("CATPUB" for "TIFF"), each path a single shell
// word. The trace's last line holding "EXECUTION" gives the run's code.
//
// Plot result codes (plotut reports 20810 + code):
//   0  every sheet plotted, or the walk reached the master file
//   1  a catutil run ended with a non-zero shell status
//   6  the plot input file could not be made; for "TIFF" also a component
//      whose workbench id cannot name a file of the exchange directory
//   7  the plot configuration file could not be opened (the sheets are still
//      plotted; a later failure replaces 7)
//   9  the component has no plot sheet
//   N  catutil's trace reported code N (other than 0 and 3)
#pragma once

// (length, component id field): plots every sheet of the DocComponent in
// list order; the walk ends at the first master PlotFile. The plot result
// code.
int plotutil_f(const int *len, const char *comid);

// (sheet id): one catutil run for the PlotFile. 1 for a non-zero shell
// status, 3 when the trace cannot be opened, else the trace's code. Codes 0
// and 3 mark the sheet created; any other is logged as an Error.
int catplot(const char *sheet);
// (result out, length, sheet id field): catplot for the id cut to 9
// characters.
int catplot_f(int *result, const int *len, const char *sheet);
