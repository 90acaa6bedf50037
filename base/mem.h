// Heap blocks of the system library. Allocation never returns a failure to
// its caller: exhaustion ends the process through the internal error report.
#pragma once

#include <cstdint>

// A new block of `size` bytes; null for 0.
void *sys_malloc(uint32_t size);
// The same as sys_malloc: null for 0, else `count` bytes.
void *sys_malloc_chars(uint32_t count);
// Null block: sys_malloc(size). Size 0: frees the block, returns null.
// Otherwise the block resized, contents kept up to the smaller size.
void *sys_malloc_realloc(void *block, uint32_t size);
// Frees *block and sets it to null; a null pointer is left alone.
// Takes any pointer type's address (void ** in the C sense).
void sys_malloc_free_raw(void **block);
template <class T>
inline void sys_malloc_free(T **block) {
  void *p = const_cast<void *>(static_cast<const void *>(*block));
  sys_malloc_free_raw(&p);
  *block = nullptr;
}

// Copies `count` bytes from `src` to `dst` as memmove does: the areas may
// overlap, and `dst` receives the bytes `src` held before the copy. Source
// first! Nothing for count <= 0.
void sys_bcopy(const void *src, void *dst, int count);
// Zeroes `count` bytes; nothing for count <= 0.
void sys_bzero(void *area, int count);

void sys_malloc_debug(int word);
int sys_malloc_debug_nums_get();
