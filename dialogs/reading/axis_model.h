// The temporary axis model: the model CATIA is switched to while the active
// model is dropped or replaced.
#pragma once

// Loads the model the options "tmpaxis-ddname", "tmpaxis-dlname",
// "tmpaxis-dsname" and "tmpaxis-name" name (a DD name found, or declared
// under "CATIA.MODEL" and kept in the options), or creates an empty model
// when they name none or its file is missing; renames it to the exchange
// directory's DD name and `tmp_axis_name` ("TMPAXIS"), writes it there and
// makes it the store's swap model. Failures are shown with gueror, except a
// failed write (modwri shows it; the model is still the swap model), a
// failed creation and a blank "exmap_ddname" (a trace line at every level;
// the model stays loaded under its old name). Takes no arguments; 0.
int creaxi();
