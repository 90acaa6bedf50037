#include "base/objset.h"
#include "base/objset_internal.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/htab.h"
#include "base/htab_internal.h"
#include "base/mem.h"
#include "base/poison.h"
#include "base/tmpstr.h"
#include "base/vlist.h"

// The set keeps its members in a chained table of its own, built by the
// text tables' rules (htab.h: hash, 4 buckets first, fourfold growth at 3
// entries per bucket, old chains re-linked in bucket order each from its
// head, new entries at their chain's head), so the walk order is theirs.
// An entry is the chain link, the object and the key behind them,
// terminated: 24 bytes for a key of up to 7 characters. Entries come from
// chunks the set keeps and frees with itself; a freed entry waits in the
// list of its size for the next key of that size. Entries with a key too
// long for the lists are heap blocks of their own, counted so that a set
// without any goes with its chunks alone. Entries never move: a key handed
// out stays where it is until its entry changes.
//
// In a sanitized build chunk room not handed out and freed entries are
// poisoned, so a key read after its entry went is reported.
struct sys_objset_member {
  sys_objset_member *next;
  sys_obj *obj;
};
using Member = sys_objset_member;

namespace {

constexpr size_t kKeyAt = sizeof(Member);
static_assert(kKeyAt == 16);
constexpr int32_t kSmallTable = 4;
constexpr int32_t kGrowAt = 3;  // entries per bucket before a fourfold growth
// Entries of up to this many bytes come from the chunks.
constexpr size_t kLargestPooled = kKeyAt + 256;
constexpr size_t kSmallest = kKeyAt + 8;
constexpr size_t kSizeClasses = (kLargestPooled - kSmallest) / 8 + 1;
// Chunks double from the first up to the largest; each starts with the
// link to the chunk before.
constexpr size_t kFirstChunk = 256;
constexpr size_t kLargestChunk = 8192;
constexpr size_t kChunkHead = 8;

size_t member_size(size_t len) {
  return kKeyAt + ((len + 1 + 7) & ~size_t{7});
}

}  // namespace

// The set is its member table, the entries' chunks, and the position of the
// last positional lookup, so that a loop over sys_objset_obj_iget (0, 1,
// 2, ...) costs one step per object instead of a walk from the start each
// time.
struct sys_objset {
  Member **buckets;  // the built-in ones until the first growth
  Member *small[kSmallTable];
  int32_t count;
  int32_t num_buckets;
  mutable int pos_index;  // -1: nothing remembered
  mutable int pos_bucket;
  mutable Member *pos_entry;
  // Entries' chunks.
  char *bump;            // free room of the newest chunk
  uint32_t left;         // its bytes
  uint32_t next_chunk;   // bytes of the chunk after it
  void *chunks;          // newest first, linked through their first word
  Member **free_lists;   // by size class; made at the first freed entry
  int32_t heap_members;  // entries of keys too long for the chunks
};

