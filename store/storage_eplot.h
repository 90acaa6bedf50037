// The E-PLOT lists: the drafts, views and frames the E-PLOT command collects
// in the session state object "ROOT" (slots DRAFTS, VIEWS, FRAMES, string
// lists whose element i belong together) until its workbench request copies
// them into the request and removes them.
#pragma once

// DRAFTS, VIEWS and FRAMES of "ROOT" become empty lists (each removed first).
void cst_storage_eplot_new();
// Note the order: the first text goes to VIEWS, the second to DRAFTS, the
// third to FRAMES.
void cst_storage_eplot_value_add(const char *view, const char *draft, const char *frame);

void cst_storage_eplot_new_f();
// (length, text) three times, in the order of cst_storage_eplot_value_add.
void cst_storage_eplot_value_add_f(const int *viewlen, const char *view, const int *draftlen,
                                   const char *draft, const int *framelen, const char *frame);
