// Plot sheets: for a drawing frame just filled, a PlotFile record of the
// active model's component (draft, view, frame, plot file name, sheet size)
// and a CATIA plot sheet showing the frame's area around the view position.
//
// Dialog calling convention: every argument by reference, texts as
// blank-padded fields; IER 0 on success. Errors are shown with gueror.
#pragma once

// (model (1), frame name length, frame name (80), view position (2), IER
// out). The sheet size comes from plot options "sizeX"/"sizeY" when both
// have the frame's entry and both are positive numbers, else from "DIN A0" to "DIN A4" in the name
// ("Q" or "H" after it turns the sheet). The PlotFile is recorded even when its file name cannot be
// made; then IER is 20900 (shown once, by plngen) and no sheet is made.
int ysheet(const int *model, const int *len, const char *frame, const double *position, int *ier);

// (component id (30), plot file name (255) out, sheet title (30), IER out):
// exchange directory, "/", the model file's base name, the extension of
// plot option "plotformat" and the title. 20900 for an unknown format, a
// name over 255 characters, or an exchange directory over 150 or a base name
// over 72 characters (each kept cut).
int plngen(const char *comid, char *name, const char *title, int *ier);
