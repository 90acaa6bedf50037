#include "base/obj.h"

#include <malloc.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/form.h"
#include "base/htab.h"
#include "base/htab_internal.h"
#include "base/mem.h"
#include "base/obj_names_internal.h"
#include "base/obj_pages_internal.h"
#include "base/poison.h"
#include "base/pool_internal.h"
#include "base/state_internal.h"
#include "base/strlist.h"
#include "base/strlist_builder.h"
#include "base/strlist_internal.h"
#include "base/strutil.h"
#include "base/tmpstr.h"

// The object keeps its slots in a chained table of its own, built by the
// same rules as the text tables of htab.h (hash, bucket growth, chain order),
// so the walk order is theirs. A slot is one ref block of the object's pool
// (4-byte steps): a 4-byte chain link (the next slot's reference), one byte
// of block size and flags, the name and, when the slot is made, its value
// behind it. Bucket heads are references too. The hash is not kept: a chain
// holds about three slots, and a growth hashes the names again.
//
// Most names are held once for the process (obj_names_internal.h): the
// slot keeps the name's 2-byte index where the name would be, and is laid
// out as one of a 1-byte name. Names are many times the objects' values
// in bytes (a store record's "component_version_id" is mostly empty).
//
// A later value goes to a block of its own whose handle takes 8 bytes
// behind the name (4-byte aligned at least, so read and written whole with
// memcpy; the room behind the name is always large enough for it): a pool text's
// reference, tagged with the low bit, or a heap text's address. The text it
// replaced is poisoned in a sanitized build, so a text kept past its slot's
// change is reported. A name too long for the names table and for a pool
// block lives on the heap, its address in the slot behind a name index
// that names nothing.
//
// The pool's first room is in the record: enough for an object of a few
// slots, or as much as its maker asks (a reader passes what the object before
// took), so that an object built like the one before is a single block (of
// the object pages, obj_pages_internal.h; of the heap in the sanitized
// build). Blocks too large for the pool come from the heap and are counted
// in it, so an object without any goes with its pool's chunks.
constexpr size_t kFirstRoom = 128;
constexpr size_t kLargestFirstRoom = 4096;
constexpr size_t kRoomSlack = 8;
constexpr int32_t kSmallTable = 4;
constexpr int32_t kGrowAt = 3;  // entries per bucket before a fourfold growth

// info: the block's size in 4-byte steps less one, kOwnValue, and
// kNameApart: the name is not in the slot but in the names table, or on the
// heap (a slot of a heap name has its value in a block of its own).
constexpr uint8_t kOwnValue = 0x80;
constexpr uint8_t kNameApart = 0x40;
constexpr uint8_t kSizeSteps = 0x3f;
static_assert(SYS_POOL_MAX_BLOCK / 4 - 1 <= kSizeSteps);

// The name, terminated, or its 2-byte index, then the first value's text
// follow `info`; they are reached from the slot's start, never through an
// array of a declared size. The link lies at the block's start, so at a
// 4-byte address.
struct Slot {
  unsigned char link[4];
  uint8_t info;
};
constexpr size_t kNameAt = sizeof(Slot);
static_assert(kNameAt == 5 && alignof(Slot) == 1);
// A slot of a name apart holds its index there (a name of 1 byte and its
// terminator, as far as the layout goes).
constexpr size_t kIndexLen = 1;
static_assert(sizeof(uint16_t) == kIndexLen + 1);
// A heap-name slot: the index SYS_OBJ_NAME_NONE, the name's address, then
// the value's handle, both at 8-byte addresses (at most 7 bytes past the
// index in a 4-byte aligned block).
constexpr size_t kApartAt = kNameAt + kIndexLen + 1;
constexpr size_t kHeapNameSlot = ((kApartAt + 3) & ~size_t{3}) + 4 + 8 + 8;

struct sys_obj {
  // The built-in buckets until the first growth, then the bucket array (and
  // its reference when it is a pool block).
  union {
    sys_pool_ref small[kSmallTable];
    struct {
      sys_pool_ref *buckets;
      sys_pool_ref ref;
    } big;
  } table;
  sys_pool pool;
  int32_t num_slots;
  uint8_t log4;                       // 4^log4 buckets
  uint16_t block16;                   // the record's block, in 16-byte steps
  alignas(4) char first[kFirstRoom];  // or more, up to kLargestFirstRoom
};
static_assert(offsetof(sys_obj, first) == 48);
static_assert(offsetof(sys_obj, first) - offsetof(sys_obj, pool) + kLargestFirstRoom + 16 <
              SYS_POOL_REF_SPAN);

