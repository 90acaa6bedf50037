/*
 * Exercises model information records in a fixture store. It covers the byte-to-unit size round
 * trip, the list formats and edge counts of each descriptor kind, and the length bound of the
 * character descriptor. It also checks that an unknown id yields no data and creates no objects.
 * The helpers make a component (optionally put into a model group), fetch the record id it links,
 * and look up a store object by id.
 */
#include "store/model_info.h"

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
#include "store/docfile_info.h"
#include "store/docfile_test_util.h"
#include "store/jobj.h"
#include "store/storage.h"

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
  // 1000 and 300 bytes store as 7 and 2 units, and read back as 896 and 256.
  cst_model_info_size_set(id, 1000, 300);
  EXPECT_STREQ(cst_model_info_get(id, "MODEL_SIZE_INDEX"), "7");
  EXPECT_STREQ(cst_model_info_get(id, "MODEL_SIZE_DATA"), "2");
  int index = 0, data = 0;
  EXPECT_EQ(cst_model_info_size(id, &index, &data), 1);
  EXPECT_EQ(index, 896);
  EXPECT_EQ(data, 256);

  Field f(10, id);
  int small[2] = {1000, 100};
  // 100 bytes truncate to 0 units, so the next size read reports nothing.
  cst_model_info_size_set_f(&f.len, f.in(), &small[0], &small[1]);
  EXPECT_STREQ(cst_model_info_get(id, "MODEL_SIZE_DATA"), "0");
  index = data = -1;
  // Outputs preset to -1 show they were left untouched.
  EXPECT_EQ(cst_model_info_size(id, &index, &data), 0);  // one size 0: nothing written
  EXPECT_EQ(index, -1);
  EXPECT_EQ(data, -1);
  // 99999999 x 128 exceeds the int range and clamps to 2147483647.
  cst_model_info_set(id, "MODEL_SIZE_DATA", "99999999");
  EXPECT_EQ(cst_model_info_size(id, &index, &data), 1);
  EXPECT_EQ(data, 2147483647);  // kept inside an int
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
  // A count of 0 still writes the first value alone.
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
  // Sixteen characters make two 8-character words, and the blank stays inside the second braced
  // element.
  cst_model_info_desc_char_set(rec, "E", "A", 1, 3, "ABCDEFGHijk lmno", 2);
  EXPECT_STREQ(sys_obj_slotvalue_get(rec, "E_A_1_CHAR_3"), "{ABCDEFGH} {ijk lmno}");
  // "ABC" with a count of 3 gives "ABC" and then two empty words, so the list still has three
  // elements.
  cst_model_info_desc_char_set(rec, "E", "A", 1, 3, "ABC", 3);  // words past the text are empty
  EXPECT_EQ(sys_strlist_len(sys_obj_slotvalue_get(rec, "E_A_1_CHAR_3")), 3);

  cst_model_info_desc_int_set(nullptr, "E", "A", 2, 1, ints, 3);
  // A null value array creates no slot, so E_B_2_INT_1 stays unset.
  cst_model_info_desc_int_set(rec, "E", "B", 2, 1, nullptr, 3);
  EXPECT_EQ(sys_obj_slotvalue_get(rec, "E_B_2_INT_1"), nullptr);

  // Large numeric lists are built whole.
  std::vector<int> many(5000, 1);
  // Numeric lists have no length bound: all 5000 values are written.
  cst_model_info_desc_int_set(rec, "E", "M", 1, 1, many.data(), 5000);
  EXPECT_EQ(sys_strlist_len(sys_obj_slotvalue_get(rec, "E_M_1_INT_1")), 5000);
}

TEST_F(ModelInfo, CharacterDescriptorStopsBelowItsBound) {
  char id[CST_ID_BUFLEN];
  sys_obj *rec = cst_model_info_create("1", id);
  const int words = 2000;  // 2000 x 11 characters would pass 16384
  std::string text;
  // Each word is "W" plus 7 digits, exactly 8 characters, so word i of the text is one whole id,
  // and each element "{W1000000} " adds 11 characters.
  for (int i = 0; i < words; ++i) text += "W" + std::to_string(1000000 + i);
  cst_model_info_desc_char_set(rec, "P", "Q", 0, 0, text.c_str(), words);
  const char *slot = sys_obj_slotvalue_get(rec, "P_Q_0_CHAR_0");
  size_t len = std::string(slot).size();
  EXPECT_LT(len, 16384u);
  // The loop stops once length + 30 reaches 16384, so one more 11-character element would have
  // crossed the bound.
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
  // A count of 0 shows that none of the calls above created a store object.
  EXPECT_EQ(objects(), 0);
}
