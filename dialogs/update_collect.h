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
