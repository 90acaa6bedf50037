// What the object layer needs of a hash table beyond htab.h: tables kept
// inside another record and taking their blocks from its pool, and text
// keys given by length instead of a terminator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/htab.h"

struct sys_pool;

// Texts of a pooled text table up to this many bytes with the terminator
// less one come from the pool; longer ones from the heap.
constexpr size_t SYS_HTAB_POOL_TEXT = 128;

// A table in place (no heap record) whose entries, bucket arrays and texts
// come from `pool` (null: the heap).
void sys_htab_gen_init(sys_htab_gen *table, int keytype, sys_pool *pool);
// Frees every entry (and its text value, when `free_values`) and the bucket
// array; the record itself stays. When `pool_goes`, the pool is about to be
// released: its blocks are not given back one by one.
void sys_htab_gen_fini(sys_htab_gen *table, bool free_values, bool pool_goes);

// The hash of a text key of `len` bytes. Objects hash their slot names with
// it too: their walk order is the text tables' only while both hash alike.
inline uint32_t sys_htab_text_hash(const char *key, size_t len) {
  uint32_t h = 0;
  for (size_t i = 0; i < len; i++)
    h = h * 9 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(key[i])));
  return h;
}

// Text tables, with a key of `len` bytes (no terminator needed, no zero
// byte inside): stores a copy of the value's `vlen` bytes under the key, freeing the
// former value; the entry.
sys_htab_gen_entry *sys_htab_str_str_set_n(sys_htab_gen *table, const char *key, size_t len,
                                           const char *value, size_t vlen);

// Value texts of a text table: a copy of `len` bytes, terminated; freeing
// one; and the bytes a text of length `len` may fill in place, terminator
// included.
char *sys_htab_text_new(sys_htab_gen *table, const char *text, size_t len);
void sys_htab_text_free(sys_htab_gen *table, char *text);
size_t sys_htab_text_room(const sys_htab_gen *table, const char *text, size_t len);

// The next generated key "S%d" of the counter all text-to-text tables share
// (objects' generated slot names too), as a temporary string.
char *sys_htab_str_str_next_key();

// Writes the next generated key "%lld" of the counter all text-to-pointer
// tables share (object sets too) into key[size] (24 bytes hold any).
void sys_htab_str_ptr_next_key(char *key, size_t size);
