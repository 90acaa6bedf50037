// Chained hash tables. The layout and rules mirror the classic Tcl design the
// system's files were written with; see htab.h for why the order matters.
#include "base/htab.h"

#include <malloc.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "base/form.h"
#include "base/htab_internal.h"
#include "base/mem.h"
#include "base/pool_internal.h"
#include "base/state_internal.h"

namespace {

// Four buckets is the number held in static_buckets, so a new table needs no bucket array; with
// kRebuildMultiplier the first growth comes at 4 * 3 = 12 entries.
constexpr int kSmallHashTable = 4;
constexpr int kRebuildMultiplier = 3;

// The key is addressed by its offset because it may run past the declared key array: a text key or
// an n-word key takes as many bytes as EntrySize asked for.
unsigned char *KeyPtr(sys_htab_gen_entry *e) {
  return reinterpret_cast<unsigned char *>(e) + offsetof(sys_htab_gen_entry, key);
}
const unsigned char *KeyPtr(const sys_htab_gen_entry *e) {
  return reinterpret_cast<const unsigned char *>(e) + offsetof(sys_htab_gen_entry, key);
}

// Bytes of the inline key for a table's key type.
size_t KeySize(const sys_htab_gen *t, const void *key) {
  // Examples: the text "ab" takes 3 bytes with its terminator, and a key type of 3 takes three
  // 32-bit words, 12 bytes. `key` is read only for text keys, so FreeEntry may pass null for the
  // other types.
  if (t->key_type == SYS_HTAB_STRING_KEYS) return std::strlen(static_cast<const char *>(key)) + 1;
  if (t->key_type == SYS_HTAB_ONE_WORD_KEYS) return sizeof(void *);
  return sizeof(int32_t) * static_cast<size_t>(t->key_type);
}

// The record never falls below sizeof(sys_htab_gen_entry). With 8-byte pointers the key starts at
// 32 and the record is 40 bytes, so a 3-byte text key still gets 40 bytes while a 20-byte key gets
// 52.
size_t EntrySize(size_t keysize) {
  size_t size = offsetof(sys_htab_gen_entry, key) + keysize;
  return size < sizeof(sys_htab_gen_entry) ? sizeof(sys_htab_gen_entry) : size;
}

// Blocks of a table: from its pool when it has one and the block is small.
// Heap blocks of a pooled table are counted in its pool.
void *HeapAlloc(sys_htab_gen *t, size_t size) {
  // The count lets ClearEntries skip the entry walk when a dying pool holds every block of the
  // table.
  if (t->pool) t->pool->heap_blocks++;
  return sys_malloc(static_cast<uint32_t>(size));
}
void HeapFree(sys_htab_gen *t, void *block) {
  if (t->pool && block) t->pool->heap_blocks--;
  sys_malloc_free(&block);
}

// Blocks of a table: from its pool when it has one and the block is small.
void *TableAlloc(sys_htab_gen *t, size_t size) {
  // TableFree must be given the same size the block was allocated with, so that it picks the same
  // source. The callers recompute that size from the stored key or text.
  if (t->pool && size <= SYS_POOL_MAX_BLOCK) return sys_pool_alloc(t->pool, size);
  return HeapAlloc(t, size);
}
void TableFree(sys_htab_gen *t, void *block, size_t size) {
  if (t->pool && size <= SYS_POOL_MAX_BLOCK)
    sys_pool_free(t->pool, block, size);
  else
    HeapFree(t, block);
}

void FreeEntry(sys_htab_gen *t, sys_htab_gen_entry *e) {
  // The size is rebuilt from the stored key, which gives the same value NewEntry allocated with:
  // strlen plus one for text, and a fixed size for the other key types.
  size_t keysize = t->key_type == SYS_HTAB_STRING_KEYS
                       ? std::strlen(reinterpret_cast<const char *>(KeyPtr(e))) + 1
                       : KeySize(t, nullptr);
  TableFree(t, e, EntrySize(keysize));
}

sys_htab_gen_entry *NewEntryBlock(sys_htab_gen *t, size_t keysize) {
  auto *e = static_cast<sys_htab_gen_entry *>(TableAlloc(t, EntrySize(keysize)));
  e->next = nullptr;
  e->table = t;
  e->bucket = nullptr;
  e->value = nullptr;
  return e;
}

// For one-word keys the pointer value itself is stored, not the bytes it points to. For text and
// array keys, `keysize` bytes are copied from `key`.
sys_htab_gen_entry *NewEntry(sys_htab_gen *t, const void *key) {
  size_t keysize = KeySize(t, key);
  auto *e = NewEntryBlock(t, keysize);
  e->next = nullptr;
  e->table = t;
  e->bucket = nullptr;
  e->value = nullptr;
  if (t->key_type == SYS_HTAB_ONE_WORD_KEYS) {
    std::memcpy(KeyPtr(e), &key, sizeof(void *));
  } else {
    std::memcpy(KeyPtr(e), key, keysize);
  }
  return e;
}

// Multiplicative index of word keys: signed 32-bit product, arithmetic shift.
uint32_t RandomIndex(const sys_htab_gen *t, uint32_t word) {
  // The index is bits down_shift through 29 of the product: bits 28-29 for 4 buckets, 26-29 for 16
  // after one growth. Rebuild lowers down_shift by 2 as the mask gains 2 bits, so this range holds
  // at every size.
  int32_t product = static_cast<int32_t>(word * 1103515245u);
  return static_cast<uint32_t>(product >> t->down_shift) & t->mask;
}

uint32_t WordOf(const void *key) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
}

