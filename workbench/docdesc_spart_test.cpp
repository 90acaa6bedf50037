/*
 * Checks the same-part routines against the fixture tree: how leaves are grouped by the nha_id and
 * matrix index of the relations above them, how a group is found by position or by its first
 * Document, and how selection flag lists are built and read. SetUp builds the root R's same-part
 * list once per test and keeps its group count and handle in groups and spart, which the reg and
 * selected helpers reuse. Failure cases are table-driven, and each checks the result, the handle
 * written back and the exact text log() returns after the call.
 */
#include "workbench/docdesc_spart.h"

#include <gtest/gtest.h>

#include <string>

#include "store/dyn.h"
#include "workbench/docdesc_test_util.h"

using kxtree::Field;
using kxtree::FixtureTree;
using kxtree::held;
using kxtree::list;

namespace {

class SamePart : public FixtureTree {
 protected:
  void SetUp() override {
    FixtureTree::SetUp();
    Field root(9, R);
    groups = docdesc_spart_list_f(&root.len, root.in(), &spart);
  }
  // Passes the flag handle by pointer so the caller sees the handle the routine writes back.
  int reg(const std::string &id, int *flags) {
    Field field(9, id);
    return docdesc_spart_reg_sel_part_f(&field.len, field.in(), &spart, flags);
  }
  int selected(int index, int flags) {
    // Starts at -1 so a call that never writes the result is noticed.
    int sel = -1;
    docdesc_spart_is_sel_f(&index, &flags, &sel);
    return sel;
  }
  int groups = 0;
  int spart = -1;
};

}  // namespace

// Leaves C, D, F: C and F stand under relations of equal nha_id and matrix
// index, D's index differs.
TEST_F(SamePart, GroupsByPlacementInFirstSeenOrder) {
  // C and F share a placement while D differs, which gives two groups.
  EXPECT_EQ(groups, 2);
  EXPECT_EQ(held(spart), "{" + list({C, F}) + "} {" + list({D}) + "}");

  Field below_b(9, B);
  int h = -7;
  // Below B the only leaf is F.
  EXPECT_EQ(docdesc_spart_list_f(&below_b.len, below_b.in(), &h), 1);
  EXPECT_EQ(held(h), "{" + list({F}) + "}");

  // An absent and an empty matrix index count as equal.
  cst_docrel_matrix_index_set(rC.c_str(), "");
  std::string G = doc();
  // Once C's index is empty it keys alike with G's absent one, so G joins C. F then splits off and
  // stands third, after D, by first-leaf order.
  link(B, G, "N3");
  Field root(9, R);
  EXPECT_EQ(docdesc_spart_list_f(&root.len, root.in(), &h), 3);
  EXPECT_EQ(held(h), "{" + list({C, G}) + "} {" + list({D}) + "} {" + list({F}) + "}");

  Field none(9, "999");
  h = -7;
  // An unknown Document gives 0 groups, and the -7 is overwritten with -1.
  EXPECT_EQ(docdesc_spart_list_f(&none.len, none.in(), &h), 0);
  EXPECT_EQ(h, -1);
}