namespace {

char *key_of(Member *m) {
  return reinterpret_cast<char *>(m) + kKeyAt;
}
const char *key_of(const Member *m) {
  return reinterpret_cast<const char *>(m) + kKeyAt;
}

uint32_t mask(const sys_objset *set) {
  return static_cast<uint32_t>(set->num_buckets) - 1;
}

// The key's hash (the text tables' one) and its length, in one pass.
uint32_t hash_of(const char *key, size_t &len) {
  uint32_t h = 0;
  const char *p = key;
  for (; *p; ++p)
    h = h * 9 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
  len = static_cast<size_t>(p - key);
  return h;
}

Member *find(const sys_objset *set, const char *key, uint32_t hash) {
  for (Member *m = set->buckets[hash & mask(set)]; m; m = m->next) {
    const char *stored = key_of(m);
    if (stored[0] == key[0] && std::strcmp(stored, key) == 0) return m;
  }
  return nullptr;
}
Member *find(const sys_objset *set, const char *key) {
  size_t len;
  return find(set, key, hash_of(key, len));
}

// --- Entries' blocks ---

void new_chunk(sys_objset *set, size_t need) {
  // The rest of the chunk before waits as a free entry of its size.
  size_t size = std::max<size_t>(set->next_chunk, kChunkHead + need);
  if (set->next_chunk < kLargestChunk) set->next_chunk *= 2;
  char *chunk = static_cast<char *>(sys_malloc(static_cast<uint32_t>(size)));
  std::memcpy(chunk, &set->chunks, sizeof(void *));
  set->chunks = chunk;
  set->bump = chunk + kChunkHead;
  set->left = static_cast<uint32_t>(size - kChunkHead);
  POOL_POISON(set->bump, set->left);
}

void put_free(sys_objset *set, Member *m, size_t size) {
  if (!set->free_lists) {
    size_t bytes = sizeof(Member *) * kSizeClasses;
    set->free_lists = static_cast<Member **>(sys_malloc(static_cast<uint32_t>(bytes)));
    std::memset(set->free_lists, 0, bytes);
  }
  Member **list = &set->free_lists[(size - kSmallest) / 8];
  m->next = *list;
  *list = m;
  POOL_POISON(m, size);
}

Member *member_alloc(sys_objset *set, size_t size) {
  if (size > kLargestPooled) {
    set->heap_members++;
    return static_cast<Member *>(sys_malloc(static_cast<uint32_t>(size)));
  }
  if (set->free_lists) {
    Member **list = &set->free_lists[(size - kSmallest) / 8];
    if (Member *m = *list) {
      POOL_UNPOISON(m, size);
      *list = m->next;
      return m;
    }
  }
  if (set->left < size) {
    if (set->left >= kSmallest) {
      auto *rest = reinterpret_cast<Member *>(set->bump);
      POOL_UNPOISON(rest, sizeof(Member));
      put_free(set, rest, set->left);
    }
    new_chunk(set, size);
  }
  auto *m = reinterpret_cast<Member *>(set->bump);
  set->bump += size;
  set->left -= static_cast<uint32_t>(size);
  POOL_UNPOISON(m, size);
  return m;
}

void member_free(sys_objset *set, Member *m) {
  size_t size = member_size(std::strlen(key_of(m)));
  if (size > kLargestPooled) {
    set->heap_members--;
    sys_malloc_free(&m);
    return;
  }
  put_free(set, m, size);
}

// Frees every entry and chunk; the buckets are left as they are.
void release_members(sys_objset *set) {
  if (set->heap_members > 0) {
    for (int32_t b = 0; b < set->num_buckets; ++b)
      for (Member *m = set->buckets[b]; m;) {
        Member *next = m->next;
        if (member_size(std::strlen(key_of(m))) > kLargestPooled) sys_malloc_free(&m);
        m = next;
      }
    set->heap_members = 0;
  }
  for (void *chunk = set->chunks; chunk;) {
    void *next;
    std::memcpy(&next, chunk, sizeof(void *));
    sys_malloc_free(&chunk);
    chunk = next;
  }
  set->chunks = nullptr;
  set->bump = nullptr;
  set->left = 0;
  set->next_chunk = kFirstChunk;
  sys_malloc_free(&set->free_lists);
}

// --- The table ---

// Fourfold growth. Old chains are taken in bucket order, each from its
// head, and every entry is pushed at the head of its new chain, as the text
// tables do: this fixes the walk order after growth.
void grow(sys_objset *set) {
  int32_t old_size = set->num_buckets;
  Member **old_buckets = set->buckets;
  size_t bytes = sizeof(Member *) * static_cast<size_t>(old_size) * 4;
  Member **fresh = static_cast<Member **>(sys_malloc(static_cast<uint32_t>(bytes)));
  std::memset(fresh, 0, bytes);
  set->buckets = fresh;
  set->num_buckets = old_size * 4;
  uint32_t m = mask(set);
  for (int32_t i = 0; i < old_size; i++) {
    for (Member *e = old_buckets[i]; e;) {
      Member *next = e->next;
      size_t len;
      Member **bucket = &fresh[hash_of(key_of(e), len) & m];
      e->next = *bucket;
      *bucket = e;
      e = next;
    }
  }
  if (old_buckets != set->small) sys_malloc_free(&old_buckets);
}

// A new entry of key (len bytes, hash given) holding obj, at the head of
// its chain; the table grows when due.
Member *add(sys_objset *set, const char *key, size_t len, uint32_t hash, sys_obj *obj) {
  Member *m = member_alloc(set, member_size(len));
  m->obj = obj;
  std::memcpy(key_of(m), key, len + 1);
  Member **bucket = &set->buckets[hash & mask(set)];
  m->next = *bucket;
  *bucket = m;
  if (++set->count >= kGrowAt * set->num_buckets) grow(set);
  return m;
}

// Every change of the membership may reorder the walk.
void forget_position(const sys_objset *set) {
  if (set) set->pos_index = -1;
}

// A walk uses the table cursor record (objset.h gives the walk that type):
// its entry fields hold members. The next member is remembered before the
// current one is handed out, so the current one may be removed.
Member *as_member(sys_htab_gen_entry *e) {
  return reinterpret_cast<Member *>(e);
}
sys_htab_gen_entry *as_entry(Member *m) {
  return reinterpret_cast<sys_htab_gen_entry *>(m);
}
const Member *current(const sys_objset_cursor *c) {
  return c ? as_member(c->current) : nullptr;
}

// Entry i in walk order; past the end the last one; null for a negative i or
// an empty set.
Member *entry_at(const sys_objset *set, int i) {
  if (!set || i < 0 || set->count == 0) return nullptr;
  if (i >= set->count) i = set->count - 1;
  int n = 0, b = 0;
  Member *e = nullptr;
  if (set->pos_index >= 0 && set->pos_index <= i) {
    n = set->pos_index;
    b = set->pos_bucket;
    e = set->pos_entry;
  } else {
    while (!set->buckets[b]) ++b;  // the set is not empty
    e = set->buckets[b];
  }
  sys_htab_walk_stats_get().entries_visited += i - n;
  while (n < i) {
    e = e->next;
    while (!e) e = set->buckets[++b];
    ++n;
  }
  set->pos_index = n;
  set->pos_bucket = b;
  set->pos_entry = e;
  return e;
}

const char *entry_key(const Member *e) {
  return e ? key_of(e) : nullptr;
}
sys_obj *entry_obj(const Member *e) {
  return e ? e->obj : nullptr;
}

void free_all(sys_objset *set) {
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    sys_obj *obj = sys_objset_obj_cget(c);
    sys_obj_rm(&obj);
  }
}

}  // namespace

