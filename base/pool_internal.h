// Small blocks kept by one owner (an object's slot entries, its value texts,
// its bucket arrays): carved from a few chunks that the owner frees at once,
// instead of one heap block each. An owner that moves between containers
// takes its pool along, so ownership stays as simple as one heap block.
//
// A freed block is kept, by its exact size, for the next request of that
// size: taking one is a list head, never a search. Blocks are never handed
// back to the heap before the whole pool goes. Requests larger than
// SYS_POOL_MAX_BLOCK are not pool blocks: their users take them from the
// heap.
//
// Two kinds of blocks share the room:
// - word blocks (sys_pool_alloc): 8-byte steps and alignment, at least 16,
//   freed by their address;
// - ref blocks (sys_pool_alloc_ref): 4-byte steps and alignment, named by a
//   32-bit reference (sys_pool_ref) instead of an address, so an owner can
//   link them with 4-byte links. A ref block is freed by its reference.
// Each kind reuses only its own freed blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/poison.h"

constexpr size_t SYS_POOL_MAX_BLOCK = 256;

// A reference: segment in the top 8 bits (0: the first room, k: the pool's
// k-th chunk), offset in 4-byte units in the 24 below; 0 is none (offset 0
// of segment 0 is the pool record itself, never a block). Segment 0 offsets
// count from the pool record, so a first room used by ref blocks lies behind
// the record, within SYS_POOL_REF_SPAN bytes. 255 chunks of up to 64 MB
// reach about 11 GB of blocks: more than this process can hold, so only the
// heap itself can fail a pool.
typedef uint32_t sys_pool_ref;
constexpr unsigned SYS_POOL_REF_OFFSET_BITS = 24;
constexpr unsigned SYS_POOL_REF_BITS = 32;
constexpr size_t SYS_POOL_REF_SPAN = size_t{4} << SYS_POOL_REF_OFFSET_BITS;  // 64 MB
constexpr uint32_t SYS_POOL_MAX_SEGMENTS =
    (uint32_t{1} << (SYS_POOL_REF_BITS - SYS_POOL_REF_OFFSET_BITS)) - 1;
static_assert(SYS_POOL_REF_BITS == 8 * sizeof(sys_pool_ref));

// What a pool allocates once it needs more than its first room: the chunk
// table and the heads of its lists of freed blocks (each made when first
// needed).
struct sys_pool_ext {
  uint32_t *ref_free;  // per 4-byte size class, refs
  void **word_free;    // per 8-byte size class, addresses
  // The end of the current segment: a chunk's room outgrows the record's
  // 16-bit count, which then tells nothing.
  char *end;
  uint32_t num_chunks;
  uint32_t cap_chunks;
  uint32_t first_chunk;  // the first chunk's room (the others' follow from their place)
  char *chunks[1];       // cap_chunks of them
};

// 24 bytes: an object holds one, and small objects are many.
struct sys_pool {
  char *bump;         // free room of the current segment (the last one)
  sys_pool_ext *ext;  // null until the first chunk or the first free
  // Heap blocks the owner holds beside the pool (long texts, large
  // entries); none lets the owner go without looking at its blocks.
  uint32_t heap_blocks;
  uint16_t left4;  // room at bump, in 4-byte units, while ext is null
  // Bytes handed out so far, freed ones not taken off, held at
  // SYS_POOL_MAX_ROOM: what an owner built the same way again would ask for.
  uint16_t taken;
};
static_assert(sizeof(sys_pool) == 24);

// The largest first room and the most `taken` tells.
constexpr size_t SYS_POOL_MAX_ROOM = (size_t{1} << 14) - 1;

// Bytes a word request of `size` takes: 8-byte steps, at least 16.
inline size_t sys_pool_round(size_t size) {
  return size < 16 ? 16 : (size + 7) & ~size_t{7};
}
// Bytes a ref request of `size` takes: 4-byte steps, at least 4.
inline size_t sys_pool_round_ref(size_t size) {
  return size < 4 ? 4 : (size + 3) & ~size_t{3};
}