namespace {

static_assert(sizeof(sys_pool_ref) == sizeof(Slot::link));
sys_pool_ref link_of(const Slot *s) {
  sys_pool_ref ref;
  std::memcpy(&ref, s->link, sizeof ref);
  return ref;
}
void set_link(Slot *s, sys_pool_ref ref) {
  std::memcpy(s->link, &ref, sizeof ref);
}

Slot *slot_at_ref(const sys_obj *obj, sys_pool_ref ref) {
  return ref ? reinterpret_cast<Slot *>(sys_pool_ref_get(&obj->pool, ref)) : nullptr;
}

uint16_t name_index(const Slot *s) {
  uint16_t index;
  std::memcpy(&index, reinterpret_cast<const char *>(s) + kNameAt, sizeof index);
  return index;
}
bool heap_name(const Slot *s) {
  return (s->info & kNameApart) && name_index(s) == SYS_OBJ_NAME_NONE;
}
bool interned(const Slot *s) {
  return (s->info & kNameApart) && name_index(s) != SYS_OBJ_NAME_NONE;
}
// The first 8-byte address at or after `offset` bytes into the slot, as an
// offset. Addresses of heap blocks stay at 8-byte addresses, where the leak
// checker looks for them.
size_t aligned_at(const Slot *s, size_t offset) {
  auto addr = reinterpret_cast<uintptr_t>(s);
  return ((addr + offset + 7) & ~uintptr_t{7}) - addr;
}
char *name_of(Slot *s) {
  if (!(s->info & kNameApart)) return reinterpret_cast<char *>(s) + kNameAt;
  uint16_t index = name_index(s);
  if (index != SYS_OBJ_NAME_NONE) return const_cast<char *>(sys_obj_name_text(index));
  char *at = reinterpret_cast<char *>(s) + aligned_at(s, kApartAt);
  char *name;
  std::memcpy(&name, at, sizeof name);
  return name;
}
const char *name_of(const Slot *s) {
  return name_of(const_cast<Slot *>(s));
}

int32_t num_buckets(const sys_obj *obj) {
  return int32_t{1} << (2 * obj->log4);
}
uint32_t mask(const sys_obj *obj) {
  return static_cast<uint32_t>(num_buckets(obj)) - 1;
}
sys_pool_ref *buckets(const sys_obj *obj) {
  return obj->log4 == 1 ? const_cast<sys_pool_ref *>(obj->table.small) : obj->table.big.buckets;
}

// A walk uses the table cursor record (obj.h gives the walk that type): its
// entry fields hold slots. The next slot is remembered before the current
// one is handed out, so the current slot may be removed.
Slot *as_slot(sys_htab_gen_entry *e) {
  return reinterpret_cast<Slot *>(e);
}
sys_htab_gen_entry *as_entry(Slot *s) {
  return reinterpret_cast<sys_htab_gen_entry *>(s);
}
Slot *current(const sys_obj_cursor *c) {
  return as_slot(c->current);
}
const sys_obj *object_of(const sys_obj_cursor *c) {
  return reinterpret_cast<const sys_obj *>(c->table);
}

sys_obj_stats g_stats{};

// The value the last append left and its length, so that appending to the
// same slot again need not measure the list first. Trusted only while no
// slot value was stored or freed since: each of those moves g_value_writes
// on, and only through one of them can a freed block come back as another
// value. Nothing else writes into a value (they are handed out const).
struct LastAppend {
  const char *value = nullptr;
  size_t len = 0;
  unsigned long long writes = 0;
};
unsigned long long g_value_writes = 0;
LastAppend g_last_append;

// A value of its own block, as the slot keeps it: a pool text's reference
// shifted up with the low bit set, or a heap text's address (even).
typedef uint64_t Handle;
char *text_of(const sys_obj *obj, Handle h) {
  if (h & 1) return sys_pool_ref_get(&obj->pool, static_cast<sys_pool_ref>(h >> 1));
  return reinterpret_cast<char *>(static_cast<uintptr_t>(h));
}

// A value text of its own block: from the pool below SYS_HTAB_POOL_TEXT
// bytes with the terminator, else the heap. Which one follows from the
// length, since such a text only grows in place while it stays the same kind
// (the room sys_obj_slot_append reckons with).
Handle text_new(sys_obj *obj, const char *text, size_t len, char **at) {
  Handle h;
  if (len < SYS_HTAB_POOL_TEXT) {
    sys_pool_ref ref = sys_pool_alloc_ref(&obj->pool, len + 1);
    *at = sys_pool_ref_get(&obj->pool, ref);
    h = Handle{ref} << 1 | 1;
  } else {
    obj->pool.heap_blocks++;
    *at = static_cast<char *>(sys_malloc(static_cast<uint32_t>(len + 1)));
    h = reinterpret_cast<uintptr_t>(*at);
  }
  std::memcpy(*at, text, len);
  (*at)[len] = '\0';
  return h;
}
void text_free(sys_obj *obj, Handle h, size_t len) {
  if (h & 1) {
    sys_pool_free_ref(&obj->pool, static_cast<sys_pool_ref>(h >> 1), len + 1);
  } else {
    obj->pool.heap_blocks--;
    char *text = text_of(obj, h);
    sys_malloc_free(&text);
  }
}

size_t round4(size_t n) {
  return (n + 3) & ~size_t{3};
}
// The first value's place, behind the name, and the place of a later
// value's handle (never before the first value's end: a slot block always
// reaches past it).
size_t value_at(size_t nlen) {
  return kNameAt + nlen + 1;
}
size_t block_size(const Slot *s) {
  return size_t{4} * ((s->info & kSizeSteps) + 1u);
}
// The name's length as the slot's layout has it: an index counts as a name
// of kIndexLen bytes; a heap name's slot places nothing by it.
size_t layout_len(const Slot *s) {
  if (!(s->info & kNameApart)) return std::strlen(reinterpret_cast<const char *>(s) + kNameAt);
  return heap_name(s) ? 0 : kIndexLen;
}
// At an 8-byte address (a slot block always reaches far enough): a heap
// text's address is found there by the leak checker, and as the sanitizer
// poisons in 8-byte steps, a first value's room stays poisoned up to the
// handle, so a text held past its change is reported. The place depends
// only on the block's address, which never changes.
// In the sanitized build the handle starts past the first value's first
// byte: at the value's own address it would keep that granule readable.
constexpr size_t kHandleAfter = SYS_POOL_GRANULES ? 1 : 0;
size_t handle_at(const Slot *s, size_t nlen) {
  return heap_name(s) ? aligned_at(s, kApartAt) + 8 : aligned_at(s, value_at(nlen) + kHandleAfter);
}
// The smallest slot block for a name: room for a handle wherever the block
// lies (4-byte steps put it at most 4 bytes further; the sanitized build's
// handle up to 8 bytes further).
size_t own_block_size(size_t nlen) {
  return round4(value_at(nlen)) + 4 + 8 + 4 * kHandleAfter;
}
Handle handle_of(const Slot *s, size_t nlen) {
  Handle h;
  std::memcpy(&h, reinterpret_cast<const char *>(s) + handle_at(s, nlen), sizeof h);
  return h;
}
char *value_of(const sys_obj *obj, Slot *s, size_t nlen) {
  return (s->info & kOwnValue) ? text_of(obj, handle_of(s, nlen))
                               : reinterpret_cast<char *>(s) + value_at(nlen);
}
char *value_of(const sys_obj *obj, Slot *s) {
  return value_of(obj, s, layout_len(s));
}

// The slot's value now lives in a block of its own: its handle goes into
// the slot, and the room around it, where the first value was, is poisoned.
void set_own_value(Slot *s, size_t nlen, Handle h) {
  char *base = reinterpret_cast<char *>(s);
  size_t at = handle_at(s, nlen);
  std::memcpy(base + at, &h, sizeof h);
  if (s->info & kOwnValue) return;
  s->info |= kOwnValue;
  if (heap_name(s)) return;  // the block is name address and handle only
  POOL_POISON(base + value_at(nlen), at - value_at(nlen));
  POOL_POISON(base + at + 8, block_size(s) - at - 8);
}

void free_slot(sys_obj *obj, Slot *s, sys_pool_ref ref) {
  size_t nlen = layout_len(s);
  if (s->info & kOwnValue) {
    Handle h = handle_of(s, nlen);
    text_free(obj, h, std::strlen(text_of(obj, h)));
  }
  if (heap_name(s)) {
    char *name = name_of(s);
    obj->pool.heap_blocks--;
    sys_malloc_free(&name);
  }
  sys_pool_free_ref(&obj->pool, ref, block_size(s));
}

// Whether the slot holds the key, whose index in the names table is `index`
// (NONE: not there, so held only by a slot keeping its bytes). An interned
// name is matched by its index alone. Otherwise the compare stops at the
// stored name's end (the key holds no zero byte): a name of the same hash
// may be shorter than the key, and its block end before len bytes. Names
// are short, so it is a loop here rather than a libc call. The key is a
// view of len bytes: an empty one may sit at its buffer's end, so its first
// byte is not read.
[[gnu::always_inline]] inline bool holds(const Slot *s, const char *key, size_t len,
                                         uint16_t index) {
  if (index != SYS_OBJ_NAME_NONE) return (s->info & kNameApart) && name_index(s) == index;
  if (interned(s)) return false;
  const char *stored = name_of(s);
  size_t i = 0;
  while (i < len && stored[i] == key[i]) ++i;
  return i == len && stored[len] == '\0';
}
[[gnu::always_inline]] inline Slot *find(const sys_obj *obj, const char *key, size_t len,
                                         uint32_t hash) {
  sys_pool_ref head = buckets(obj)[hash & mask(obj)];
  if (!head) return nullptr;
  uint16_t index = sys_obj_name_find(key, len, hash);
  for (Slot *s = slot_at_ref(obj, head); s; s = slot_at_ref(obj, link_of(s)))
    if (holds(s, key, len, index)) return s;
  return nullptr;
}
Slot *find(const sys_obj *obj, const char *name) {
  size_t len = std::strlen(name);
  return find(obj, name, len, sys_htab_text_hash(name, len));
}

// A bucket array of `count` heads: a pool block while small enough, else a
// counted heap block.
void table_free(sys_obj *obj, sys_pool_ref *array, sys_pool_ref ref, int32_t count) {
  size_t bytes = sizeof(sys_pool_ref) * static_cast<size_t>(count);
  if (bytes <= SYS_POOL_MAX_BLOCK) {
    sys_pool_free_ref(&obj->pool, ref, bytes);
  } else {
    obj->pool.heap_blocks--;
    sys_malloc_free(&array);
  }
}

// Fourfold growth. Old chains are taken in bucket order, each from its head,
// and every slot is pushed at the head of its new chain, as the text tables
// do: this fixes the walk order after growth.
void grow(sys_obj *obj) {
  int32_t old_size = num_buckets(obj);
  // The built-in buckets share their place with the new array's handle:
  // they are taken out first.
  sys_pool_ref small[kSmallTable];
  sys_pool_ref *old_buckets = buckets(obj);
  sys_pool_ref old_ref = obj->log4 == 1 ? 0 : obj->table.big.ref;
  if (obj->log4 == 1) {
    std::copy(old_buckets, old_buckets + kSmallTable, small);
    old_buckets = small;
  }
  size_t bytes = sizeof(sys_pool_ref) * static_cast<size_t>(old_size) * 4;
  sys_pool_ref ref = 0;
  sys_pool_ref *fresh;
  if (bytes <= SYS_POOL_MAX_BLOCK) {
    ref = sys_pool_alloc_ref(&obj->pool, bytes);
    fresh = reinterpret_cast<sys_pool_ref *>(sys_pool_ref_get(&obj->pool, ref));
  } else {
    obj->pool.heap_blocks++;
    fresh = static_cast<sys_pool_ref *>(sys_malloc(static_cast<uint32_t>(bytes)));
  }
  std::memset(fresh, 0, bytes);
  obj->table.big.buckets = fresh;
  obj->table.big.ref = ref;
  obj->log4++;
  uint32_t m = mask(obj);
  for (int32_t i = 0; i < old_size; i++) {
    for (sys_pool_ref r = old_buckets[i]; r;) {
      Slot *s = slot_at_ref(obj, r);
      sys_pool_ref next = link_of(s);
      uint32_t hash;
      if (interned(s)) {
        hash = sys_obj_name_hash(name_index(s));
      } else {
        const char *name = name_of(s);
        hash = sys_htab_text_hash(name, std::strlen(name));
      }
      sys_pool_ref *bucket = &fresh[hash & m];
      set_link(s, *bucket);
      *bucket = r;
      r = next;
    }
  }
  if (old_buckets != small) table_free(obj, old_buckets, old_ref, old_size);
}

// A new slot of `vlen` bytes of value under the name's `len` bytes (neither
// holds a zero byte), at the head of its chain: the object has no slot of
// that name.
void add_slot(sys_obj *obj, const char *name, size_t len, uint32_t hash, const char *value,
              size_t vlen) {
  uint16_t index = sys_obj_name_intern(name, len, hash);
  size_t nlen = index != SYS_OBJ_NAME_NONE ? kIndexLen : len;  // as laid out
  size_t at = value_at(nlen);
  size_t own = own_block_size(nlen);  // the block when the value has its own
  size_t size = std::max(round4(at + vlen + 1), own);
  bool own_block = size > SYS_POOL_MAX_BLOCK;
  bool long_name = own > SYS_POOL_MAX_BLOCK;
  if (own_block) size = long_name ? kHeapNameSlot : own;
  char *at_block;
  sys_pool_ref ref = sys_pool_alloc_ref_at(&obj->pool, size, &at_block);
  auto *s = reinterpret_cast<Slot *>(at_block);
  s->info = static_cast<uint8_t>(size / 4 - 1);
  char *name_at = reinterpret_cast<char *>(s) + kNameAt;
  if (long_name) {
    s->info |= kNameApart;
    std::memcpy(name_at, &SYS_OBJ_NAME_NONE, sizeof SYS_OBJ_NAME_NONE);
    obj->pool.heap_blocks++;
    char *copy = static_cast<char *>(sys_malloc(static_cast<uint32_t>(len + 1)));
    std::memcpy(copy, name, len);
    copy[len] = '\0';
    std::memcpy(reinterpret_cast<char *>(s) + aligned_at(s, kApartAt), &copy, sizeof copy);
  } else if (index != SYS_OBJ_NAME_NONE) {
    s->info |= kNameApart;
    std::memcpy(name_at, &index, sizeof index);
  } else {
    std::memcpy(name_at, name, len);
    name_at[len] = '\0';
  }
  if (own_block) {
    char *copy;
    set_own_value(s, long_name ? 0 : nlen, text_new(obj, value, vlen, &copy));
  } else {
    char *first = reinterpret_cast<char *>(s) + at;
    std::memcpy(first, value, vlen);
    first[vlen] = '\0';
  }
  sys_pool_ref *bucket = &buckets(obj)[hash & mask(obj)];
  set_link(s, *bucket);
  *bucket = ref;
  if (++obj->num_slots >= kGrowAt * num_buckets(obj)) grow(obj);
}

// Stores `vlen` bytes of value under the name's `len` bytes (neither holds a
// zero byte).
void set_hashed(sys_obj *obj, const char *name, size_t len, uint32_t hash, const char *value,
                size_t vlen) {
  ++g_value_writes;
  if (Slot *s = find(obj, name, len, hash)) {
    size_t nlen = layout_len(s);
    // Copy first: value may lie in the text the slot holds now.
    char *copy;
    Handle h = text_new(obj, value, vlen, &copy);
    if (s->info & kOwnValue) {
      Handle old = handle_of(s, nlen);
      text_free(obj, old, std::strlen(text_of(obj, old)));
    }
    set_own_value(s, nlen, h);
    return;
  }
  add_slot(obj, name, len, hash, value, vlen);
}

void set_n(sys_obj *obj, const char *name, size_t len, const char *value, size_t vlen) {
  set_hashed(obj, name, len, sys_htab_text_hash(name, len), value, vlen);
}

void store(sys_obj *obj, const char *name, const char *value) {
  if (!obj || !name) return;
  if (!value) value = "";
  set_n(obj, name, std::strlen(name), value, std::strlen(value));
}

// Slot i in walk order; past the end the last one; null for a negative i or
// an empty object.
Slot *slot_at(const sys_obj *obj, int i) {
  if (!obj || i < 0 || obj->num_slots == 0) return nullptr;
  Slot *last = nullptr;
  int n = 0;
  sys_htab_walk_stats &stats = sys_htab_walk_stats_get();
  for (int b = 0; b < num_buckets(obj); ++b) {
    for (Slot *s = slot_at_ref(obj, buckets(obj)[b]); s; s = slot_at_ref(obj, link_of(s))) {
      stats.entries_visited++;
      if (n++ == i) return s;
      last = s;
    }
  }
  return last;
}

const char *get(const sys_obj *obj, const char *name) {
  if (!obj || !name) return nullptr;
  Slot *s = find(obj, name);
  return s ? value_of(obj, s) : nullptr;
}

// Frees every slot's heap blocks; the pool's go with it.
void free_heap_blocks(sys_obj *obj) {
  if (obj->pool.heap_blocks == 0) return;
  for (int32_t b = 0; b < num_buckets(obj); b++) {
    for (Slot *s = slot_at_ref(obj, buckets(obj)[b]); s; s = slot_at_ref(obj, link_of(s))) {
      size_t nlen = layout_len(s);
      if (s->info & kOwnValue) {
        Handle h = handle_of(s, nlen);
        if (!(h & 1)) {
          char *text = text_of(obj, h);
          sys_malloc_free(&text);
        }
      }
      if (heap_name(s)) {
        char *name = name_of(s);
        sys_malloc_free(&name);
      }
    }
  }
  if (sizeof(sys_pool_ref) * static_cast<size_t>(num_buckets(obj)) > SYS_POOL_MAX_BLOCK)
    sys_malloc_free(&obj->table.big.buckets);
}

}  // namespace

