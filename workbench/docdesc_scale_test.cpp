// Lists of large trees: handed over, counted and read back element by
// element through the dialog twins, with the work counted growing linearly
// in the number of Documents.
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "base/strlist.h"
#include "tests/support/doc_tree.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_list.h"
#include "workbench/docdesc_spart.h"
#include "workbench/docdesc_state.h"
#include "workbench/docdesc_test_util.h"

namespace {

class Scale : public kxtree::Tree {
 protected:
  // Every element of the handle's list read by index, as a dialog routine
  // reads it; the first mismatch with the expected ids is reported.
  static void expect_read_back(int handle, const std::vector<std::string> &ids) {
    const int len = 10;
    char field[len];
    for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
      ASSERT_EQ(docdesc_all_id_index_f(&handle, &i, &len, field), 0);
      std::string got(field, len);
      got.erase(got.find_last_not_of(' ') + 1);
      ASSERT_EQ(got, ids[static_cast<size_t>(i)]) << "element " << i;
    }
    int last = -1;
    docdesc_all_id_index_f(&handle, &last, &len, field);
    EXPECT_EQ(std::string(field, ids.back().size()), ids.back());
  }

  // The work of listing, counting and reading back a tree of n Documents.
  docdesc_work run(int n) {
    reset();
    kxtest::DocTree tree = kxtest::make_doc_tree(n);
    std::vector<std::string> coms_depth_first;
    {
      std::unordered_map<std::string, size_t> at;
      for (size_t i = 0; i < tree.docs.size(); ++i) at[tree.docs[i]] = i;
      for (const std::string &d : tree.depth_first)
        coms_depth_first.push_back(tree.components[at[d]]);
    }
    docdesc_state_reset();
    kxtree::Field root(9, tree.docs[0]);

    int h = -1;
    EXPECT_EQ(docdesc_all_ass_get_f(&root.len, root.in(), &h), n);
    expect_read_back(h, tree.depth_first);
    EXPECT_EQ(docdesc_all_descid_get_f(&root.len, root.in(), &h), n);
    expect_read_back(h, tree.docs);  // made level by level
    EXPECT_EQ(docdesc_all_comid_get_f(&root.len, root.in(), &h), n);
    expect_read_back(h, coms_depth_first);
    EXPECT_EQ(docdesc_all_sub_descid_count_f(&root.len, root.in()), n - 1);
    EXPECT_EQ(docdesc_all_sub_comid_count_f(&root.len, root.in()), n);

    // Same-part groups: the leaves by their relation's position below the
    // parent, a group per position; every group read back.
    int spart = -1;
    int groups = docdesc_spart_list_f(&root.len, root.in(), &spart);
    EXPECT_EQ(groups, 30);
    int leaves = 0;
    for (int pos = 0; pos < groups; ++pos)
      leaves += docdesc_spart_sub_list_by_pos_f(&pos, &spart, &h);
    EXPECT_EQ(leaves, sys_strlist_len(docdesc_leaf_docs_collect(tree.docs[0].c_str(), nullptr)));

    kxtree::Field deepest(9, tree.docs.back());
    int level = 0;
    docdesc_descid_level_get_f(&deepest.len, deepest.in(), &level);
    EXPECT_EQ(sys_strlist_len(docdesc_way_to_part_get(tree.docs.back().c_str(), 1)), level - 1);

    docdesc_work work;
    docdesc_state_work_get(&work);
    return work;
  }
};

}  // namespace

TEST_F(Scale, WorkGrowsLinearlyWithTheTree) {
  docdesc_work small = run(12500);
  docdesc_work large = run(50000);
  // Each Document costs a few elements parsed and objects visited per list;
  // a quadratic step would multiply the large tree's work by 16, not 4.
  EXPECT_GT(small.elements, 12500ull);
  EXPECT_LE(large.elements, 20ull * 50000);
  EXPECT_LE(large.objects, 20ull * 50000);
  EXPECT_LE(static_cast<double>(large.elements) / small.elements, 4.5);
  EXPECT_LE(static_cast<double>(large.objects) / small.objects, 4.5);
  EXPECT_GE(static_cast<double>(large.elements) / small.elements, 3.5);
}
