#include "base/obj_pages_internal.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>

#include "base/message.h"
#include "base/poison.h"

// Regions are 2 MB aligned, so that each 2 MB of them can be one huge page,
// and grow from 4 MB to 64 MB: a small process maps little, a large store
// few regions. A block is carved from the end of the last region; a region
// too short for a request is left with its rest unused.
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kFirstRegion = size_t{4} << 20;
constexpr size_t kLargestRegion = size_t{64} << 20;
constexpr size_t kMaxRegions = 256;  // far more than a process holds
constexpr size_t kClasses = SYS_OBJ_PAGES_MAX / SYS_OBJ_PAGES_STEP;

struct Region {
  char *base;
  size_t size;
};

struct Pages {
  Region regions[kMaxRegions];
  size_t num_regions;
  char *bump;  // free room of the last region
  char *end;
  void *free_blocks[kClasses];  // by size, chained through their first word
  size_t live;
};
Pages g_pages;

void map_region() {
  if (g_pages.num_regions == kMaxRegions)
    sys_err_internal("sys_obj_pages_alloc", "allocation failed");
  size_t size =
      g_pages.num_regions ? g_pages.regions[g_pages.num_regions - 1].size * 2 : kFirstRegion;
  if (size > kLargestRegion) size = kLargestRegion;
  // Mapped a huge page longer, then cut to a 2 MB boundary at both ends.
  void *at = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (at == MAP_FAILED) sys_err_internal("sys_obj_pages_alloc", "allocation failed");
  auto *raw = static_cast<char *>(at);
  auto *base = reinterpret_cast<char *>((reinterpret_cast<uintptr_t>(raw) + kHugePage - 1) &
                                        ~uintptr_t{kHugePage - 1});
  if (base > raw) munmap(raw, static_cast<size_t>(base - raw));
  munmap(base + size, static_cast<size_t>(raw + size + kHugePage - (base + size)));
#ifdef MADV_HUGEPAGE
  madvise(base, size, MADV_HUGEPAGE);  // a hint: without it, plain pages
#endif
  POOL_POISON(base, size);
  g_pages.regions[g_pages.num_regions++] = {base, size};
  g_pages.bump = base;
  g_pages.end = base + size;
}

// Back to the first region alone, empty: nothing is live.
void release() {
  for (size_t i = 1; i < g_pages.num_regions; i++)
    munmap(g_pages.regions[i].base, g_pages.regions[i].size);
  g_pages.num_regions = 1;
  g_pages.bump = g_pages.regions[0].base;
  g_pages.end = g_pages.bump + g_pages.regions[0].size;
  std::memset(g_pages.free_blocks, 0, sizeof g_pages.free_blocks);
  POOL_POISON(g_pages.bump, g_pages.regions[0].size);
}

}  // namespace

void *sys_obj_pages_alloc(size_t size) {
  void *&head = g_pages.free_blocks[size / SYS_OBJ_PAGES_STEP - 1];
  void *block = head;
  if (block) {
    POOL_UNPOISON(block, sizeof(void *));
    std::memcpy(&head, block, sizeof(void *));
  } else {
    if (static_cast<size_t>(g_pages.end - g_pages.bump) < size) map_region();
    block = g_pages.bump;
    g_pages.bump += size;
  }
  POOL_UNPOISON(block, size);
  g_pages.live++;
  return block;
}

void sys_obj_pages_free(void *block, size_t size) {
  if (!block) return;
  if (--g_pages.live == 0) {
    release();
    return;
  }
  void *&head = g_pages.free_blocks[size / SYS_OBJ_PAGES_STEP - 1];
  std::memcpy(block, &head, sizeof(void *));
  head = block;
  POOL_POISON(block, size);
}

size_t sys_obj_pages_regions() {
  return g_pages.num_regions;
}

size_t sys_obj_pages_live() {
  return g_pages.live;
}