const sys_obj_stats &sys_obj_stats_get() {
  return g_stats;
}

sys_obj *sys_obj_create() {
  return sys_obj_create_room(kFirstRoom);
}

sys_obj *sys_obj_create_room(size_t room) {
  // Some slack for an object a little larger than the one before (values
  // one character longer move a few slots a 4-byte step up), and with the
  // head a whole heap step (16-byte steps, 8 of them the heap's).
  size_t head = offsetof(sys_obj, first);
  room = std::clamp<size_t>(room, kFirstRoom, kLargestFirstRoom);
  // The object pages take no header; the heap's 8 bytes share the step.
  size_t header = SYS_OBJ_PAGES_USED ? 0 : 8;
  size_t block = (head + room + kRoomSlack + header + 15) & ~size_t{15};
  static_assert(SYS_OBJ_PAGES_STEP == 16 &&
                offsetof(sys_obj, first) + kLargestFirstRoom + kRoomSlack + 16 <=
                    SYS_OBJ_PAGES_MAX);
  room = block - header - head;
  sys_obj *obj =
      static_cast<sys_obj *>(SYS_OBJ_PAGES_USED ? sys_obj_pages_alloc(block)
                                                : sys_malloc(static_cast<uint32_t>(head + room)));
  obj->block16 = static_cast<uint16_t>(block / 16);
  sys_pool_init(&obj->pool, reinterpret_cast<char *>(obj) + head, room);
  for (auto &b : obj->table.small) b = 0;
  obj->num_slots = 0;
  obj->log4 = 1;
  return obj;
}

