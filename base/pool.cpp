#include "base/pool_internal.h"

#include <algorithm>
#include <cstring>

#include "base/mem.h"
#include "base/message.h"
#include "base/obj_pages_internal.h"
#include "base/poison.h"

// In a sanitized build, room not handed out and blocks given back are
// poisoned, so a text kept past its slot's change is reported as it would
// be for a heap block.
namespace {

constexpr uint32_t kFirstChunk = 128;
// Chunks start small, as an object built into a first room sized after the
// one before often misses it by a few bytes only; a chunk too small for the
// request that makes it is doubled until it holds it. They double up to
// 128 KB, then every eighth chunk up to what a reference's offset reaches:
// a large pool leaves at most about an eighth of what it holds unused, a
// small one at most 128 KB, and the 255 chunks still reach about 11 GB.
constexpr uint32_t kSteadyStep = 10;
constexpr uint32_t kChunksPerDoubling = 8;
constexpr uint32_t kLargestStep = 19;
static_assert((size_t{kFirstChunk} << kLargestStep) == SYS_POOL_REF_SPAN);

uint32_t chunk_room(uint32_t n) {
  uint32_t step = n < kSteadyStep ? n : kSteadyStep + (n - kSteadyStep) / kChunksPerDoubling;
  return kFirstChunk << std::min(step, kLargestStep);
}
static_assert(SYS_POOL_REF_SPAN <= UINT32_MAX && SYS_POOL_MAX_ROOM <= UINT16_MAX);
constexpr uint32_t kRefClasses = SYS_POOL_MAX_BLOCK / 4;       // 4, 8, ... 256
constexpr uint32_t kWordClasses = SYS_POOL_MAX_BLOCK / 8 - 1;  // 16, 24, ... 256
constexpr uint32_t kFirstChunkSlots = 4;

// Chunks up to the object pages' largest block come from them, the rest
// from the heap. A chunk's room follows from its place, but for the first,
// which may have been doubled to hold its request.
bool paged(uint32_t room) {
  return SYS_OBJ_PAGES_USED && room <= SYS_OBJ_PAGES_MAX;
}
char *chunk_alloc(uint32_t room) {
  return static_cast<char *>(paged(room) ? sys_obj_pages_alloc(room) : sys_malloc(room));
}
void chunk_free(char **chunk, uint32_t room) {
  if (paged(room)) {
    sys_obj_pages_free(*chunk, room);
    *chunk = nullptr;
  } else {
    sys_malloc_free(chunk);
  }
}
static_assert(SYS_POOL_MAX_BLOCK <= 2 * kFirstChunk && kFirstChunk % SYS_OBJ_PAGES_STEP == 0);

size_t ext_bytes(uint32_t cap) {
  return offsetof(sys_pool_ext, chunks) + sizeof(char *) * cap;
}

sys_pool_ext *ext_of(sys_pool *pool) {
  if (!pool->ext) {
    auto *ext =
        static_cast<sys_pool_ext *>(sys_malloc(static_cast<uint32_t>(ext_bytes(kFirstChunkSlots))));
    ext->ref_free = nullptr;
    ext->word_free = nullptr;
    ext->end = pool->bump + size_t{pool->left4} * 4;
    ext->num_chunks = 0;
    ext->cap_chunks = kFirstChunkSlots;
    ext->first_chunk = 0;
    pool->ext = ext;
  }
  return pool->ext;
}

uint32_t *ref_lists(sys_pool *pool) {
  sys_pool_ext *ext = ext_of(pool);
  if (!ext->ref_free) {
    ext->ref_free = static_cast<uint32_t *>(sys_malloc(sizeof(uint32_t) * kRefClasses));
    std::fill_n(ext->ref_free, kRefClasses, 0u);
  }
  return ext->ref_free;
}

void **word_lists(sys_pool *pool) {
  sys_pool_ext *ext = ext_of(pool);
  if (!ext->word_free) {
    ext->word_free = static_cast<void **>(sys_malloc(sizeof(void *) * kWordClasses));
    std::fill_n(ext->word_free, kWordClasses, nullptr);
  }
  return ext->word_free;
}

// The reference of the room at bump, or 0 when a first room lying elsewhere
// than behind the record puts it out of a reference's reach.
sys_pool_ref ref_here(const sys_pool *pool) {
  uint32_t seg = pool->ext ? pool->ext->num_chunks : 0;
  const char *base = seg ? pool->ext->chunks[seg - 1] : reinterpret_cast<const char *>(pool);
  if (pool->bump < base || static_cast<size_t>(pool->bump - base) >= SYS_POOL_REF_SPAN) return 0;
  return (seg << SYS_POOL_REF_OFFSET_BITS) | static_cast<uint32_t>((pool->bump - base) / 4);
}

size_t room_left(const sys_pool *pool) {
  return pool->ext ? static_cast<size_t>(pool->ext->end - pool->bump) : size_t{pool->left4} * 4;
}

void take(sys_pool *pool, size_t size) {
  pool->bump += size;
  if (!pool->ext) pool->left4 = static_cast<uint16_t>(pool->left4 - size / 4);
}

// The remainder of a segment left behind is kept as a free block once the
// pool keeps freed blocks at all (an object that never frees one does not
// pay for the lists to save a few bytes).
void keep_rest(sys_pool *pool) {
  size_t rest = room_left(pool);
  bool whole = sys_pool_carve_ref(rest) == rest &&
               (!SYS_POOL_GRANULES || reinterpret_cast<uintptr_t>(pool->bump) % 8 == 0);
  if (rest && whole && rest <= SYS_POOL_MAX_BLOCK && pool->ext && pool->ext->ref_free) {
    if (sys_pool_ref ref = ref_here(pool)) sys_pool_free_ref(pool, ref, rest);
  }
  take(pool, rest);
}

void new_chunk(sys_pool *pool, size_t need) {
  keep_rest(pool);
  sys_pool_ext *ext = ext_of(pool);
  uint32_t n = ext->num_chunks;
  if (n >= SYS_POOL_MAX_SEGMENTS) sys_err_internal("sys_pool_alloc", "allocation failed");
  if (n == ext->cap_chunks) {
    uint32_t cap = std::min(2 * n, SYS_POOL_MAX_SEGMENTS);
    ext =
        static_cast<sys_pool_ext *>(sys_malloc_realloc(ext, static_cast<uint32_t>(ext_bytes(cap))));
    ext->cap_chunks = cap;
    pool->ext = ext;
  }
  uint32_t room = chunk_room(n);
  while (room < need) room *= 2;
  if (n == 0) ext->first_chunk = room;
  char *chunk = chunk_alloc(room);
  ext->chunks[n] = chunk;
  ext->num_chunks = n + 1;
  pool->bump = chunk;
  ext->end = chunk + room;
  POOL_POISON(chunk, room);
}

void count_taken(sys_pool *pool, size_t size) {
  pool->taken = static_cast<uint16_t>(std::min<size_t>(pool->taken + size, SYS_POOL_MAX_ROOM));
}

}  // namespace