// The sanitizer marks memory in 8-byte granules and cannot mark the head of
// a granule whose tail is in use: a ref block sharing a granule with a live
// neighbour would stay readable after it went. In the sanitized build ref
// blocks are therefore carved at 8-byte addresses in 8-byte steps (their
// size class and the bytes handed out stay as above).
#ifdef KX_POOL_ASAN
constexpr bool SYS_POOL_GRANULES = true;
#else
constexpr bool SYS_POOL_GRANULES = false;
#endif
inline size_t sys_pool_carve_ref(size_t rounded) {
  return SYS_POOL_GRANULES ? (rounded + 7) & ~size_t{7} : rounded;
}

// The block a reference names (ref not 0).
inline char *sys_pool_ref_get(const sys_pool *pool, sys_pool_ref ref) {
  uint32_t seg = ref >> SYS_POOL_REF_OFFSET_BITS;
  size_t off = size_t{ref & ((uint32_t{1} << SYS_POOL_REF_OFFSET_BITS) - 1)} * 4;
  const char *base = seg ? pool->ext->chunks[seg - 1] : reinterpret_cast<const char *>(pool);
  return const_cast<char *>(base) + off;
}

// An empty pool whose first room is [first, first + size) (the owner's own
// record may carry it; size 0 for none; at most SYS_POOL_MAX_ROOM).
void sys_pool_init(sys_pool *pool, void *first, size_t size);
// A word block of sys_pool_round(size) bytes; size at most
// SYS_POOL_MAX_BLOCK.
void *sys_pool_alloc(sys_pool *pool, size_t size);
// Gives a word block back; `size` as it was asked (or anything of the same
// rounding).
void sys_pool_free(sys_pool *pool, void *block, size_t size);
// A ref block of sys_pool_round_ref(size) bytes (size at most
// SYS_POOL_MAX_BLOCK), reached through sys_pool_ref_get. Past
// SYS_POOL_MAX_SEGMENTS chunks (about 11 GB of blocks) the pool ends the
// process as a failed heap allocation does. A pool giving ref blocks has
// its first room behind the record or none.
sys_pool_ref sys_pool_alloc_ref_more(sys_pool *pool, size_t rounded);
// The same with the block's address in *at.
inline sys_pool_ref sys_pool_alloc_ref_at(sys_pool *pool, size_t size, char **at) {
  size = sys_pool_round_ref(size);
  size_t carve = sys_pool_carve_ref(size);
  size_t pad = SYS_POOL_GRANULES ? (0 - reinterpret_cast<uintptr_t>(pool->bump)) & 7 : 0;
  // Most objects: still in the first room, nothing freed.
  if (!pool->ext && size_t{pool->left4} * 4 >= pad + carve) {
    size_t taken = pool->taken + size;
    pool->taken = static_cast<uint16_t>(taken < SYS_POOL_MAX_ROOM ? taken : SYS_POOL_MAX_ROOM);
    char *block = pool->bump + pad;
    POOL_UNPOISON(block, size);
    pool->bump = block + carve;
    pool->left4 = static_cast<uint16_t>(pool->left4 - (pad + carve) / 4);
    *at = block;
    return static_cast<sys_pool_ref>((block - reinterpret_cast<char *>(pool)) / 4);
  }
  sys_pool_ref ref = sys_pool_alloc_ref_more(pool, size);
  *at = sys_pool_ref_get(pool, ref);
  return ref;
}
inline sys_pool_ref sys_pool_alloc_ref(sys_pool *pool, size_t size) {
  char *at;
  return sys_pool_alloc_ref_at(pool, size, &at);
}
// Gives a ref block back; `size` as it was asked (or anything of the same
// rounding).
void sys_pool_free_ref(sys_pool *pool, sys_pool_ref ref, size_t size);
// Frees every chunk; the pool is then empty with no room.
void sys_pool_release(sys_pool *pool);
// Chunks the pool holds now (tests follow growth by them).
uint32_t sys_pool_num_chunks(const sys_pool *pool);
