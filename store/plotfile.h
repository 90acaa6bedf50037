// Plot file records: store objects of type "PlotFile", one per plot file a
// plot run produced (one per sheet, or one joined file for all sheets). The
// components list theirs in "PLOTFILES" (docfile.h); the document tree
// conversion reports them to the workbench. They live and go with the store
// (backup, image, clear); there is no delete of their own.
//
// Slots: type "PlotFile"; DRAFT, VIEW, DETAIL (the sheet, or "ALLDRAFTS",
// "ALLVIEWS", "ALLDETAILS" for a joined plot); PLOTFILE (path); XVAL, YVAL
// (numbers as "%23.16e", or "ALLXVALS", "ALLYVALS"); MASTERFILE (1 marks the
// master file of a run); FORMAT; INFILENAM (plot input file); created
// (non-zero once the file exists).
//
// Every operation but create and created_set takes the record's id first.
// An id that names no object: getters give null (0 for integers, blanks in
// twins), setters change nothing.
//
// Twins (dialog calling convention, dialog_field.h): the id as (length,
// field), cut to 9 characters; getter twins write the value blank-padded,
// setter twins store the field's text trimmed at both ends. The created
// setter keeps the operation's order, value first, in its twin too.
#pragma once

struct sys_obj;

// A record under a generated id with "type" "PlotFile"; the id goes into
// the 10-character buffer.
sys_obj *cst_plotfile_create(char *idbuf);
// DRAFT, VIEW, DETAIL, PLOTFILE, then XVAL and YVAL ("%23.16e").
void cst_plotfile_update(const char *id, const char *draft, const char *view, const char *detail,
                         const char *plotfile, double x, double y);
// The record stands for the joined plot of all sheets.
void cst_plotfile_concat(const char *id);
// Removes those of DRAFT, VIEW, DETAIL, XVAL and YVAL that are present.
void cst_plotfile_clear(const char *id);
int cst_plotfile_master(const char *id);  // MASTERFILE; 0 when absent
void cst_plotfile_master_set(const char *id);
void cst_plotfile_axis_set(const char *id, double x, double y);
int cst_plotfile_created(const char *id);                  // 0 when absent
void cst_plotfile_created_set(int value, const char *id);  // value first
// The file-name part of PLOTFILE (a pointer into the stored text); null
// when absent or when the path ends in "/".
const char *cst_plotfile_exlocation_without_path(const char *id);

const char *cst_plotfile_format(const char *id);
void cst_plotfile_format_set(const char *id, const char *text);
const char *cst_plotfile_infilename(const char *id);
void cst_plotfile_infilename_set(const char *id, const char *text);
const char *cst_plotfile_draft(const char *id);
void cst_plotfile_draft_set(const char *id, const char *text);
const char *cst_plotfile_view(const char *id);
void cst_plotfile_view_set(const char *id, const char *text);
const char *cst_plotfile_detail(const char *id);
void cst_plotfile_detail_set(const char *id, const char *text);
const char *cst_plotfile_filename(const char *id);  // PLOTFILE
void cst_plotfile_filename_set(const char *id, const char *text);

// Any slot; null when absent.
const char *cst_plotfile_get(const char *id, const char *slot);
void cst_plotfile_set(const char *id, const char *slot, const char *text);

// --- Dialog twins ----------------------------------------------------------------
void cst_plotfile_create_f(const int *len, char *field);
void cst_plotfile_update_f(const int *idlen, const char *id, const int *draftlen, const char *draft,
                           const int *viewlen, const char *view, const int *detaillen,
                           const char *detail, const int *filelen, const char *plotfile,
                           const double *x, const double *y);
int cst_plotfile_master_f(const int *idlen, const char *id);
void cst_plotfile_master_set_f(const int *idlen, const char *id);
void cst_plotfile_axis_set_f(const int *idlen, const char *id, const double *x, const double *y);
int cst_plotfile_created_f(const int *idlen, const char *id);
void cst_plotfile_created_set_f(const int *value, const int *idlen, const char *id);

void cst_plotfile_format_f(const int *idlen, const char *id, const int *len, char *field);
void cst_plotfile_format_set_f(const int *idlen, const char *id, const int *len, const char *text);
void cst_plotfile_infilename_f(const int *idlen, const char *id, const int *len, char *field);
void cst_plotfile_infilename_set_f(const int *idlen, const char *id, const int *len,
                                   const char *text);
void cst_plotfile_draft_f(const int *idlen, const char *id, const int *len, char *field);
void cst_plotfile_draft_set_f(const int *idlen, const char *id, const int *len, const char *text);
void cst_plotfile_view_f(const int *idlen, const char *id, const int *len, char *field);
void cst_plotfile_view_set_f(const int *idlen, const char *id, const int *len, const char *text);
void cst_plotfile_detail_f(const int *idlen, const char *id, const int *len, char *field);
void cst_plotfile_detail_set_f(const int *idlen, const char *id, const int *len, const char *text);
void cst_plotfile_filename_f(const int *idlen, const char *id, const int *len, char *field);
void cst_plotfile_filename_set_f(const int *idlen, const char *id, const int *len,
                                 const char *text);
