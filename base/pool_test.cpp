// The pool: blocks named by references across chunk boundaries up to each
// chunk's end, the last offset of the last segment, freed blocks coming back
// by exact size, word blocks kept aligned among ref blocks of 4-byte steps,
// freed blocks marked for the sanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "base/poison.h"
#include "base/pool_internal.h"
#include "tests/support/sanitizer_probe.h"

namespace {

#ifdef KX_POOL_ASAN
using kxtest::marked;
#endif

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
// fourteen growing chunks: every block keeps its bytes, no two overlap, no
// reference is 0, and every chunk left behind was used up to its end.
TEST(Pool, RefBlocksAcrossChunksKeepTheirBytes) {
  Record r;
  std::vector<Block> blocks;
  const size_t sizes[] = {4, 12, 20, 36, 252, 256, 8, 100};
  std::map<uint32_t, uint32_t> top_offset;  // by segment
  for (size_t i = 0; sys_pool_num_chunks(&r.pool) < 14; i++) {
    Block b{0, sizes[i % std::size(sizes)], static_cast<unsigned char>(i * 7 + 1)};
    b.ref = sys_pool_alloc_ref(&r.pool, b.size);
    ASSERT_NE(b.ref, 0u);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(sys_pool_ref_get(&r.pool, b.ref)) % 4, 0u);
    fill(&r.pool, b);
    blocks.push_back(b);
    uint32_t &top = top_offset[b.ref >> SYS_POOL_REF_OFFSET_BITS];
    top = std::max(top, (b.ref & ((1u << SYS_POOL_REF_OFFSET_BITS) - 1)) * 4 + uint32_t(b.size));
  }
  for (const Block &b : blocks) ASSERT_TRUE(intact(&r.pool, b)) << b.ref;
  // Chunks are at least these (a small one grows to hold its first block).
  for (uint32_t seg = 1; seg < sys_pool_num_chunks(&r.pool); seg++)
    EXPECT_GT(top_offset[seg] + 256, 128u << std::min(seg - 1, 10u)) << seg;
}

// The last segment and the last offset a reference can name: 8 bits of
// segment over 24 bits of offset in 4-byte units, 64 MB per chunk.
TEST(Pool, RefReachesTheLastOffsetOfTheLastSegment) {
  EXPECT_EQ(SYS_POOL_MAX_SEGMENTS, 255u);
  EXPECT_EQ(SYS_POOL_REF_SPAN, size_t{64} << 20);
  sys_pool pool{};
  std::vector<char *> chunks(SYS_POOL_MAX_SEGMENTS);
  std::vector<char> ext_bytes(offsetof(sys_pool_ext, chunks) + sizeof(char *) * chunks.size());
  auto *ext = reinterpret_cast<sys_pool_ext *>(ext_bytes.data());
  ext->num_chunks = ext->cap_chunks = SYS_POOL_MAX_SEGMENTS;
  // Only addresses are compared: the chunks are not touched.
  for (uint32_t i = 0; i < SYS_POOL_MAX_SEGMENTS; i++)
    ext->chunks[i] = reinterpret_cast<char *>(uintptr_t{i + 1} << 32);
  pool.ext = ext;
  struct Case {
    sys_pool_ref ref;
    uint32_t seg;
    size_t off;
  };
  const Case cases[] = {
      {0xffffffffu, 255, SYS_POOL_REF_SPAN - 4},
      {0xff000000u, 255, 0},
      {0x01ffffffu, 1, SYS_POOL_REF_SPAN - 4},
      {0x80000001u, 128, 4},
  };
  for (const Case &c : cases) {
    uintptr_t want = (uintptr_t{c.seg} << 32) + c.off;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(sys_pool_ref_get(&pool, c.ref)), want) << c.ref;
  }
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

// In the sanitized build, ref blocks of every size class, each freed between
// two live ones, from the first room and from chunks, are marked over all
// their bytes; the live ones over none.
TEST(Pool, FreedRefBlocksBetweenLiveOnesAreMarked) {
#ifdef KX_POOL_ASAN
  struct {
    sys_pool pool;
    alignas(8) char room[1000];
  } r;
  sys_pool_init(&r.pool, r.room, sizeof r.room);
  for (size_t size = 1; size <= SYS_POOL_MAX_BLOCK; size++) {
    SCOPED_TRACE(size);
    sys_pool_ref refs[3];
    for (auto &ref : refs) ref = sys_pool_alloc_ref(&r.pool, size);
    sys_pool_free_ref(&r.pool, refs[1], size);
    const char *gone = sys_pool_ref_get(&r.pool, refs[1]);
    for (size_t i = 0; i < size; i++) ASSERT_TRUE(marked(gone + i)) << i;
    for (sys_pool_ref live : {refs[0], refs[2]}) {
      const char *p = sys_pool_ref_get(&r.pool, live);
      for (size_t i = 0; i < size; i++) ASSERT_FALSE(marked(p + i)) << i;
    }
  }
  sys_pool_release(&r.pool);
  POOL_UNPOISON(r.room, sizeof r.room);
#else
  GTEST_SKIP() << "needs the address sanitizer";
#endif
}

}  // namespace
