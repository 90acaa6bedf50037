// The index behind the store searches that run once per component inside a
// command: the first object by "DESCRIPTION" (model title), by "edesc_id"
// (workbench document id), by "ADDED_ID" (provisional id) and by "JMDLO"
// (model handle). Each answers what a walk of the store in its walk order
// would find first, for the cost of a hash lookup and a short chain walk.
//
// Walk order without a walk: one index of base/objset_walk_index.h per slot
// files every object under its value and under the bucket of the store's
// hash table its key falls in, and reads the order of the few ids of one
// bucket off that bucket's chain; when the table grows, the ids are filed
// again (no store walk).
//
// What is indexed: texts that are not empty, and handles above 0. An empty
// text or a handle of 0 or less finds nothing, so an absent slot never
// matches (an object without a title is not "the object titled ''"). INFO
// copies (storage_info.h) are never indexed, whatever slots the answer they
// hold had: the index knows them by the "INFO" slots of the records that
// name them.
//
// Keeping it current:
//  - built by one walk of the store at the first search, and again when
//    cst_storage_generation() has moved on since (store cleared, swapped
//    with its backup, loaded from an image, freed, an object removed);
//  - between such changes, whoever writes one of the slots above, "INFO" or
//    "type" of a store object on the object itself calls
//    cst_storage_search_note_slot, and
//    whoever stores an object that already carries slots (a copy, a
//    replacement under a known key) calls cst_storage_search_note_obj. The
//    record setters of this layer do so;
//  - removals between cst_storage_search_removal_begin and _end keep the
//    index: removing only takes matches away, and the entries of removed
//    objects are dropped when a search meets them; cst_storage_obj_rm
//    tells it of the INFO a removed record held, whose copy is a record now;
//  - every hit is checked against the store: an object that no longer holds
//    the value means the store changed behind the index, which is then built
//    anew before the search is answered.
#pragma once

#include <string>
#include <vector>

struct sys_obj;

enum {
  CST_SEARCH_DESCRIPTION = 0,  // "DESCRIPTION"
  CST_SEARCH_EDESC_ID = 1,     // "edesc_id"
  CST_SEARCH_ADDED_ID = 2,     // "ADDED_ID"
  CST_SEARCH_JMDLO = 3,        // "JMDLO", its leading integer
  CST_SEARCH_MODEL_INFO = 4,   // "MODEL_INFO", a store id: its first 9 characters
};

// The key of the first object in walk order whose slot (one of the kinds
// above) equals the text; null when none does, for an empty or null text, or
// for an unknown kind. The key is the store's own, valid while the object
// stays in the store.
const char *cst_storage_search_first(int kind, const char *text);
// The same for "JMDLO" read as an integer; null for a handle of 0 or less.
const char *cst_storage_search_first_jmdlo(int handle);
// The keys of every object whose slot equals the text, in walk order (copies,
// so the objects may be changed or removed while the list is worked off).
std::vector<std::string> cst_storage_search_all(int kind, const char *text);

// A slot of the object under id was set or removed on the object itself.
// Slots other than the five, "INFO" and "type" are passed over at the cost
// of a few compares. A change of "INFO" or "type" files the objects that
// became or stopped being copies again, here and in the geometry index
// (docfile_index.h).
void cst_storage_search_note_slot(const char *id, const char *slot);
// The object under id (absent: removed) is to be read again whole.
void cst_storage_search_note_obj(const char *id);

// Brackets code that removes store objects and changes nothing else; the
// index stays current across it. Brackets nest.
void cst_storage_search_removal_begin();
void cst_storage_search_removal_end();

// Forgets the index; the next search builds it. The geometry index
// (docfile_index.h) goes with it, as it learns the copies from this one.
void cst_storage_search_index_drop();

// Whether the object under id is an INFO copy (storage_info.h): a lookup
// once the index is current (building it when not).
bool cst_storage_search_info_copy(const char *id);
// Whether the object's "INFO" can name an INFO copy: it is a record of the
// document tree by its "type" (Document, RelDescriptor, DocComponent).
bool cst_storage_search_info_holder(const sys_obj *obj);