size_t sys_obj_room_used(const sys_obj *obj) {
  return obj ? obj->pool.taken : 0;
}

void sys_obj_rm(sys_obj **obj) {
  if (!obj || !*obj) return;
  ++g_value_writes;
  free_heap_blocks(*obj);
  sys_pool_release(&(*obj)->pool);
  if (SYS_OBJ_PAGES_USED) {
    sys_obj_pages_free(*obj, size_t{(*obj)->block16} * 16);
    *obj = nullptr;
  } else {
    sys_malloc_free(obj);
  }
}

void sys_obj_slot_set_n(sys_obj *obj, const char *name, size_t name_len, const char *value,
                        size_t value_len) {
  if (!obj || !name) return;
  if (!value) value_len = 0;
  // As the terminated texts would read: up to a zero byte. The name is
  // measured and hashed in one pass (the text tables' hash, which the walk
  // order follows).
  uint32_t hash = 0;
  size_t len = 0;
  for (; len < name_len && name[len]; len++)
    hash =
        hash * 9 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(name[len])));
  if (const void *z = value_len ? std::memchr(value, '\0', value_len) : nullptr)
    value_len = static_cast<size_t>(static_cast<const char *>(z) - value);
  set_hashed(obj, name, len, hash, value ? value : "", value_len);
}

