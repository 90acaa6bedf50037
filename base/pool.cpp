#include "base/pool_internal.h"

#include <algorithm>
#include <cstring>

#include "base/mem.h"
#include "base/poison.h"

// In a sanitized build, room not handed out and blocks given back are
// poisoned, so a text kept past its slot's change is reported as it would
// be for a heap block.
namespace {

constexpr uint32_t kFirstChunk = 512;
constexpr uint32_t kLargestStep = 4;  // chunks of 8192 bytes
static_assert((kFirstChunk << kLargestStep) <= SYS_POOL_MAX_ROOM);

struct FreeBlock {
  FreeBlock *next;
  size_t size;
};

// The remainder of a chunk left behind is kept as a free block, so a chunk
// change wastes nothing a later request of that size could use.
void keep_rest(sys_pool *pool) {
  size_t rest = pool->left;
  if (rest >= 16) sys_pool_free(pool, pool->bump, rest & ~size_t{7});
  pool->bump += rest;
  pool->left = 0;
}

}  // namespace

void sys_pool_init(sys_pool *pool, void *first, size_t size) {
  if (!first) size = 0;
  size = std::min(size, SYS_POOL_MAX_ROOM);
  pool->bump = static_cast<char *>(first);
  pool->left = static_cast<uint32_t>(size);
  pool->chunks = nullptr;
  pool->free_blocks = nullptr;
  pool->chunk_step = 0;
  pool->taken = 0;
  pool->heap_blocks = 0;
  if (first) POOL_POISON(first, size);
}

void *sys_pool_alloc(sys_pool *pool, size_t size) {
  size = sys_pool_round(size);
  pool->taken = static_cast<uint32_t>(std::min<size_t>(pool->taken + size, SYS_POOL_MAX_ROOM));
  // Exact sizes only: a freed slot value is mostly followed by one of the
  // same length class.
  FreeBlock *prev = nullptr;
  for (auto *b = static_cast<FreeBlock *>(pool->free_blocks); b;) {
    POOL_UNPOISON(b, sizeof(FreeBlock));
    FreeBlock *next = b->next;
    if (b->size == size) {
      if (prev) {
        POOL_UNPOISON(prev, sizeof(FreeBlock));
        prev->next = next;
        POOL_POISON(prev, sizeof(FreeBlock));
      } else {
        pool->free_blocks = next;
      }
      POOL_UNPOISON(b, size);
      return b;
    }
    POOL_POISON(b, sizeof(FreeBlock));
    prev = b;
    b = next;
  }
  if (pool->left < size) {
    keep_rest(pool);
    uint32_t room = kFirstChunk << pool->chunk_step;
    if (pool->chunk_step < kLargestStep) pool->chunk_step++;
    char *chunk = static_cast<char *>(sys_malloc(room));
    std::memcpy(chunk, &pool->chunks, sizeof(void *));
    pool->chunks = chunk;
    pool->bump = chunk + 16;  // link word, and 16-byte alignment kept
    pool->left = room - 16;
    POOL_POISON(pool->bump, room - 16);
  }
  void *block = pool->bump;
  pool->bump += size;
  pool->left -= static_cast<uint32_t>(size);
  POOL_UNPOISON(block, size);
  return block;
}

void sys_pool_free(sys_pool *pool, void *block, size_t size) {
  if (!block) return;
  auto *b = static_cast<FreeBlock *>(block);
  POOL_UNPOISON(b, sizeof(FreeBlock));
  b->size = sys_pool_round(size);
  b->next = static_cast<FreeBlock *>(pool->free_blocks);
  pool->free_blocks = b;
  POOL_POISON(b, b->size);
}

void sys_pool_release(sys_pool *pool) {
  void *chunk = pool->chunks;
  while (chunk) {
    void *next;
    std::memcpy(&next, chunk, sizeof(void *));
    sys_malloc_free(&chunk);
    chunk = next;
  }
  sys_pool_init(pool, nullptr, 0);
}
