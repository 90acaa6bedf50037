// Model information through the component: the record of model_info.h
// that a component names in its "MODEL_INFO", read and written with the
// component's id. Removing the link and the record: cst_docfile_model_info_rm
// (docfile.h).
//
// Ids are store ids taken whole; ids written out go into buffers of
// CST_ID_BUFLEN. An id that names no component: getters give null or 0
// (outputs untouched), setters change nothing, and nothing is created. No
// operation here issues a message.
#pragma once

// The first list element of the component's MODEL_INFO into the buffer.
void cst_docfile_info_get(const char *id, char *buffer);

// The setters use the component's record, or create one (father = the
// component) and link it to every member of the component's group, or to
// the component alone when it has none (and to the component also when its
// group does not list it). A record found is used as it is.

// The component's record id into the buffer (CST_ID_BUFLEN), made as the
// setters make it when the component has none; 1, or 0 and "" for a
// component that does not exist.
int cst_docfile_info_record(const char *component_id, char *buffer);
// cst_model_info_size of the component's record; 0 when it has none.
int cst_docfile_info_size(const char *component_id, int *index_bytes, int *data_bytes);
void cst_docfile_info_size_set(const char *component_id, int index_bytes, int data_bytes);
const char *cst_docfile_info_project(const char *component_id);
void cst_docfile_info_project_set(const char *component_id, const char *text);
void cst_docfile_info_smdweight_set(const char *component_id, const char *cweight,
                                    const char *cthick, const char *cstoff, const char *lstoff);
void cst_docfile_info_smdcog_set(const char *component_id, const char *x, const char *y,
                                 const char *z);
// Corners as doubles, each written "%23.16e".
void cst_docfile_info_bbox_set(const char *component_id, const double *corner1,
                               const double *corner2);
// COMMENT := "%s/%s.comment" of option "exchangemap" and the component's ID
// mapped to a file name as titles are (blank and "/" mapped, catu.h),
// the very file the comment export writes.
void cst_docfile_info_comment_slot(const char *component_id);

// --- Dialog twins ------------------------------------------------------------------
// (idlen, id) first, cut to 9 characters; text results blank-padded, blanks
// for none. The weight twin takes four (length, field) pairs; the
// centre-of-gravity twin one length for the three fields.

// 0 when the sizes were written, 1 when the record has none.
int cst_docfile_info_size_f(const int *idlen, const char *id, int *index_bytes, int *data_bytes);
void cst_docfile_info_size_set_f(const int *idlen, const char *id, const int *index_bytes,
                                 const int *data_bytes);
void cst_docfile_info_project_f(const int *idlen, const char *id, const int *len, char *field);
void cst_docfile_info_project_set_f(const int *idlen, const char *id, const int *len,
                                    const char *text);
void cst_docfile_info_smdweight_set_f(const int *idlen, const char *id, const int *l1,
                                      const char *cweight, const int *l2, const char *cthick,
                                      const int *l3, const char *cstoff, const int *l4,
                                      const char *lstoff);
void cst_docfile_info_smdcog_set_f(const int *idlen, const char *id, const int *len, const char *x,
                                   const char *y, const char *z);
void cst_docfile_info_bbox_set_f(const int *idlen, const char *id, const double *corner1,
                                 const double *corner2);
