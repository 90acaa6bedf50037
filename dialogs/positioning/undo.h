// Taking back the last move of a positioning command: the NO routine of
// the confirming steps (TRAFO REUSE names it itself).
//
// posmon puts the store and the session's models back where they were
// before the last placement update, one level deep, along the path that
// update took and over what it reached (placement_update.h): the relations
// get their previous placements and their update marks taken back (2
// becomes 1, any other 0), the components of a geometry move their
// previous MATRIX and UPDPOS, and every model concerned is placed again, the
// picked one of a geometry move by trarue.undoTrafo. The swap model is
// active while it works (its axis systems hidden on edbglo.stackId); then
// the store is written, the model active before is active again and the
// hidden axis systems numbered above 100 are shown. Without a swap model:
// the line "POSMON WARNING: No swap model found" whatever the trace level,
// and on. A failure is shown with gueror; the store is then not written and
// the active model not switched back. When the picked model of a geometry
// move would not come back to finite numbers by trarue.undoTrafo, 51720 is
// shown before anything changes, the undo level kept.
//
// A move is taken back only on the store it was made on: once the store
// was read or reread, reloaded from another module's image, cut by DROP or
// REPLACE, extended by ADD TMP or swapped with its copy, the undo level is
// dropped. Then, as with nothing left to take back, posmon changes
// nothing, writes nothing and shows nothing.
#pragma once

// Answers 0.
int posmon();
