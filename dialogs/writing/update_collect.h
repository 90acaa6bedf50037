// Which models of the session changed since they were read, document by
// document, for UPDATE ALL, POSITION and GEOMETRY.
//
// A model that changed but may not be changed (CHANGEABLE 0) is reported
// once per model group in the run: its CATIA object goes onto upd_work_stack
// and the command status lines get "NOT ALLOWED TO CHANGE :<description>".
//
// Dialog convention: (document id of 30, title flag, result, error); the
// title flag is a one-byte logical set true when a model's CATIA title
// differs from its description and never cleared here. Result: 0 nothing to
// update, 1 a changed model may be updated, 2 changed models may not be
// (a 1 is never lowered to 2). Error: 0, or the number already shown with
// gueror. Each returns 0.
#pragma once

// Collects a panel row for every changed model that may be updated and is
// not listed yet: its component id onto upd_comp_stack (counting
// upd_row_count), its description as 170 characters onto upd_line_stack,
// and the model group LISTED. Nothing is written.
int dbupdt2(const char *docid, unsigned char *title_flag, int *result, int *error);

// Writes every changed model that may be updated at once (modwrt, with the
// title flag as its update flag), once per model group (SAVED). A model
// renamed in CATIA, or whose stored DD name is not the exchange map's, is
// first moved to the exchange directory: EXTERNAL_LOCATION there,
// DESCRIPTION the CATIA title, DDNAME the exchange map's, DLNAME option
// "exchange_dlname". A write error of 1 becomes 20760.
int dbupdt3(const char *docid, unsigned char *title_flag, int *result, int *error);

// The direct update (option "newupd" 0): every changed model written at
// once, the tree sent without a panel, the outcome shown (the numbers of
// dbuass, update_commands.h). Uses the work stack dbuass made.
int dbuasso();