// The sum wraps around, and the order of the words does not count: {1,2} and {2,1} land in the
// same bucket, and KeyEquals tells them apart.
uint32_t ArraySum(const int32_t *words, int n) {
  uint32_t sum = 0;
  for (int i = 0; i < n; i++) sum += static_cast<uint32_t>(words[i]);
  return sum;
}

uint32_t IndexOf(const sys_htab_gen *t, const void *key) {
  switch (t->key_type) {
    case SYS_HTAB_STRING_KEYS:
      return sys_htab_string_hash(static_cast<const char *>(key)) & t->mask;
    case SYS_HTAB_ONE_WORD_KEYS:
      return RandomIndex(t, WordOf(key));
    default:
      return RandomIndex(t, ArraySum(static_cast<const int32_t *>(key), t->key_type));
  }
}

// Index of an entry already in the table, from its stored key.
uint32_t EntryIndex(const sys_htab_gen *t, const sys_htab_gen_entry *e) {
  if (t->key_type == SYS_HTAB_ONE_WORD_KEYS) {
    void *word;
    std::memcpy(&word, KeyPtr(e), sizeof(void *));
    return IndexOf(t, word);
  }
  return IndexOf(t, KeyPtr(e));
}

// The three comparisons match the three layouts NewEntry stores: a terminated text, the pointer
// bytes of the word itself, or n 32-bit words.
bool KeyEquals(const sys_htab_gen *t, const sys_htab_gen_entry *e, const void *key) {
  switch (t->key_type) {
    case SYS_HTAB_STRING_KEYS:
      return std::strcmp(reinterpret_cast<const char *>(KeyPtr(e)),
                         static_cast<const char *>(key)) == 0;
    case SYS_HTAB_ONE_WORD_KEYS:
      return std::memcmp(KeyPtr(e), &key, sizeof(void *)) == 0;
    default:
      return std::memcmp(KeyPtr(e), key, sizeof(int32_t) * static_cast<size_t>(t->key_type)) == 0;
  }
}

// Only the key's own chain is searched. The first match from the head is returned, and Create
// keeps keys unique, so there is at most one.
sys_htab_gen_entry *Find(sys_htab_gen *t, const void *key) {
  for (sys_htab_gen_entry *e = t->buckets[IndexOf(t, key)]; e != nullptr; e = e->next) {
    if (KeyEquals(t, e, key)) return e;
  }
  return nullptr;
}

// Fourfold growth. Old chains are taken in bucket order, each from its head,
// and every entry is pushed at the head of its new chain: this fixes the walk
// order after growth.
void Rebuild(sys_htab_gen *t) {
  // Example: when the 12th entry of a 4-bucket table is linked, the table moves to 16 buckets, a
  // threshold of 48, down_shift 26 and mask 15. EntryIndex must run after these fields change, so
  // that it uses the new size.
  int32_t old_size = t->num_buckets;
  sys_htab_gen_entry **old_buckets = t->buckets;

  t->num_buckets *= 4;
  size_t bytes = sizeof(sys_htab_gen_entry *) * static_cast<size_t>(t->num_buckets);
  t->buckets = static_cast<sys_htab_gen_entry **>(TableAlloc(t, bytes));
  // The new array is zeroed so that every chain starts empty before the entries are pushed back.
  std::memset(t->buckets, 0, bytes);
  t->rebuild_size *= 4;
  t->down_shift -= 2;
  t->mask = (t->mask << 2) + 3;

  for (int32_t i = 0; i < old_size; i++) {
    sys_htab_gen_entry *e = old_buckets[i];
    while (e != nullptr) {
      sys_htab_gen_entry *next = e->next;
      sys_htab_gen_entry **bucket = &t->buckets[EntryIndex(t, e)];
      e->bucket = bucket;
      e->next = *bucket;
      *bucket = e;
      e = next;
    }
  }
  // The built-in buckets are part of the table record and are never freed; only a grown array is
  // freed.
  if (old_buckets != t->static_buckets)
    TableFree(t, old_buckets, sizeof(sys_htab_gen_entry *) * static_cast<size_t>(old_size));
}

