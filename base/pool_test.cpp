// The pool's own edges: blocks named by references across chunk boundaries
// up to the largest chunk's last offset, freed blocks coming back by exact
// size, word blocks kept aligned among ref blocks of 4-byte steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "base/poison.h"
#include "base/pool_internal.h"

namespace {

// A pool with its first room behind it, as an object record has it.
struct Record {
  sys_pool pool;
  alignas(8) char room[200];
  Record() { sys_pool_init(&pool, room, sizeof room); }
  ~Record() {
    sys_pool_release(&pool);
    POOL_UNPOISON(room, sizeof room);  // stack room, used again after the test
  }
};

struct Block {
  sys_pool_ref ref;
  size_t size;
  unsigned char mark;
};

void fill(sys_pool *pool, const Block &b) {
  std::memset(sys_pool_ref_get(pool, b.ref), b.mark, b.size);
}
bool intact(const sys_pool *pool, const Block &b) {
  const char *p = sys_pool_ref_get(pool, b.ref);
  for (size_t i = 0; i < b.size; i++)
    if (static_cast<unsigned char>(p[i]) != b.mark) return false;
  return true;
}

// Blocks of sizes that do not divide the chunks, through the first room and
// fifteen chunks (the last ones of the largest size, filled to their last
// offset): every block keeps its bytes, no two overlap, every reference fits
// in 24 bits and is never 0.
TEST(Pool, RefBlocksAcrossChunksKeepTheirBytes) {
  Record r;
  std::vector<Block> blocks;
  const size_t sizes[] = {4, 12, 20, 36, 252, 256, 8, 100};
  std::set<uint32_t> last_offsets;
  for (size_t i = 0; sys_pool_num_chunks(&r.pool) < 15; i++) {
    Block b{0, sizes[i % std::size(sizes)], static_cast<unsigned char>(i * 7 + 1)};
    b.ref = sys_pool_alloc_ref(&r.pool, b.size);
    ASSERT_NE(b.ref, 0u);
    ASSERT_LT(b.ref, uint32_t{1} << SYS_POOL_REF_BITS);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(sys_pool_ref_get(&r.pool, b.ref)) % 4, 0u);
    fill(&r.pool, b);
    blocks.push_back(b);
    last_offsets.insert(b.ref & ((1u << SYS_POOL_REF_OFFSET_BITS) - 1));
  }
  for (const Block &b : blocks) ASSERT_TRUE(intact(&r.pool, b)) << b.ref;
  // The largest chunks were used up to their very end.
  uint32_t top = *last_offsets.rbegin();
  EXPECT_GT(top * 4 + 256, SYS_POOL_REF_SPAN - 256);
}

// A freed block comes back for the next request of its rounded size, and
// only for that size; an object that keeps removing and adding blocks
// therefore stays within the chunks it had.
TEST(Pool, FreedBlocksComeBackBySize) {
  Record r;
  sys_pool_ref a = sys_pool_alloc_ref(&r.pool, 30);  // 32 bytes
  sys_pool_ref b = sys_pool_alloc_ref(&r.pool, 9);   // 12 bytes
  sys_pool_free_ref(&r.pool, a, 30);
  sys_pool_free_ref(&r.pool, b, 9);
  EXPECT_NE(sys_pool_alloc_ref(&r.pool, 28), a);  // 28: another class
  EXPECT_EQ(sys_pool_alloc_ref(&r.pool, 12), b);
  EXPECT_EQ(sys_pool_alloc_ref(&r.pool, 29), a);

  void *w = sys_pool_alloc(&r.pool, 40);
  sys_pool_free(&r.pool, w, 40);
  EXPECT_EQ(sys_pool_alloc(&r.pool, 33), w);

  // A churn of a hundred live blocks of mixed sizes, a million times
  // replaced: no chunk beyond what the live blocks need.
  std::vector<Block> live;
  for (unsigned i = 0; i < 100; i++) {
    Block k{0, 4 + (i * 37) % 253, 0};
    k.ref = sys_pool_alloc_ref(&r.pool, k.size);
    live.push_back(k);
  }
  uint32_t chunks = sys_pool_num_chunks(&r.pool);
  for (unsigned i = 0; i < 1000000; i++) {
    Block &k = live[(i * 31) % live.size()];
    sys_pool_free_ref(&r.pool, k.ref, k.size);
    k.ref = sys_pool_alloc_ref(&r.pool, k.size);
  }
  EXPECT_EQ(sys_pool_num_chunks(&r.pool), chunks);
}

// Word blocks stay 8-byte aligned whatever ref blocks stand before them,
// also in a first room that is not.
TEST(Pool, WordBlocksStayAligned) {
  struct {
    sys_pool pool;
    char room[164];
  } r;
  sys_pool_init(&r.pool, r.room + 4, 160);
  for (int i = 0; i < 300; i++) {
    sys_pool_alloc_ref(&r.pool, 1 + i % 13);
    void *w = sys_pool_alloc(&r.pool, 8 + i % 200);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(w) % 8, 0u) << i;
    std::memset(w, 1, sys_pool_round(8 + i % 200));
  }
  sys_pool_release(&r.pool);
  POOL_UNPOISON(r.room, sizeof r.room);
}

}  // namespace
