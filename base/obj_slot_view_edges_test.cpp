// Slots set from views into a reader's buffer: a view may end where the
// buffer does, so nothing past its length may be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "base/obj.h"

namespace {

// A heap block holding exactly `text` (no terminator): a byte read past it
// is an overflow in the sanitized build.
struct Exact {
  char *block;
  size_t len;
  explicit Exact(const char *text) : len(std::strlen(text)) {
    block = static_cast<char *>(std::malloc(len ? len : 1));
    std::memcpy(block, text, len);
  }
  ~Exact() { std::free(block); }
  const char *end() const { return block + len; }
};

TEST(ObjSlotViewEdges, EmptyViewsAtTheEndOfTheBuffer) {
  sys_obj *obj = sys_obj_create();
  // Slots in every chain, so a lookup compares with a stored name whatever
  // the hash.
  sys_obj_slot_set(obj, "", "first");
  for (const char *n : {"a", "b", "c", "d", "e", "f", "g", "h"}) sys_obj_slot_set(obj, n, n);
  Exact buf("name=value");
  sys_obj_slot_set_n(obj, buf.end(), 0, buf.end(), 0);
  EXPECT_STREQ(sys_obj_slotvalue_get(obj, ""), "");
  sys_obj_slot_set_n(obj, buf.end(), 0, buf.block + 5, 5);
  EXPECT_STREQ(sys_obj_slotvalue_get(obj, ""), "value");
  sys_obj_slot_set_n(obj, buf.block, 4, buf.end(), 0);
  EXPECT_STREQ(sys_obj_slotvalue_get(obj, "name"), "");
  EXPECT_EQ(sys_obj_slot_count(obj), 10);
  sys_obj_rm(&obj);
}

}  // namespace
