// The workbench entry points: what the dialog routines call for each user
// action that needs the workbench. One call frames one request:
//
//   copy the store -> commInit -> lower CATIA, raise the workbench ->
//   the request -> commEnd -> swap the copy back -> raise CATIA
//
// and each entry point takes only the steps its command needs (the table in
// edb.cpp). An entry point swaps back only a copy it took in the same call.
//
// Results: 0 done, 1 cancelled in the workbench, 3 no connection (nothing
// was sent), 10 the document exists (creation), 11 failure, 12 done with a
// warning, 99 the workplane the workbench names is not in the session's tree
// (MOVE WP). Each entry point passes on the request codes its command knows
// and turns every other one into 11.
//
// Arguments follow the dialog calling convention (base/field.h): all by
// reference, a text as its length and a blank-padded field. A store id read
// from a field keeps at most its first 9 characters.
#pragma once

// CREATE and SAVE AS (flag above 0). name: the model's title (namelen
// applies to both name fields; the second is not used); jmdlo, jobj: the
// CATIA model handle and model group; info: the ModelInfo id; comid: in, a
// component whose workbench id, description and format the new document
// takes over (blank: none); out, after success, the new component's id.
// The model is expected as "QELMODELNAME.model" in the exchange directory and
// is renamed to "<workbench id>.model" on success; an old file of that name
// goes only when the new model is there. A workbench id that is empty or
// holds "/" or ".." names no file: 11. 0, 1, 10, 3 or 11.
int edb_cre_doc_f(const int *namelen, const char *name, const char *name2, const int *saveas,
                  const int *jmdlo, const int *jobj, const int *infolen, const char *info,
                  const int *comlen, char *comid);
// UPDATE ACTIVE of the component. 0, 1, 12, 3 or 11.
int edb_upd_doc_f(const int *comlen, const char *comid);
// MOVE WP IN WORKB. 0, 1, 11, 99 or 3.
int edb_upd_wp_f();
// UPDATE ALL (0), POSITION (1), GEOMETRY (2). With option "module-name"
// "S_QEL1" the request writes files and no session is opened. 0, 1, 12, 3
// or 11.
int edb_upd_ass_f(const int *type);
// DROP of the sub-assembly whose Document is given. The root Document (no
// relation above it) cannot be dropped: 11 and nothing is sent. 0, 1, 3 or
// 11.
int edb_drp_ass_f(const int *doclen, const char *docid);
// REPLACE of the sub-assembly whose Document is given; the field gets the
// id of the new root Document on success. A reply without a tree replaced
// nothing: 11, as every failure after sending with the store's copy put
// back. 0, 1, 3 or 11.
int edb_rpl_ass_f(const int *doclen, char *docid);
// ADD TMP below the workplane: on success *count is the number of new top
// Documents and *handle a dynamic data handle holding their ids as a list;
// otherwise both are left alone. 0, 1, 3 or 11.
int edb_add_tmp_ass_f(int *count, int *handle);
// READ (mode 4) and REREAD ALL (0), GEOMETRY (1), POSITION (2), RESYNC (3):
// the field gets the id of the new root Document on success, as for REPLACE.
// 0, 1, 3 or 11.
int edb_rrd_ass_f(const int *rootlen, char *rootid, const int *mode);
// HL IN WB: the workbench shows the component's model and stays in front.
// 0, 3 or 11.
int edb_model_in_wb_show_f(const int *comlen, const char *comid);
// INFO of the component. 0, 3 or 11.
int edb_model_info_f(const int *comlen, const char *comid);
// E-PLOT of the drawings the command collected. 0, 1, 12, 3 or 11.
int edb_send_to_eplot();
// MULT CRE of the models the dialog put into an emptied store (the session's
// store set aside as the copy; the request swaps it back). 0, 1, 10, 12, 3
// or 11.
int edb_multicre_doc_f();

// The steps of the frame that act outside the request: the store copy and
// its swap-back, the session, and the window moves. Tests put recorders here
// to see which steps an entry point takes and in what order; a null member
// is the real step (cst_storage_backup, cst_storage_reset, commInit,
// commEnd, connect_catiaapp_raise and connect_workbench_raise on the default
// display).
struct edb_frame_steps {
  void (*copy)();
  void (*swap_back)();
  int (*session_open)();
  void (*session_close)();
  int (*catia_raise)(int raise);
  int (*workbench_raise)(int raise);
};
// Takes a copy of the steps; null puts the real ones back.
void edb_frame_steps_set(const edb_frame_steps *steps);
