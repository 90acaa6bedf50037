// Provisional ids of objects added in this CATIA session (standard parts
// registered before the workbench knows them), and the way back from a
// workbench object to the added object it stands for.
//
// Slots on any store object: ADDED_ID (the object's own store id, set when
// this session added it) and ADDED_ID_COPY (a saved added id).
//
// The contract behind cst_storage_added_id_origin: it matches a WORKBENCH id
// (edesc_id, nha_id or ID of a reply object) against ADDED_ID, which holds a
// STORE id. That works because the request of an assembly update or of
// E-PLOT sends each added object under its store id as its provisional
// workbench id, and the workbench echoes those provisional ids in its reply
// for the objects it has not yet given ids of its own. A workbench that
// renumbered them in the reply would make every origin search come back 0.
//
// Ids are store ids taken whole. An absent object reports absence (null, 0)
// and nothing changes.
#pragma once

const char *cst_storage_added_id(const char *id);  // ADDED_ID, null when absent
void cst_storage_added_id_set(const char *id);     // ADDED_ID := the id itself
void cst_storage_added_id_rm(const char *id);
int cst_storage_added_id_exists(const char *id);  // 1 when ADDED_ID exists
// 1 and the id of the first object in walk order whose ADDED_ID equals the
// text, into the 10-character buffer; 0 and the buffer untouched when none
// does (an empty text finds nothing). Indexed (storage_search.h): one lookup
// per call, so a reply can ask for each of its objects.
int cst_storage_added_id_found(const char *text, char *buffer);

const char *cst_storage_added_id_cp(const char *id);  // ADDED_ID_COPY, null when absent
int cst_storage_added_id_cp_exists(const char *id);
void cst_storage_added_id_cp_rm(const char *id);
void cst_storage_added_id_cp_set(const char *id, const char *text);

// buffer: in, the id of a reply object; out, the added object's id. 0 (the
// buffer as it was) when the object has ADDED_ID itself or names no object.
// Otherwise its workbench id by its type: edesc_id of a "Document", nha_id of
// a "RelDescriptor", ID of a "DocComponent"; any other type prints "UNKNOWN
// TYPE %s\n" with the type on standard output and gives 0. With that id,
// cst_storage_added_id_found gives the result and fills the buffer.
int cst_storage_added_id_origin(char *buffer);

// --- Dialog twins ----------------------------------------------------------------
// Ids cut to 9 characters. The exists twin also returns its result.
void cst_storage_added_id_set_f(const int *idlen, const char *id);
void cst_storage_added_id_rm_f(const int *idlen, const char *id);
int cst_storage_added_id_exists_f(const int *idlen, const char *id, int *result);
// One length serves both fields; both texts cut to 9 characters.
void cst_storage_added_id_cp_set_f(const int *len, const char *id, const char *text);
// Found: field := the added object's id, status 0. Else status 1 and the
// field untouched.
void cst_storage_added_id_origin_f(const int *len, char *field, int *status);
