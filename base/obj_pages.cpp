#include "base/obj_pages_internal.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>

#include "base/message.h"
#include "base/poison.h"

// Regions are 2 MB aligned, so that each 2 MB of them can be one huge page,
// and grow from 4 MB to twice the largest one mapped, up to 64 MB: a small
// process maps little, a large store few regions. Blocks are carved from the
// free room of one region (the bump region). Each region counts its live
// blocks; when the count drops to zero the region leaves service whole: its
// blocks are taken off the lists, and it is unmapped, or kept as the one
// empty region to carve from next (a store freed and the next one built do
// not unmap and map again). Without that, a process that always keeps some
// object alive would hold every block of every size it ever freed.
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kFirstRegion = size_t{4} << 20;
constexpr size_t kLargestRegion = size_t{64} << 20;
constexpr size_t kMaxRegions = 256;  // far more than a process holds
constexpr size_t kClasses = SYS_OBJ_PAGES_MAX / SYS_OBJ_PAGES_STEP;
constexpr size_t kWords = kClasses / 64;
constexpr size_t kNone = ~size_t{0};
static_assert(kClasses % 64 == 0);

struct Region {
  char *base;
  size_t size;
  size_t live;  // blocks handed out from it and not given back
};

struct Pages {
  Region regions[kMaxRegions] = {};  // by address
  size_t num_regions = 0;
  size_t bump_region = 0;  // the region of the free room below
  char *bump = nullptr;    // free room
  char *end = nullptr;
  size_t spare = kNone;              // an empty region other than the bump region
  void *free_blocks[kClasses] = {};  // by size, chained through their first word
  // A bit for each size a block was put on the list of; cleared when the
  // list is seen empty, so a set bit may be stale.
  uint64_t listed[kWords] = {};
  size_t live = 0;
};
// Constant-initialised: objects made by other files' static constructors
// may come from it before this file's own would run.
constinit Pages g_pages;

size_t class_of(size_t size) {
  return size / SYS_OBJ_PAGES_STEP - 1;
}

// A free block is poisoned whole, its link included.
void *next_of(void *block) {
  void *next;
  POOL_UNPOISON(block, sizeof next);
  std::memcpy(&next, block, sizeof next);
  POOL_POISON(block, sizeof next);
  return next;
}
void set_next(void *block, void *next) {
  POOL_UNPOISON(block, sizeof next);
  std::memcpy(block, &next, sizeof next);
  POOL_POISON(block, sizeof next);
}
void push(void *block, size_t cls) {
  set_next(block, g_pages.free_blocks[cls]);
  g_pages.free_blocks[cls] = block;
  g_pages.listed[cls / 64] |= uint64_t{1} << (cls % 64);
}

bool in_region(const void *p, const Region &r) {
  return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(r.base) < r.size;
}

// Most blocks freed lie in the bump region; the others are found by
// address among the few regions.
size_t region_of(const void *p) {
  if (in_region(p, g_pages.regions[g_pages.bump_region])) return g_pages.bump_region;
  auto at = reinterpret_cast<uintptr_t>(p);
  size_t lo = 0;
  size_t hi = g_pages.num_regions;
  while (hi - lo > 1) {
    size_t mid = lo + (hi - lo) / 2;
    if (at < reinterpret_cast<uintptr_t>(g_pages.regions[mid].base))
      hi = mid;
    else
      lo = mid;
  }
  return lo;
}

void bump_from_whole(size_t r) {
  g_pages.bump_region = r;
  g_pages.bump = g_pages.regions[r].base;
  g_pages.end = g_pages.bump + g_pages.regions[r].size;
}

void map_region() {
  if (g_pages.num_regions == kMaxRegions)
    sys_err_internal("sys_obj_pages_alloc", "allocation failed");
  size_t size = kFirstRegion / 2;
  for (size_t i = 0; i < g_pages.num_regions; i++)
    if (g_pages.regions[i].size > size) size = g_pages.regions[i].size;
  size = size * 2 > kLargestRegion ? kLargestRegion : size * 2;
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
  size_t r = g_pages.num_regions;
  while (r > 0 && reinterpret_cast<uintptr_t>(g_pages.regions[r - 1].base) >
                      reinterpret_cast<uintptr_t>(base)) {
    g_pages.regions[r] = g_pages.regions[r - 1];
    r--;
  }
  g_pages.regions[r] = {base, size, 0};
  g_pages.num_regions++;
  if (g_pages.num_regions > 1 && g_pages.bump_region >= r) g_pages.bump_region++;
  if (g_pages.spare != kNone && g_pages.spare >= r) g_pages.spare++;
  bump_from_whole(r);
}

void unmap_region(size_t r) {
  Region &region = g_pages.regions[r];
  POOL_UNPOISON(region.base, region.size);  // the address may serve others next
  munmap(region.base, region.size);
  for (size_t i = r + 1; i < g_pages.num_regions; i++) g_pages.regions[i - 1] = g_pages.regions[i];
  g_pages.num_regions--;
  if (g_pages.bump_region > r) g_pages.bump_region--;
  if (g_pages.spare != kNone && g_pages.spare > r) g_pages.spare--;
}

