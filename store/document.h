// Documents: the nodes of the document tree the session store holds, store
// objects of type "Document". One stands for a document of the workbench
// (an assembly, a sub-assembly or a part): its workbench identities, its
// relations to its children, the relation above it and its model files.
//
// Slots: type "Document"; edesc_id (workbench id of the description, "ROOT"
// for a virtual root; empty at creation), edesc_rev_id, node_id, item_id,
// version_id, ddid_in_context; WORKPLANE (0/1); CLASSNAME, CTITEM_ID (for
// the root info file, storage.h); DESCRIPTION (title in lists); rels
// (relation ids, in order); higher (the relation above; absent or empty for
// the root); doccoms (component ids, in order); tmpflag, showmode, loadmode.
//
// Tree links: down through rels -> relation "lower" -> child Document, up
// through higher -> relation "upper" -> parent. The operations that link and
// unlink keep: every id in rels names a relation whose upper is this
// Document; higher names a relation whose lower is this Document.
//
// Lists are string lists; indexes start at 0 and -1 names the last element.
// Ids are store ids taken whole; result ids go into buffers of
// CST_ID_BUFLEN. Getters report an absent Document or slot as null, 0 or an
// empty id; setters on an absent Document change nothing. Text equality is
// sys_string_compare's.
#pragma once

struct sys_obj;

// Any slot of the object; null when slot or object is absent.
const char *cst_document_get(const char *id, const char *slot);
void cst_document_set(const char *id, const char *slot, const char *text);

// A Document under a generated id with type and an empty edesc_id; the id
// goes into the buffer.
sys_obj *cst_document_create(char *idbuf);
// Sets node_id, item_id, version_id, ddid_in_context, edesc_id, edesc_rev_id.
void cst_document_update(const char *id, const char *node_id, const char *item_id,
                         const char *version_id, const char *ddid_in_context, const char *edesc_id,
                         const char *edesc_rev_id);
// 1 when the store holds an object of type "Document" under the id.
int cst_document_exists(const char *id);

const char *cst_document_item_id_get(const char *id);
const char *cst_document_node_id_get(const char *id);
const char *cst_document_version_id_get(const char *id);
const char *cst_document_ddid_id_get(const char *id);
const char *cst_document_exdesc_rev_get(const char *id);
const char *cst_document_exdesc_get(const char *id);
void cst_document_exdesc_set(const char *id, const char *text);
void cst_document_desc_set(const char *id, const char *text);
const char *cst_document_desc(const char *id);

void cst_document_workplane_set(const char *id);    // WORKPLANE := 1
void cst_document_workplane_unset(const char *id);  // WORKPLANE := 0
int cst_document_workplane_get(const char *id);     // 0 when absent
void cst_document_tmpflag_set(const char *id, int value);
int cst_document_tmpflag(const char *id);
void cst_documet_showstat_set(const char *id, int value);
int cst_documet_showstat(const char *id);
void cst_documet_loadmode_set(const char *id, int value);
int cst_documet_loadmode(const char *id);

// --- Components --------------------------------------------------------------
int cst_document_docfile_count_get(const char *id);
// The component id at the index of doccoms; "" when out of range.
void cst_document_docfile_get(const char *id, int index, char *buffer);
void cst_document_docfile_add(const char *id, const char *component_id);
// Deletes every component doccoms names (cst_docfile_delete) and removes the
// slot. Only objects of type "DocComponent" are deleted: an id of another
// object in the list (a damaged image) is dropped from the list, not deleted.
void cst_document_all_doccoms_remove(const char *id);

// --- Relations -----------------------------------------------------------------
// The relation id in higher; "" for the root or an absent Document.
void cst_document_docrel_higher_get(const char *id, char *buffer);
// Appends the relation id to rels and sets the relation's upper to this
// Document. Either object absent: "FEHLER in cst_document_docrel_add\n" on
// standard output and nothing changes.
void cst_document_docrel_add(const char *id, const char *relation_id);
// Takes the first occurrence out of rels; removes the slot when it was the
// only element; an id not listed: nothing.
void cst_document_docrel_rm(const char *id, const char *relation_id);
int cst_document_docrel_count_get(const char *id);
void cst_document_docrel_get(const char *id, int index, char *buffer);

