// Document components: store objects of type "DocComponent", one CATIA model
// file of a Document with the workbench's file object, the state of the
// model in the CATIA session and its placement.
//
// Slots (all texts; integers decimal, booleans "TRUE"/"FALSE"):
//   type "DocComponent"; father (the Document); ID (workbench id of the
//   file); FILENAME; DESCRIPTION (model title); syntactical_format;
//   EXTERNAL_LOCATION (path of the model file); creating_system (CATIA
//   version); PROJECT; DDNAME, DLNAME (CATIA's names of the model); SWAP
//   (swap mode, 1 when missing); OCCNUM; JMDLO (model handle, above 0 while
//   loaded); JOBJ (model group number, jobj.h); was_active; color (-1
//   when missing); ACTIVE; ISACTIVE (boolean); CHANGEABLE; DRAW; NO_DROP
//   (boolean); PLOTFILES (list of PlotFile ids); MODEL_INFO (model_info.h);
//   CUSTOM_INFO; DOCREL_ID, DOCREL_DESC (geometry relation); UPDPOS
//   (position changed); MATRIX, OLD_MATRIX (relative matrix texts,
//   matrix_text.h); UNIT; MODEL_SIZE_INDEX, MODEL_SIZE_DATA (units of 128
//   bytes, delivered by the workbench); S_QEL_CHANGED_GEO; mirrormodel.
//
// The Document lists its components in "doccoms"; the creator appends there,
// cst_docfile_remove takes the id out. Components sharing one loaded model
// form a model group and share one model information record.
//
// Ids are store ids taken whole; ids written out go into buffers of
// CST_ID_BUFLEN. Text getters return the stored text (valid until the slot
// changes) or null. An id that names no object: text getters give null
// (twins blanks), integer getters the value of a missing slot (0, SWAP 1,
// color -1), predicates 0; setters and removals change nothing and nothing
// is created.
//
// Argument order of the integer setters is part of the interface and
// differs by slot: (value, id) for was_active, color, set_active, active and
// draw; (id, value) for swap, jmdlo, jobj, changeable, pos_changed,
// sqel_geo and mirrormodel. The twins always take the id first.
//
// Sections: the component's slots (docfile.cpp, twins from twins.def),
// its model-file paths (docfile_path.cpp) and the searches by geometry
// (docfile_index.cpp, over the index of docfile_index.h). The model
// information record reached through the component: docfile_info.h; the
// record itself: model_info.h.
#pragma once

#include <string>
#include <vector>

struct sys_obj;

// --- Creation, update, removal ---------------------------------------------------
// A component under a generated id: type, father = the Document id, ID "" and
// MATRIX the identity; the id goes into the buffer. The Document's doccoms is
// not touched.
sys_obj *cst_docfile_create(const char *docid, char *idbuf);
// Sets ID, FILENAME, DESCRIPTION, syntactical_format, EXTERNAL_LOCATION,
// creating_system in this order (null stores ""), then PROJECT: option
// "project" when it is neither "UNKNOWN" nor empty, also given to the
// component's model information record (created when missing); otherwise "".
// In docfile_info.cpp, as it reaches the record.
void cst_docfile_update(const char *id, const char *cid, const char *filename, const char *desc,
                        const char *sformat, const char *exlocation, const char *screate);
// Removes the object from the store with its INFO copy (storage_info.h);
// nothing else changes.
void cst_docfile_delete(const char *id);
// Takes the id out of its father's doccoms (an emptied list leaves the
// Document without the slot; "vCompList: %s\n" on standard output at option
// "debug" above 45), then deletes the component. Its record, plot files and
// group membership are the caller's.
void cst_docfile_remove(const char *id);
// cst_docfile_remove for many ids at once: each father's doccoms is
// rewritten once, without every entry naming a removed id; ids not in the
// store are skipped. One "vCompList: %s\n" per father at option "debug"
// above 45.
void cst_docfile_remove_many(const std::vector<std::string> &ids);