// Hangs a new entry at the head of its chain and grows the table when due.
void Link(sys_htab_gen *t, sys_htab_gen_entry *e, uint32_t index) {
  // The count is raised after the entry is linked. A growth that follows therefore moves the new
  // entry too, along with the rest.
  sys_htab_gen_entry **bucket = &t->buckets[index];
  e->bucket = bucket;
  e->next = *bucket;
  *bucket = e;
  t->num_entries++;
  if (t->num_entries >= t->rebuild_size) Rebuild(t);
}

// An existing key keeps its entry and its value. The caller stores the new value itself, and *old
// lets it dispose of the former one.
sys_htab_gen_entry *Create(sys_htab_gen *t, const void *key, void **old) {
  if (sys_htab_gen_entry *e = Find(t, key)) {
    if (old) *old = e->value;
    return e;
  }
  if (old) *old = nullptr;
  sys_htab_gen_entry *e = NewEntry(t, key);
  Link(t, e, IndexOf(t, key));
  return e;
}

// A table text: from the pool up to SYS_HTAB_POOL_TEXT bytes with its
// terminator, else from the heap. Which one a text is follows from its
// length, since a text only ever grows in place (sys_htab_text_room).
char *NewText(sys_htab_gen *t, const char *text, size_t len) {
  // FreeText chooses between pool and heap from strlen. A text must therefore still measure the
  // same way when it is freed, or it would go back to the wrong source.
  char *copy = t->pool && len < SYS_HTAB_POOL_TEXT
                   ? static_cast<char *>(sys_pool_alloc(t->pool, len + 1))
                   : static_cast<char *>(HeapAlloc(t, len + 1));
  std::memcpy(copy, text, len);
  copy[len] = '\0';
  return copy;
}

void FreeText(sys_htab_gen *t, char *text) {
  if (!text) return;
  // Heap frees need no size, so the length is measured only for pooled tables.
  size_t len = t->pool ? std::strlen(text) : 0;
  if (t->pool && len < SYS_HTAB_POOL_TEXT)
    sys_pool_free(t->pool, text, len + 1);
  else
    HeapFree(t, text);
}

// Removes every entry; when `free_values` the values are table texts to
// free. When the pool goes right after (`pool_goes`), only what came from
// the heap is freed one by one.
void ClearEntries(sys_htab_gen *t, bool free_values, bool pool_goes = false) {
  // Without a pool nothing goes along with the table, so every block is freed one by one.
  if (!t->pool) pool_goes = false;
  if (pool_goes && t->pool->heap_blocks == 0) {
    // Every block goes with the pool.
    for (int32_t i = 0; i < t->num_buckets; i++) t->buckets[i] = nullptr;
    t->num_entries = 0;
    return;
  }
  // `next` is read before the entry is freed, because the freed block can no longer be read.
  for (int32_t i = 0; i < t->num_buckets; i++) {
    sys_htab_gen_entry *e = t->buckets[i];
    while (e != nullptr) {
      sys_htab_gen_entry *next = e->next;
      char *text = free_values ? static_cast<char *>(e->value) : nullptr;
      if (!pool_goes) {
        FreeText(t, text);
        FreeEntry(t, e);
      } else {
        // The pool takes its own blocks away with it. Only texts and entries too big for the pool
        // came from the heap, and only those are released here.
        if (text && std::strlen(text) >= SYS_HTAB_POOL_TEXT) sys_malloc_free(&text);
        if (t->key_type == SYS_HTAB_STRING_KEYS &&
            EntrySize(std::strlen(reinterpret_cast<const char *>(KeyPtr(e))) + 1) >
                SYS_POOL_MAX_BLOCK)
          sys_malloc_free(&e);
      }
      e = next;
    }
    t->buckets[i] = nullptr;
  }
  t->num_entries = 0;
}