sys_objset *sys_objset_create() {
  sys_objset *set = static_cast<sys_objset *>(sys_malloc(sizeof(sys_objset)));
  for (auto &b : set->small) b = nullptr;
  set->buckets = set->small;
  set->count = 0;
  set->num_buckets = kSmallTable;
  set->pos_index = -1;
  set->pos_bucket = 0;
  set->pos_entry = nullptr;
  set->bump = nullptr;
  set->left = 0;
  set->next_chunk = kFirstChunk;
  set->chunks = nullptr;
  set->free_lists = nullptr;
  set->heap_members = 0;
  return set;
}

void sys_objset_rm(sys_objset **set) {
  if (!set || !*set) return;
  free_all(*set);
  sys_objset_rm_nodeep(set);
}

void sys_objset_rm_nodeep(sys_objset **set) {
  if (!set || !*set) return;
  sys_objset *s = *set;
  release_members(s);
  if (s->buckets != s->small) sys_malloc_free(&s->buckets);
  sys_malloc_free(set);
}

void sys_objset_clear(sys_objset *set) {
  if (!set) return;
  free_all(set);
  sys_objset_clear_nodeep(set);
}

void sys_objset_clear_nodeep(sys_objset *set) {
  if (!set) return;
  // The buckets keep their number, as a text table's do.
  release_members(set);
  std::fill(set->buckets, set->buckets + set->num_buckets, nullptr);
  set->count = 0;
  forget_position(set);
}

sys_objset *sys_objset_copy(const sys_objset *set, int deep) {
  sys_objset *copy = sys_objset_create();
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    const Member *m = current(c);
    size_t len;
    uint32_t hash = hash_of(key_of(m), len);
    // The keys of a set differ: none is in the copy yet.
    add(copy, key_of(m), len, hash, deep == 1 ? sys_obj_copy(m->obj) : m->obj);
  }
  return copy;
}

sys_objset *sys_objset_clone(const sys_objset *set) {
  sys_objset *clone = sys_objset_create();
  if (!set) return clone;
  // As sys_obj_clone builds its table: the same buckets, each chain from
  // its end.
  while (clone->num_buckets < set->num_buckets) grow(clone);
  std::vector<const Member *> chain;
  for (int32_t b = 0; b < set->num_buckets; ++b) {
    chain.clear();
    for (const Member *m = set->buckets[b]; m; m = m->next) chain.push_back(m);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      size_t len;
      uint32_t hash = hash_of(key_of(*it), len);
      add(clone, key_of(*it), len, hash, sys_obj_clone((*it)->obj));
    }
  }
  return clone;
}

