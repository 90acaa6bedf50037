// Shared steps of the record operations of the store layer (documents,
// relations, components, model information, model groups, plot records,
// customer attributes, added ids, INFO copies, E-PLOT lists): reaching a
// store object by its id, and writing, storing and removing objects so that
// the store's search indexes (storage_search.h and the geometry index of
// docfile_index.h) hear of every change. Code that writes a store object
// past these functions tells the indexes itself (see their headers).
//
// Ids are store ids taken whole; a null id names no object. Writers on an
// absent object change nothing.
#pragma once

#include <string>

struct sys_obj;

namespace cst_record {

sys_obj *find(const char *id);
const char *get(const char *id, const char *slot);  // null when absent
// The slot's leading integer; `missing` when the object or slot is absent.
int get_int(const char *id, const char *slot, int missing = 0);
// 1 when the object exists and its "type" is `type`.
bool is_type(const char *id, const char *type);

void set(const char *id, const char *slot, const char *text);
void set_int(const char *id, const char *slot, int value);
// Appends one element to the slot's string list.
void append(const char *id, const char *slot, const char *item);
void rm_slot(const char *id, const char *slot);
// Sets slot `to` to the text of slot `from` (absent: ""); from and to may be
// the same slot. An absent object: nothing.
void copy(const char *id, const char *from, const char *to);

// Stores obj (which the store then owns) under key, a null or empty key
// generating one; a key that held another object replaces and frees it.
// Returns the stored key (null when nothing was stored).
const char *insert(const char *key, sys_obj *obj);
// The kinds of record made in runs, each sized after the ones of its kind
// made before.
enum class Kind { other, document, component, relation, count };
// An empty object stored as by insert; *obj receives it.
const char *create(const char *key, sys_obj **obj, Kind kind = Kind::other);
// Removes and frees the object; an absent one: nothing. Both indexes stay
// current across the removal (no rebuild at the next search).
void remove(const char *id);

// Keeps the search index current across removals of this scope (the removal
// bracket of storage_search.h).
class RemovalScope {
 public:
  RemovalScope();
  ~RemovalScope();
  RemovalScope(const RemovalScope &) = delete;
  RemovalScope &operator=(const RemovalScope &) = delete;
};

}  // namespace cst_record