// Table copy of a value text; null gives "".
char *DupText(sys_htab_gen *t, const char *text) {
  if (text == nullptr) text = "";
  return NewText(t, text, std::strlen(text));
}

// `key` is counted, not terminated. Example: for key "abc" with len 2, a stored "ab" matches
// because k[2] is the terminator, while a stored "abx" fails that check.
sys_htab_gen_entry *FindText(sys_htab_gen *t, const char *key, size_t len, uint32_t index) {
  for (sys_htab_gen_entry *e = t->buckets[index]; e != nullptr; e = e->next) {
    // strncmp stops at the stored key's end; `key` holds no zero byte.
    const char *k = reinterpret_cast<const char *>(KeyPtr(e));
    if (std::strncmp(k, key, len) == 0 && k[len] == '\0') return e;
  }
  return nullptr;
}

// Process-wide key counters of the generated keys.
// Wider than int: a store image may raise the counter to INT_MAX, and the
// keys generated after it must still be new ones, not a wrapped number.
long long g_str_str_counter = 0;
long long g_str_ptr_counter = 0;

sys_htab_walk_stats g_walk_stats{};

}  // namespace

sys_htab_walk_stats &sys_htab_walk_stats_get() {
  return g_walk_stats;
}

// --- Generic table -----------------------------------------------------------

uint32_t sys_htab_string_hash(const char *key) {
  // Example: for "ab", h = 97 after the first character, then 97 * 9 + 98 = 971. Bytes of 0x80 and
  // above count as negative (0xE9 adds -23), and the sum wraps at 32 bits.
  uint32_t h = 0;
  for (const char *p = key; *p != '\0'; p++) {
    h = h * 9 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
  }
  return h;
}

// The text and array operations treat a null key as absent. The word operations accept it, since a
// null pointer is a valid word key.
sys_htab_gen_entry *sys_htab_string_find(sys_htab_gen *table, const void *key) {
  if (table == nullptr || key == nullptr) return nullptr;
  return Find(table, key);
}
sys_htab_gen_entry *sys_htab_string_create(sys_htab_gen *table, const void *key, void **old) {
  if (table == nullptr || key == nullptr) {
    if (old) *old = nullptr;
    return nullptr;
  }
  return Create(table, key, old);
}
sys_htab_gen_entry *sys_htab_word_find(sys_htab_gen *table, const void *key) {
  return table ? Find(table, key) : nullptr;
}
sys_htab_gen_entry *sys_htab_word_create(sys_htab_gen *table, const void *key, void **old) {
  if (table == nullptr) {
    if (old) *old = nullptr;
    return nullptr;
  }
  return Create(table, key, old);
}
sys_htab_gen_entry *sys_htab_array_find(sys_htab_gen *table, const void *key) {
  if (table == nullptr || key == nullptr) return nullptr;
  return Find(table, key);
}
sys_htab_gen_entry *sys_htab_array_create(sys_htab_gen *table, const void *key, void **old) {
  if (table == nullptr || key == nullptr) {
    if (old) *old = nullptr;
    return nullptr;
  }
  return Create(table, key, old);
}

// Tables made here have no pool. Every block of theirs comes from the heap.
sys_htab_gen *sys_htab_gen_create(int keytype) {
  auto *t = static_cast<sys_htab_gen *>(sys_malloc(sizeof(sys_htab_gen)));
  sys_htab_gen_init(t, keytype, nullptr);
  return t;
}

// down_shift 28 and mask 3 are the settings for 4 buckets, and Rebuild adjusts them in step. A
// negative key type falls back to text keys. The find and create fields are chosen once here, by
// key type.
void sys_htab_gen_init(sys_htab_gen *t, int keytype, sys_pool *pool) {
  t->pool = pool;
  for (auto &b : t->static_buckets) b = nullptr;
  t->buckets = t->static_buckets;
  t->num_buckets = kSmallHashTable;
  t->num_entries = 0;
  t->rebuild_size = kSmallHashTable * kRebuildMultiplier;
  t->down_shift = 28;
  t->mask = 3;
  if (keytype < 0) keytype = SYS_HTAB_STRING_KEYS;
  t->key_type = keytype;
  if (keytype == SYS_HTAB_STRING_KEYS) {
    t->find_proc = sys_htab_string_find;
    t->create_proc = sys_htab_string_create;
  } else if (keytype == SYS_HTAB_ONE_WORD_KEYS) {
    t->find_proc = sys_htab_word_find;
    t->create_proc = sys_htab_word_create;
  } else {
    t->find_proc = sys_htab_array_find;
    t->create_proc = sys_htab_array_create;
  }
}

