// Lists of the document tree handed to dialog routines: the function result
// is the number of elements and the list text is registered under a dynamic
// data handle (store/dyn.h) written to the handle argument; an empty
// list gives 0 and the handle -1 (exceptions below). The dialog routine
// reads element i with docdesc_all_id_index_f and frees the handle with
// dyn_ele_free_f.
//
// Arguments follow the dialog calling convention of store/dialog_field.h:
// ids as (length, field), cut to 9 characters; handles and integers by
// reference; outputs where listed.
//
// Reading element by element costs linear time over the whole list: each
// list is parsed once, and the place reached is kept beside the handle
// until its text is replaced or freed.
#pragma once

// Document id, handle out: docdesc_all_ass_get of the Document (it and all
// Documents below, depth first).
int docdesc_all_ass_get_f(const int *idlen, const char *id, int *handle);
// Document id, handle out: the Document and all Documents below it in level
// order (depth first within a level).
int docdesc_all_descid_get_f(const int *idlen, const char *id, int *handle);
// Document id, handle out: the components at and below the Document
// (docdesc_sub_comid_collect, the count its counter). With option "wpmodus"
// 1, instead every component of the tree but the root Document's own: the
// list from the root without the first element equal to each of the root's
// components, the count lowered by one per removal. The handle is
// registered only when the count is at least 1.
int docdesc_all_comid_get_f(const int *idlen, const char *id, int *handle);
// Component id, handle out: every component of the tree whose ID equals the
// given component's (all its instances), depth first from the root; a
// component with an empty ID takes every component. An id naming no
// component gives 0.
int docdesc_all_comid_by_id_f(const int *idlen, const char *id, int *handle);
// Handle out: ROOT's cmd_status (status lines of the last reply) as it is.
int docdesc_status_lines_f(int *handle);
// Component id, handle out, width: the component's INFO copy as list-panel
// lines of that width (store/storage_info.h). A component without INFO: 0 and
// the handle left as it was.
int docdesc_info_lines_f(const int *idlen, const char *id, int *handle, const int *width);
// Handle out: ROOT's MultiPosList (components with multiple positions).
int docdesc_modpos_list_f(int *handle);
// Document id, handle out: docdesc_subass_docs_get of the Document.
int docdesc_all_docid_by_nha_get_f(const int *idlen, const char *id, int *handle);
// Document id, handle out: docdesc_partlist_cr_by_edesc of the Document.
int docdesc_partlist_cr_by_edsc_f(const int *idlen, const char *id, int *handle);

// Handle, index (from 0; -1 the last), (field out): element index of the
// handle's list, blank-padded and cut to the field; all blanks when there is
// no such element. 0, or 1 (silently, field untouched) for a handle not in
// the table, -1 included.
int docdesc_all_id_index_f(const int *handle, const int *index, const int *len, char *field);
