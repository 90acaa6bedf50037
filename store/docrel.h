// Relations: the links of the document tree, store objects of type
// "RelDescriptor" from a parent Document ("upper") to one child Document
// ("lower") at one position.
//
// Slots: nha_id (workbench id of the link; several placements of one child
// share it, told apart by MATRIX_INDEX), assembly_node_id, assembly_id,
// assembly_version_id, assembly_ddid_in_context (the parent's workbench
// ids), component_node_id, component_id, component_version_id,
// ddid_in_context (the child's), matrix (placement in the parent, relative
// text of matrix_text.h), abs_matrix (placement in the root's coordinates,
// absolute text), old_matrix and old_abs_matrix (one-step undo copies),
// upper, lower, updass (update mark), UNIT (length unit of matrix).
//
// Update mark updass: 0 (or absent) unchanged; a positioning raises it (0 to
// 1, 1 or more to 2), its undo lowers it (2 or more to 1, else 0); the
// assembly update sends the positions it marks and sets it back.
//
// Ids are store ids taken whole; ids written out go into buffers of
// CST_ID_BUFLEN. An id that names no object: getters report null, 0 or an
// empty id, setters change nothing, nothing is created.
#pragma once

struct sys_obj;

// Any slot of any store object (the generic access of the store).
const char *cst_docrel_get(const char *id, const char *slot);
void cst_docrel_set(const char *id, const char *slot, const char *text);

// A relation under a generated id with "type" "RelDescriptor" and an empty
// nha_id; the id goes into the buffer.
sys_obj *cst_docrel_create(char *idbuf);
// Sets nha_id, assembly_node_id, assembly_id, assembly_version_id,
// ddid_in_context, component_node_id, component_id, component_version_id in
// this order and makes matrix the identity.
void cst_docrel_update(const char *id, const char *nha_id, const char *assembly_node_id,
                       const char *assembly_id, const char *assembly_version_id,
                       const char *ddid_in_context, const char *component_node_id,
                       const char *component_id, const char *component_version_id);

const char *cst_docrel_nha_id(const char *id);
void cst_docrel_nha_id_set(const char *id, const char *text);
const char *cst_docrel_matrix_index(const char *id);
void cst_docrel_matrix_index_set(const char *id, const char *text);

// Raw text of matrix.
const char *cst_docrel_matrix(const char *id);
void cst_docrel_matrix_set(const char *id, const char *text);
// matrix from 12 reals (axes and origin) or 16 reals.
void cst_docrel_D12matrix_set(const char *id, const double *m12);
void cst_docrel_D16matrix_set(const char *id, const double *m16);
// 1 and the 12 reals of matrix; 0 when it does not hold exactly 16 numbers
// (the message of matrix_text.h; m12 untouched).
int cst_docrel_D12matrix_get(const char *id, double *m12);
void cst_docrel_E_matrix_set(const char *id);
void cst_docrel_D12abs_matrix_set(const char *id, const double *m12);
// 1 and the 12 reals of abs_matrix / old_abs_matrix; 0 when the text does
// not hold exactly 12 numbers (a 16-number text too).
int cst_docrel_D12abs_matrix_get(const char *id, double *m12);
int cst_docrel_D12old_abs_matrix_get(const char *id, double *m12);
void cst_docrel_E_abs_matrix_set(const char *id);
// old := current / current := old, as texts; an absent source gives an empty
// target.
void cst_docrel_matrix_backup(const char *id);
void cst_docrel_matrix_recover(const char *id);
void cst_docrel_abs_matrix_backup(const char *id);
void cst_docrel_abs_matrix_recover(const char *id);

// lower / upper into the buffer; "" when absent.
void cst_docrel_document_son_get(const char *id, char *buffer);
void cst_docrel_document_father_get(const char *id, char *buffer);
void cst_docrel_document_father_set(const char *id, const char *father_id);

// Value first.
void cst_docrel_updass_set(int value, const char *id);
int cst_docrel_updass(const char *id);  // 0 when absent
void cst_docrel_updass_add(const char *id);
void cst_docrel_updass_reset(const char *id);

// --- Dialog twins ---------------------------------------------------------------
// Ids are cut to 9 characters except in nha_id_set_f, matrix_index_set_f and
// e_matrix_set_f, which pass the field's text on as it is. The matrix
// readers report 0 when read and 1 when not (outputs untouched).
void cst_docrel_nha_id_set_f(const int *idlen, const char *id, const int *len, const char *text);
void cst_docrel_nha_id_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docrel_matrix_index_set_f(const int *idlen, const char *id, const int *len,
                                   const char *text);
void cst_docrel_matrix_index_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docrel_d12matrix_set_f(const int *idlen, const char *id, const double *m12);
void cst_docrel_matrix_set_f(const int *idlen, const char *id, const double *m16);
int cst_docrel_matrix_get_f(const int *idlen, const char *id, double *m12);
void cst_docrel_e_matrix_set_f(const int *idlen, const char *id);
void cst_docrel_abs_matrix_set_f(const int *idlen, const char *id, const double *m12);
int cst_docrel_abs_matrix_get_f(const int *idlen, const char *id, double *m12);
int cst_docrel_old_abs_matrix_get_f(const int *idlen, const char *id, double *m12);
void cst_docrel_abs_matrix_recover_f(const int *idlen, const char *id);
void cst_docrel_document_son_get_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docrel_document_father_get_f(const int *idlen, const char *id, const int *len,
                                      char *field);
void cst_docrel_document_father_set_f(const int *idlen, const char *id, const int *fatherlen,
                                      const char *father_id);
// Value first, as the plain operation.
void cst_docrel_updass_set_f(const int *value, const int *idlen, const char *id);
int cst_docrel_updass_f(const int *idlen, const char *id);
void cst_docrel_updass_add_f(const int *idlen, const char *id);
void cst_docrel_updass_reset_f(const int *idlen, const char *id);
