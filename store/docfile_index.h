// The index behind the searches by geometry (docfile.h): the components of
// the session store by their workbench "ID" and "DOCREL_ID".
//
// One screw used 5,000 times is 5,000 components with one geometry, and the
// reply merge asks once per component, so the searches go through an index
// instead of a walk of the store per call: an index of
// base/objset_walk_index.h files every component under its geometry and
// gives the hits in walk order without a walk.
//
// Keeping it current:
//  - built by one walk at the first search, and again when
//    cst_storage_generation() has moved on (store cleared, swapped, loaded,
//    freed, an object removed other than as below) or the store holds a
//    number of objects the index has not heard of;
//  - the writers of this layer report what they do (store_record_internal.h does it
//    for all of them): a stored object (cst_docfile_index_note_insert), a
//    slot set or removed on an object (cst_docfile_index_note_slot; only
//    "ID", "DOCREL_ID" and "type" matter), and removals
//    (cst_docfile_index_obj_rm, which keeps the index across that one
//    removal);
//  - every hit is checked against the store; an object that no longer
//    matches means the store changed behind the index, which is then built
//    anew before the search is answered.
// Code that writes "ID", "DOCREL_ID" or "type" of a component on the object
// itself, without the record writers, calls cst_docfile_index_note_slot or
// cst_docfile_index_drop() afterwards.
#pragma once

// Forgets the index; the next search rebuilds it.
void cst_docfile_index_drop();

// --- Kept by the writers of this layer --------------------------------------
// An object was stored under a new key (the second argument is not used).
void cst_docfile_index_note_insert(const char *id, int component);
// Removes the object from the store (cst_storage_obj_rm) with the index in
// step across that one removal.
void cst_docfile_index_obj_rm(const char *id);
// The same in two steps: the object under id is about to be removed with
// cst_storage_obj_rm, which the caller does next.
void cst_docfile_index_note_remove(const char *id);
// A slot of the object under id was set or removed.
void cst_docfile_index_note_slot(const char *id, const char *slot);
