// DOCUMENT > MULT CRE ("DBMCRE", function code "MULCRE"): workbench
// documents for several models of the CATIA session in one request. The
// session's models the store does not know are offered on the update panel
// in its MULTI CREATE form (updpan); SAVE writes each selected model into
// the exchange directory and registers it in an emptied working store, and
// that store is sent as REQUEST_DOCUMENT_MULTICREATE (edb_multicre_doc_f).
//
// Dialog routines: no arguments, CATIA's dialog convention; each answers 0
// and shows its failures with gueror (a CATIA routine's error: its code).
// They work on edbupd's panel fields, upd_select_stack holding the model
// object (JOBJ) of each offered row in row order.
#pragma once

// Init: the selection stack (entry size 4) made first; CATIA unable to make
// it: its code shown and nothing else set. Then function code "MULCRE", the
// status panel's state emptied, the panel not built, help key "MULT_CREAT".
int mucini();

// Fills and shows the panel. Session models numbered 0 (the active one) to
// gionum's count, each offered once per model object: a row's title in
// "PARTLIST", its model object in "STOIDLST" and, for the active model, in
// "SELECTED" too, so that its row starts selected. Passed over: a model
// CATIA cannot name, one the store holds (by handle), the temporary axis
// model "TMPAXIS". No root in the store: 20655; no row: message 94 "No
// Models to Create" in the message line and no panel.
int mulcre();

// SELALL: every offered row selected, however often pressed.
int musela();
// CANCEL: the lists emptied, the panel hidden, the selection stack popped.
int muccan();
// The command's exit: the list fields reset, the selection stack popped
// (a failing pop's code shown), every dynamic list freed.
int mucexi();

// SAVE: the documents created. The session store is set aside (backup) and
// the store emptied; for each selected row its model is, as the options
// ask, made current, described into a new ModelInfo and handed to the
// customer create exit (exit switch: "newupd" not 0 and "qel-custom-update"
// above 0 and not 2), then written as "<exchange dir>/<file name of the
// title>.model" and registered under the working store's "virtual root".
// Rows passed over, the others going on: a model the exit refuses (message
// 102 and the status line "ERROR in qel_custom_update.Not Updated :<title>"),
// a model CATIA cannot make current while the exit is on (its code shown),
// a second model whose title gives a file name already written (a status
// line), a failed write (shown by the write), a row whose model object
// CATIA cannot give. The status panel shows the working store's status
// lines; the store is sent when a model was taken and the session store is
// current again afterwards in every case, with the created documents when
// the request went through; then the session's unknown models are
// registered (nmofnd). When an exit was asked, the store image in
// application data is written again from the session store at the end, so
// no module claims the emptied one.
//
// Shown: 20998 nothing taken or done; 20760 cancelled; 20764 no connection;
// 20765 failed, a warning, the document-exists answer, or a working store
// without root (an exit handed one back). A CATIA routine's error ends it
// with its code, the session store put back first.
int mucrok();