// Deletes the Document. When it has relations (rels not empty) and the flag
// is not 1, nothing at all changes and the result is 0 (a delete that reports
// "not deleted" must not have thrown the components away). Otherwise its
// subtree goes: every child reached through rels with all of its own
// subtree, the relations of every deleted Document, the relation above it
// (taken out of its parent's rels, the other relations keeping their order),
// the components of every deleted Document, and the Document itself;
// result 1. A Document without relations is deleted whatever the flag.
//
// The delete walks the tree as the store holds it, but does not trust it
// (an image may come from elsewhere): it visits each Document once; it
// deletes the relations a deleted Document lists unless their upper names
// another Document, which keeps them; it descends only into a child whose
// higher names the relation it came through (so a relation without lower, a
// cycle or a child owned elsewhere ends the descent there); and it unlinks
// the relation above only when that relation's lower is this Document.
// Model information records, plot records and model groups of the deleted
// components are the caller's (as for cst_docfile_delete).
// 0 for an id that names no Document.
int cst_document_delete(const char *id, int flag);

// --- Searches --------------------------------------------------------------------
// 1 and the id of the first object in walk order whose edesc_id equals the
// text; 0 and "" when none does. An empty text finds nothing. Indexed
// (storage_search.h): one lookup per call.
int cst_document_find_by_edesc_id(const char *edesc_id, char *buffer);
// Depth first below the Document: its components in order (the first whose
// ID equals the text and whose JMDLO is not 0 gives that handle), then each
// relation's child. 0 when none. Each Document is searched once.
int cst_document_model_in_subass_search(const char *id, const char *component_wbid);

// --- Dialog twins --------------------------------------------------------------------
// (length, id) first; the id is cut to 9 characters except in docrel_add_f,
// docrel_rm_f, item_id_get_f and the show-state and load-mode twins, which
// pass it on as given. Fields out are written blank-padded and cut.
int cst_document_item_id_get_f(const int *idlen, const char *id);  // 1 when item_id not empty
void cst_document_exdesc_get_f(const int *idlen, const char *id, const int *len, char *field);
void cst_document_exdesc_set_f(const int *idlen, const char *id, const int *len, const char *text);
// The flag first: not 0 sets the workplane mark, 0 clears it.
void cst_document_workplane_set_f(const int *flag, const int *idlen, const char *id);
int cst_document_workplane_get_f(const int *idlen, const char *id);
// result := cst_document_delete with flag 0 when *flag is below 1, else 1.
void cst_document_delete_f(const int *idlen, const char *id, const int *flag, int *result);
int cst_document_docfile_count_get_f(const int *idlen, const char *id);
void cst_document_docfile_get_f(const int *idlen, const char *id, const int *index, const int *len,
                                char *field);
void cst_document_all_doccoms_remove_f(const int *idlen, const char *id);
void cst_document_docrel_higher_get_f(const int *idlen, const char *id, const int *len,
                                      char *field);
void cst_document_docrel_add_f(const int *idlen, const char *id, const int *rellen,
                               const char *relation_id);
void cst_document_docrel_rm_f(const int *idlen, const char *id, const int *rellen,
                              const char *relation_id);
int cst_document_docrel_count_get_f(const int *idlen, const char *id);
void cst_document_docrel_get_f(const int *idlen, const char *id, const int *index, const int *len,
                               char *field);
void cst_document_tmpflag_set_f(const int *idlen, const char *id, const int *value);
int cst_document_tmpflag_f(const int *idlen, const char *id);
void cst_document_desc_set_f(const int *idlen, const char *id, const int *len, const char *text);
void cst_document_desc_f(const int *idlen, const char *id, const int *len, char *field);
void cst_documet_showstat_set_f(const int *idlen, const char *id, const int *value);
void cst_documet_loadmode_set_f(const int *idlen, const char *id, const int *value);
int cst_documet_showstat_f(const int *idlen, const char *id);
int cst_documet_loadmode_f(const int *idlen, const char *id);
// handle := cst_document_model_in_subass_search(document, the ID of the
// given component); both ids cut to 9 characters.
void cst_document_model_in_subass_search_f(const int *doclen, const char *docid, const int *complen,
                                           const char *compid, int *handle);