// --- Generic access ----------------------------------------------------------------
void cst_docfile_set(const char *id, const char *slot, const char *text);  // any store object
const char *cst_docfile_get(const char *id, const char *slot);
// On every member of the component's group when its JOBJ is above 0 (the
// component itself through its membership), else on the component alone.
void cst_docfile_all_set(const char *id, const char *slot, const char *text);
// DLNAME on every member of the group / S_QEL_CHANGED_GEO removed from every
// member. A component without a group (JOBJ 0 or missing) is a group of one.
void cst_docfile_all_dlname_set(const char *id, const char *text);
void cst_docfile_all_sqelgeounset(const char *id);

// --- Text slots --------------------------------------------------------------------
const char *cst_docfile_document_get(const char *id);  // father
void cst_docfile_document_set(const char *id, const char *docid);
const char *cst_docfile_id(const char *id);
void cst_docfile_id_set(const char *id, const char *text);
const char *cst_docfile_filename(const char *id);
void cst_docfile_filename_set(const char *id, const char *text);
const char *cst_docfile_desc(const char *id);
void cst_docfile_desc_set(const char *id, const char *text);
const char *cst_docfile_sformat(const char *id);
void cst_docfile_sformat_set(const char *id, const char *text);
const char *cst_docfile_exlocation(const char *id);
void cst_docfile_exlocation_set(const char *id, const char *text);
const char *cst_docfile_project(const char *id);
void cst_docfile_project_set(const char *id, const char *text);
const char *cst_docfile_ddname(const char *id);
void cst_docfile_ddname_set(const char *id, const char *text);
const char *cst_docfile_dlname(const char *id);
void cst_docfile_dlname_set(const char *id, const char *text);
const char *cst_docfile_georel_id(const char *id);  // DOCREL_ID
void cst_docfile_georel_id_set(const char *id, const char *text);
const char *cst_docfile_georel_desc(const char *id);  // DOCREL_DESC
void cst_docfile_georel_desc_set(const char *id, const char *text);
const char *cst_docfile_matrix(const char *id);  // raw MATRIX text
void cst_docfile_matrix_set(const char *id, const char *text);
// creating_system as an integer.
int cst_docfile_screate(const char *id);
// creating_system := the last five characters of the version (all when
// shorter) without their dots: "V4R1.9" gives "4R19". The second argument is
// not used.
void cst_docfile_screate_set(const char *id, const char *ignored, const char *version);

// --- Integer and boolean slots ---------------------------------------------------
// Getters with an out argument write the value (when the pointer is not
// null) and return it, except those marked "tested", which return 1 when the
// value is above 0, else 0.
int cst_docfile_swap(const char *id, int *value);  // 1 when missing
void cst_docfile_swap_set(const char *id, int value);
int cst_docfile_occnum(const char *id, int *value);  // tested
int cst_docfile_jmdlo(const char *id, int *value);   // tested
void cst_docfile_jmdlo_set(const char *id, int value);
void cst_docfile_jmdlo_rm(const char *id);
int cst_docfile_jobj(const char *id, int *value);  // tested
void cst_docfile_jobj_set(const char *id, int value);
void cst_docfile_jobj_rm(const char *id);
int cst_docfile_was_active(const char *id, int *value);
void cst_docfile_was_active_set(int value, const char *id);
int cst_docfile_color(const char *id, int *value);  // -1 when missing
void cst_docfile_color_set(int value, const char *id);
int cst_docfile_set_active(const char *id, int *value);  // ACTIVE
void cst_docfile_set_active_set(int value, const char *id);
int cst_docfile_active(const char *id);                  // ISACTIVE: 1 for "TRUE" in any case
void cst_docfile_active_set(int value, const char *id);  // "TRUE" for exactly 1
int cst_docfile_changeable(const char *id, int *value);
void cst_docfile_changeable_set(const char *id, int value);
int cst_docfile_draw(const char *id, int *value);
void cst_docfile_draw_set(int value, const char *id);
int cst_docfile_no_drop(const char *id);  // 1 for "TRUE" in any case
void cst_docfile_no_drop_set(const char *id);
void cst_docfile_no_drop_unset(const char *id);
int cst_docfile_pos_changed(const char *id);  // UPDPOS non-zero
void cst_docfile_pos_changed_set(const char *id, int value);
int cst_docfile_act_in_sqel(const char *id);  // S_QEL_CHANGED_GEO exactly 1
void cst_docfile_sqel_geo_set(const char *id, int value);
int cst_docfile_mirrormodel(const char *id);  // exactly 1
void cst_docfile_mirrormodel_set(const char *id, int value);
// (units + 1) x 128 bytes when the size slot exists (0 gives 128), else 0.
int cst_docfile_indexsize(const char *id, int *bytes);
int cst_docfile_datasize(const char *id, int *bytes);

