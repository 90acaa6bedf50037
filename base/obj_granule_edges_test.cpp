// Texts handed out and kept past their slot's change, at every placement
// the 4-byte layout gives them within the sanitizer's 8-byte granules: the
// sanitized build must mark each of them, whatever lies beside it, and must
// never mark what is still handed out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/obj.h"
#include "base/poison.h"
#include "base/htab_internal.h"
#include "base/pool_internal.h"

#ifdef KX_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

#ifdef KX_POOL_ASAN
bool marked(const void *p) {
  return __asan_address_is_poisoned(p) != 0;
}
bool readable(const char *text) {
  for (const char *p = text;; p++) {
    if (marked(p)) return false;
    if (!*p) return true;
  }
}
#endif

// A first value lies behind its name, so each name length puts it at
// another place in its granule; a later value's handle takes part of that
// room.
TEST(ObjGranuleEdges, ReplacedFirstValuesAreMarkedAtEveryPlace) {
#ifdef KX_POOL_ASAN
  for (size_t nlen = 0; nlen < 8; nlen++) {
    SCOPED_TRACE(nlen);
    sys_obj *o = sys_obj_create();
    std::string name(nlen, 'n');
    sys_obj_slot_set(o, name.c_str(), "first value, long enough");
    sys_obj_slot_set(o, "after", "a neighbour");
    const char *v = sys_obj_slotvalue_get(o, name.c_str());
    sys_obj_slot_set(o, name.c_str(), "second");
    EXPECT_TRUE(marked(v));
    EXPECT_TRUE(readable(sys_obj_slotvalue_get(o, name.c_str())));
    EXPECT_TRUE(readable(sys_obj_slotvalue_get(o, "after")));
    sys_obj_rm(&o);
  }
#else
  GTEST_SKIP() << "needs the address sanitizer";
#endif
}

// Later values of every pool size, each between live neighbours, at both
// places a 4-byte step can give it: each one replaced or removed is marked
// at its first byte, the neighbours stay readable.
TEST(ObjGranuleEdges, GoneTextsBetweenLiveNeighboursAreMarked) {
#ifdef KX_POOL_ASAN
  for (int shift = 0; shift < 2; shift++) {
    for (size_t len = 0; len < SYS_HTAB_POOL_TEXT; len += 3) {
      SCOPED_TRACE("shift " + std::to_string(shift) + " len " + std::to_string(len));
      sys_obj *o = sys_obj_create();
      if (shift) sys_obj_slot_set(o, "s", "");
      std::vector<std::string> names = {"a", "b", "c"};
      for (const auto &n : names) sys_obj_slot_set(o, n.c_str(), "");
      // Now each slot's value gets a block of its own, one after another.
      for (const auto &n : names) sys_obj_slot_set(o, n.c_str(), std::string(len, 'x').c_str());
      const char *replaced = sys_obj_slotvalue_get(o, "b");
      sys_obj_slot_set(o, "b", std::string(len + 200, 'y').c_str());
      EXPECT_TRUE(marked(replaced));
      const char *removed = sys_obj_slotvalue_get(o, "c");
      sys_obj_slot_rm(o, "c");
      EXPECT_TRUE(marked(removed));
      EXPECT_TRUE(readable(sys_obj_slotvalue_get(o, "a")));
      EXPECT_TRUE(readable(sys_obj_slotvalue_get(o, "b")));
      sys_obj_rm(&o);
    }
  }
#else
  GTEST_SKIP() << "needs the address sanitizer";
#endif
}

// The pool itself: ref blocks of every size class, each freed between two
// live ones, from the first room and from chunks, are marked over all their
// bytes; the live ones over none.
TEST(PoolGranuleEdges, FreedRefBlocksBetweenLiveOnesAreMarked) {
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