TEST_F(SamePart, GroupLookup) {
  int pos = 0, h = -7;
  EXPECT_EQ(docdesc_spart_sub_list_by_pos_f(&pos, &spart, &h), 2);
  EXPECT_EQ(held(h), list({C, F}));
  pos = 1;
  EXPECT_EQ(docdesc_spart_sub_list_by_pos_f(&pos, &spart, &h), 1);
  EXPECT_EQ(held(h), list({D}));

  Field doc_d(9, D);
  EXPECT_EQ(docdesc_spart_sub_list_by_desc_f(&doc_d.len, doc_d.in(), &spart, &h), 1);
  EXPECT_EQ(held(h), list({D}));
  // Compared as decimal integers: leading zeros do not matter.
  Field zeros(9, "00" + C);
  EXPECT_EQ(docdesc_spart_sub_list_by_desc_f(&zeros.len, zeros.in(), &spart, &h), 2);
  EXPECT_EQ(held(h), list({C, F}));
  EXPECT_EQ(log(), "");

  struct Case {
    int pos;
    int handle;
    std::string message;
  };
  // Positions 2 and -1 fall outside a two-group list, while 99 and -1 are unknown handles.
  const Case cases[] = {
      {2, spart, "Info: spart list has only 2 elements\n"},
      {-1, spart, "Info: spart list has only 2 elements\n"},
      {0, 99, "Error: Identifier 99 not found\n"},
      {0, -1, "Error: Identifier -1 not found\n"},
  };
  for (const Case &k : cases) {
    // The handle is reset to 5 before each case, so the -1 must come from the call.
    h = 5;
    EXPECT_EQ(docdesc_spart_sub_list_by_pos_f(&k.pos, &k.handle, &h), 0);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(log(), k.message);
  }
  // F is second in {C F}; groups are found only by their first id.
  Field doc_f(9, F);  // in a group, but not its first
  h = 5;
  EXPECT_EQ(docdesc_spart_sub_list_by_desc_f(&doc_f.len, doc_f.in(), &spart, &h), 0);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(log(), "Info: part id " + F + " not found in list\n");
  int unknown = 99;
  EXPECT_EQ(docdesc_spart_sub_list_by_desc_f(&doc_d.len, doc_d.in(), &unknown, &h), 0);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(log(), "Error: Identifier 99 not found\n");
}

TEST_F(SamePart, SelectionFlagsAccumulate) {
  int flags = -1;
  EXPECT_EQ(reg(C, &flags), 0);
  ASSERT_GE(flags, 0);
  EXPECT_EQ(held(flags), "{1} {0}");
  int first = flags;
  EXPECT_EQ(reg(C, &flags), 0);  // again: one "1"
  EXPECT_EQ(held(flags), "{1} {0}");
  EXPECT_EQ(reg(D, &flags), 0);
  // Replacing an existing flag list keeps its handle value.
  EXPECT_EQ(flags, first);  // replaced under the same handle
  EXPECT_EQ(held(flags), "{1} {1}");
  EXPECT_EQ(selected(0, flags), 1);
  EXPECT_EQ(selected(1, flags), 1);
  EXPECT_EQ(selected(-1, flags), 1);
  EXPECT_EQ(selected(2, flags), 0);
  EXPECT_EQ(selected(0, 99), 0);
  EXPECT_EQ(log(), "");

  // A new -1 handle starts its own list, independent of the first one.
  int fresh = -1;
  reg(D, &fresh);
  EXPECT_EQ(held(fresh), "{0} {1}");
  EXPECT_EQ(selected(0, fresh), 0);
}

TEST_F(SamePart, SelectionFailures) {
  // A one-element list, so D's group index 1 lies past its end.
  int shorter = dyn_databl_register(1, "{0}");
  Field doc_d(9, D), doc_f(9, F);
  struct Case {
    const Field *doc;
    int spart;
    int flags;
    std::string message;
  };
  const Case cases[] = {
      {&doc_d, 77, -1, "Error:  ListList Identifier 77 not found\n"},
      {&doc_d, spart, 78, "Error:  List Identifier 78 not found\n"},
      {&doc_f, spart, -1, "Error: Descriptor " + F + " not found\n"},
      {&doc_d, spart, shorter, "Error:  list elem 1 does not exist\n"},
  };
  for (const Case &k : cases) {
    int flags = k.flags;
    EXPECT_EQ(docdesc_spart_reg_sel_part_f(&k.doc->len, k.doc->in(), &k.spart, &flags), 1);
    EXPECT_EQ(flags, k.flags);
    EXPECT_EQ(log(), k.message);
  }
  // The failed call left the short list untouched.
  EXPECT_EQ(held(shorter), "{0}");  // left as it was
}
