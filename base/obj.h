// Attribute objects: the system's one record type, a map from slot names to
// slot texts. Numbers, flags, characters and lists are stored as text by
// fixed conventions, so an object can be written to a file or sent over the
// wire as it stands.
//
// Ownership: the object owns heap copies of every name and value. Texts handed
// out by the get and cursor operations belong to the object and stay valid
// until that slot changes; results marked "temporary" are temporary strings
// (tmpstr.h). Every text handed in is copied.
//
// Walk order: the slots are visited in the walk order of the object's hash
// table (htab.h), which is fixed for a given history of insertions. It decides
// the order of slots in files, frames and dumps.
#pragma once

#include <cstddef>
#include <cstdio>
#include <type_traits>

struct sys_obj;
// A walk position over the slots (the hash-table cursor, see htab.h). A walk
// starts with a null cursor; the walk frees it when it ends.
struct sys_htab_gen_cursor;
typedef sys_htab_gen_cursor sys_obj_cursor;

sys_obj *sys_obj_create();
// The same with `room` bytes for slots in the object's own block (held
// between a small default and a few KB): a reader building many objects
// alike passes what the ones before took (sys_obj_room_hint), so each is one
// block.
sys_obj *sys_obj_create_room(size_t room);
// Bytes the object's slots have asked for so far (freed ones included).
size_t sys_obj_room_used(const sys_obj *obj);
// The room for the next object a reader builds: the most any of the last
// four took. Objects alike differ by a few bytes (a key or an id one digit
// shorter); sized by the one before alone, the next larger one would miss
// its room and take a chunk besides.
struct sys_obj_room_hint {
  size_t recent[4] = {0, 0, 0, 0};
  unsigned next = 0;
  void add(const sys_obj *obj) { recent[next++ % 4] = sys_obj_room_used(obj); }
  size_t room() const {
    size_t most = recent[0];
    for (size_t r : recent) most = r > most ? r : most;
    return most;
  }
};
// Frees every slot and the object, and sets *obj to null; null does nothing.
void sys_obj_rm(sys_obj **obj);
// A new object with copies of all slots; a null object gives an empty one.
sys_obj *sys_obj_copy(const sys_obj *obj);
// The same, walking as the original does: sys_obj_copy's object walks as
// one built by setting the slots in the original's walk order, which may
// be another order (walk order follows the history of insertions).
sys_obj *sys_obj_clone(const sys_obj *obj);

int sys_obj_slot_exists(const sys_obj *obj, const char *name);  // 1/0
// Removes the slot; 1 when it existed, else 0.
int sys_obj_slot_rm(sys_obj *obj, const char *name);

// Setters store a copy; a null or empty value is stored as an empty text, so
// the slot exists with an empty value. A null object or name does nothing.
void sys_obj_slot_set(sys_obj *obj, const char *name, const char *value);
// The same with name and value given by their lengths, no terminator needed
// (each ends early at a zero byte, as its terminated text would): readers set
// slots straight from their buffers.
void sys_obj_slot_set_n(sys_obj *obj, const char *name, size_t name_len, const char *value,
                        size_t value_len);
// The same for a reader whose format has no place for a zero byte in a
// text (a frame, a store image): 0 when name or value holds one, and
// nothing is set; otherwise 1, the slot set (an empty name sets nothing).
int sys_obj_slot_set_whole(sys_obj *obj, const char *name, size_t name_len, const char *value,
                           size_t value_len);
// The same for texts the caller has already found free of zero bytes (a
// store image after its check walk): set without searching them again.
void sys_obj_slot_set_clean(sys_obj *obj, const char *name, size_t name_len, const char *value,
                            size_t value_len);
void sys_obj_slot_set_char(sys_obj *obj, const char *name, char c);  // one-character text
void sys_obj_slot_set_int(sys_obj *obj, const char *name, int n);    // "%d"
// "TRUE" only for b == 1; any other value (2 too) stores "FALSE".
void sys_obj_slot_set_bool(sys_obj *obj, const char *name, int b);
// Appends item to the slot's string list as sys_strlist_item_append does:
// "value {item}" (quoted instead where braces would not read back); an
// absent slot becomes "{item}"; a null item leaves the value as it was (an
// absent slot becomes empty).
void sys_obj_slot_append(sys_obj *obj, const char *name, const char *item);
// Work of the appends, so tests can check their cost by counting instead of
// timing: bytes of a slot's value that an append had to measure or move
// before adding its item. Appending to the slot the last append wrote costs
// none, so building a list of n items one append at a time stays linear.
// Only rises.
struct sys_obj_stats {
  long long append_bytes_touched;
};
const sys_obj_stats &sys_obj_stats_get();
// Stores the value under a generated name "S%d" and returns that name
// (temporary); null for a null object.
char *sys_obj_slot_setns(sys_obj *obj, const char *value);

