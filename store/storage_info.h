// INFO copies: a copy of an attribute object (a model information reply of
// the workbench) kept in the store beside the object it describes, and its
// rendering for the INFO panel.
//
// The described object names its copy in slot INFO. A copy is a store object
// without "type" holding the copied slots.
#pragma once

struct sys_obj;

// Replaces the object's INFO copy by a copy of every slot of attrs (none for
// null): the former copy is deleted and the slot removed, then a new store
// object under a generated id takes the slots and INFO names it. Only an
// object without "type" other than the described object itself is deleted
// as the former copy, so a damaged INFO never takes a document or relation
// with it. An id that names no object: nothing.
void cst_storage_info_set(const char *id, const sys_obj *attrs);
// 1 and the copy's id (10-character buffer) when INFO exists; else 0 and "".
int cst_storage_info(const char *id, char *buffer);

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