// Bumps on from the largest free block of `cls` or above, if there is one:
// blocks of sizes no longer asked for serve the others before a region is
// mapped. The lists seen empty on the way lose their bit.
bool bump_from_free_block(size_t cls) {
  for (size_t w = kWords; w-- > cls / 64;) {
    uint64_t bits = g_pages.listed[w];
    if (w == cls / 64) bits &= ~uint64_t{0} << (cls % 64);
    while (bits) {
      size_t k = w * 64 + 63 - static_cast<size_t>(__builtin_clzll(bits));
      void *block = g_pages.free_blocks[k];
      uint64_t bit = uint64_t{1} << (k % 64);
      if (block) {
        g_pages.free_blocks[k] = next_of(block);
        g_pages.bump_region = region_of(block);
        g_pages.bump = static_cast<char *>(block);
        g_pages.end = g_pages.bump + (k + 1) * SYS_OBJ_PAGES_STEP;
        return true;
      }
      g_pages.listed[w] &= ~bit;
      bits &= ~bit;
    }
  }
  return false;
}

void retire(size_t r);

// The free room is shorter than `size`: it goes on the list of its size,
// and the room comes next from the empty spare region, a larger free block
// or a new region.
void refill(size_t size) {
  if (g_pages.num_regions && g_pages.regions[g_pages.bump_region].live == 0) {
    retire(g_pages.bump_region);  // the room starts over at the region's start
    return;
  }
  if (g_pages.end != g_pages.bump)
    push(g_pages.bump, class_of(static_cast<size_t>(g_pages.end - g_pages.bump)));
  g_pages.bump = g_pages.end = nullptr;
  if (g_pages.spare != kNone) {
    bump_from_whole(g_pages.spare);
    g_pages.spare = kNone;
  } else if (!bump_from_free_block(class_of(size))) {
    map_region();
  }
}

// Region r has no live block any more: it leaves service. Its blocks are
// taken off the lists (one pass over the free blocks), and of it and the
// other empty region, if any, the larger stays and the other is unmapped.
void retire(size_t r) {
  const Region &region = g_pages.regions[r];
  // The bump region may have emptied before without leaving service: its
  // blocks go off the lists too, and its room starts over.
  const Region &bumped = g_pages.regions[g_pages.bump_region];
  bool bump_empty = bumped.live == 0;
  for (size_t cls = 0; cls < kClasses; cls++) {
    void **link = &g_pages.free_blocks[cls];
    bool prev_is_head = true;
    void *prev = nullptr;
    for (void *block = *link; block;) {
      void *next = next_of(block);
      if (in_region(block, region) || (bump_empty && in_region(block, bumped))) {
        if (prev_is_head)
          g_pages.free_blocks[cls] = next;
        else
          set_next(prev, next);
      } else {
        prev = block;
        prev_is_head = false;
      }
      block = next;
    }
    uint64_t bit = uint64_t{1} << (cls % 64);
    if (g_pages.free_blocks[cls])
      g_pages.listed[cls / 64] |= bit;
    else
      g_pages.listed[cls / 64] &= ~bit;
  }
  if (bump_empty) bump_from_whole(g_pages.bump_region);
  size_t other = g_pages.spare;
  if (r != g_pages.bump_region && g_pages.regions[g_pages.bump_region].live == 0)
    other = g_pages.bump_region;
  if (other == kNone) {
    if (r != g_pages.bump_region) g_pages.spare = r;
    return;
  }
  size_t keep = g_pages.regions[r].size > g_pages.regions[other].size ? r : other;
  size_t drop = keep == r ? other : r;
  bool bumped_in_drop = drop == g_pages.bump_region;
  g_pages.spare = kNone;
  unmap_region(drop);
  if (keep > drop) keep--;
  if (bumped_in_drop)
    bump_from_whole(keep);
  else if (keep != g_pages.bump_region)
    g_pages.spare = keep;
}

}  // namespace

void *sys_obj_pages_alloc(size_t size) {
  void *&head = g_pages.free_blocks[class_of(size)];
  void *block = head;
  if (block) {
    head = next_of(block);
    g_pages.regions[region_of(block)].live++;
  } else {
    if (static_cast<size_t>(g_pages.end - g_pages.bump) < size) refill(size);
    block = g_pages.bump;
    g_pages.bump += size;
    g_pages.regions[g_pages.bump_region].live++;
  }
  POOL_UNPOISON(block, size);
  g_pages.live++;
  return block;
}

void sys_obj_pages_free(void *block, size_t size) {
  if (!block) return;
  g_pages.live--;
  POOL_POISON(block, size);
  size_t r = region_of(block);
  // The bump region stays in service when it empties (unless another
  // empty region is kept already): a block made and freed again and again
  // would otherwise cost a pass over all free blocks each time. It leaves
  // service when its room runs out or another region empties.
  if (--g_pages.regions[r].live == 0 && (r != g_pages.bump_region || g_pages.spare != kNone))
    retire(r);
  else
    push(block, class_of(size));
}

size_t sys_obj_pages_regions() {
  return g_pages.num_regions;
}

size_t sys_obj_pages_live() {
  return g_pages.live;
}
