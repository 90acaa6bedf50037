/*
 * Tests that a component's model-information record is made on the first write, shared by every
 * member of the component's group, and unlinked from every component that names it when it is
 * removed. The fixture makes components, optionally in a numbered group. It also reads a
 * component's MODEL_INFO link and fetches store objects directly. The dialog twins are called
 * through Field, which supplies the length and id arguments. Their results are checked against the
 * plain functions and against object counts in the store.
 */
#include "store/docfile_info.h"

#include <gtest/gtest.h>

#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_test_util.h"
#include "store/jobj.h"
#include "store/model_info.h"
#include "store/storage.h"

using kxcomp::Field;
using kxcomp::or_null;

namespace {

class DocfileInfo : public kxcomp::Store {
 protected:
  // A group above 0 both sets the component's group number and appends it to that group's member
  // list. With 0 the component has no group, and tests that need an unlisted member set the number
  // alone.
  static std::string component(int group = 0) {
    char id[CST_ID_BUFLEN];
    cst_docfile_create("1", id);
    if (group > 0) {
      cst_docfile_jobj_set(id, group);
      cst_jobj_jmdlo_append(group, id);
    }
    return id;
  }
  // Tests compare this against "" to assert that the component names no record.
  static std::string record(const std::string &comp) {
    char buf[CST_ID_BUFLEN];
    cst_docfile_model_info(comp.c_str(), buf);
    return buf;
  }
  static sys_obj *obj(const std::string &id) {
    return sys_objset_obj_get(cst_storage(), id.c_str());
  }
};

}  // namespace

TEST_F(DocfileInfo, OneRecordSharedByTheGroup) {
  std::string a = component(5), b = component(5);
  // The project is set through b, not a, so the test shows that the father is the component passed
  // in the call while the link reaches the whole group.
  Field bf(10, b), project(6, "PRJ");
  cst_docfile_info_project_set_f(&bf.len, bf.in(), &project.len, project.in());
  std::string rec = record(a);
  ASSERT_FALSE(rec.empty());
  EXPECT_EQ(record(b), rec);
  EXPECT_STREQ(cst_storage_type(rec.c_str()), "ModelInfo");
  char father[CST_ID_BUFLEN];
  cst_model_info_docfile_get(rec.c_str(), father);
  EXPECT_EQ(father, b);  // the component that was passed
  EXPECT_STREQ(cst_docfile_info_project(a.c_str()), "PRJ");
  Field af(10, a), out(5, "?");
  cst_docfile_info_project_f(&af.len, af.in(), &out.len, out.out());
  // The twin blank-pads "PRJ" to the output field's length of 5.
  EXPECT_EQ(out.text(), "PRJ  ");

  cst_docfile_info_size_set(a.c_str(), 1280, 2560);  // the same record again
  int index = 0, data = 0;
  EXPECT_EQ(cst_docfile_info_size_f(&bf.len, bf.in(), &index, &data), 0);
  EXPECT_EQ(index, 1280);
  EXPECT_EQ(data, 2560);
  EXPECT_EQ(sys_objset_obj_count(cst_storage()), 4);  // a, b, the group, one record

  // Removing through a deletes the one record and clears MODEL_INFO on both members, so the
  // getters after it report none.
  cst_docfile_model_info_rm_f(&af.len, af.in());
  EXPECT_FALSE(sys_objset_obj_exists(cst_storage(), rec.c_str()));
  EXPECT_EQ(cst_docfile_get(a.c_str(), "MODEL_INFO"), nullptr);
  EXPECT_EQ(cst_docfile_get(b.c_str(), "MODEL_INFO"), nullptr);
  EXPECT_EQ(cst_docfile_info_size(a.c_str(), &index, &data), 0);
  EXPECT_EQ(cst_docfile_info_project(a.c_str()), nullptr);
}

