/*
 * Tests relation records, each in a fresh store from the Store fixture. They cover creation
 * defaults and update, the matrix setters and readers through both the plain operations and the
 * dialog twins, which take an id field with its length. They also check that malformed matrix text
 * fails with a printed count message and leaves outputs untouched, and that backup and recover
 * give back the exact text. Further tests cover the 0-1-2 update mark, tree links with the
 * nine-character id cut, and unknown ids reading as absent while creating no objects.
 */
#include "store/docrel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "store/dialog_field.h"
#include "store/docfile_test_util.h"
#include "store/matrix_text.h"
#include "store/storage.h"
#include "tests/support/capture.h"

using kxcomp::Field;
using kxcomp::or_null;

namespace {

class RelDesc : public kxcomp::Store {
 protected:
  // Returns the generated id of a new relation as an owned string.
  std::string create() {
    char id[CST_ID_BUFLEN];
    cst_docrel_create(id);
    return id;
  }
};

// Twelve reals: three axes and then an origin. The fractional origin values are read back later,
// as with old[9] being 10.5.
const double kPlacement[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10.5, -20.25, 30};

}  // namespace

TEST_F(RelDesc, CreateAndUpdate) {
  std::string id = create();
  // A fresh relation has its type, an empty nha_id, no matrix at all (null, not "") and mark 0.
  EXPECT_STREQ(cst_storage_type(id.c_str()), "RelDescriptor");
  EXPECT_STREQ(cst_docrel_nha_id(id.c_str()), "");
  EXPECT_EQ(cst_docrel_matrix(id.c_str()), nullptr);
  EXPECT_EQ(cst_docrel_updass(id.c_str()), 0);

  // A matrix is set before update to show that update replaces it with the identity.
  cst_docrel_D12matrix_set(id.c_str(), kPlacement);
  cst_docrel_update(id.c_str(), "N1", "AN", "A", "AV", "DD", "CN", "C", nullptr);
  const char *slots[][2] = {{"nha_id", "N1"},          {"assembly_node_id", "AN"},
                            {"assembly_id", "A"},      {"assembly_version_id", "AV"},
                            {"ddid_in_context", "DD"}, {"component_node_id", "CN"},
                            {"component_id", "C"},     {"component_version_id", ""}};
  // or_null tells a null result apart from "", so the empty component_version_id is really stored.
  for (auto &s : slots) EXPECT_EQ(or_null(cst_docrel_get(id.c_str(), s[0])), s[1]) << s[0];
  EXPECT_STREQ(cst_docrel_matrix(id.c_str()), CST_RELMAT_IDENTITY);  // whatever it held
}