// When the pool goes too, only a bucket array larger than a pool block needs an explicit free.
// Otherwise the array goes back to wherever TableFree finds it came from.
void sys_htab_gen_fini(sys_htab_gen *t, bool free_values, bool pool_goes) {
  ClearEntries(t, free_values, pool_goes);
  if (t->buckets != t->static_buckets && (!t->pool || !pool_goes))
    TableFree(t, t->buckets, sizeof(sys_htab_gen_entry *) * static_cast<size_t>(t->num_buckets));
  else if (t->buckets != t->static_buckets &&
           sizeof(sys_htab_gen_entry *) * static_cast<size_t>(t->num_buckets) > SYS_POOL_MAX_BLOCK)
    sys_malloc_free(&t->buckets);
  t->buckets = t->static_buckets;
}

sys_htab_gen_entry *sys_htab_str_str_set_n(sys_htab_gen *table, const char *key, size_t len,
                                           const char *value, size_t vlen) {
  // The index is computed once, from the counted text, and serves both the search and the link
  // below.
  uint32_t index = sys_htab_text_hash(key, len) & table->mask;
  sys_htab_gen_entry *e = FindText(table, key, len, index);
  if (e) {
    // Copy first: value may lie in the text the entry holds now.
    char *copy = NewText(table, value, vlen);
    FreeText(table, static_cast<char *>(e->value));
    e->value = copy;
    return e;
  }
  // The key is not terminated, so the record is sized for len + 1 bytes and the terminator is
  // written after the copy.
  e = NewEntryBlock(table, len + 1);
  std::memcpy(KeyPtr(e), key, len);
  KeyPtr(e)[len] = '\0';
  e->value = NewText(table, value, vlen);
  Link(table, e, index);
  return e;
}

char *sys_htab_text_new(sys_htab_gen *table, const char *text, size_t len) {
  return NewText(table, text, len);
}

void sys_htab_text_free(sys_htab_gen *table, char *text) {
  FreeText(table, text);
}

// This is the room a text may grow into in place. A pool text is capped at SYS_HTAB_POOL_TEXT so
// that it stays below the pool limit NewText and FreeText test. A heap text gets its block's
// usable size.
size_t sys_htab_text_room(const sys_htab_gen *table, const char *text, size_t len) {
  if (table->pool && len < SYS_HTAB_POOL_TEXT) {
    size_t room = sys_pool_round(len + 1);
    // A pool text grows in place only while it stays a pool text.
    return room < SYS_HTAB_POOL_TEXT ? room : SYS_HTAB_POOL_TEXT;
  }
  return malloc_usable_size(const_cast<char *>(text));
}

// This frees the entries and a grown array, but leaves the values alone, then releases the table
// record.
void sys_htab_gen_rm(sys_htab_gen **table) {
  if (table == nullptr || *table == nullptr) return;
  sys_htab_gen *t = *table;
  sys_htab_gen_fini(t, false, false);
  sys_malloc_free(table);
}

void sys_htab_gen_clear(sys_htab_gen *table) {
  if (table) ClearEntries(table, false);
}

int sys_htab_gen_count(const sys_htab_gen *table) {
  return table ? table->num_entries : 0;
}

sys_htab_gen_entry *sys_htab_gen_entry_get(sys_htab_gen *table, const void *key) {
  return table ? table->find_proc(table, key) : nullptr;
}

sys_htab_gen_entry *sys_htab_gen_entry_create(sys_htab_gen *table, const void *key, void **old) {
  if (table == nullptr) {
    if (old) *old = nullptr;
    return nullptr;
  }
  return table->create_proc(table, key, old);
}

void *sys_htab_gen_entry_val_get(const sys_htab_gen_entry *entry) {
  return entry ? entry->value : nullptr;
}
void sys_htab_gen_entry_val_set(sys_htab_gen_entry *entry, void *value) {
  if (entry) entry->value = value;
}
// One-word keys give back the word itself, matching the way keys are passed in. Other key types
// give the address of the stored key.
const void *sys_htab_gen_entry_key_get(const sys_htab_gen_entry *entry) {
  if (entry == nullptr) return nullptr;
  if (entry->table->key_type == SYS_HTAB_ONE_WORD_KEYS) {
    const void *word;
    std::memcpy(&word, KeyPtr(entry), sizeof(void *));
    return word;
  }
  return KeyPtr(entry);
}

