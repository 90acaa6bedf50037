// Object sets: the system's one keyed container, a map from keys to attribute
// objects (obj.h). Configuration groups, the session store's typed objects,
// every workbench request and reply and every option file are object sets.
//
// Ownership: the set owns its objects. Storing an object under a key that
// holds another one frees the other; removing, clearing and freeing free the
// objects, except through the _nodeep operations or with deep != 1. Storing
// an object under the key that already holds that very object changes
// nothing. Keys handed out belong to the set and stay valid until that entry
// changes.
//
// Generated keys: a null or empty key makes the set generate one: "%d" of a
// counter shared by every set of the module (each loaded module has its own),
// raised by 1 for each try and skipping keys the set already holds. So a new
// module's first generated key is "1". The counter only rises.
//
// Walk order: the walk order of the set's hash table (htab.h); it decides the
// order of objects in files, frames and dumps.
//
// Reading and writing object-set text files: objset_file.h.
#pragma once

#include "base/obj.h"

struct sys_objset;
struct sys_vlist;  // vlist.h
typedef sys_htab_gen_cursor sys_objset_cursor;

sys_objset *sys_objset_create();
// Frees every object and the set, sets *set to null; null does nothing.
void sys_objset_rm(sys_objset **set);
// Frees the set only; the objects stay alive (their owner is elsewhere).
void sys_objset_rm_nodeep(sys_objset **set);
void sys_objset_clear(sys_objset *set);         // frees every object, empties the set
void sys_objset_clear_nodeep(sys_objset *set);  // empties the set, objects stay alive
// A new set with the same keys. deep == 1: copies of
// the objects; any other value: the same objects, and the copy must then be
// released with sys_objset_rm_nodeep. A null set gives an empty set.
sys_objset *sys_objset_copy(const sys_objset *set, int deep);
// A new set of clones of the objects (sys_obj_clone) that walks as the
// original does, where a copy walks as a set built in the original's walk
// order. A null set gives an empty set.
sys_objset *sys_objset_clone(const sys_objset *set);
// Exchanges what the two sets hold, walk order included: a set others hold
// by its address takes another's objects. Keys and objects stay where they
// are. A null set does nothing.
void sys_objset_swap(sys_objset *a, sys_objset *b);
int sys_objset_empty(const sys_objset *set);  // 1 for no object or a null set

// Removes the entry. deep == 1 frees the object and returns null; otherwise
// returns the object (null when absent), which the caller then owns.
sys_obj *sys_objset_obj_rm(sys_objset *set, const char *key, int deep);
// Removes the entry holding this very object (first in walk order); frees the
// object when deep == 1. Returns the key (temporary); "" when obj is not in
// the set (nothing changes).
char *sys_objset_objptr_rm(sys_objset *set, const sys_obj *obj, int deep);
// Stores obj under key (null or empty key: the next generated key); the set
// takes ownership. Returns the stored key; null for a null set or object
// (the object then stays the caller's).
const char *sys_objset_obj_ins(sys_objset *set, const char *key, sys_obj *obj);
const char *sys_objset_obj_insnk(sys_objset *set, sys_obj *obj);  // generated key
// Creates an empty object, stores it as sys_objset_obj_ins and hands it back
// through *obj (when obj is not null). Returns the stored key.
const char *sys_objset_obj_create(sys_objset *set, const char *key, sys_obj **obj);

// The object (owned by the set), or null when absent or set/key is null.
sys_obj *sys_objset_obj_get(const sys_objset *set, const char *key);
// The key holding this very object (first in walk order), or null.
const char *sys_objset_objkey_get(const sys_objset *set, const sys_obj *obj);
int sys_objset_obj_exists(const sys_objset *set, const char *key);  // 1/0
int sys_objset_obj_count(const sys_objset *set);                    // 0 for null

// One step of a walk over the objects: a null *cursor starts it; returns 1
// with the cursor on the next entry, 0 at the end (the cursor is then freed
// and set to null). A null set ends the walk as a null table does (htab.h):
// 0, an open cursor freed, *cursor null. The current entry may be removed
// during a walk; no other entry may be inserted or removed while a walk is
// open.
int sys_objset_cursor_next(const sys_objset *set, sys_objset_cursor **cursor);
void sys_objset_cursor_rm(sys_objset_cursor **cursor);  // a walk left early
sys_obj *sys_objset_obj_cget(const sys_objset_cursor *cursor);
const char *sys_objset_key_cget(const sys_objset_cursor *cursor);

// Positional access in walk order (linear). Object i from 0; an i past the
// end gives the LAST object, not null: loops run on sys_objset_obj_count. A
// negative i gives null. The _with_name forms also hand back that object's
// key through *key (left as it was when no object comes back).
sys_obj *sys_objset_obj_first(const sys_objset *set);  // null for none
sys_obj *sys_objset_obj_iget(const sys_objset *set, int i);
sys_obj *sys_objset_obj_first_with_name(const sys_objset *set, const char **key);
sys_obj *sys_objset_obj_iget_with_name(const sys_objset *set, int i, const char **key);

// filter(object, arg) != 0 leaves an object out; compare(earlier, later, arg)
// != 0 when the pair is in order (equal objects keep their walk order).
typedef int (*sys_objset_filter)(const sys_obj *obj, void *arg);
typedef int (*sys_objset_compare)(const sys_obj *earlier, const sys_obj *later, void *arg);
// A new list (vlist.h) of the set's objects in walk order without those the
// filter leaves out (null filter: all), sorted by compare when it is not
// null. The list shares the objects; free it with sys_vlist_rm.
sys_vlist *sys_objset_sort(const sys_objset *set, sys_objset_filter filter,
                           sys_objset_compare compare, void *arg);
// Sorted by the text of slot `name`, byte-wise: direction 1 ascending, any
// other value descending. An absent slot sorts as an empty text.
sys_vlist *sys_objset_sort_by_one_attr(const sys_objset *set, const char *name, int direction);
// The same by n slots (n texts follow): the first slot whose texts differ
// decides; equal in all keeps the walk order.
sys_vlist *sys_objset_sort_by_n_attrs(const sys_objset *set, int direction, int n, ...);

// Raises the generated-key counter to the largest all-digit key of the set,
// so keys generated later do not collide with loaded ones (used after a set
// is loaded from a stored image). Never lowers the counter.
void sys_objset_highest_key_set(const sys_objset *set);