int sys_obj_slot_set_whole(sys_obj *obj, const char *name, size_t name_len, const char *value,
                           size_t value_len) {
  if (!name) name_len = 0;
  if (!value) value_len = 0;
  if (sys_text_holds_zero(name, name_len) || sys_text_holds_zero(value, value_len)) return 0;
  sys_obj_slot_set_clean(obj, name, name_len, value, value_len);
  return 1;
}

void sys_obj_slot_set_clean(sys_obj *obj, const char *name, size_t name_len, const char *value,
                            size_t value_len) {
  if (!name) name_len = 0;
  if (!value) value_len = 0;
  if (!obj || name_len == 0) return;
  set_hashed(obj, name, name_len, sys_htab_text_hash(name, name_len), value ? value : "",
             value_len);
}

sys_obj *sys_obj_copy(const sys_obj *obj) {
  sys_obj *copy = sys_obj_create_room(sys_obj_room_used(obj));
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(obj, &c)) {
    const char *name = name_of(current(c));
    const char *value = value_of(obj, current(c));
    set_n(copy, name, std::strlen(name), value, std::strlen(value));
  }
  return copy;
}

sys_obj *sys_obj_clone(const sys_obj *obj) {
  sys_obj *clone = sys_obj_create_room(sys_obj_room_used(obj));
  if (!obj) return clone;
  // The same number of buckets holds the slots without a growth (a table
  // grows before its count reaches the threshold, and slots are only ever
  // taken out after): each slot falls into the bucket it is in now, where
  // it goes to the chain's head, so each chain is built from its end.
  while (clone->log4 < obj->log4) grow(clone);
  // A chain holds a few slots: a longer one than the array takes goes to the
  // heap.
  Slot *few[32];
  std::vector<Slot *> many;
  for (int32_t b = 0; b < num_buckets(obj); ++b) {
    size_t n = 0;
    many.clear();
    for (Slot *s = slot_at_ref(obj, buckets(obj)[b]); s; s = slot_at_ref(obj, link_of(s))) {
      if (n < std::size(few))
        few[n] = s;
      else
        many.push_back(s);
      ++n;
    }
    // The names differ: no search for one already there.
    while (n--) {
      Slot *s = n < std::size(few) ? few[n] : many[n - std::size(few)];
      const char *name = name_of(s);
      const char *value = value_of(obj, s);
      size_t len = std::strlen(name);
      ++g_value_writes;
      add_slot(clone, name, len, sys_htab_text_hash(name, len), value, std::strlen(value));
    }
  }
  return clone;
}

