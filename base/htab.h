// Chained hash tables: the generic table `sys_htab_gen` and two text-keyed
// layers over it, text to text (`sys_htab_str_str`) and text to pointer
// (`sys_htab_str_ptr`). Attribute objects and object sets keep tables of
// their own built by the same rules, so they walk in the same order.
//
// The walk order is part of the behaviour: object-set files, wire frames,
// store images and dumps are written in it, and "first match" searches return
// the first entry in it. It follows from these rules, which must not change:
//  - text hash: h = h * 9 + (signed char)c over the key in 32-bit wrap-around
//    arithmetic; bucket = h & mask;
//  - a new table has 4 buckets (inside the table record); a new entry is
//    pushed at the head of its chain; when the entry count reaches the
//    threshold (12, 48, 192, ...) the bucket count grows fourfold and the old
//    buckets are moved in index order, each chain from its head, every entry
//    pushed at the head of its new chain; tables never shrink;
//  - a walk visits buckets from 0, each chain from its head.
//
// Walks: the cursor remembers the next entry before it hands out the current
// one, so the current entry may be removed during a walk (the clear
// operations work that way). Inserting into the table or removing any other
// entry while a walk is open is not allowed: an insert may grow the table and
// move every entry, and the cursor would then visit entries twice or not at
// all. Collect the changes and apply them after the walk.
#pragma once

#include <cstdint>

// Key types given to sys_htab_gen_create: text keys, one pointer-sized word,
// or n >= 2 for keys of n 32-bit words.
enum {
  SYS_HTAB_STRING_KEYS = 0,
  SYS_HTAB_ONE_WORD_KEYS = 1,
};

struct sys_htab_gen;
struct sys_pool;  // pool_internal.h

struct sys_htab_gen_entry {
  sys_htab_gen_entry *next;     // next entry in the same chain
  sys_htab_gen *table;          // owning table
  sys_htab_gen_entry **bucket;  // chain head this entry hangs in
  void *value;                  // never owned by the generic table
  // The key follows inline (one allocation per entry): the text with its
  // terminator, the word, or the n words. Reach it with
  // sys_htab_gen_entry_key_get.
  alignas(void *) unsigned char key[sizeof(void *)];
};

struct sys_htab_gen {
  sys_htab_gen_entry **buckets;           // in use; built-in ones at first
  sys_htab_gen_entry *static_buckets[4];  // small tables need no array
  int32_t num_buckets;                    // a power of 4
  int32_t num_entries;
  int32_t rebuild_size;  // grow when num_entries reaches it
  int32_t down_shift;    // for word keys
  uint32_t mask;         // num_buckets - 1
  int32_t key_type;
  sys_htab_gen_entry *(*find_proc)(sys_htab_gen *table, const void *key);
  sys_htab_gen_entry *(*create_proc)(sys_htab_gen *table, const void *key, void **old);
  // Where entries, bucket arrays and (text tables) values come from: null
  // for the heap, as every table has it now (objects and object sets keep
  // tables of their own).
  sys_pool *pool;
};

// Walk state, made by the first step of a walk and freed by its last step.
struct sys_htab_gen_cursor {
  sys_htab_gen *table;
  int32_t next_index;              // next bucket to visit
  sys_htab_gen_entry *next_entry;  // next entry to hand out
  sys_htab_gen_entry *current;     // entry handed out last
};

// --- Generic table -----------------------------------------------------------
// A key is passed as `const void *`: the text for text keys, the word itself
// (cast to a pointer) for one-word keys, the address of the n words otherwise.

sys_htab_gen *sys_htab_gen_create(int keytype);
// Frees every entry, the bucket array and the table, sets *table to null.
// Values are not touched. Null pointer or null table: nothing.
void sys_htab_gen_rm(sys_htab_gen **table);
// Removes every entry (values untouched); the buckets keep their number.
void sys_htab_gen_clear(sys_htab_gen *table);
int sys_htab_gen_count(const sys_htab_gen *table);  // 0 for null

// Find and create go through the table's operation fields. Find: the entry
// or null (a null table or null text key is absent). Create: the entry for
// the key, made when absent; *old receives the value it held before (null
// for a new entry). Null table (or null text key): null with *old null.
sys_htab_gen_entry *sys_htab_gen_entry_get(sys_htab_gen *table, const void *key);
sys_htab_gen_entry *sys_htab_gen_entry_create(sys_htab_gen *table, const void *key, void **old);
// The operations behind the fields, one pair per key type.
sys_htab_gen_entry *sys_htab_string_find(sys_htab_gen *table, const void *key);
sys_htab_gen_entry *sys_htab_string_create(sys_htab_gen *table, const void *key, void **old);
sys_htab_gen_entry *sys_htab_word_find(sys_htab_gen *table, const void *key);
sys_htab_gen_entry *sys_htab_word_create(sys_htab_gen *table, const void *key, void **old);
sys_htab_gen_entry *sys_htab_array_find(sys_htab_gen *table, const void *key);
sys_htab_gen_entry *sys_htab_array_create(sys_htab_gen *table, const void *key, void **old);
uint32_t sys_htab_string_hash(const char *key);

// Entry fields. key_get: the stored text or words (owned by the table), or
// the word itself for one-word keys; null for a null entry.
void *sys_htab_gen_entry_val_get(const sys_htab_gen_entry *entry);
void sys_htab_gen_entry_val_set(sys_htab_gen_entry *entry, void *value);
const void *sys_htab_gen_entry_key_get(const sys_htab_gen_entry *entry);
// Unlinks, frees and nulls *entry; the value is not touched. Null: nothing.
// An entry missing from its chain prints "malformed bucket chain in
// sys_htab_gen_entry_rm" and is left where it is (the table is corrupt).
void sys_htab_gen_entry_rm(sys_htab_gen_entry **entry);