TEST_F(DocfileInfo, AComponentWithoutAGroupHasItsOwn) {
  std::string a = component(), b = component();
  cst_docfile_info_size_set(a.c_str(), 128, 128);
  EXPECT_FALSE(record(a).empty());
  EXPECT_TRUE(record(b).empty());
  // Removing the record through itself unlinks its component too.
  Field rf(10, record(a));
  // The record's father is unlinked before the record is deleted, which leaves only the two
  // components in the store.
  cst_model_info_remove_f(&rf.len, rf.in());
  EXPECT_TRUE(record(a).empty());
  EXPECT_EQ(sys_objset_obj_count(cst_storage()), 2);

  Field out(10);
  cst_model_info_create_f(&out.len, out.out());  // type only, no father
  std::string orphan = cst_field_id(&out.len, out.in());
  EXPECT_STREQ(cst_storage_type(orphan.c_str()), "ModelInfo");
  EXPECT_EQ(cst_model_info_get(orphan.c_str(), "father"), nullptr);
  cst_model_info_remove(orphan.c_str());
  EXPECT_FALSE(sys_objset_obj_exists(cst_storage(), orphan.c_str()));
}

TEST_F(DocfileInfo, WeightCentreOfGravityAndBoundingBox) {
  std::string a = component(3), b = component(3);
  Field af(10, a);
  Field w1(6, "12.5"), w2(4, "1"), w3(2, "-"), w4(3, "x y");
  cst_docfile_info_smdweight_set_f(&af.len, af.in(), &w1.len, w1.in(), &w2.len, w2.in(), &w3.len,
                                   w3.in(), &w4.len, w4.in());
  // One length for the three coordinate fields.
  int cog_len = 4;
  // All three coordinate fields share cog_len 4; the read-back "1.5|2|-3" shows that trailing
  // blanks are not stored.
  cst_docfile_info_smdcog_set_f(&af.len, af.in(), &cog_len, "1.5 ", "2   ", "-3  ");
  const double c1[3] = {0, 0, 0}, c2[3] = {1, 2, 3};
  cst_docfile_info_bbox_set_f(&af.len, af.in(), c1, c2);
  std::string rec = record(b);
  char *w[4] = {};
  ASSERT_EQ(cst_model_info_smd_weight(rec.c_str(), &w[0], &w[1], &w[2], &w[3]), 1);
  EXPECT_EQ(std::string(w[0]) + "|" + w[1] + "|" + w[2] + "|" + w[3], "12.5|1|-|x y");
  for (char *&t : w) sys_string_free(&t);
  char *x = nullptr, *y = nullptr, *z = nullptr;
  ASSERT_EQ(cst_model_info_smd_cog(rec.c_str(), &x, &y, &z), 1);
  EXPECT_EQ(std::string(x) + "|" + y + "|" + z, "1.5|2|-3");
  sys_string_free(&x);
  sys_string_free(&y);
  sys_string_free(&z);
  // "%23.16e" gives 22 characters for 0.0, so one leading blank pads it to width 23.
  EXPECT_STREQ(cst_model_info_get(rec.c_str(), "D3D_BEX1"), " 0.0000000000000000e+00");
  EXPECT_STREQ(cst_model_info_get(rec.c_str(), "D3D_BEX2"), " 1.0000000000000000e+00");
  EXPECT_STREQ(cst_model_info_get(rec.c_str(), "D3D_BEY2"), " 2.0000000000000000e+00");
  EXPECT_STREQ(cst_model_info_get(rec.c_str(), "D3D_BEZ2"), " 3.0000000000000000e+00");

  // An empty first value reports nothing and hands nothing over.
  cst_model_info_smd_weight_set(rec.c_str(), "", "a", "b", "c");
  // w[1] is preset to a non-null value to prove that a failing getter clears every output rather
  // than leaving it as it was.
  w[1] = reinterpret_cast<char *>(1);
  EXPECT_EQ(cst_model_info_smd_weight(rec.c_str(), &w[0], &w[1], &w[2], &w[3]), 0);
  for (char *t : w) EXPECT_EQ(t, nullptr);
  EXPECT_EQ(cst_model_info_smd_cog("999999", &x, &y, &z), 0);
  EXPECT_EQ(x, nullptr);

  // A setter may be given the record's own texts.
  cst_model_info_bbox_set(rec.c_str(), cst_model_info_get(rec.c_str(), "D3D_BEX2"), "b", "c",
                          cst_model_info_get(rec.c_str(), "D3D_BEX1"), "e", "f");
  // The values come back swapped, so the setter must take its arguments before it overwrites the
  // slots they point into.
  EXPECT_STREQ(cst_model_info_get(rec.c_str(), "D3D_BEX1"), " 1.0000000000000000e+00");
  EXPECT_STREQ(cst_model_info_get(rec.c_str(), "D3D_BEX2"), " 0.0000000000000000e+00");
}

