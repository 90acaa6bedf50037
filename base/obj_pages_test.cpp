// The object pages: blocks of each size reused by their size, regions given
// back when the last block goes, and in the sanitized build what is not
// handed out marked.
#include "base/obj_pages_internal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

TEST(ObjPages, AllRegionsButTheFirstGoBackWithTheLastBlock) {
  if (sys_obj_pages_live() != 0) GTEST_SKIP() << "objects of this process live in the pages";
  std::vector<char *> blocks;
  while (sys_obj_pages_regions() < 3) {
    blocks.push_back(static_cast<char *>(sys_obj_pages_alloc(SYS_OBJ_PAGES_MAX)));
    blocks.back()[SYS_OBJ_PAGES_MAX - 1] = 'x';
  }
  EXPECT_EQ(sys_obj_pages_live(), blocks.size());
  for (char *b : blocks) sys_obj_pages_free(b, SYS_OBJ_PAGES_MAX);
  EXPECT_EQ(sys_obj_pages_live(), 0u);
  EXPECT_EQ(sys_obj_pages_regions(), 1u);
  // The first region starts over: no freed block of another region is
  // handed out.
  void *first = sys_obj_pages_alloc(SYS_OBJ_PAGES_MAX);
  EXPECT_EQ(first, blocks.front());
  sys_obj_pages_free(first, SYS_OBJ_PAGES_MAX);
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
