#include "store/model_info.h"

#include <gtest/gtest.h>

#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_test_util.h"
#include "store/jobj.h"
#include "store/catu.h"

using kxcomp::Field;
using kxcomp::or_null;

namespace {

class ModelInfo : public kxcomp::Store {
 protected:
  static std::string component(int group = 0) {
    char id[CST_ID_BUFLEN];
    cst_docfile_create("1", id);
    if (group > 0) {
      cst_docfile_jobj_set(id, group);
      cst_jobj_jmdlo_append(group, id);
    }
    return id;
  }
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

TEST_F(ModelInfo, SizesInUnitsOf128Bytes) {
  char id[CST_ID_BUFLEN];
  cst_model_info_create("5", id);
  cst_model_info_size_set(id, 1000, 300);
  EXPECT_STREQ(cst_model_info_get(id, "MODEL_SIZE_INDEX"), "7");
  EXPECT_STREQ(cst_model_info_get(id, "MODEL_SIZE_DATA"), "2");
  int index = 0, data = 0;
  EXPECT_EQ(cst_model_info_size(id, &index, &data), 1);
  EXPECT_EQ(index, 896);
  EXPECT_EQ(data, 256);

  Field f(10, id);
  int small[2] = {1000, 100};
  cst_model_info_size_set_f(&f.len, f.in(), &small[0], &small[1]);
  EXPECT_STREQ(cst_model_info_get(id, "MODEL_SIZE_DATA"), "0");
  index = data = -1;
  EXPECT_EQ(cst_model_info_size(id, &index, &data), 0);  // one size 0: nothing written
  EXPECT_EQ(index, -1);
  EXPECT_EQ(data, -1);
  cst_model_info_set(id, "MODEL_SIZE_DATA", "99999999");
  EXPECT_EQ(cst_model_info_size(id, &index, &data), 1);
  EXPECT_EQ(data, 2147483647);  // kept inside an int
}

TEST_F(ModelInfo, OneRecordSharedByTheGroup) {
  std::string a = component(5), b = component(5);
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
  EXPECT_EQ(out.text(), "PRJ  ");

  cst_docfile_info_size_set(a.c_str(), 1280, 2560);  // the same record again
  int index = 0, data = 0;
  EXPECT_EQ(cst_docfile_info_size_f(&bf.len, bf.in(), &index, &data), 0);
  EXPECT_EQ(index, 1280);
  EXPECT_EQ(data, 2560);
  EXPECT_EQ(sys_objset_obj_count(cst_storage()), 4);  // a, b, the group, one record

  cst_docfile_model_info_rm_f(&af.len, af.in());
  EXPECT_FALSE(sys_objset_obj_exists(cst_storage(), rec.c_str()));
  EXPECT_EQ(cst_docfile_get(a.c_str(), "MODEL_INFO"), nullptr);
  EXPECT_EQ(cst_docfile_get(b.c_str(), "MODEL_INFO"), nullptr);
  EXPECT_EQ(cst_docfile_info_size(a.c_str(), &index, &data), 0);
  EXPECT_EQ(cst_docfile_info_project(a.c_str()), nullptr);
}

TEST_F(ModelInfo, AComponentWithoutAGroupHasItsOwn) {
  std::string a = component(), b = component();
  cst_docfile_info_size_set(a.c_str(), 128, 128);
  EXPECT_FALSE(record(a).empty());
  EXPECT_TRUE(record(b).empty());
  // Removing the record through itself unlinks its component too.
  Field rf(10, record(a));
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

TEST_F(ModelInfo, WeightCentreOfGravityAndBoundingBox) {
  std::string a = component(3), b = component(3);
  Field af(10, a);
  Field w1(6, "12.5"), w2(4, "1"), w3(2, "-"), w4(3, "x y");
  cst_docfile_info_smdweight_set_f(&af.len, af.in(), &w1.len, w1.in(), &w2.len, w2.in(), &w3.len,
                                   w3.in(), &w4.len, w4.in());
  // One length for the three coordinate fields.
  int cog_len = 4;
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
  EXPECT_STREQ(cst_model_info_get(rec.c_str(), "D3D_BEX1"), " 0.0000000000000000e+00");
  EXPECT_STREQ(cst_model_info_get(rec.c_str(), "D3D_BEX2"), " 1.0000000000000000e+00");
  EXPECT_STREQ(cst_model_info_get(rec.c_str(), "D3D_BEY2"), " 2.0000000000000000e+00");
  EXPECT_STREQ(cst_model_info_get(rec.c_str(), "D3D_BEZ2"), " 3.0000000000000000e+00");

  // An empty first value reports nothing and hands nothing over.
  cst_model_info_smd_weight_set(rec.c_str(), "", "a", "b", "c");
  w[1] = reinterpret_cast<char *>(1);
  EXPECT_EQ(cst_model_info_smd_weight(rec.c_str(), &w[0], &w[1], &w[2], &w[3]), 0);
  for (char *t : w) EXPECT_EQ(t, nullptr);
  EXPECT_EQ(cst_model_info_smd_cog("999999", &x, &y, &z), 0);
  EXPECT_EQ(x, nullptr);

  // A setter may be given the record's own texts.
  cst_model_info_bbox_set(rec.c_str(), cst_model_info_get(rec.c_str(), "D3D_BEX2"), "b", "c",
                          cst_model_info_get(rec.c_str(), "D3D_BEX1"), "e", "f");
  EXPECT_STREQ(cst_model_info_get(rec.c_str(), "D3D_BEX1"), " 1.0000000000000000e+00");
  EXPECT_STREQ(cst_model_info_get(rec.c_str(), "D3D_BEX2"), " 0.0000000000000000e+00");
}

TEST_F(ModelInfo, CommentPathNamesTheFileTheExportWrites) {
  cst_conf_edbexmap_opt_set("/ex");
  std::string a = component(2), b = component(2);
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

TEST_F(ModelInfo, DescriptorLists) {
  char id[CST_ID_BUFLEN];
  sys_obj *rec = cst_model_info_create("1", id);
  const int ints[] = {7, 8, 9};
  cst_model_info_desc_int_set(rec, "E", "A", 2, 1, ints, 3);
  EXPECT_STREQ(sys_obj_slotvalue_get(rec, "E_A_2_INT_1"), "{7} {8} {9}");
  const int four = 4;
  cst_model_info_desc_int_set(rec, "E", "A", 2, 1, &four, 1);
  EXPECT_STREQ(sys_obj_slotvalue_get(rec, "E_A_2_INT_1"), "{4}");
  cst_model_info_desc_int_set(rec, "E", "A", 2, 1, ints, 0);  // the first is always written
  EXPECT_STREQ(sys_obj_slotvalue_get(rec, "E_A_2_INT_1"), "{7}");

  const double d[] = {1.5, -0.25};
  cst_model_info_xmat_set(rec, "E", "A", 1, 3, d, 2);
  EXPECT_STREQ(sys_obj_slotvalue_get(rec, "E_A_1_XMAT_3"),
               "{1.5000000000e+00} {-2.5000000000e-01}");
  cst_model_info_desc_double_set(rec, "E", "A", 1, 3, d, 1);
  EXPECT_STREQ(sys_obj_slotvalue_get(rec, "E_A_1_DOUBLE_3"), "{1.5000000000e+00}");
  const float f[] = {0.5f, 3.0f};
  cst_model_info_desc_float_set(rec, "E", "A", 1, 3, f, 2);
  EXPECT_STREQ(sys_obj_slotvalue_get(rec, "E_A_1_FLOAT_3"),
               "{5.0000000000e-01} {3.0000000000e+00}");
  cst_model_info_desc_txt_set(rec, "E", "A", 1, 3, "a text {as is}");
  EXPECT_STREQ(sys_obj_slotvalue_get(rec, "E_A_1_TXT_3"), "a text {as is}");
  cst_model_info_desc_char_set(rec, "E", "A", 1, 3, "ABCDEFGHijk lmno", 2);
  EXPECT_STREQ(sys_obj_slotvalue_get(rec, "E_A_1_CHAR_3"), "{ABCDEFGH} {ijk lmno}");
  cst_model_info_desc_char_set(rec, "E", "A", 1, 3, "ABC", 3);  // words past the text are empty
  EXPECT_EQ(sys_strlist_len(sys_obj_slotvalue_get(rec, "E_A_1_CHAR_3")), 3);

  cst_model_info_desc_int_set(nullptr, "E", "A", 2, 1, ints, 3);
  cst_model_info_desc_int_set(rec, "E", "B", 2, 1, nullptr, 3);
  EXPECT_EQ(sys_obj_slotvalue_get(rec, "E_B_2_INT_1"), nullptr);

  // Large numeric lists are built whole.
  std::vector<int> many(5000, 1);
  cst_model_info_desc_int_set(rec, "E", "M", 1, 1, many.data(), 5000);
  EXPECT_EQ(sys_strlist_len(sys_obj_slotvalue_get(rec, "E_M_1_INT_1")), 5000);
}

TEST_F(ModelInfo, CharacterDescriptorStopsBelowItsBound) {
  char id[CST_ID_BUFLEN];
  sys_obj *rec = cst_model_info_create("1", id);
  const int words = 2000;  // 2000 x 11 characters would pass 16384
  std::string text;
  for (int i = 0; i < words; ++i) text += "W" + std::to_string(1000000 + i);
  cst_model_info_desc_char_set(rec, "P", "Q", 0, 0, text.c_str(), words);
  const char *slot = sys_obj_slotvalue_get(rec, "P_Q_0_CHAR_0");
  size_t len = std::string(slot).size();
  EXPECT_LT(len, 16384u);
  EXPECT_GE(len + 30 + 11, 16384u);  // stopped at the bound, not before
  EXPECT_STREQ(sys_strlist_index(slot, 0), "W1000000");
  EXPECT_STREQ(sys_strlist_index(slot, 1), "W1000001");
}

TEST_F(ModelInfo, UnknownIdsGiveNothingAndCreateNothing) {
  int index = -1, data = -1;
  Field none(10, "4711"), out(4, "????");
  EXPECT_EQ(cst_model_info_size("4711", &index, &data), 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(cst_docfile_info_size_f(&none.len, none.in(), &index, &data), 1);
  cst_model_info_project_f(&none.len, none.in(), &out.len, out.out());
  EXPECT_EQ(out.text(), "    ");
  out = Field(4, "????");
  cst_model_info_docfile_get_f(&none.len, none.in(), &out.len, out.out());
  EXPECT_EQ(out.text(), "    ");
  const double c[3] = {1, 2, 3};
  cst_docfile_info_bbox_set_f(&none.len, none.in(), c, c);
  cst_docfile_info_smdcog_set("4711", "1", "2", "3");
  cst_docfile_model_info_rm("4711");
  cst_model_info_remove("4711");
  cst_model_info_size_set("4711", 1, 1);
  cst_model_info_set("4711", "x", "y");
  EXPECT_EQ(objects(), 0);
}

TEST_F(ModelInfo, AGroupThatDoesNotListTheComponentStillLinksItsRecord) {
  std::string a = component();
  cst_docfile_jobj_set(a.c_str(), 8);  // group 8 has no members yet
  cst_docfile_info_project_set(a.c_str(), "P");
  cst_docfile_info_size_set(a.c_str(), 256, 256);
  EXPECT_FALSE(record(a).empty());
  EXPECT_STREQ(cst_docfile_info_project(a.c_str()), "P");
  EXPECT_EQ(objects(), 2);  // the component and one record
}
