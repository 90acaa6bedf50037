// Model information records: store objects of type "ModelInfo" holding what
// the system learns about a model file in CATIA and reports to the workbench
// with its component. A record is linked from its component's "MODEL_INFO"
// and back by its own "father"; all members of a model group share one.
//
// Slots: type; father (the component; missing on a record made by
// cst_model_info_create_f); MODEL_SIZE_INDEX, MODEL_SIZE_DATA (sizes in
// units of 128 bytes, truncated); PROJECT; SMD_CWEIGHT_DATA, SMD_CTHICK_DATA,
// SMD_CSTOFF_DATA, SMD_LSTOFF_DATA (weight data as given); SMD_COG_POINT_X,
// _Y, _Z (centre of gravity as given); D3D_BEX1, D3D_BEY1, D3D_BEZ1,
// D3D_BEX2, D3D_BEY2, D3D_BEZ2 (bounding box corners); COMMENT (path of the
// comment file); descriptor slots (below).
//
// Sizes read back as units x 128, so below what was stored; the component's
// own size getters (docfile.h) read the workbench's copies as
// (units + 1) x 128, above it.
//
// Ids are store ids taken whole; ids written out go into buffers of
// CST_ID_BUFLEN. An id that names no record or component: getters give null
// or 0 (outputs untouched), setters change nothing, and nothing is created.
// No operation here issues a message.
#pragma once

struct sys_obj;

// --- The record ----------------------------------------------------------------------
// A record under a generated id with type and father = the component id; the
// id goes into the buffer. The component's MODEL_INFO is not set here.
sys_obj *cst_model_info_create(const char *component_id, char *idbuf);
void cst_model_info_delete(const char *id);
// Unlinks and deletes the record the father component names
// (cst_docfile_model_info_rm), then deletes this record. In docfile_info.cpp,
// as it goes through the component.
void cst_model_info_remove(const char *id);
void cst_model_info_docfile_get(const char *id, char *buffer);  // father, "" when missing
const char *cst_model_info_get(const char *id, const char *slot);
void cst_model_info_set(const char *id, const char *slot, const char *text);  // any store object
// When both size slots hold non-zero numbers: each x 128 into the outputs, 1.
// Otherwise 0 and the outputs untouched.
int cst_model_info_size(const char *id, int *index_bytes, int *data_bytes);
// Each size / 128, truncated, as decimal text.
void cst_model_info_size_set(const char *id, int index_bytes, int data_bytes);
const char *cst_model_info_project(const char *id);
void cst_model_info_project_set(const char *id, const char *text);
// Heap copies (sys_string_free) of the four weight slots (null for a missing
// one); 1 when the first is not empty, else all four freed, set to null, 0.
int cst_model_info_smd_weight(const char *id, char **cweight, char **cthick, char **cstoff,
                              char **lstoff);
void cst_model_info_smd_weight_set(const char *id, const char *cweight, const char *cthick,
                                   const char *cstoff, const char *lstoff);
// The same for the centre of gravity; 1 when X is not empty.
int cst_model_info_smd_cog(const char *id, char **x, char **y, char **z);
void cst_model_info_smd_cog_set(const char *id, const char *x, const char *y, const char *z);
// The six corner texts as given, first corner then second.
void cst_model_info_bbox_set(const char *id, const char *x1, const char *y1, const char *z1,
                             const char *x2, const char *y2, const char *z2);

// --- Descriptors ---------------------------------------------------------------------
// Values of one application element on the record object itself (not its
// id), under a slot named from two names and two numbers:
//   "%s_%s_%d_XMAT_%d"   doubles              each "%14.10e"
//   "%s_%s_%d_INT_%d"    32-bit integers      each "%d"
//   "%s_%s_%d_FLOAT_%d"  single reals, widened to double, "%14.10e"
//   "%s_%s_%d_DOUBLE_%d" doubles              each "%14.10e"
//   "%s_%s_%d_TXT_%d"    one text, stored as it is (not a list)
//   "%s_%s_%d_CHAR_%d"   8-character words of one text
// A list slot is replaced by the list of the values, each braced; the first
// value is always written (a count of 1 or less writes it alone). A null
// object or value array writes nothing.
void cst_model_info_xmat_set(sys_obj *obj, const char *name1, const char *name2, int num1, int num2,
                             const double *values, int count);
void cst_model_info_desc_int_set(sys_obj *obj, const char *name1, const char *name2, int num1,
                                 int num2, const int *values, int count);
void cst_model_info_desc_float_set(sys_obj *obj, const char *name1, const char *name2, int num1,
                                   int num2, const float *values, int count);
void cst_model_info_desc_double_set(sys_obj *obj, const char *name1, const char *name2, int num1,
                                    int num2, const double *values, int count);
void cst_model_info_desc_txt_set(sys_obj *obj, const char *name1, const char *name2, int num1,
                                 int num2, const char *text);
// Word i is the 8 characters at 8 x i (fewer where the text ends, none past
// it). Words after the first are appended only while the slot text's length
// plus 30 stays below 16384; the rest are left out.
void cst_model_info_desc_char_set(sys_obj *obj, const char *name1, const char *name2, int num1,
                                  int num2, const char *text, int count);

// --- Dialog twins ------------------------------------------------------------------
// (idlen, id) first, cut to 9 characters; text results blank-padded, blanks
// for none. The weight twins take four (length, field) pairs; the
// centre-of-gravity twins one length for the three fields.
void cst_model_info_create_f(const int *len, char *field);  // type only, no father
void cst_model_info_delete_f(const int *idlen, const char *id);
void cst_model_info_remove_f(const int *idlen, const char *id);
void cst_model_info_docfile_get_f(const int *idlen, const char *id, const int *len, char *field);
void cst_model_info_size_set_f(const int *idlen, const char *id, const int *index_bytes,
                               const int *data_bytes);
void cst_model_info_project_f(const int *idlen, const char *id, const int *len, char *field);
void cst_model_info_project_set_f(const int *idlen, const char *id, const int *len,
                                  const char *text);
void cst_model_info_smd_weight_set_f(const int *idlen, const char *id, const int *l1,
                                     const char *cweight, const int *l2, const char *cthick,
                                     const int *l3, const char *cstoff, const int *l4,
                                     const char *lstoff);
void cst_model_info_smd_cog_set_f(const int *idlen, const char *id, const int *len, const char *x,
                                  const char *y, const char *z);
void cst_model_info_bbox_set_f(const int *idlen, const char *id, const double *corner1,
                               const double *corner2);
