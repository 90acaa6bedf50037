/*
 * Thin wrappers over the C heap: a size of zero gives null instead of a block, a failed allocation
 * ends the process through sys_err_internal, and freeing sets the caller's pointer to null. The
 * copy and zero helpers do nothing for non-positive counts or null areas, and the debug hooks do
 * nothing at all.
 */
#include "base/mem.h"

#include <cstdlib>
#include <cstring>

#include "base/message.h"

void *sys_malloc(uint32_t size) {
  if (size == 0) return nullptr;
  void *p = std::malloc(size);
  if (!p) sys_err_internal("sys_malloc", "allocation failed");
  return p;
}

void *sys_malloc_chars(uint32_t count) {
  return sys_malloc(count);
}

void *sys_malloc_realloc(void *block, uint32_t size) {
  if (!block) return sys_malloc(size);
  // Resizing to 0 frees the block, so no zero-sized block is ever handed out.
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  void *p = std::realloc(block, size);
  if (!p) sys_err_internal("sys_malloc_realloc", "allocation failed");
  return p;
}

void sys_malloc_free_raw(void **block) {
  if (!block || !*block) return;
  std::free(*block);
  *block = nullptr;
}

void sys_bcopy(const void *src, void *dst, int count) {
  if (count <= 0 || !src || !dst) return;
  std::memmove(dst, src, static_cast<size_t>(count));
}

void sys_bzero(void *area, int count) {
  if (count <= 0 || !area) return;
  std::memset(area, 0, static_cast<size_t>(count));
}

void sys_malloc_debug(int) {}
int sys_malloc_debug_nums_get() {
  return 0;
}