// One step of a walk. A null *cursor starts a walk. 1: the next entry is
// current. 0: the walk is over, the cursor freed and *cursor null. A null
// table ends the walk the same way: 0, an open cursor freed, *cursor null.
// (Every walker of this layer -- objects, object sets -- does the same on a
// null container, so a walk never leaks or keeps a cursor it cannot go on
// with.)
int sys_htab_gen_entry_next(sys_htab_gen *table, sys_htab_gen_cursor **cursor);
sys_htab_gen_entry *sys_htab_gen_entry_cget(const sys_htab_gen_cursor *cursor);
// Removes the current entry and returns its value; 0 for a null cursor or
// when there is no current entry. The walk goes on with the next entry.
void *sys_htab_gen_entry_crm(sys_htab_gen_cursor *cursor);
const void *sys_htab_gen_key_cget(const sys_htab_gen_cursor *cursor);
void *sys_htab_gen_val_cget(const sys_htab_gen_cursor *cursor);
// Frees a cursor of a walk left early; sets it to null. Null: nothing.
void sys_htab_gen_cursor_rm(sys_htab_gen_cursor **cursor);

// Work done by walks, so tests can check what a search costs by counting
// instead of timing it: walks started and entries handed out by
// sys_htab_gen_entry_next (every walk of a table, an object's slots or an
// object set goes through it), plus the entries that positional access
// (sys_obj_slotname_iget, sys_objset_obj_iget) steps over. The counts only
// rise; a test compares them before and after.
struct sys_htab_walk_stats {
  long long walks_started;
  long long entries_visited;
};
sys_htab_walk_stats &sys_htab_walk_stats_get();

// Chain-length statistics as a heap text (caller frees with sys_malloc_free);
// null for a null table. An empty table reports the average as "nan".
char *sysHashStats(const sys_htab_gen *table);

// --- Text to text: values are heap texts owned by the table ------------------
// A null key is absent for lookups and stores nothing.

sys_htab_gen *sys_htab_str_str_create();
void sys_htab_str_str_rm(sys_htab_gen **table);  // frees the values too
void sys_htab_str_str_clear(sys_htab_gen *table);
int sys_htab_str_str_count(const sys_htab_gen *table);
int sys_htab_str_str_entry_rm(sys_htab_gen *table, const char *key);  // 1 when it existed
// Stores a heap copy of value (null or empty stored as "") under key.
// *old receives the former text (null if none), which the caller now owns
// and frees with sys_string_free; with a null `old` the table frees it.
// Returns the table's copy of the key.
// Null table or null key: null, *old null.
const char *sys_htab_str_str_entry_ins(sys_htab_gen *table, const char *key, const char *value,
                                       char **old);
// The same under the generated key "S%d" of a counter shared by all
// text-to-text tables (S1, S2, ...); the table is not searched first.
// Returns the key as a temporary string.
char *sys_htab_str_str_entry_insnk(sys_htab_gen *table, const char *value, char **old);
char *sys_htab_str_str_entry_get(sys_htab_gen *table, const char *key);  // owned by table
int sys_htab_str_str_entry_exists(sys_htab_gen *table, const char *key);
int sys_htab_str_str_entry_next(sys_htab_gen *table, sys_htab_gen_cursor **cursor);
const char *sys_htab_str_str_key_cget(const sys_htab_gen_cursor *cursor);
char *sys_htab_str_str_val_cget(const sys_htab_gen_cursor *cursor);
void sys_htab_str_str_cursor_rm(sys_htab_gen_cursor **cursor);

// --- Text to pointer: values belong to the caller ----------------------------

sys_htab_gen *sys_htab_str_ptr_create();
void sys_htab_str_ptr_rm(sys_htab_gen **table);
void sys_htab_str_ptr_clear(sys_htab_gen *table);
int sys_htab_str_ptr_count(const sys_htab_gen *table);
void *sys_htab_str_ptr_entry_rm(sys_htab_gen *table, const char *key);  // value or 0
// Stores value under key; *old receives the former value (null if none).
// Returns the table's copy of the key; null table or key: null, *old null.
const char *sys_htab_str_ptr_entry_ins(sys_htab_gen *table, const char *key, void *value,
                                       void **old);
// Stores value under the next decimal key of a counter shared by all
// text-to-pointer tables ("1" first), skipping keys the table holds.
const char *sys_htab_str_ptr_entry_insnk(sys_htab_gen *table, void *value, void **old);
// Raises the shared counter to n when it is lower; never lowers it.
void sys_htab_str_ptr_counter_set(int n);
void *sys_htab_str_ptr_entry_get(sys_htab_gen *table, const char *key);
int sys_htab_str_ptr_entry_exists(sys_htab_gen *table, const char *key);
int sys_htab_str_ptr_entry_next(sys_htab_gen *table, sys_htab_gen_cursor **cursor);
const char *sys_htab_str_ptr_key_cget(const sys_htab_gen_cursor *cursor);
void *sys_htab_str_ptr_val_cget(const sys_htab_gen_cursor *cursor);
void sys_htab_str_ptr_cursor_rm(sys_htab_gen_cursor **cursor);

// Where both shared counters stand: the last "S%d" key and the last decimal
// key given out. Put back, they give the same keys again, for a caller that
// runs from one saved state over and over (a fuzz target's session).
struct sys_htab_key_counters {
  long long text;
  long long numeric;
  bool operator==(const sys_htab_key_counters &) const = default;
};
sys_htab_key_counters sys_htab_key_counters_get();
void sys_htab_key_counters_put(const sys_htab_key_counters &counters);
