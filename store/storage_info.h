// INFO copies: a copy of an attribute object (a model information reply of
// the workbench) kept in the store beside the object it describes, and its
// rendering for the INFO panel.
//
// The described object, a record of the document tree, names its copy in
// slot INFO. A copy holds every slot of the answer, "type", "JMDLO" or "ID"
// among them if the answer had them, so it is known by what names it, not
// by its slots: an INFO copy is an object that the INFO of a record which
// is no copy itself names. An "INFO" among the slots of any other object (a
// reply's TICKET, a frame text, a copy of an answer without "type") is the
// workbench's text and names nothing. That holds for a store loaded from an
// image as well. The store's searches and its walks by kind pass over
// copies (storage_search.h).
#pragma once

struct sys_obj;

// Replaces the object's INFO copy by a copy of every slot of attrs (none for
// null): the former copy is deleted and the slot removed
// (cst_storage_info_rm), then a new store object under a generated id takes
// the slots and INFO names it. An id that names no object, or none of the
// tree's records (Document, RelDescriptor, DocComponent): nothing.
void cst_storage_info_set(const char *id, const sys_obj *attrs);
// Deletes the object's INFO copy and removes the slot. What INFO names is
// deleted only when it is a copy, not the object itself and not a record of
// the document tree (the root Document, a Document below its relation, a
// relation or component its Document lists), so a damaged INFO takes no
// record with it.
void cst_storage_info_rm(const char *id);
// 1 and the copy's id (10-character buffer) when INFO exists; else 0 and "".
int cst_storage_info(const char *id, char *buffer);
// 1 when the store holds the object under id and it is an INFO copy, else 0.
// For walks of the store that select by kind or by a record's slots.
int cst_storage_info_is_copy(const char *id);

// The slots of the object under id as INFO panel lines, in one string list:
// for each slot in walk order whose value is not empty, the element
// "[name]" and the value as elements "    piece" of at most width - 4
// characters each (the last holding the rest); a line ending in an odd run
// of backslashes gets a blank after it. *text receives a heap string
// the caller frees with sys_string_free, or null when no slot has a value
// (or the object is absent). Returns the number of elements.
//
// A width of 4 or less leaves no room for a piece: each value is then one
// element, uncut.
int cst_storage_info_list(const char *id, char **text, int width);
