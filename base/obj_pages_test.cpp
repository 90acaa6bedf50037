// The object pages: blocks of each size reused by their size, a region
// given back when its last block goes, and in the sanitized build what is
// not handed out marked.
#include "base/obj_pages_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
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
  // nothing new is mapped, and no block lands on a live one. The second
  // region was filled whole; the kept one is it or as large, the third twice
  // its size up to the largest region (64 MB). An earlier test may have left
  // a larger first region than a fresh process maps, so the sizes are taken
  // from what was filled, not assumed.
  const size_t largest = (size_t{64} << 20) / size;
  const size_t third_rest = std::min(2 * in[2].size(), largest) - 1;
  std::vector<char *> more{in[3][0]};
  for (size_t i = 0; i < third_rest + in[2].size() / 2; i++) {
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

// With a region full of freed blocks pinned by one live block, a block made
// and freed again and again in the emptied bump region takes no pass over
// those free blocks each time (a slow run here is that fault).
TEST(ObjPages, ABlockMadeAndFreedAgainAndAgain) {
  if (sys_obj_pages_live() != 0) GTEST_SKIP() << "objects of this process live in the pages";
  std::vector<char *> small;
  size_t regions = sys_obj_pages_regions();
  while (sys_obj_pages_regions() < regions + 2)
    small.push_back(static_cast<char *>(sys_obj_pages_alloc(16)));
  for (size_t i = 1; i < small.size(); i++) sys_obj_pages_free(small[i], 16);
  fill(small[0], 16);
  for (size_t i = 0; i < 4000; i++) {
    auto *a = static_cast<char *>(sys_obj_pages_alloc(SYS_OBJ_PAGES_MAX));
    auto *b = static_cast<char *>(sys_obj_pages_alloc(4096));
    fill(a, SYS_OBJ_PAGES_MAX);
    fill(b, 4096);
    sys_obj_pages_free(b, 4096);
    ASSERT_TRUE(filled(a, SYS_OBJ_PAGES_MAX));
    sys_obj_pages_free(a, SYS_OBJ_PAGES_MAX);
  }
  EXPECT_TRUE(filled(small[0], 16));
  EXPECT_EQ(sys_obj_pages_live(), 1u);
  sys_obj_pages_free(small[0], 16);
  EXPECT_EQ(sys_obj_pages_regions(), 1u);
}

// Random sizes freed in random order, in rounds that grow the blocks live
// and shrink them again (regions empty, rooms come from blocks of other
// sizes, spares are kept and given back), against a model of what is live.
TEST(ObjPages, RandomUseAgainstAModel) {
  if (sys_obj_pages_live() != 0) GTEST_SKIP() << "objects of this process live in the pages";
  struct Block {
    uint64_t id;
    size_t size;
  };
  std::map<uintptr_t, Block> live;  // by address
  std::vector<uintptr_t> order;     // the same, to pick one at random
  std::mt19937_64 rng(5501);
  uint64_t next_id = 1;
  auto word_of = [](uint64_t id) { return id * 0x9e3779b97f4a7c15u; };
  auto intact = [&](uintptr_t at, const Block &b) {
    auto *w = reinterpret_cast<const uint64_t *>(at);
    return w[0] == word_of(b.id) && w[1] == word_of(b.id) && w[b.size / 8 - 1] == word_of(b.id);
  };
  auto check_all = [&](size_t step) {
    for (auto &[at, b] : live)
      ASSERT_TRUE(intact(at, b)) << "block " << b.id << " at step " << step;
    ASSERT_EQ(sys_obj_pages_live(), live.size()) << "step " << step;
    // Every region but one empty one holds a live block.
    ASSERT_LE(sys_obj_pages_regions(), live.size() + 1) << "step " << step;
  };
  auto alloc = [&](size_t size, size_t step) {
    auto at = reinterpret_cast<uintptr_t>(sys_obj_pages_alloc(size));
    ASSERT_EQ(at % 16, 0u);
    auto after = live.upper_bound(at);
    ASSERT_TRUE(after == live.end() || at + size <= after->first) << "step " << step;
    if (after != live.begin()) {
      auto before = std::prev(after);
      ASSERT_LE(before->first + before->second.size, at) << "step " << step;
    }
    Block b{next_id++, size};
    auto *w = reinterpret_cast<uint64_t *>(at);
    w[0] = w[1] = w[size / 8 - 1] = word_of(b.id);
    live.emplace(at, b);
    order.push_back(at);
  };
  auto free_one = [&](size_t step) {
    size_t i = rng() % order.size();
    uintptr_t at = order[i];
    order[i] = order.back();
    order.pop_back();
    auto it = live.find(at);
    ASSERT_TRUE(intact(at, it->second)) << "block " << it->second.id << " at step " << step;
    sys_obj_pages_free(reinterpret_cast<void *>(at), it->second.size);
    live.erase(it);
  };
  size_t step = 0;
  for (size_t round = 0; round < 40; round++) {
    // A few sizes a round, drifting, and now and then any size at all.
    size_t sizes[4];
    for (size_t &s : sizes) s = SYS_OBJ_PAGES_STEP * (1 + rng() % (SYS_OBJ_PAGES_MAX / 16));
    bool any = round % 3 == 0;
    size_t high = round % 5 == 4 ? 10000 + rng() % 20000 : 200 + rng() % 3000;
    size_t low = round % 4 == 3 ? 0 : rng() % 200;
    for (bool grow : {true, false}) {
      while (grow ? order.size() < high : order.size() > low) {
        step++;
        bool add = order.empty() || rng() % 10 < (grow ? 7u : 3u);
        if (add) {
          size_t size =
              any ? SYS_OBJ_PAGES_STEP * (1 + rng() % (SYS_OBJ_PAGES_MAX / 16)) : sizes[rng() % 4];
          ASSERT_NO_FATAL_FAILURE(alloc(size, step));
        } else {
          ASSERT_NO_FATAL_FAILURE(free_one(step));
        }
        if (step % 4096 == 0) ASSERT_NO_FATAL_FAILURE(check_all(step));
      }
      ASSERT_NO_FATAL_FAILURE(check_all(step));
    }
    if (live.empty()) EXPECT_EQ(sys_obj_pages_regions(), 1u) << "round " << round;
  }
  while (!order.empty()) ASSERT_NO_FATAL_FAILURE(free_one(step));
  EXPECT_EQ(sys_obj_pages_live(), 0u);
  EXPECT_EQ(sys_obj_pages_regions(), 1u);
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
