// The object pages: blocks of each size reused by their size, a region
// given back when its last block goes, and in the sanitized build what is
// not handed out marked.
#include "base/obj_pages_internal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "tests/support/sanitizer_probe.h"

namespace {

TEST(ObjPages, BlocksComeBackForTheirSize) {
  for (size_t size : {size_t{16}, size_t{48}, size_t{1024}, size_t{4160}, SYS_OBJ_PAGES_MAX}) {
    SCOPED_TRACE(size);
    auto *a = static_cast<char *>(sys_obj_pages_alloc(size));
    auto *b = static_cast<char *>(sys_obj_pages_alloc(size));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_TRUE(a + size <= b || b + size <= a);
    std::memset(a, 'a', size);
    std::memset(b, 'b', size);
    sys_obj_pages_free(a, size);
    EXPECT_EQ(b[0], 'b');
    EXPECT_EQ(b[size - 1], 'b');
    // Another size does not take it; its own size does.
    void *other = sys_obj_pages_alloc(size == 16 ? 32 : size - 16);
    EXPECT_NE(other, a);
    void *again = sys_obj_pages_alloc(size);
    EXPECT_EQ(again, a);
    sys_obj_pages_free(other, size == 16 ? 32 : size - 16);
    sys_obj_pages_free(again, size);
    sys_obj_pages_free(b, size);
  }
}

// Each block is filled with a byte of its own; a block handed out over a
// live one breaks the other's fill.
char fill_of(const char *block) {
  return static_cast<char>(reinterpret_cast<uintptr_t>(block) / 16 * 131 % 251 + 1);
}
void fill(char *block, size_t size) {
  std::memset(block, fill_of(block), size);
}
bool filled(const char *block, size_t size) {
  for (size_t i = 0; i < size; i++)
    if (block[i] != fill_of(block)) return false;
  return true;
}

TEST(ObjPages, ARegionLeavesServiceWithItsLastBlock) {
  if (sys_obj_pages_live() != 0) GTEST_SKIP() << "objects of this process live in the pages";
  // Blocks by the regions mapped when each was handed out: those of 1 lie
  // in the first region, of 2 in the second, of 3 (one) in the third.
  constexpr size_t size = SYS_OBJ_PAGES_MAX;
  std::vector<char *> in[4];
  while (sys_obj_pages_regions() < 3) {
    auto *b = static_cast<char *>(sys_obj_pages_alloc(size));
    fill(b, size);
    in[sys_obj_pages_regions()].push_back(b);
  }
  ASSERT_EQ(in[3].size(), 1u);
  for (char *b : in[2]) sys_obj_pages_free(b, size);
  EXPECT_EQ(sys_obj_pages_regions(), 3u) << "one empty region is kept";
  for (char *b : in[1]) sys_obj_pages_free(b, size);
  EXPECT_EQ(sys_obj_pages_regions(), 2u) << "a second empty region is given back";
  // Enough to run through the rest of the third region into the kept one:
  // nothing new is mapped, and no block lands on a live one.
  std::vector<char *> more{in[3][0]};
  for (size_t i = 0; i < in[1].size() + 2 * in[2].size(); i++) {
    more.push_back(static_cast<char *>(sys_obj_pages_alloc(size)));
    fill(more.back(), size);
  }
  EXPECT_EQ(sys_obj_pages_regions(), 2u);
  size_t broken = 0;
  for (char *b : more) broken += !filled(b, size);
  EXPECT_EQ(broken, 0u);
  for (char *b : more) sys_obj_pages_free(b, size);
  EXPECT_EQ(sys_obj_pages_live(), 0u);
  EXPECT_EQ(sys_obj_pages_regions(), 1u);
}

// A process always keeps something alive while it builds and frees sets of
// blocks whose sizes drift from one round to the next: the regions mapped
// follow the blocks live at a time, not the sizes ever seen.
TEST(ObjPages, RegionsFollowLiveBlocksNotSizesSeen) {
  auto *kept = static_cast<char *>(sys_obj_pages_alloc(48));
  fill(kept, 48);
  size_t regions_before = sys_obj_pages_regions();
  size_t most = 0;
  std::vector<std::pair<char *, size_t>> round;
  for (size_t r = 0; r < 64; r++) {
    for (size_t i = 0; i < 8000; i++) {
      // Three sizes a round, each one step larger every other round.
      size_t size = 160 + SYS_OBJ_PAGES_STEP * (r / 2 + 40 * (i % 3));
      auto *b = static_cast<char *>(sys_obj_pages_alloc(size));
      fill(b, size);
      round.emplace_back(b, size);
    }
    size_t broken = 0;
    for (auto [b, size] : round) broken += !filled(b, size);
    ASSERT_EQ(broken, 0u) << "round " << r;
    for (auto [b, size] : round) sys_obj_pages_free(b, size);
    round.clear();
    if (sys_obj_pages_regions() > most) most = sys_obj_pages_regions();
  }
  // A round holds about 8 MB; the 64 rounds together over 500 MB.
  EXPECT_LE(most, regions_before + 3);
  EXPECT_TRUE(filled(kept, 48));
  sys_obj_pages_free(kept, 48);
  size_t live = sys_obj_pages_live();
  sys_obj_pages_free(nullptr, 48);
  EXPECT_EQ(sys_obj_pages_live(), live);
}

TEST(ObjPages, RoomNotHandedOutIsMarked) {
#ifdef KX_POOL_ASAN
  auto *a = static_cast<char *>(sys_obj_pages_alloc(64));
  auto *b = static_cast<char *>(sys_obj_pages_alloc(64));
  EXPECT_FALSE(kxtest::marked(a));
  EXPECT_FALSE(kxtest::marked(a + 63));
  sys_obj_pages_free(a, 64);
  EXPECT_TRUE(kxtest::marked(a));
  EXPECT_TRUE(kxtest::marked(a + 63));
  EXPECT_FALSE(kxtest::marked(b));
  EXPECT_FALSE(kxtest::marked(b + 63));
  auto *c = static_cast<char *>(sys_obj_pages_alloc(4096));
  EXPECT_TRUE(kxtest::marked(c + 4096)) << "the region's room past the block";
  sys_obj_pages_free(c, 4096);
  sys_obj_pages_free(b, 64);
#else
  GTEST_SKIP() << "needs the address sanitizer";
#endif
}

}  // namespace