TEST_F(DocfileInfo, CommentPathNamesTheFileTheExportWrites) {
  cst_conf_edbexmap_opt_set("/ex");
  std::string a = component(2), b = component(2);
  // The ID holds a blank and a "/"; the checks below show that the mapped file name keeps neither
  // past the "/ex/" prefix.
  cst_docfile_id_set(a.c_str(), "ABC 12/3");
  cst_docfile_info_comment_slot(a.c_str());
  char *name = catu_title_to_filename_create("ABC 12/3");  // how the export names it
  std::string expect = std::string("/ex/") + name + ".comment";
  sys_string_free(&name);
  EXPECT_EQ(or_null(cst_model_info_get(record(a).c_str(), "COMMENT")), expect);
  EXPECT_EQ(expect.find(' '), std::string::npos);
  EXPECT_EQ(expect.find('/', 4), std::string::npos);
  EXPECT_EQ(record(b), record(a));
}

TEST_F(DocfileInfo, AGroupThatDoesNotListTheComponentStillLinksItsRecord) {
  std::string a = component();
  // Only the group number is set and a is never appended, so record_of must link the new record to
  // a itself through its fallback check.
  cst_docfile_jobj_set(a.c_str(), 8);  // group 8 has no members yet
  cst_docfile_info_project_set(a.c_str(), "P");
  cst_docfile_info_size_set(a.c_str(), 256, 256);
  EXPECT_FALSE(record(a).empty());
  EXPECT_STREQ(cst_docfile_info_project(a.c_str()), "P");
  // Two objects after two setters means the second setter reused the linked record instead of
  // making another one that nothing names.
  EXPECT_EQ(objects(), 2);  // the component and one record
}

// Whatever way a component came to name a record, removing the record
// unlinks it, so the next setter through that component makes a fresh one
// instead of writing into a record that is gone.
TEST_F(DocfileInfo, RemovingARecordUnlinksEveryComponentNamingIt) {
  enum How { kThroughTheComponent, kThroughTheRecord };
  struct Case {
    const char *what;
    How how;
    bool unlisted;  // the passed component is missing from its group's list
    bool left;      // a member leaves the group after the record was linked
  } cases[] = {
      {"self-linked, its group does not list it", kThroughTheComponent, true, false},
      {"a member that has left the group", kThroughTheComponent, false, true},
      {"the same through the record", kThroughTheRecord, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    cst_storage_clear();
    // In the unlisted case a gets the group number 5 without joining the list, while b below is a
    // listed member.
    std::string a = c.unlisted ? component() : component(5);
    if (c.unlisted) cst_docfile_jobj_set(a.c_str(), 5);
    std::string b = component(5);
    std::string other = component();  // names a record of its own throughout
    cst_docfile_info_project_set(other.c_str(), "OTHER");
    cst_docfile_info_project_set(a.c_str(), "P");
    std::string rec = record(a);
    ASSERT_FALSE(rec.empty());
    // The record has reached only a, so b is linked by hand to stand for another component that
    // names the same record.
    if (c.unlisted) cst_docfile_set(b.c_str(), "MODEL_INFO", rec.c_str());
    if (c.left) {
      // b leaves group 5 but keeps its link, so clearing only the group's current members would
      // miss it.
      cst_jobj_jmdlo_rm(5, b.c_str());
      cst_docfile_jobj_set(b.c_str(), 0);
    }
    ASSERT_EQ(record(b), rec);

    if (c.how == kThroughTheComponent)
      cst_docfile_model_info_rm(a.c_str());
    else
      cst_model_info_remove(rec.c_str());

    EXPECT_FALSE(sys_objset_obj_exists(cst_storage(), rec.c_str()));
    EXPECT_EQ(record(a), "");
    EXPECT_EQ(record(b), "");
    // The other component's record survives, because removal unlinks only components that name the
    // removed record.
    EXPECT_STREQ(cst_docfile_info_project(other.c_str()), "OTHER");
    for (const std::string &comp : {a, b}) {
      // Each setter after the removal must make a fresh record, which holds only if no link still
      // names the deleted id.
      cst_docfile_info_project_set(comp.c_str(), ("NEW" + comp).c_str());
      EXPECT_FALSE(record(comp).empty());
      EXPECT_STREQ(cst_docfile_info_project(comp.c_str()), ("NEW" + comp).c_str());
    }
  }
}