int sys_obj_slot_exists(const sys_obj *obj, const char *name) {
  return obj && name && find(obj, name) ? 1 : 0;
}

int sys_obj_slot_rm(sys_obj *obj, const char *name) {
  ++g_value_writes;
  if (!obj || !name) return 0;
  size_t len = std::strlen(name);
  uint32_t hash = sys_htab_text_hash(name, len);
  uint16_t index = sys_obj_name_find(name, len, hash);
  Slot *before = nullptr;
  for (sys_pool_ref r = buckets(obj)[hash & mask(obj)]; r;) {
    Slot *s = slot_at_ref(obj, r);
    if (holds(s, name, len, index)) {
      if (before)
        set_link(before, link_of(s));
      else
        buckets(obj)[hash & mask(obj)] = link_of(s);
      obj->num_slots--;
      free_slot(obj, s, r);
      return 1;
    }
    before = s;
    r = link_of(s);
  }
  return 0;
}

void sys_obj_slot_set(sys_obj *obj, const char *name, const char *value) {
  store(obj, name, value);
}

void sys_obj_slot_set_char(sys_obj *obj, const char *name, char c) {
  const char text[2] = {c, '\0'};
  store(obj, name, text);
}

void sys_obj_slot_set_int(sys_obj *obj, const char *name, int n) {
  store(obj, name, std::to_string(n).c_str());
}

void sys_obj_slot_set_bool(sys_obj *obj, const char *name, int b) {
  store(obj, name, b == 1 ? "TRUE" : "FALSE");
}

void sys_obj_slot_append(sys_obj *obj, const char *name, const char *item) {
  if (!obj || !name) return;
  Slot *s = find(obj, name);
  char *value = s ? value_of(obj, s) : nullptr;
  if (!value || !item) {
    store(obj, name, sys_strlist_item_append(value, item));
    return;
  }
  // An appended element is written the same whatever stands before it, so
  // the value grows where it is stored: a member list of thousands of ids
  // built one append at a time is not copied for every one of them.
  std::string text = " ";
  sys_strlist_element_write(text, item, true);
  const char *element = text.c_str();
  size_t have;
  if (value == g_last_append.value && g_last_append.writes == g_value_writes) {
    have = g_last_append.len;
  } else {
    have = std::strlen(value);
    g_stats.append_bytes_touched += static_cast<long long>(have);
  }
  size_t add = text.size();
  size_t nlen = layout_len(s);
  bool first = !(s->info & kOwnValue);
  size_t room;
  if (first) {
    // The rest of the slot's block (a slot with its value inside is a pool
    // block).
    room = block_size(s) - value_at(nlen);
  } else if (handle_of(s, nlen) & 1) {
    // A pool text grows in place only while it stays a pool text.
    room = std::min(sys_pool_round_ref(have + 1), SYS_HTAB_POOL_TEXT);
  } else {
    room = malloc_usable_size(value);
  }
  if (have + add + 1 > room) {
    Handle h;
    if (!first && !(handle_of(s, nlen) & 1)) {
      // A heap text: room doubles, so a long list moves a few times only.
      size_t want = std::max(have + add + 1, 2 * room);
      auto before = reinterpret_cast<uintptr_t>(value);
      value = static_cast<char *>(sys_malloc_realloc(value, static_cast<uint32_t>(want)));
      if (reinterpret_cast<uintptr_t>(value) != before)
        g_stats.append_bytes_touched += static_cast<long long>(have);
      h = reinterpret_cast<uintptr_t>(value);
    } else {
      // The text moves to a block of its new length (a heap one past the
      // pool's texts); a former own block goes back to the pool, a first
      // value stays in the slot's block.
      char *moved;
      if (have + add < SYS_HTAB_POOL_TEXT) {
        sys_pool_ref ref = sys_pool_alloc_ref(&obj->pool, have + add + 1);
        moved = sys_pool_ref_get(&obj->pool, ref);
        h = Handle{ref} << 1 | 1;
      } else {
        moved = static_cast<char *>(
            sys_malloc(static_cast<uint32_t>(std::max(have + add + 1, 2 * SYS_HTAB_POOL_TEXT))));
        obj->pool.heap_blocks++;
        h = reinterpret_cast<uintptr_t>(moved);
      }
      std::memcpy(moved, value, have + 1);
      if (!first) text_free(obj, handle_of(s, nlen), have);
      g_stats.append_bytes_touched += static_cast<long long>(have);
      value = moved;
    }
    set_own_value(s, nlen, h);
  }
  std::memcpy(value + have, element, add + 1);
  g_last_append = {value, have + add, g_value_writes};
}