// --- Matrices ------------------------------------------------------------------------
void cst_docfile_D12matrix_set(const char *id, const double *m12);
void cst_docfile_D16matrix_set(const char *id, const double *m16);
// 1 and the 12 reals of MATRIX; 0 when it does not hold exactly 16 numbers
// (the message of matrix_text.h; m12 untouched).
int cst_docfile_D12matrix_get(const char *id, double *m12);
void cst_docfile_E_matrix_set(const char *id);
void cst_docfile_matrix_backup(const char *id);   // OLD_MATRIX := MATRIX ("" when missing)
void cst_docfile_matrix_recover(const char *id);  // MATRIX := OLD_MATRIX ("" when missing)

// --- Plot files and linked records -------------------------------------------------
void cst_docfile_plotfile_add(const char *id, const char *plotfile_id);
int cst_docfile_plotfile_count_get(const char *id);
// Element index of PLOTFILES (from 0; -1 the last) into the buffer, "" when none.
void cst_docfile_plotfile_get(const char *id, int index, char *buffer);
// MODEL_INFO / CUSTOM_INFO into the buffer; 1 when not empty.
int cst_docfile_model_info(const char *id, char *buffer);
int cst_docfile_custom_info(const char *id, char *buffer);
// When the component names a model information record: deletes it and
// removes MODEL_INFO from the group's members (or the component alone), and
// from every other component that still names that record (found through
// the store's index, not a walk), so the next setter through any of them
// makes a fresh record. In docfile_info.cpp, beside the other ways to the
// record.
void cst_docfile_model_info_rm(const char *component_id);

// --- Dialog twins ------------------------------------------------------------------
// (idlen, id) first, cut to 9 characters. "Text out" twins write the result
// blank-padded (blanks for none); "tested" twins return 0 when the value is
// above 0, else 1; predicates return the plain result.
void cst_docfile_delete_f(const int *idlen, const char *id);
void cst_docfile_remove_f(const int *idlen, const char *id);
void cst_docfile_document_get_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_document_set_f(const int *idlen, const char *id, const int *len, const char *text);
void cst_docfile_id_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_id_set_f(const int *idlen, const char *id, const int *len, const char *text);
void cst_docfile_desc_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_desc_set_f(const int *idlen, const char *id, const int *len, const char *text);
void cst_docfile_ddname_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_ddname_set_f(const int *idlen, const char *id, const int *len, const char *text);
void cst_docfile_dlname_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_dlname_set_f(const int *idlen, const char *id, const int *len, const char *text);
void cst_docfile_all_dlname_set_f(const int *idlen, const char *id, const int *len,
                                  const char *text);
void cst_docfile_exlocation_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_exlocation_set_f(const int *idlen, const char *id, const int *len,
                                  const char *text);
void cst_docfile_project_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_project_set_f(const int *idlen, const char *id, const int *len, const char *text);
void cst_docfile_georel_id_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_georel_id_set_f(const int *idlen, const char *id, const int *len,
                                 const char *text);
void cst_docfile_georel_desc_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_georel_desc_set_f(const int *idlen, const char *id, const int *len,
                                   const char *text);
void cst_docfile_plotfile_add_f(const int *idlen, const char *id, const int *len,
                                const char *plotfile_id);
