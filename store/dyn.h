// Dynamic data handles: small integers under which a copy of a text result
// is held for a dialog routine, which cannot hold variable-length results
// itself, until the routine frees it or the common command exit frees all.
//
// Handles count from 0 in each module; each registration takes the next
// value, and values are not reused until dyn_vlist_all_rm empties the table
// and starts again at 0 (so a handle kept across a command exit may name
// another text later). Negative handles are never issued; the dialog
// routines use -1 for "no handle".
#pragma once

#include <cstdint>

struct sys_vlist;

// One entry of the table.
struct dyn_databl {
  int handle;
  int size;    // as the caller gave it: the text's length or its element count
  char *text;  // the table's own copy; null when registered with none
};

// Appends an entry with the next handle, the size and a copy of the text
// (null: none); returns the handle.
int dyn_databl_register(int size, const char *text);
// A handle in the table gets the new size and a copy of the new text and is
// returned. Otherwise the Info "identifier %d not found" and the text is
// registered as a new entry; the new handle is returned.
int dyn_databl_replace(int handle, int size, const char *text);
// 1 and *text := the table's own text (valid until the handle is replaced or
// freed; null when registered with none). 0 for a negative handle (silent)
// or one not in the table (Error "identifier %d not found"); *text is then
// left as it was.
int dyn_databl_get(int handle, const char **text);
// A number naming the text the handle holds now: each registration and
// replacement takes the next one from a count that never restarts (not even
// with dyn_vlist_all_rm), so a reader that keeps its place in a handle's
// list can tell it still reads the same text. 0 for a handle not in the
// table (silent: also a quiet test of a handle).
unsigned long long dyn_databl_stamp(int handle);
// handle: removes and frees the entry. A negative handle gives the Info
// "identifier %d not valid", one not in the table the Error "identifier %d
// not found". The caller's variable is not changed.
void dyn_ele_free_f(const int *handle);
// Frees every entry and the table and restarts the count at 0; without a
// table nothing. Called by the common command exit.
void dyn_vlist_all_rm();

// The table (a list of dyn_databl *, in registration order), created empty
// on first use. For reading only: entries are added and removed through the
// operations above.
sys_vlist *dyn_vlist_get();
// The 0-based position of the handle's entry in the table, *entry := the
// entry; -1 when the table holds no such handle (*entry left as it was).
int dyn_databl_find(int handle, const sys_vlist *table, dyn_databl **entry);

// A heap buffer of `size` bytes for the caller (who frees it with
// sys_malloc_free), registered under a new handle with that size and an
// empty text; returns the handle. Null buffer for a size of 0 or less.
int dyn_malloc(int size, void **buffer);
// size, offset out, handle out, anchor (the dialog routine's array, last
// here): the buffer reported as its byte offset from the anchor.
void dyn_malloc_f(const int *size, intptr_t *offset, int *handle, const void *anchor);