void sys_htab_gen_entry_rm(sys_htab_gen_entry **entry) {
  if (entry == nullptr || *entry == nullptr) return;
  sys_htab_gen_entry *e = *entry;
  // e->bucket is kept current by Link and Rebuild, so the chain can be found without hashing. A
  // head entry is unlinked directly; any other is found by walking from the head to its
  // predecessor.
  if (*e->bucket == e) {
    *e->bucket = e->next;
  } else {
    sys_htab_gen_entry *prev = *e->bucket;
    while (prev != nullptr && prev->next != e) prev = prev->next;
    if (prev == nullptr) {
      // Corrupt table: leave the entry alone rather than free something that
      // may still hang in another chain.
      std::fputs("malformed bucket chain in sys_htab_gen_entry_rm", stdout);
      *entry = nullptr;
      return;
    }
    prev->next = e->next;
  }
  e->table->num_entries--;
  FreeEntry(e->table, e);
  *entry = nullptr;
}

// The cursor is created on the first step and freed when the walk runs out, so a walk that reaches
// its end leaks nothing.
int sys_htab_gen_entry_next(sys_htab_gen *table, sys_htab_gen_cursor **cursor) {
  if (cursor == nullptr) return 0;
  if (table == nullptr) {
    sys_malloc_free(cursor);
    return 0;
  }
  sys_htab_gen_cursor *c = *cursor;
  if (c == nullptr) {
    c = static_cast<sys_htab_gen_cursor *>(sys_malloc(sizeof(sys_htab_gen_cursor)));
    c->table = table;
    c->next_index = 0;
    c->next_entry = nullptr;
    c->current = nullptr;
    *cursor = c;
    g_walk_stats.walks_started++;
  }
  // Empty buckets are skipped. Example: with bucket 0 empty and bucket 1 holding A then B, the
  // first step loads bucket 0 (null), then bucket 1, and hands out A with B remembered as next.
  while (c->next_entry == nullptr) {
    if (c->next_index >= table->num_buckets) {
      sys_malloc_free(cursor);
      return 0;
    }
    c->next_entry = table->buckets[c->next_index];
    c->next_index++;
  }
  c->current = c->next_entry;
  c->next_entry = c->current->next;
  g_walk_stats.entries_visited++;
  return 1;
}

sys_htab_gen_entry *sys_htab_gen_entry_cget(const sys_htab_gen_cursor *cursor) {
  return cursor ? cursor->current : nullptr;
}

// The value is read before the removal frees the entry. The removal also nulls cursor->current, so
// a second call returns null.
void *sys_htab_gen_entry_crm(sys_htab_gen_cursor *cursor) {
  if (cursor == nullptr || cursor->current == nullptr) return nullptr;
  void *value = cursor->current->value;
  sys_htab_gen_entry_rm(&cursor->current);
  return value;
}

const void *sys_htab_gen_key_cget(const sys_htab_gen_cursor *cursor) {
  return cursor ? sys_htab_gen_entry_key_get(cursor->current) : nullptr;
}

void *sys_htab_gen_val_cget(const sys_htab_gen_cursor *cursor) {
  return (cursor && cursor->current) ? cursor->current->value : nullptr;
}

void sys_htab_gen_cursor_rm(sys_htab_gen_cursor **cursor) {
  if (cursor) sys_malloc_free(cursor);
}

// Chains are counted by length in slots 0 to 9, and longer chains are counted together as "10 or
// more".
char *sysHashStats(const sys_htab_gen *table) {
  if (table == nullptr) return nullptr;
  constexpr int kCounters = 10;
  int count[kCounters] = {};
  int overflow = 0;
  double average = 0.0;
  for (int32_t i = 0; i < table->num_buckets; i++) {
    int j = 0;
    for (const sys_htab_gen_entry *e = table->buckets[i]; e != nullptr; e = e->next) j++;
    if (j < kCounters) {
      count[j]++;
    } else {
      overflow++;
    }
    // An empty table has no average: keep a positive NaN so the text reads
    // "nan" on every platform.
    if (table->num_entries == 0) {
      average = std::numeric_limits<double>::quiet_NaN();
    } else {
      // A chain of j entries needs 1 + 2 + ... + j probes, which is j(j+1)/2. Example: chains of 1
      // and 2 in a 3-entry table give (1 + 3) / 3, printed as 1.3.
      average += (j + 1.0) * j / table->num_entries / 2.0;
    }
  }
  std::string out;
  char line[128];
  std::snprintf(line, sizeof line, "%d entries in table, %d buckets\n", table->num_entries,
                table->num_buckets);
  out += line;
  for (int i = 0; i < kCounters; i++) {
    std::snprintf(line, sizeof line, "number of buckets with %d entries: %d\n", i, count[i]);
    out += line;
  }
  std::snprintf(line, sizeof line, "number of buckets with %d or more entries: %d\n", kCounters,
                overflow);
  out += line;
  std::snprintf(line, sizeof line, "average search distance for entry: %.1f", average);
  out += line;
  // The text is copied into a sys_malloc block so the caller can free it with sys_malloc_free.
  char *result = static_cast<char *>(sys_malloc(static_cast<uint32_t>(out.size() + 1)));
  std::memcpy(result, out.c_str(), out.size() + 1);
  return result;
}