void sys_objset_swap(sys_objset *a, sys_objset *b) {
  if (!a || !b || a == b) return;
  std::swap(*a, *b);
  // The built-in buckets are part of the record: a table still in them
  // moved to the other record's.
  if (a->buckets == b->small) a->buckets = a->small;
  if (b->buckets == a->small) b->buckets = b->small;
}

int sys_objset_empty(const sys_objset *set) {
  return sys_objset_obj_count(set) == 0 ? 1 : 0;
}

sys_obj *sys_objset_obj_rm(sys_objset *set, const char *key, int deep) {
  if (!set || !key) return nullptr;
  forget_position(set);
  size_t len;
  uint32_t hash = hash_of(key, len);
  for (Member **link = &set->buckets[hash & mask(set)]; *link; link = &(*link)->next) {
    Member *m = *link;
    if (key_of(m)[0] != key[0] || std::strcmp(key_of(m), key) != 0) continue;
    *link = m->next;
    set->count--;
    sys_obj *obj = m->obj;
    member_free(set, m);
    if (deep != 1) return obj;
    sys_obj_rm(&obj);
    return nullptr;
  }
  return nullptr;
}

char *sys_objset_objptr_rm(sys_objset *set, const sys_obj *obj, int deep) {
  const char *key = sys_objset_objkey_get(set, obj);
  if (!key) return sys_tmpstr_create("");
  char *copy = sys_tmpstr_create(key);
  sys_objset_obj_rm(set, copy, deep);
  return copy;
}

const char *sys_objset_obj_ins(sys_objset *set, const char *key, sys_obj *obj) {
  if (!set || !obj) return nullptr;
  if (!key || !*key) return sys_objset_obj_insnk(set, obj);
  size_t len;
  uint32_t hash = hash_of(key, len);
  if (Member *held = find(set, key, hash)) {
    // Storing an object under the key that already holds it must not free it.
    if (held->obj == obj) return key_of(held);
    forget_position(set);
    sys_obj *former = held->obj;
    held->obj = obj;
    sys_obj_rm(&former);
    return key_of(held);
  }
  forget_position(set);
  return key_of(add(set, key, len, hash, obj));
}

const char *sys_objset_obj_insnk(sys_objset *set, sys_obj *obj) {
  if (!set || !obj) return nullptr;
  forget_position(set);
  char key[24];
  size_t len;
  uint32_t hash;
  do {
    sys_htab_str_ptr_next_key(key, sizeof key);
    hash = hash_of(key, len);
  } while (find(set, key, hash));
  return key_of(add(set, key, len, hash, obj));
}

const char *sys_objset_obj_create(sys_objset *set, const char *key, sys_obj **obj) {
  if (!set) {
    if (obj) *obj = nullptr;
    return nullptr;
  }
  sys_obj *made = sys_obj_create();
  const char *stored = sys_objset_obj_ins(set, key, made);
  if (obj) *obj = made;
  return stored;
}

sys_obj *sys_objset_obj_get(const sys_objset *set, const char *key) {
  if (!set || !key) return nullptr;
  return entry_obj(find(set, key));
}

const char *sys_objset_objkey_get(const sys_objset *set, const sys_obj *obj) {
  const char *key = nullptr;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    if (current(c)->obj == obj) {
      key = key_of(current(c));
      sys_objset_cursor_rm(&c);
      break;
    }
  }
  return key;
}

int sys_objset_obj_exists(const sys_objset *set, const char *key) {
  return set && key && find(set, key) ? 1 : 0;
}

int sys_objset_obj_count(const sys_objset *set) {
  return set ? set->count : 0;
}

int sys_objset_cursor_next(const sys_objset *set, sys_objset_cursor **cursor) {
  if (cursor == nullptr) return 0;
  if (set == nullptr) {  // a null set ends the walk
    sys_malloc_free(cursor);
    return 0;
  }
  sys_objset_cursor *c = *cursor;
  sys_htab_walk_stats &stats = sys_htab_walk_stats_get();
  if (c == nullptr) {
    c = static_cast<sys_objset_cursor *>(sys_malloc(sizeof(sys_objset_cursor)));
    *c = {nullptr, 0, nullptr, nullptr};
    *cursor = c;
    stats.walks_started++;
  }
  while (c->next_entry == nullptr) {
    if (c->next_index >= set->num_buckets) {
      sys_malloc_free(cursor);
      return 0;
    }
    c->next_entry = as_entry(set->buckets[c->next_index++]);
  }
  c->current = c->next_entry;
  c->next_entry = as_entry(as_member(c->current)->next);
  stats.entries_visited++;
  return 1;
}

