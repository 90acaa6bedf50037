#include "base/pool_internal.h"

#include <cstring>

#include "base/mem.h"

namespace {

constexpr uint32_t kFirstChunk = 512;
constexpr uint32_t kLargestChunk = 8192;

struct FreeBlock {
  FreeBlock *next;
  size_t size;
};

// The remainder of a chunk left behind is kept as a free block, so a chunk
// change wastes nothing a later request of that size could use.
void keep_rest(sys_pool *pool) {
  size_t rest = static_cast<size_t>(pool->end - pool->bump);
  if (rest >= 16) sys_pool_free(pool, pool->bump, rest & ~size_t{7});
  pool->bump = pool->end;
}

}  // namespace

void sys_pool_init(sys_pool *pool, void *first, size_t size) {
  pool->bump = static_cast<char *>(first);
  pool->end = pool->bump + (first ? size : 0);
  pool->chunks = nullptr;
  pool->free_blocks = nullptr;
  pool->next_chunk = kFirstChunk;
  pool->heap_blocks = 0;
}

void *sys_pool_alloc(sys_pool *pool, size_t size) {
  size = sys_pool_round(size);
  // Exact sizes only: a freed slot value is mostly followed by one of the
  // same length class.
  for (FreeBlock **p = reinterpret_cast<FreeBlock **>(&pool->free_blocks); *p; p = &(*p)->next) {
    if ((*p)->size == size) {
      FreeBlock *b = *p;
      *p = b->next;
      return b;
    }
  }
  if (static_cast<size_t>(pool->end - pool->bump) < size) {
    keep_rest(pool);
    uint32_t room = pool->next_chunk;
    if (pool->next_chunk < kLargestChunk) pool->next_chunk *= 2;
    char *chunk = static_cast<char *>(sys_malloc(room));
    std::memcpy(chunk, &pool->chunks, sizeof(void *));
    pool->chunks = chunk;
    pool->bump = chunk + 16;  // link word, and 16-byte alignment kept
    pool->end = chunk + room;
  }
  void *block = pool->bump;
  pool->bump += size;
  return block;
}

void sys_pool_free(sys_pool *pool, void *block, size_t size) {
  if (!block) return;
  auto *b = static_cast<FreeBlock *>(block);
  b->size = sys_pool_round(size);
  b->next = static_cast<FreeBlock *>(pool->free_blocks);
  pool->free_blocks = b;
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