void cst_docfile_screate_f(const int *idlen, const char *id, int *value);
void cst_docfile_screate_set_f(const int *idlen, const char *id, const int *ignoredlen,
                               const char *ignored, const int *versionlen, const char *version);
void cst_docfile_swap_f(const int *idlen, const char *id, int *value);
void cst_docfile_swap_set_f(const int *idlen, const char *id, const int *value);
int cst_docfile_occnum_f(const int *idlen, const char *id, int *value);
int cst_docfile_jmdlo_f(const int *idlen, const char *id, int *value);  // 0: loaded
void cst_docfile_jmdlo_set_f(const int *idlen, const char *id, const int *value);
void cst_docfile_jmdlo_rm_f(const int *idlen, const char *id);
int cst_docfile_jobj_f(const int *idlen, const char *id, int *value);  // 0: grouped
void cst_docfile_jobj_set_f(const int *idlen, const char *id, const int *value);
void cst_docfile_jobj_rm_f(const int *idlen, const char *id);
void cst_docfile_was_active_f(const int *idlen, const char *id, int *value);
void cst_docfile_was_active_set_f(const int *idlen, const char *id, const int *value);
void cst_docfile_color_f(const int *idlen, const char *id, int *value);
void cst_docfile_color_set_f(const int *idlen, const char *id, const int *value);
void cst_docfile_set_active_f(const int *idlen, const char *id, int *value);
void cst_docfile_set_active_set_f(const int *idlen, const char *id, const int *value);
void cst_docfile_active_f(const int *idlen, const char *id, int *value);
// 1 or more stores "TRUE", anything else "FALSE".
void cst_docfile_active_set_f(const int *idlen, const char *id, const int *value);
void cst_docfile_changeable_f(const int *idlen, const char *id, int *value);
void cst_docfile_changeable_set_f(const int *idlen, const char *id, const int *value);
void cst_docfile_draw_f(const int *idlen, const char *id, int *value);
// Values below 1 store 0, all others 1.
void cst_docfile_draw_set_f(const int *idlen, const char *id, const int *value);
void cst_docfile_no_drop_f(const int *idlen, const char *id, int *value);
void cst_docfile_no_drop_set_f(const int *idlen, const char *id);
void cst_docfile_no_drop_unset_f(const int *idlen, const char *id);
void cst_docfile_pos_changed_f(const int *idlen, const char *id, int *value);
void cst_docfile_pos_changed_set_f(const int *idlen, const char *id, const int *value);
int cst_docfile_act_in_sqel_f(const int *idlen, const char *id);
void cst_docfile_sqel_geo_set_f(const int *idlen, const char *id, const int *value);
void cst_docfile_all_sqelgeounset_f(const int *idlen, const char *id);
int cst_docfile_mirrormodel_f(const int *idlen, const char *id);
void cst_docfile_mirrormodel_set_f(const int *idlen, const char *id, const int *value);
void cst_docfile_indexsize_f(const int *idlen, const char *id, int *bytes);
void cst_docfile_datasize_f(const int *idlen, const char *id, int *bytes);
int cst_docfile_plotfile_count_get_f(const int *idlen, const char *id);
void cst_docfile_plotfile_get_f(const int *idlen, const char *id, const int *index, const int *len,
                                char *field);
void cst_docfile_d12matrix_set_f(const int *idlen, const char *id, const double *m12);
// 16 reals, not the text of cst_docfile_matrix_set.
void cst_docfile_matrix_set_f(const int *idlen, const char *id, const double *m16);
// 0 when read, 1 when MATRIX does not hold 16 numbers (m12 untouched).
int cst_docfile_matrix_get_f(const int *idlen, const char *id, double *m12);
void cst_docfile_matrix_backup_f(const int *idlen, const char *id);
void cst_docfile_matrix_recover_f(const int *idlen, const char *id);
void cst_docfile_model_info_rm_f(const int *idlen, const char *id);