char *sys_obj_slot_setns(sys_obj *obj, const char *value) {
  if (!obj) return nullptr;
  char *name = sys_htab_str_str_next_key();
  store(obj, name, value);
  return name;
}

const char *sys_obj_slotvalue_get(const sys_obj *obj, const char *name) {
  if (!obj) return nullptr;
  if (name) return get(obj, name);
  // All slot names as one list: "{a} {b} ...".
  sys_strlist_builder *list = sys_strlist_builder_create(nullptr);
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(obj, &c))
    sys_strlist_builder_item_append(list, name_of(current(c)));
  return sys_strlist_builder_finish(&list);
}

char sys_obj_slotvalue_get_char(const sys_obj *obj, const char *name) {
  const char *v = get(obj, name);
  return v && *v ? *v : ' ';
}

int sys_obj_slotvalue_get_int(const sys_obj *obj, const char *name) {
  const char *v = get(obj, name);
  return v ? sys_atoi(v) : 0;
}

int sys_obj_slotvalue_get_bool(const sys_obj *obj, const char *name) {
  const char *v = get(obj, name);
  if (!v) return 0;
  static const char kTrue[] = "TRUE";
  for (size_t i = 0; i < sizeof kTrue; ++i)
    if (toupper(static_cast<unsigned char>(v[i])) != kTrue[i]) return 0;
  return 1;
}

int sys_obj_slot_cursor_next(const sys_obj *obj, sys_obj_cursor **cursor) {
  if (cursor == nullptr) return 0;
  if (obj == nullptr) {
    sys_malloc_free(cursor);
    return 0;
  }
  sys_obj_cursor *c = *cursor;
  sys_htab_walk_stats &stats = sys_htab_walk_stats_get();
  if (c == nullptr) {
    c = static_cast<sys_obj_cursor *>(sys_malloc(sizeof(sys_obj_cursor)));
    *c = {nullptr, 0, nullptr, nullptr};
    *cursor = c;
    stats.walks_started++;
  }
  // The cursor's table field holds the object: a value handed out through
  // the cursor alone may need its pool.
  c->table = reinterpret_cast<sys_htab_gen *>(const_cast<sys_obj *>(obj));
  while (c->next_entry == nullptr) {
    if (c->next_index >= num_buckets(obj)) {
      sys_malloc_free(cursor);
      return 0;
    }
    c->next_entry = as_entry(slot_at_ref(obj, buckets(obj)[c->next_index++]));
  }
  c->current = c->next_entry;
  c->next_entry = as_entry(slot_at_ref(obj, link_of(current(c))));
  stats.entries_visited++;
  return 1;
}

namespace {
// What a prefetch asks for without looking into the object (a look would
// wait for the very line being asked for): the record and the room of a
// few hundred bytes of slots that most objects take.
constexpr size_t kPrefetchBytes = 512;
}  // namespace

void sys_obj_prefetch(const sys_obj *obj) {
  const char *block = reinterpret_cast<const char *>(obj);
  for (size_t at = 0; obj && at < kPrefetchBytes; at += 64) __builtin_prefetch(block + at);
}

namespace {

// The first `want` (1 or 2) zero bytes at or after `start` (inside the
// first 16 bytes) in a slot's block: the ends of the texts the slot holds,
// found in one pass over it, 16 bytes at a time and never outside it. False
// when they are not there (never for a sound slot).
bool text_ends(const Slot *s, size_t start, int want, size_t *ends) {
#if defined(__SSE2__)
  const char *base = reinterpret_cast<const char *>(s);
  const size_t size = block_size(s);
  if (size < 16 || start >= 16) return false;
  int found = 0;
  for (size_t at = 0; at < size; at += 16) {
    size_t from = at + 16 <= size ? at : size - 16;
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(base + from));
    auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    // Bytes before the start, and those an overlapping last load saw before.
    zeros &= ~0u << (std::max(at, start) - from);
    for (; zeros; zeros &= zeros - 1) {
      ends[found++] = from + static_cast<size_t>(__builtin_ctz(zeros));
      if (found == want) return true;
    }
  }
#else
  (void)s, (void)start, (void)want, (void)ends;
#endif
  return false;
}

