// The session state object: what the module knows about the session as a
// whole rather than about one document. It is the object "ROOT" of the
// session store (storage.h), so it is backed up, swapped back, written into
// the image and reloaded with the rest of the store.
//
// Slots: root_desc_id, workplane_desc_id (empty: the root is the workplane),
// first_comid_in_list (store ids); wp_modus, selected_model_id,
// swap_model_id, active_model_id, read_modus (0 READ, 1 REREAD or REPLACE,
// 2 ADD TMP), model_to_drop (integers; CATIA model handles, 0 for none);
// cmd_status (string list of status lines); last_trafo, store_trafo,
// old_store_trafo (transformation texts of 12 numbers: three axis rows and
// the translation).
//
// Results: the plain getters report found as 1; their dialog twins report
// found as 0 and not found as 1, as the dialog routines test them. Plain
// getters of ids write into buffers of CST_ID_BUFLEN (10) bytes; twins take
// ids cut to 9 characters and write them back blank-padded.
#pragma once

struct sys_obj;

// The object under "ROOT", created when absent; its "type" is set to "ROOT"
// on every call. Every operation below goes through it.
sys_obj *cst_root_obj();

// Transformation texts: 12 reals as "%23.16e", one blank inside a row,
// fifteen between rows; the identity stands for a missing or malformed one.
extern const char *const CST_TRAFO_IDENTITY;

int cst_storage_rootdocdesc(char *buffer);  // 1 when set, else 0 and ""
void cst_storage_rootdocdesc_set(const char *id);
// workplane_desc_id when set (1), else as cst_storage_rootdocdesc.
int cst_storage_workplane(char *buffer);
void cst_storage_workplane_set(const char *id);
int cst_storage_fst_comid(char *buffer);  // 1 when not empty
void cst_storage_fst_comid_set(const char *id);
int cst_storage_wp_modus();
void cst_storage_wp_modus_set(int mode);
// *handle := the model handle; 1 when it is not 0.
int cst_storage_selected_model(int *handle);
int cst_storage_swap_model(int *handle);
int cst_storage_active_model(int *handle);
void cst_storage_selected_model_set(int handle);
void cst_storage_swap_model_set(int handle);
void cst_storage_active_model_set(int handle);
int cst_storage_read_modus();
void cst_storage_read_modus_set(int mode);
int cst_storage_model_to_drop();
void cst_storage_model_to_drop_set(int handle);

void cst_storage_cmd_status_set(const char *list);
void cst_storage_cmd_status_append(const char *text);  // one element
// Adds the workbench's status text as lines: every "@EOL@" ends a line, the
// result is read as a string list (one element per line), and each line's
// words are packed into items below 99 characters, each appended as one
// element. Nothing is removed first. A text that is no valid list adds
// nothing (the list layer reports the error).
void cst_storage_cmd_status_add(const char *status);
const char *cst_storage_cmd_status();  // owned by the object; null when absent
void cst_storage_cmd_status_rm();

// The stored texts; null when absent.
const char *cst_storage_last_trafo();
void cst_storage_last_trafo_set(const char *trafo);
const char *cst_storage_store_trafo();
void cst_storage_store_trafo_set(const char *trafo);
// When last_trafo is not empty: old_store_trafo := store_trafo (when that is
// not empty), store_trafo := last_trafo, 1. Else nothing, 0.
int cst_storage_store_trafo_copy();
// When old_store_trafo holds exactly 12 elements: store_trafo := it (the old
// copy stays). Else nothing.
void cst_storage_store_trafo_restore();

// --- Dialog twins --------------------------------------------------------------
int cst_storage_rootdocdesc_f(const int *len, char *field);  // 0 when set; blank when none
void cst_storage_rootdocdesc_set_f(const int *len, const char *id);
int cst_storage_workplane_f(const int *len, char *field);  // 0 when found
void cst_storage_workplane_set_f(const int *len, const char *id);
int cst_storage_fst_comid_f(const int *len, char *field);  // 0 when not empty
void cst_storage_fst_comid_set_f(const int *len, const char *id);
void cst_storage_wp_modus_f(int *mode);
void cst_storage_wp_modus_set_f(const int *mode);
// *handle := the handle; 0 when it is not 0, else 1.
int cst_storage_selected_model_f(int *handle);
int cst_storage_swap_model_f(int *handle);
int cst_storage_active_model_f(int *handle);
void cst_storage_selected_model_set_f(const int *handle);
void cst_storage_swap_model_set_f(const int *handle);
void cst_storage_active_model_set_f(const int *handle);
void cst_storage_read_modus_f(int *mode);
void cst_storage_read_modus_set_f(const int *mode);
void cst_storage_model_to_drop_f(int *handle);
void cst_storage_model_to_drop_set_f(const int *handle);
void cst_storage_cmd_status_append_f(const int *len, const char *text);
// 12 reals out, status out: 0 when the slot holds exactly 12 elements, else
// 1 and the identity.
void cst_storage_last_trafo_f(double *trafo, int *status);
void cst_storage_store_trafo_f(double *trafo, int *status);
void cst_storage_last_trafo_set_f(const double *trafo);  // 12 reals
// status out: 0 when copied, 1 when last_trafo was empty.
void cst_storage_store_trafo_copy_f(int *status);
