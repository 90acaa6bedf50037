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

#include <cstdio>
#include <string>
#include <vector>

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

// What the plot configuration file gives the plot input file: the
// repetition line (written for "TIFF" only) and the kept lines in file
// order.
struct plot_configuration {
  std::string repetition = "*RTY 1";
  std::vector<std::string> kept;
};
// Reads the file's logical lines: a line holding one of the keywords the
// command writes itself ("*RUN", "*PRJ", ...) is dropped, the last holding
// "*RTYPE" or "*RTY" becomes the repetition line, every other is kept as
// read.
void plot_configuration_read(FILE *in, plot_configuration *conf);
// The code of a catutil trace: from its last logical line holding
// "EXECUTION", the third ":"-separated field up to the next "*" read as a
// decimal number (0 when missing), held where 20810 + code stays an int; 0
// without such a line.
int plot_trace_code(FILE *in);