// The stored value, or null when absent. A null name gives a temporary string
// list of all slot names in walk order (null when the object has no slot).
const char *sys_obj_slotvalue_get(const sys_obj *obj, const char *name);
// First character; a blank when absent or empty.
char sys_obj_slotvalue_get_char(const sys_obj *obj, const char *name);
// Leading integer ("12abc" is 12); 0 when absent or empty.
int sys_obj_slotvalue_get_int(const sys_obj *obj, const char *name);
// 1 when the value in upper case is "TRUE" ("true" too), else 0.
int sys_obj_slotvalue_get_bool(const sys_obj *obj, const char *name);

// One step of a walk over the slots: a null *cursor starts it; returns 1 with
// the cursor on the next slot, or 0 at the end (the cursor is then freed and
// set to null). A null object ends the walk as a null table does (htab.h):
// 0, an open cursor freed, *cursor null.
int sys_obj_slot_cursor_next(const sys_obj *obj, sys_obj_cursor **cursor);
// Frees the cursor of a walk left early; null does nothing.
void sys_obj_slot_cursor_rm(sys_obj_cursor **cursor);
const char *sys_obj_slotname_cget(const sys_obj_cursor *cursor);
const char *sys_obj_slotvalue_cget(const sys_obj_cursor *cursor);
// A whole walk in one call, for writers that take every slot: visit(slot,
// arg) per slot in walk order, with both texts measured. Texts are valid
// while the slot stays; visit must not change the object.
struct sys_obj_slot_text {
  const char *name;
  size_t name_len;
  const char *value;
  size_t value_len;
};
typedef void (*sys_obj_slot_visit)(const sys_obj_slot_text &slot, void *arg);
void sys_obj_slot_walk(const sys_obj *obj, sys_obj_slot_visit visit, void *arg);
// The same with any callable taking a sys_obj_slot_text.
template <class Visit>
void sys_obj_slot_each(const sys_obj *obj, Visit &&visit) {
  using V = std::remove_reference_t<Visit>;
  sys_obj_slot_walk(
      obj, [](const sys_obj_slot_text &slot, void *arg) { (*static_cast<V *>(arg))(slot); },
      &visit);
}
// Asks for the memory of an object's slots ahead of its walk, for a writer
// that walks one object after another: a walk's chains otherwise reach it
// line by line.
void sys_obj_prefetch(const sys_obj *obj);

int sys_obj_slot_count(const sys_obj *obj);              // 0 for null
const char *sys_obj_slotname_first(const sys_obj *obj);  // null when no slot
// Slot i in walk order (from 0). An i past the end gives the LAST slot's name
// or value, not null: loops run on sys_obj_slot_count. A negative i gives null.
const char *sys_obj_slotname_iget(const sys_obj *obj, int i);
const char *sys_obj_slotvalue_iget(const sys_obj *obj, int i);

// Sets the target's slot `name` (or `new_name`) to a copy of the source's slot
// `name`; an absent source slot arrives as an empty slot.
void sys_obj_slot_copy(const sys_obj *source, const char *name, sys_obj *target);
void sys_obj_slot_copy_to(const sys_obj *source, const char *name, sys_obj *target,
                          const char *new_name);

// "Obj-Debug Attr <%s>: %s\n" per slot on the stream (standard output when
// null); a null object writes "Obj-Debug: Object is NULL\n".
void sys_obj_debug1(const sys_obj *obj, FILE *stream);

// The object as one string list (temporary): per slot the item "{name} {value}"
// appended as a list element, so the text starts with a blank:
// " {{a} {1}} {{b} {x y}}". Null for a null object. A value ending in an odd
// run of backslashes has no list form that another item may follow, so it
// does not come back whole through sys_obj_form1_read.
char *sys_obj_form1_create(const sys_obj *obj);
// A new object from such a list: element 0 of each item is the slot name,
// element 1 the value (absent: empty). Empty items are skipped; a
// text that is not a valid list reports the list error and gives an empty
// object. Never null.
sys_obj *sys_obj_form1_read(const char *text);
