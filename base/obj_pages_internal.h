// Memory for object records, from regions the object layer maps itself.
// A store of a hundred thousand Documents is half a million records made in
// one go: from the heap each new page costs a fault of its own, while a
// region marked for transparent huge pages takes one per 2 MB. The host's
// heap is left as it is (a module lives in another program's process).
//
// Blocks come in 16-byte steps up to SYS_OBJ_PAGES_MAX bytes; a freed one
// is kept by its size for the next request of that size, so the records of
// a reply freed after a merge become the next store's. A region whose last
// live block is freed goes back to the system, but for one empty region kept
// to carve from next.
//
// The sanitized build keeps records on the heap, where its checks of
// use-after-free and leaks see them; these regions are still poisoned
// there where nothing is handed out, for the tests of this allocator.
#pragma once

#include <cstddef>

#include "base/poison.h"

constexpr size_t SYS_OBJ_PAGES_STEP = 16;
constexpr size_t SYS_OBJ_PAGES_MAX = 8192;

#ifdef KX_POOL_ASAN
constexpr bool SYS_OBJ_PAGES_USED = false;
#else
constexpr bool SYS_OBJ_PAGES_USED = true;
#endif

// A block of `size` bytes (a multiple of SYS_OBJ_PAGES_STEP, at most
// SYS_OBJ_PAGES_MAX), 16-byte aligned. Ends the process as a failed heap
// allocation does when no region can be mapped.
void *sys_obj_pages_alloc(size_t size);
// Gives the block back; `size` as it was asked. Null does nothing.
void sys_obj_pages_free(void *block, size_t size);
// Regions mapped now and blocks live (tests follow reuse and release by them).
size_t sys_obj_pages_regions();
size_t sys_obj_pages_live();