TEST_F(RelDesc, MatricesThroughPlainOperationsAndTwins) {
  std::string id = create();
  // The id sits in a blank-padded field of 10, as a dialog passes it.
  Field f(10, id);
  cst_docrel_d12matrix_set_f(&f.len, f.in(), kPlacement);
  EXPECT_EQ(cst_docrel_matrix(id.c_str()), cst_matrix_text_d12(kPlacement));
  double back[12] = {};
  // Twins report 0 on success, the opposite of the plain readers.
  EXPECT_EQ(cst_docrel_matrix_get_f(&f.len, f.in(), back), 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(back[i], kPlacement[i]);

  const double m16[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  cst_docrel_matrix_set_f(&f.len, f.in(), m16);
  EXPECT_EQ(cst_docrel_matrix(id.c_str()), cst_matrix_text_d16(m16));
  // The 16-number text is read through the plain reader: 4, 8, 12 and 16 are dropped.
  EXPECT_EQ(cst_docrel_D12matrix_get(id.c_str(), back), 1);
  const double skipped_fourth[12] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(back[i], skipped_fourth[i]);

  cst_docrel_abs_matrix_set_f(&f.len, f.in(), kPlacement);
  EXPECT_EQ(or_null(cst_docrel_get(id.c_str(), "abs_matrix")), cst_matrix_text_abs(kPlacement));
  double abs[12] = {};
  EXPECT_EQ(cst_docrel_abs_matrix_get_f(&f.len, f.in(), abs), 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(abs[i], kPlacement[i]);

  cst_docrel_E_abs_matrix_set(id.c_str());
  EXPECT_STREQ(cst_docrel_get(id.c_str(), "abs_matrix"), CST_ABSMAT_IDENTITY);
  cst_docrel_e_matrix_set_f(&f.len, f.in());
  EXPECT_STREQ(cst_docrel_matrix(id.c_str()), CST_RELMAT_IDENTITY);
}

// Outputs are preset to 42 so that any write by a failing reader shows.
TEST_F(RelDesc, MalformedMatricesFailWithOutputsUntouched) {
  std::string id = create();
  Field f(10, id);
  double out[12];
  for (double &v : out) v = 42;
  std::string printed = kxtest::capture_stdout([&] {
    // A relation without matrix yields zero numbers, and the twin reports failure as 1.
    EXPECT_EQ(cst_docrel_matrix_get_f(&f.len, f.in(), out), 1);  // no matrix: 0 numbers
    EXPECT_EQ(cst_docrel_old_abs_matrix_get_f(&f.len, f.in(), out), 1);
    cst_docrel_matrix_set(id.c_str(), "1 2 3");
    EXPECT_EQ(cst_docrel_D12matrix_get(id.c_str(), out), 0);
    // An absolute matrix of 16 numbers is no absolute matrix.
    cst_docrel_set(id.c_str(), "abs_matrix", cst_matrix_text_d12(kPlacement).c_str());
    // The text written by cst_matrix_text_d12 holds 16 numbers, which the absolute reader refuses.
    EXPECT_EQ(cst_docrel_D12abs_matrix_get(id.c_str(), out), 0);
  });
  // One message per failed read, each with the count of numbers it found: 0, 0, 3 and 16.
  EXPECT_EQ(printed,
            "FEHLER bei der Anzahl der Matrixelemente (0)\n"
            "FEHLER bei der Anzahl der Matrixelemente (0)\n"
            "FEHLER bei der Anzahl der Matrixelemente (3)\n"
            "FEHLER bei der Anzahl der Matrixelemente (16)\n");
  for (double v : out) EXPECT_EQ(v, 42);
}

TEST_F(RelDesc, BackupAndRecoverRestoreTheTextExactly) {
  std::string id = create();
  // The doubled blanks check that recover brings back the stored text itself, not a reformatted
  // one.
  cst_docrel_matrix_set(id.c_str(), "1 0 0 0  0 1 0 0  0 0 1 0  5 5 5 1");
  cst_docrel_matrix_backup(id.c_str());
  cst_docrel_D12matrix_set(id.c_str(), kPlacement);
  cst_docrel_matrix_recover(id.c_str());
  EXPECT_STREQ(cst_docrel_matrix(id.c_str()), "1 0 0 0  0 1 0 0  0 0 1 0  5 5 5 1");

  cst_docrel_abs_matrix_backup(id.c_str());  // no abs_matrix: an empty copy
  EXPECT_STREQ(cst_docrel_get(id.c_str(), "old_abs_matrix"), "");
  cst_docrel_D12abs_matrix_set(id.c_str(), kPlacement);
  cst_docrel_abs_matrix_backup(id.c_str());
  cst_docrel_E_abs_matrix_set(id.c_str());
  Field f(10, id);
  // Recover copies the old text back over the identity that was set in between.
  cst_docrel_abs_matrix_recover_f(&f.len, f.in());
  EXPECT_EQ(or_null(cst_docrel_get(id.c_str(), "abs_matrix")), cst_matrix_text_abs(kPlacement));
  double old[12];
  // The old slot still holds kPlacement after recover, since recover copies rather than moves.
  EXPECT_EQ(cst_docrel_D12old_abs_matrix_get(id.c_str(), old), 1);
  EXPECT_EQ(old[9], 10.5);
}

TEST_F(RelDesc, UpdateMarkRisesToTwoAndFallsToZero) {
  std::string id = create();
  Field f(10, id);
  int seen[4];
  for (int &s : seen) {
    cst_docrel_updass_add_f(&f.len, f.in());
    s = cst_docrel_updass_f(&f.len, f.in());
  }
  // The mark stops at 2 however often it is raised.
  EXPECT_EQ(std::vector<int>(seen, seen + 4), (std::vector<int>{1, 2, 2, 2}));
  for (int &s : seen) {
    cst_docrel_updass_reset_f(&f.len, f.in());
    s = cst_docrel_updass(id.c_str());
  }
  // From 2, one reset gives 1 and the next gives 0, where it stays.
  EXPECT_EQ(std::vector<int>(seen, seen + 4), (std::vector<int>{1, 0, 0, 0}));
  // A 7 is lowered to 1 by reset, since every value of 2 or more becomes 1.
  cst_docrel_updass_set(7, id.c_str());  // value first
  cst_docrel_updass_reset(id.c_str());
  EXPECT_STREQ(cst_docrel_get(id.c_str(), "updass"), "1");
  int two = 2;
  cst_docrel_updass_set_f(&two, &f.len, f.in());
  EXPECT_EQ(cst_docrel_updass(id.c_str()), 2);
}

TEST_F(RelDesc, TreeLinksAndIdFields) {
  sys_obj *rel = nullptr;
  // The relation is made straight in storage under the nine-character key "123456789", with no
  // type slot.
  sys_objset_obj_create(cst_storage(), "123456789", &rel);
  sys_obj_slot_set(rel, "lower", "23");
  Field f(12, "123456789XY");  // the twins use the first 9 characters
  Field father(10, "17");
  Field out(10);
  cst_docrel_document_son_get_f(&f.len, f.in(), &out.len, out.out());
  // The output comes back blank-padded to the field's length of 10.
  EXPECT_EQ(out.text(), "23        ");
  cst_docrel_document_father_set_f(&f.len, f.in(), &father.len, father.in());
  cst_docrel_document_father_get_f(&f.len, f.in(), &out.len, out.out());
  EXPECT_EQ(out.text(), "17        ");
  char buf[CST_ID_BUFLEN] = "x";
  cst_docrel_document_father_get("123456789", buf);
  EXPECT_STREQ(buf, "17");

  // These three pass the id on whole: a 10-character text names no object.
  Field text(8, "W-1");
  // The twin looks up the field's whole text, not its first nine characters, and that finds no
  // object, so nha_id stays absent.
  cst_docrel_nha_id_set_f(&f.len, f.in(), &text.len, text.in());
  EXPECT_EQ(sys_obj_slotvalue_get(rel, "nha_id"), nullptr);
  Field plain(10, "123456789");
  // With a field holding just the key, the same calls do reach the object.
  cst_docrel_nha_id_set_f(&plain.len, plain.in(), &text.len, text.in());
  cst_docrel_matrix_index_set_f(&plain.len, plain.in(), &text.len, text.in());
  Field got(5);
  cst_docrel_nha_id_f(&f.len, f.in(), &got.len, got.out());
  // The 5-character output shows W-1 followed by blanks.
  EXPECT_EQ(got.text(), "W-1  ");
  cst_docrel_matrix_index_f(&f.len, f.in(), &got.len, got.out());
  EXPECT_EQ(got.text(), "W-1  ");
}

TEST_F(RelDesc, UnknownIdsReadAsAbsentAndCreateNothing) {
  int before = objects();
  Field f(10, "4711");
  Field out(6, "xxxxxx");
  cst_docrel_nha_id_f(&f.len, f.in(), &out.len, out.out());
  EXPECT_EQ(out.text(), "      ");
  // The output is refilled so that the second read is seen to blank it again.
  out = Field(6, "xxxxxx");
  cst_docrel_document_son_get_f(&f.len, f.in(), &out.len, out.out());
  EXPECT_EQ(out.text(), "      ");
  char buf[CST_ID_BUFLEN] = "zz";
  cst_docrel_document_father_get("4711", buf);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(cst_docrel_updass_f(&f.len, f.in()), 0);
  // Writes of every kind to an unknown id, and to a null id, follow.
  cst_docrel_updass_add("4711");
  cst_docrel_update("4711", "a", "b", "c", "d", "e", "f", "g", "h");
  cst_docrel_D12matrix_set("4711", kPlacement);
  cst_docrel_matrix_backup("4711");
  cst_docrel_set("4711", "x", "y");
  cst_docrel_set(nullptr, "x", "y");
  EXPECT_EQ(cst_docrel_get(nullptr, "x"), nullptr);
  // An unchanged object count shows that none of these calls created an object.
  EXPECT_EQ(objects(), before);
}