void sys_objset_cursor_rm(sys_objset_cursor **cursor) {
  if (cursor) sys_malloc_free(cursor);
}

sys_obj *sys_objset_obj_cget(const sys_objset_cursor *cursor) {
  return entry_obj(current(cursor));
}

const char *sys_objset_key_cget(const sys_objset_cursor *cursor) {
  return entry_key(current(cursor));
}

sys_obj *sys_objset_obj_first(const sys_objset *set) {
  return entry_obj(entry_at(set, 0));
}

sys_obj *sys_objset_obj_iget(const sys_objset *set, int i) {
  return entry_obj(entry_at(set, i));
}

sys_obj *sys_objset_obj_first_with_name(const sys_objset *set, const char **key) {
  return sys_objset_obj_iget_with_name(set, 0, key);
}

sys_obj *sys_objset_obj_iget_with_name(const sys_objset *set, int i, const char **key) {
  Member *e = entry_at(set, i);
  if (e && key) *key = entry_key(e);
  return entry_obj(e);
}

namespace {

struct SortCall {
  sys_objset_compare compare;
  void *arg;
};

int compare_objects(void *earlier, void *later, void *arg) {
  auto *call = static_cast<SortCall *>(arg);
  return call->compare(static_cast<sys_obj *>(earlier), static_cast<sys_obj *>(later), call->arg);
}

struct SlotOrder {
  std::vector<std::string> names;  // copied for the duration of the sort
  int direction;
};

int compare_by_slots(const sys_obj *earlier, const sys_obj *later, void *arg) {
  auto *order = static_cast<SlotOrder *>(arg);
  for (const std::string &name : order->names) {
    const char *a = sys_obj_slotvalue_get(earlier, name.c_str());
    const char *b = sys_obj_slotvalue_get(later, name.c_str());
    int cmp = std::string_view(a ? a : "").compare(b ? b : "");
    if (cmp != 0) return order->direction == 1 ? cmp < 0 : cmp > 0;
  }
  return 1;
}

}  // namespace

sys_vlist *sys_objset_sort(const sys_objset *set, sys_objset_filter filter,
                           sys_objset_compare compare, void *arg) {
  sys_vlist *list = sys_vlist_create();
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    sys_obj *obj = sys_objset_obj_cget(c);
    if (!filter || filter(obj, arg) == 0) sys_vlist_ele_append(list, obj);
  }
  if (compare) {
    SortCall call{compare, arg};
    sys_vlist_bubblesort(list, compare_objects, &call);
  }
  return list;
}

sys_vlist *sys_objset_sort_by_one_attr(const sys_objset *set, const char *name, int direction) {
  SlotOrder order{{name ? name : ""}, direction};
  return sys_objset_sort(set, nullptr, compare_by_slots, &order);
}

sys_vlist *sys_objset_sort_by_n_attrs(const sys_objset *set, int direction, int n, ...) {
  SlotOrder order{{}, direction};
  va_list ap;
  va_start(ap, n);
  for (int i = 0; i < n; ++i) {
    const char *name = va_arg(ap, const char *);
    order.names.emplace_back(name ? name : "");
  }
  va_end(ap);
  return sys_objset_sort(set, nullptr, compare_by_slots, &order);
}

void sys_objset_highest_key_set(const sys_objset *set) {
  long highest = 0;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    // Read as it is checked, a digit at a time: a loaded store has a key
    // per object. A key too long for the counter holds it at its top
    // rather than wrapping.
    long v = 0;
    const char *p = sys_objset_key_cget(c);
    for (; *p >= '0' && *p <= '9'; ++p)
      if (v < INT_MAX) v = v * 10 + (*p - '0');
    if (*p) continue;
    if (v > INT_MAX - 1) v = INT_MAX - 1;
    if (v > highest) highest = v;
  }
  sys_htab_str_ptr_counter_set(static_cast<int>(highest));
}

int32_t sys_objset_bucket_count(const sys_objset *set) {
  return set ? set->num_buckets : 0;
}

uint32_t sys_objset_bucket_of(const sys_objset *set, const char *key) {
  size_t len;
  return hash_of(key, len) & mask(set);
}

const sys_objset_member *sys_objset_chain_head(const sys_objset *set, uint32_t bucket) {
  return set->buckets[bucket];
}

const sys_objset_member *sys_objset_chain_next(const sys_objset_member *member) {
  return member->next;
}

const char *sys_objset_member_key(const sys_objset_member *member) {
  return key_of(member);
}