// --- Text to text ------------------------------------------------------------

sys_htab_gen *sys_htab_str_str_create() {
  return sys_htab_gen_create(SYS_HTAB_STRING_KEYS);
}

void sys_htab_str_str_rm(sys_htab_gen **table) {
  if (table == nullptr || *table == nullptr) return;
  // The values must be freed first, because sys_htab_gen_rm leaves values alone.
  ClearEntries(*table, true);
  sys_htab_gen_rm(table);
}

void sys_htab_str_str_clear(sys_htab_gen *table) {
  if (table) ClearEntries(table, true);
}

int sys_htab_str_str_count(const sys_htab_gen *table) {
  return sys_htab_gen_count(table);
}

// The generic removal leaves the value alone, so the table's copy of the text is freed here.
int sys_htab_str_str_entry_rm(sys_htab_gen *table, const char *key) {
  sys_htab_gen_entry *e = sys_htab_gen_entry_get(table, key);
  if (e == nullptr) return 0;
  FreeText(table, static_cast<char *>(e->value));
  sys_htab_gen_entry_rm(&e);
  return 1;
}

const char *sys_htab_str_str_entry_ins(sys_htab_gen *table, const char *key, const char *value,
                                       char **old) {
  if (old) *old = nullptr;
  if (table == nullptr || key == nullptr) return nullptr;
  // Copy first: value may be the very text the entry holds now.
  char *copy = DupText(table, value);
  void *former = nullptr;
  // For an existing key, `former` receives the text it held; for a new key it receives null.
  sys_htab_gen_entry *e = sys_htab_gen_entry_create(table, key, &former);
  e->value = copy;
  char *text = static_cast<char *>(former);
  // In a pooled table the former text may be a pool block, so the caller gets a heap copy instead.
  // Without a pool the text is already a heap block and is handed over as it is.
  if (old && text && table->pool) {
    // The caller frees what it gets with the heap's free.
    *old = static_cast<char *>(sys_malloc(static_cast<uint32_t>(std::strlen(text) + 1)));
    std::strcpy(*old, text);
    FreeText(table, text);
  } else if (old) {
    *old = text;
  } else {
    // No one asked for the former text, so the table frees it. A new key leaves it null, which
    // FreeText ignores.
    FreeText(table, text);
  }
  // The key returned is the entry's inline copy, valid as long as the entry exists.
  return static_cast<const char *>(sys_htab_gen_entry_key_get(e));
}

char *sys_htab_str_str_next_key() {
  return sys_form("S%lld", ++g_str_str_counter);
}

char *sys_htab_str_str_entry_insnk(sys_htab_gen *table, const char *value, char **old) {
  if (old) *old = nullptr;
  if (table == nullptr) return nullptr;
  // The generated key is not checked against the table. If it is already present, the insert
  // replaces that entry's value, and *old receives the former one.
  char *key = sys_htab_str_str_next_key();
  sys_htab_str_str_entry_ins(table, key, value, old);
  return key;
}

char *sys_htab_str_str_entry_get(sys_htab_gen *table, const char *key) {
  return static_cast<char *>(sys_htab_gen_entry_val_get(sys_htab_gen_entry_get(table, key)));
}

int sys_htab_str_str_entry_exists(sys_htab_gen *table, const char *key) {
  return sys_htab_gen_entry_get(table, key) != nullptr ? 1 : 0;
}

int sys_htab_str_str_entry_next(sys_htab_gen *table, sys_htab_gen_cursor **cursor) {
  return sys_htab_gen_entry_next(table, cursor);
}
const char *sys_htab_str_str_key_cget(const sys_htab_gen_cursor *cursor) {
  return static_cast<const char *>(sys_htab_gen_key_cget(cursor));
}
char *sys_htab_str_str_val_cget(const sys_htab_gen_cursor *cursor) {
  return static_cast<char *>(sys_htab_gen_val_cget(cursor));
}
void sys_htab_str_str_cursor_rm(sys_htab_gen_cursor **cursor) {
  sys_htab_gen_cursor_rm(cursor);
}

