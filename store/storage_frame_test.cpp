/*
 * Tests the frame text objects: lookups before any object exists, create and its replacement of an
 * existing object, text slots by 0-based index, the 1-based dialog twin and removal.
 */
#include "store/storage_frame.h"

#include <gtest/gtest.h>

#include "base/obj.h"
#include "base/objset.h"
#include "store/docfile_test_util.h"
#include "store/storage.h"

using kxcomp::Field;

namespace {

class FrameObject : public kxcomp::Store {};

}  // namespace

TEST_F(FrameObject, CreateReplacesAndValuesGoByIndex) {
  EXPECT_EQ(storage_frame_object_get(0), nullptr);
  storage_frame_object_val_set(0, 0, "lost");  // no object: nothing
  EXPECT_EQ(storage_frame_object_lookup(0), nullptr);

  // Index 1 is stored under "FRAME-1".
  sys_obj *first = storage_frame_object_create(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(sys_objset_obj_get(cst_storage(), "FRAME-1"), first);
  storage_frame_object_val_set(1, 0, "{string a}");
  // A null definition stores an empty text, so the read reports it found with "".
  storage_frame_object_val_set(1, 1, nullptr);
  const char *def = nullptr;
  EXPECT_EQ(storage_frame_object_val_get(1, 1, &def), 1);
  EXPECT_STREQ(def, "");
  // Slot 2 was never set: 0 and a null definition.
  EXPECT_EQ(storage_frame_object_val_get(1, 2, &def), 0);
  EXPECT_EQ(def, nullptr);

  // The twin counts from 1 and pads; an absent text gives blanks.
  Field f(12, "xxxxxxxxxxxx");
  // The twin counts from 1: frame 2, text 1 reads slot 0 of "FRAME-1", padded to 12.
  int frame = 2, text = 1;
  EXPECT_EQ(storage_frame_object_val_get_f(&frame, &text, &f.len, f.out()), 0);
  EXPECT_EQ(f.text(), "{string a}  ");
  // Text 3 is slot 2, absent: result 1 and blanks over the former text.
  text = 3;
  EXPECT_EQ(storage_frame_object_val_get_f(&frame, &text, &f.len, f.out()), 1);
  EXPECT_EQ(f.text(), std::string(12, ' '));

  // A new object of the index starts empty; removal takes it away.
  sys_obj *second = storage_frame_object_create(1);
  // Creating over an existing object replaces it with one of no slots.
  EXPECT_EQ(sys_obj_slot_count(second), 0);
  storage_frame_object_rm(1);
  // A second removal finds nothing and changes nothing.
  storage_frame_object_rm(1);
  EXPECT_EQ(storage_frame_object_get(1), nullptr);
}
