/*
 * Tests the model groups: member lists built and emptied, which calls create a group object and
 * which leave the store without one, the three marks through their dialog twins, and the lookup of
 * a member's loaded-model handle. The kxcomp::Store fixture supplies objects(), the count of store
 * objects, and Field carries an id with its length for the twins.
 */
#include "store/jobj.h"

#include <gtest/gtest.h>

#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_test_util.h"
#include "store/storage.h"

using kxcomp::Field;
using kxcomp::or_null;

namespace {

class ModelGroup : public kxcomp::Store {};

}  // namespace

TEST_F(ModelGroup, AppendRemoveAndExists) {
  cst_jobj_jmdlo_append(7, "12");
  Field f15(10, "15");
  int seven = 7;
  // The twin takes the id as a field with its length and appends it as the plain call does.
  cst_jobj_jmdlo_append_f(&seven, &f15.len, f15.in());
  EXPECT_EQ(or_null(cst_jobj_doccoms(7)), "{12} {15}");
  EXPECT_EQ(sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), "JOBJ7"), "type"), nullptr);
  cst_jobj_listed_set(7);

  cst_jobj_jmdlo_rm(7, "99");  // not a member: unchanged
  EXPECT_EQ(or_null(cst_jobj_doccoms(7)), "{12} {15}");
  cst_jobj_jmdlo_rm(7, "12");
  EXPECT_EQ(or_null(cst_jobj_doccoms(7)), "{15}");
  // Removing a member other than the last keeps the group and its marks.
  EXPECT_EQ(cst_jobj_listed(7), 1);
  cst_jobj_jmdlo_rm_f(&seven, &f15.len, f15.in());  // the last member takes the group along
  int exists = -1;
  cst_jobj_obj_exists_f(&seven, &exists);
  EXPECT_EQ(exists, 0);
  // listed now reads 0 because the group is gone, not because the mark was cleared.
  EXPECT_EQ(cst_jobj_listed(7), 0);

  cst_jobj_jmdlo_append(3, "5");
  cst_jobj_jmdlo_append(3, "5");  // listed twice
  // Only the first listing is taken out, so one "{5}" remains.
  cst_jobj_jmdlo_rm(3, "5");
  EXPECT_EQ(or_null(cst_jobj_doccoms(3)), "{5}");

  // Setting a mark creates the group without a member list. Removing any id from such a group
  // deletes it.
  cst_jobj_saved_set(4);  // a group with marks but no members
  cst_jobj_jmdlo_rm(4, "1");
  EXPECT_EQ(cst_jobj_obj_exists(4), 0);
}

TEST_F(ModelGroup, QueriesCreateNothing) {
  int n = 9, result = -1, handle = 0;
  // Every query here, and the remove, runs while no group 9 exists. objects() being 0 afterwards
  // shows that none of them created one.
  cst_jobj_saved_f(&n, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(cst_jobj_swaped(9), 0);
  EXPECT_EQ(cst_jobj_listed(9), 0);
  cst_jobj_jmdlo_exists_f(&n, &handle, &result);
  EXPECT_EQ(result, 0);
  cst_jobj_jmdlo_rm(9, "1");
  EXPECT_EQ(cst_jobj_obj_find(9), nullptr);
  EXPECT_EQ(cst_jobj_doccoms(9), nullptr);
  EXPECT_EQ(objects(), 0);

  EXPECT_NE(cst_jobj_obj_get(9), nullptr);  // the one accessor that makes it
  EXPECT_EQ(cst_jobj_obj_exists(9), 1);
}

TEST_F(ModelGroup, MarksAndTheirTwins) {
  struct Mark {
    void (*set_f)(const int *, const int *);
    void (*get_f)(const int *, int *);
    const char *slot;
  } marks[] = {{cst_jobj_swaped_set_f, cst_jobj_swaped_f, "SWAPED"},
               {cst_jobj_saved_set_f, cst_jobj_saved_f, "SAVED"},
               {cst_jobj_listed_set_f, cst_jobj_listed_f, "LISTED"}};
  int n = 2;
  for (const Mark &m : marks) {
    // Flags 2 and 1 store "TRUE". Flags 0 and -1 store "FALSE" rather than removing the slot, so
    // the slot check reads a text every time.
    for (int flag : {2, 1, 0, -1}) {
      m.set_f(&n, &flag);
      int result = -1;
      m.get_f(&n, &result);
      EXPECT_EQ(result, flag >= 1 ? 1 : 0) << m.slot << flag;
      EXPECT_STREQ(sys_obj_slotvalue_get(cst_jobj_obj_find(2), m.slot),
                   flag >= 1 ? "TRUE" : "FALSE");
    }
  }
  // The slot is written directly, without the setters, to show that the reader accepts "true" in
  // lower case.
  sys_obj_slot_set(cst_jobj_obj_find(2), "SAVED", "true");  // any letter case
  EXPECT_EQ(cst_jobj_saved(2), 1);
  cst_jobj_swaped_set(2);
  cst_jobj_swaped_unset(2);
  EXPECT_EQ(cst_jobj_swaped(2), 0);
}

TEST_F(ModelGroup, LoadedModelOfAMember) {
  char a[CST_ID_BUFLEN], b[CST_ID_BUFLEN];
  cst_docfile_create("1", a);
  cst_docfile_create("1", b);
  cst_docfile_jmdlo_set(a, 101);
  cst_docfile_jmdlo_set(b, 102);
  cst_jobj_jmdlo_append(5, a);
  cst_jobj_jmdlo_append(5, b);
  // The id "999" names no component, so its JMDLO reads as 0 and matches neither 101 nor 102.
  cst_jobj_jmdlo_append(5, "999");  // names no component: reads as no handle
  int n = 5, result = -1;
  for (int handle : {101, 102}) {
    cst_jobj_jmdlo_exists_f(&n, &handle, &result);
    EXPECT_EQ(result, 1) << handle;
  }
  EXPECT_EQ(cst_jobj_jmdlo_exists(5, 103), 0);
  // Group 6 does not exist, so there is no member list to walk and the answer is 0.
  EXPECT_EQ(cst_jobj_jmdlo_exists(6, 101), 0);
}