// --- Text to pointer ---------------------------------------------------------

sys_htab_gen *sys_htab_str_ptr_create() {
  return sys_htab_gen_create(SYS_HTAB_STRING_KEYS);
}
void sys_htab_str_ptr_rm(sys_htab_gen **table) {
  sys_htab_gen_rm(table);
}
void sys_htab_str_ptr_clear(sys_htab_gen *table) {
  sys_htab_gen_clear(table);
}
int sys_htab_str_ptr_count(const sys_htab_gen *table) {
  return sys_htab_gen_count(table);
}

void *sys_htab_str_ptr_entry_rm(sys_htab_gen *table, const char *key) {
  sys_htab_gen_entry *e = sys_htab_gen_entry_get(table, key);
  if (e == nullptr) return nullptr;
  void *value = e->value;
  sys_htab_gen_entry_rm(&e);
  return value;
}

const char *sys_htab_str_ptr_entry_ins(sys_htab_gen *table, const char *key, void *value,
                                       void **old) {
  if (old) *old = nullptr;
  if (table == nullptr || key == nullptr) return nullptr;
  sys_htab_gen_entry *e = sys_htab_gen_entry_create(table, key, old);
  e->value = value;
  return static_cast<const char *>(sys_htab_gen_entry_key_get(e));
}

const char *sys_htab_str_ptr_entry_insnk(sys_htab_gen *table, void *value, void **old) {
  if (old) *old = nullptr;
  if (table == nullptr) return nullptr;
  // 24 bytes hold any long long in decimal: at most 20 characters with a sign, plus the
  // terminator.
  char key[24];
  // Each key the table already holds still uses up a counter value, so the counter moves past it
  // for every table.
  do {
    sys_htab_str_ptr_next_key(key, sizeof key);
  } while (sys_htab_gen_entry_get(table, key) != nullptr);
  // The insert copies the key into the entry, so the local buffer can go once this call returns.
  return sys_htab_str_ptr_entry_ins(table, key, value, old);
}

void sys_htab_str_ptr_next_key(char *key, size_t size) {
  std::snprintf(key, size, "%lld", ++g_str_ptr_counter);
}

void sys_htab_str_ptr_counter_set(int n) {
  // It only raises the counter, so keys already given out cannot be generated again.
  if (g_str_ptr_counter < n) g_str_ptr_counter = n;
}

sys_htab_key_counters sys_htab_key_counters_get() {
  return {g_str_str_counter, g_str_ptr_counter};
}

void sys_htab_key_counters_put(const sys_htab_key_counters &counters) {
  // Unlike the raising setter above, this sets both counters as given, lower values included, so a
  // saved state gives the same keys again.
  g_str_str_counter = counters.text;
  g_str_ptr_counter = counters.numeric;
}

void *sys_htab_str_ptr_entry_get(sys_htab_gen *table, const char *key) {
  return sys_htab_gen_entry_val_get(sys_htab_gen_entry_get(table, key));
}

int sys_htab_str_ptr_entry_exists(sys_htab_gen *table, const char *key) {
  return sys_htab_gen_entry_get(table, key) != nullptr ? 1 : 0;
}

int sys_htab_str_ptr_entry_next(sys_htab_gen *table, sys_htab_gen_cursor **cursor) {
  return sys_htab_gen_entry_next(table, cursor);
}
const char *sys_htab_str_ptr_key_cget(const sys_htab_gen_cursor *cursor) {
  return static_cast<const char *>(sys_htab_gen_key_cget(cursor));
}
void *sys_htab_str_ptr_val_cget(const sys_htab_gen_cursor *cursor) {
  return sys_htab_gen_val_cget(cursor);
}
void sys_htab_str_ptr_cursor_rm(sys_htab_gen_cursor **cursor) {
  sys_htab_gen_cursor_rm(cursor);
}

// --- Module state (state.h) ----------------------------------------------------

void sys_htab_state_reset() {
  // Both key sequences start over at S1 and "1", and the walk counts start again from zero.
  g_str_str_counter = 0;
  g_str_ptr_counter = 0;
  g_walk_stats = {};
}

bool sys_htab_state_is_initial() {
  return g_str_str_counter == 0 && g_str_ptr_counter == 0 && g_walk_stats.walks_started == 0 &&
         g_walk_stats.entries_visited == 0;
}