void sys_pool_init(sys_pool *pool, void *first, size_t size) {
  if (!first) size = 0;
  size = std::min(size, SYS_POOL_MAX_ROOM) & ~size_t{3};
  pool->bump = static_cast<char *>(first);
  pool->ext = nullptr;
  pool->heap_blocks = 0;
  pool->left4 = static_cast<uint16_t>(size / 4);
  pool->taken = 0;
  if (first) POOL_POISON(first, size);
}

sys_pool_ref sys_pool_alloc_ref_more(sys_pool *pool, size_t size) {
  count_taken(pool, size);
  if (pool->ext && pool->ext->ref_free) {
    uint32_t &head = pool->ext->ref_free[size / 4 - 1];
    if (sys_pool_ref ref = head) {
      char *b = sys_pool_ref_get(pool, ref);
      POOL_UNPOISON(b, size);
      std::memcpy(&head, b, sizeof head);
      return ref;
    }
  }
  size_t carve = sys_pool_carve_ref(size);
  size_t pad = SYS_POOL_GRANULES ? (0 - reinterpret_cast<uintptr_t>(pool->bump)) & 7 : 0;
  if (room_left(pool) < pad + carve) {
    new_chunk(pool, carve);
    pad = 0;
  }
  take(pool, pad);
  sys_pool_ref ref = ref_here(pool);
  POOL_UNPOISON(pool->bump, size);
  take(pool, carve);
  return ref;
}

void sys_pool_free_ref(sys_pool *pool, sys_pool_ref ref, size_t size) {
  if (!ref) return;
  size = sys_pool_round_ref(size);
  uint32_t &head = ref_lists(pool)[size / 4 - 1];
  char *b = sys_pool_ref_get(pool, ref);
  POOL_UNPOISON(b, sizeof head);
  std::memcpy(b, &head, sizeof head);
  head = ref;
  POOL_POISON(b, sys_pool_carve_ref(size));
}

void *sys_pool_alloc(sys_pool *pool, size_t size) {
  size = sys_pool_round(size);
  count_taken(pool, size);
  if (pool->ext && pool->ext->word_free) {
    void *&head = pool->ext->word_free[size / 8 - 2];
    if (void *b = head) {
      POOL_UNPOISON(b, size);
      std::memcpy(&head, b, sizeof head);
      return b;
    }
  }
  // Word blocks keep 8-byte alignment after ref blocks of 4-byte steps; the
  // gap stays unused.
  size_t pad = (0 - reinterpret_cast<uintptr_t>(pool->bump)) & 7;
  if (room_left(pool) < pad + size) {
    new_chunk(pool, size);
    pad = 0;
  }
  take(pool, pad);
  void *block = pool->bump;
  POOL_UNPOISON(block, size);
  take(pool, size);
  return block;
}

void sys_pool_free(sys_pool *pool, void *block, size_t size) {
  if (!block) return;
  size = sys_pool_round(size);
  void *&head = word_lists(pool)[size / 8 - 2];
  POOL_UNPOISON(block, sizeof head);
  std::memcpy(block, &head, sizeof head);
  head = block;
  POOL_POISON(block, size);
}

void sys_pool_release(sys_pool *pool) {
  if (sys_pool_ext *ext = pool->ext) {
    for (uint32_t i = 0; i < ext->num_chunks; i++)
      chunk_free(&ext->chunks[i], i ? chunk_room(i) : ext->first_chunk);
    sys_malloc_free(&ext->ref_free);
    sys_malloc_free(&ext->word_free);
    sys_malloc_free(&pool->ext);
  }
  sys_pool_init(pool, nullptr, 0);
}

uint32_t sys_pool_num_chunks(const sys_pool *pool) {
  return pool->ext ? pool->ext->num_chunks : 0;
}