// A slot's texts as the walk hands them out. A name in the slot is
// followed by its first value; an interned name leaves its index there,
// the value behind it; a heap name's value, and any later value, is in a
// block of its own.
void slot_texts(const sys_obj *obj, Slot *s, sys_obj_slot_text *out) {
  const char *base = reinterpret_cast<const char *>(s);
  size_t ends[2];
  if (!(s->info & kNameApart)) {
    out->name = base + kNameAt;
    if (!(s->info & kOwnValue) && text_ends(s, kNameAt, 2, ends)) {
      out->name_len = ends[0] - kNameAt;
      out->value = base + ends[0] + 1;
      out->value_len = ends[1] - ends[0] - 1;
      return;
    }
    out->name_len = std::strlen(out->name);
  } else if (!heap_name(s)) {
    uint16_t index = name_index(s);
    out->name = sys_obj_name_text(index);
    out->name_len = sys_obj_name_len(index);
    if (!(s->info & kOwnValue) && text_ends(s, value_at(kIndexLen), 1, ends)) {
      out->value = base + value_at(kIndexLen);
      out->value_len = ends[0] - value_at(kIndexLen);
      return;
    }
  } else {
    out->name = name_of(s);
    out->name_len = std::strlen(out->name);
  }
  out->value = value_of(obj, s, layout_len(s));
  out->value_len = std::strlen(out->value);
}

}  // namespace

void sys_obj_slot_walk(const sys_obj *obj, sys_obj_slot_visit visit, void *arg) {
  if (!obj) return;
  // The chains wander about the object's room: its lines are asked for at
  // once rather than reached one after the other.
  const char *block = reinterpret_cast<const char *>(obj);
  const size_t used =
      offsetof(sys_obj, first) + std::min<size_t>(obj->pool.taken, kLargestFirstRoom);
  for (size_t at = 0; at < used; at += 64) __builtin_prefetch(block + at);
  sys_htab_walk_stats &stats = sys_htab_walk_stats_get();
  stats.walks_started++;
  for (int32_t b = 0; b < num_buckets(obj); b++) {
    for (Slot *s = slot_at_ref(obj, buckets(obj)[b]); s; s = slot_at_ref(obj, link_of(s))) {
      stats.entries_visited++;
      sys_obj_slot_text slot;
      slot_texts(obj, s, &slot);
      visit(slot, arg);
    }
  }
}

void sys_obj_slot_cursor_rm(sys_obj_cursor **cursor) {
  if (cursor) sys_malloc_free(cursor);
}

const char *sys_obj_slotname_cget(const sys_obj_cursor *cursor) {
  return cursor && cursor->current ? name_of(current(cursor)) : nullptr;
}

const char *sys_obj_slotvalue_cget(const sys_obj_cursor *cursor) {
  return cursor && cursor->current ? value_of(object_of(cursor), current(cursor)) : nullptr;
}

int sys_obj_slot_count(const sys_obj *obj) {
  return obj ? obj->num_slots : 0;
}

const char *sys_obj_slotname_first(const sys_obj *obj) {
  const Slot *s = slot_at(obj, 0);
  return s ? name_of(s) : nullptr;
}

const char *sys_obj_slotname_iget(const sys_obj *obj, int i) {
  const Slot *s = slot_at(obj, i);
  return s ? name_of(s) : nullptr;
}

const char *sys_obj_slotvalue_iget(const sys_obj *obj, int i) {
  Slot *s = slot_at(obj, i);
  return s ? value_of(obj, s) : nullptr;
}

void sys_obj_slot_copy(const sys_obj *source, const char *name, sys_obj *target) {
  sys_obj_slot_copy_to(source, name, target, name);
}

void sys_obj_slot_copy_to(const sys_obj *source, const char *name, sys_obj *target,
                          const char *new_name) {
  if (!target || !new_name) return;
  // Copy first: source and target may be the same object.
  std::string value;
  if (const char *v = get(source, name)) value = v;
  store(target, new_name, value.c_str());
}

void sys_obj_debug1(const sys_obj *obj, FILE *stream) {
  FILE *out = stream ? stream : stdout;
  if (!obj) {
    std::fputs("Obj-Debug: Object is NULL\n", out);
    return;
  }
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(obj, &c))
    std::fputs(
        sys_form("Obj-Debug Attr <%s>: %s\n", name_of(current(c)), value_of(obj, current(c))), out);
}

char *sys_obj_form1_create(const sys_obj *obj) {
  if (!obj) return nullptr;
  // Per slot " " and the item "{name} {value}" as a list item, which is what
  // appending each item to an empty text gives.
  sys_strlist_builder *list = sys_strlist_builder_create("");
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(obj, &c)) {
    std::string item;
    sys_strlist_element_write(item, name_of(current(c)), true);
    if (const char *value = value_of(obj, current(c))) {
      item += ' ';
      sys_strlist_element_write(item, value, true);
    }
    sys_strlist_builder_item_append(list, item.c_str());
  }
  return sys_strlist_builder_finish(&list);
}

sys_obj *sys_obj_form1_read(const char *text) {
  sys_obj *obj = sys_obj_create();
  int argc = 0;
  char **argv = nullptr;
  if (!sys_strlist_split(text, &argc, &argv)) return obj;
  for (int i = 0; i < argc; ++i) {
    int n = 0;
    char **parts = nullptr;
    if (sys_strlist_split(argv[i], &n, &parts) && n > 0)
      store(obj, parts[0], n > 1 ? parts[1] : "");
    sys_strlist_split_free(n, parts);
  }
  sys_strlist_split_free(argc, argv);
  return obj;
}

// --- Module state (state.h) ----------------------------------------------------

// The append memory and its check go back together: a write count that
// started again beside a remembered value could match it by chance.
void sys_obj_state_reset() {
  g_stats = {};
  g_value_writes = 0;
  g_last_append = {};
}

bool sys_obj_state_is_initial() {
  return g_stats.append_bytes_touched == 0 && g_value_writes == 0 && !g_last_append.value &&
         g_last_append.len == 0 && g_last_append.writes == 0;
}
