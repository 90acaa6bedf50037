// The update panel "U P D A T E" of UPDATE ALL and GEOMETRY (and, with the
// function code "MULCRE", the panel "M U L T I C R E A T E" of MULT CRE):
// the changed models as rows of the list "SELECTED" (text column "PARTLIST",
// component ids in "STOIDLST"), the user's choice of rows to write, OK and
// CANCEL. Dialog routine: no arguments, answers 0.
#pragma once

// Builds the panel the first time in a command (upd_panel_built 0, then 1),
// shows it again later; the list is as high as upd_row_count, 4 to 20
// lines. Option "bbox-support" 2 or more offers the bounding-box switch,
// switched on for 3. Then highlights "PARTLIST". A failing CATIA call ends
// it with its code shown.
int updpan();
