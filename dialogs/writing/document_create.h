// DOCUMENT > CREATE ("DBCEXE") and DOCUMENT > SAVE AS ("DBSEXE"): the
// model active in the CATIA session becomes a new workbench document.
//
// Dialog routines: no arguments, CATIA's dialog convention; each answers 0
// and shows its outcome with gueror.
#pragma once

// Init of CREATE: help key "DOCU_CREAT", function code "CREATE", the status
// panel emptied. The store is not claimed.
int dbcini();
// Init of SAVE AS: help key "DO_SAVE_AS", function code "SAVEAS", the same.
int dbsini();

// The step of both commands. Writes the active model as "QELMODELNAME" into
// the exchange directory (after the customer create exit, when the options
// call it), records its model information, sends the creation request (the
// save-as request for function code "SAVEAS") and binds the new document's
// component to the session: its DD name, a re-read of its model (or a soft
// link to its file when the model had no component and option
// "replace-model" is 1), the title blocks of its drawings (frame option
// "redraw-default" "yes" only) followed by a document update, and every
// other instance of the same workbench component read again from the new
// file. An instance whose model cannot be dropped (CATIA's active model) is
// not read again, so no model is loaded twice.
//
// Shown at the end: 20502 when done (also when the workbench answers that
// the document exists), 20655 without a root document, 20633 without a
// session model, 20760 cancelled, 20764 no connection, 20644 failure or
// warning, or the error of the step that failed. The entry point has
// swapped its store copy back for every result but 0; the new ModelInfo
// stays in the store whatever happens after it is made.
int dbwrit();
