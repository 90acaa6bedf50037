// Small blocks kept by one owner (an object's slot entries, its value texts,
// its bucket arrays): carved from a few chunks that the owner frees at once,
// instead of one heap block each. An owner that moves between containers
// takes its pool along, so ownership stays as simple as one heap block.
//
// A freed block is kept for the next request of the same size; blocks are
// never handed back to the heap before the whole pool goes. Requests larger
// than SYS_POOL_MAX_BLOCK are not pool blocks: their users take them from the
// heap.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t SYS_POOL_MAX_BLOCK = 256;

// 32 bytes: an object holds one, and small objects are many.
struct sys_pool {
  char *bump;           // free room of the current chunk
  void *chunks;         // heap chunks, linked through their first word
  void *free_blocks;    // freed blocks: word 0 the next, word 1 the size
  uint32_t left : 14;   // bytes of room at bump (a first room or a chunk)
  uint32_t chunk_step : 4;  // the next chunk takes kFirstChunk << chunk_step
  // Bytes handed out so far, freed ones not taken off, held at the top of
  // the field: what an owner built the same way again would ask for.
  uint32_t taken : 14;
  // Heap blocks the owner holds beside the pool (long texts, large
  // entries); none lets the owner go without looking at its blocks.
  uint32_t heap_blocks;
};

// The largest first room and the most `taken` tells.
constexpr size_t SYS_POOL_MAX_ROOM = (size_t{1} << 14) - 1;

// Bytes a request of `size` takes: 8-byte steps, at least 16.
inline size_t sys_pool_round(size_t size) {
  return size < 16 ? 16 : (size + 7) & ~size_t{7};
}

// An empty pool whose first room is [first, first + size) (the owner's own
// record may carry it; size 0 for none; at most SYS_POOL_MAX_ROOM).
void sys_pool_init(sys_pool *pool, void *first, size_t size);
// A block of sys_pool_round(size) bytes; size at most SYS_POOL_MAX_BLOCK.
void *sys_pool_alloc(sys_pool *pool, size_t size);
// Gives a block back; `size` as it was asked (or anything of the same
// rounding).
void sys_pool_free(sys_pool *pool, void *block, size_t size);
// Frees every chunk; the pool is then empty with no room.
void sys_pool_release(sys_pool *pool);