// === Model-file paths (docfile_path.cpp) =====================================
// Model-file paths of a component, all from its "EXTERNAL_LOCATION": the
// file name is the text after the last "/", the extension the text after
// the last "." of the file name (path.h).
//
// The exchange and transfer directories hold model files under the file
// name the workbench gave; a name "." or ".." there would name the
// directory or its parent, so those count as no file name.

// The file name, a pointer into the stored text; null when the location is
// empty or ends in "/".
const char *cst_docfile_exlocation_without_path(const char *id);
// The file name without its extension (temporary); null without a file name.
char *cst_docfile_exlocation_without_path_ext(const char *id);
// The directory part (temporary): "/" for a file right below the root, the
// whole location when it ends in "/"; null when the location is empty or
// holds no "/".
char *cst_docfile_exloc_path(const char *id);
// Directory part and file name without extension joined by "/" (temporary);
// a location without a directory part gives the plain name. Null for an
// empty location.
char *cst_docfile_exlocation_without_ext(const char *id);
// The model file in the exchange directory (option "exchangemap") or the
// transfer directory ("transfermap"): the directory, "/", the file name (one
// trailing "/" of the directory dropped); without a file name, the directory
// alone. Temporary strings.
char *cst_docfile_exlocation_on_exmap(const char *id);
char *cst_docfile_exlocation_on_transmap(const char *id);
// 1 when there is a file name and that file exists in the exchange directory.
int cst_docfile_exlocation_on_exmap_exists(const char *id);
// From the file name's extension, compared exactly: 2 "CATPart", 1 "model",
// 0 anything else.
int cst_docfile_getmodeltype(const char *id);
// Makes room for writing the model file in the exchange directory: a file
// there that is not writable gets mode 0644; when that fails, the Info
// "chmod u+w failed to Model \"%s\"" and the file is removed; when that fails
// too, the Info "Model \"%s\" couldn't be removed" and 0. A location without
// a file name, or one that names a directory, touches nothing and gives 0.
// Only a regular file reached without leaving the directory is acted on: the
// entry itself, or the resolved target of a link there. A link to anything
// else (outside the directory, not a regular file, nothing) and an entry that
// is neither file, link nor directory give an Error and 0, touching nothing.
// The mode is changed on the opened file (no link followed). Otherwise 1.
int cst_docfile_model_write_prepare(const char *id);

// --- Dialog twins ------------------------------------------------------------------
// (idlen, id) first, cut to 9 characters; results blank-padded, blanks for none.
void cst_docfile_exlocation_no_ext_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_exloc_without_path_f(const int *idlen, const char *id, const int *len,
                                      char *field);
void cst_docfile_exloc_no_path_ext_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_exloc_on_exmap_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_exloc_on_transmap_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_exloc_path_f(const int *idlen, const char *id, const int *len, char *field);
int cst_docfile_getmodeltype_f(const int *idlen, const char *id);  // 2, 1 or 0
// result: 0 done, 1 failed.
void cst_docfile_model_write_prep_f(const int *idlen, const char *id, int *result);

// === Searches by geometry (docfile_index.cpp) ================================
// Searches over all components of the session store by geometry: the
// components whose workbench "ID" and "DOCREL_ID" are those of a given
// component or of two given texts. A missing slot counts as the empty text.
// They go through the index of docfile_index.h, not a walk of the store.

// The ids of all components with the "ID" and "DOCREL_ID" of the given one,
// the given one included, in walk order, as a list " {12} {15}" (each element
// braced after a blank); a temporary string, "" when there is none (also for
// an id that names no object).
char *cst_docfile_all_by_geo_id_get(const char *id);
// The first component in walk order whose "ID" and "DOCREL_ID" equal the two
// texts decides: its stored "MATRIX" when its "UPDPOS" is non-zero, else
// null. Null when none matches.
const char *cst_docfile_geomat_found(const char *cid, const char *georel_id);

// (id), handle out: the number of ids found. With at least one, the list
// text is registered as a dynamic data handle (dyn.h, with the text's
// length) and the handle written out; with none the handle is -1.
int cst_docfile_all_by_geo_id_get_f(const int *idlen, const char *id, int *handle);
