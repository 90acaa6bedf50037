// The test table of twins.def (base/twin_test_util.h): every row's
// conversions with a recording plain, then every twin itself on an empty
// store, in a directory of its own (some twins remove or rename files).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/twin_test_util.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/custom.h"
#include "store/docfile.h"
#include "store/docfile_info.h"
#include "store/docfile_test_util.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/jobj.h"
#include "store/model_info.h"
#include "store/plotfile.h"
#include "store/plotinfo.h"
#include "store/storage.h"
#include "store/storage_added_id.h"
#include "store/storage_eplot.h"
#include "store/storage_frame.h"
#include "store/storage_root_info.h"
#include "tests/support/capture.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<sys_twin_test::Row> rows() {
  return {
#define TWIN(name, plain, ...) SYS_TWIN_TEST_ROW(name, plain, __VA_ARGS__),
#define TWIN_HAND(name, why) SYS_TWIN_TEST_HAND(name),
#include "store/twins.def"
#undef TWIN
#undef TWIN_HAND
  };
}

// A twin called by hand.
struct ByHand {
  const char *twin;
  std::function<void()> run;  // builds the store, calls the twin, checks
};

class StoreTwins : public kxcomp::Store {
 protected:
  static const std::vector<ByHand> &by_hand();
  void SetUp() override {
    Store::SetUp();
    ASSERT_FALSE(dir_.path().empty());
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    Store::TearDown();
  }
  kxtest::TempDir dir_;
  std::filesystem::path old_;
};

// --- Rows of the irregular kinds, checked by hand ---------------------------------------
// The table above checks each row against its own kinds, so a wrong kind in
// a row passes there. These cases call the twins with concrete arguments and
// check what lands in the store, written out here: an id passed whole or cut
// at 9 characters, the value before the id, a flag, one length for several
// fields, the field before its length.

// Store objects under keys of 12 and of 9 characters: an id passed whole
// reaches the first, one cut at 9 the second.
constexpr const char *kWhole = "ABCDEFGHIJKL";
constexpr const char *kCut = "ABCDEFGHI";

void object(const char *key, std::initializer_list<std::pair<const char *, const char *>> slots) {
  sys_obj *o = nullptr;
  sys_objset_obj_create(cst_storage(), key, &o);
  for (const auto &[name, value] : slots) sys_obj_slot_set(o, name, value);
}
// Both objects with the same slots.
void both(std::initializer_list<std::pair<const char *, const char *>> slots) {
  object(kWhole, slots);
  object(kCut, slots);
}
std::string slot(const char *key, const char *name) {
  return kxcomp::or_null(sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), key), name));
}

using kxcomp::Field;

const std::vector<ByHand> &StoreTwins::by_hand() {
  static const std::vector<ByHand> all = {
      // --- ID_UNCUT: the id of 12 characters in a field of 14 reaches the plain whole.
      {"cst_custatt_mass_support_opt_f",
       [] {
         object(kWhole, {{"CUSTOM_ATTRS", "{VolumeMass}"}});
         object(kCut, {});
         Field id(14, kWhole);
         int result = -1;
         cst_custatt_mass_support_opt_f(&id.len, id.in(), &result);
         EXPECT_EQ(result, 1);
       }},
      {"cst_custom_update_opt_f",
       [] {
         object(kWhole, {{"CUSTOM_ATTRS", "{qel-custom-update}"}, {"CUSTOM_VALS", "{2}"}});
         object(kCut, {{"CUSTOM_ATTRS", "{qel-custom-update}"}, {"CUSTOM_VALS", "{0}"}});
         Field id(14, kWhole);
         int result = -1;
         cst_custom_update_opt_f(&id.len, id.in(), &result);
         EXPECT_EQ(result, 1);
       }},
      {"cst_docrel_nha_id_set_f",
       [] {
         both({{"type", "RelDescriptor"}});
         Field id(14, kWhole), text(6, "N7");
         cst_docrel_nha_id_set_f(&id.len, id.in(), &text.len, text.in());
         EXPECT_EQ(slot(kWhole, "nha_id"), "N7");
         EXPECT_EQ(slot(kCut, "nha_id"), "<null>");
       }},
      {"cst_docrel_matrix_index_set_f",
       [] {
         both({{"type", "RelDescriptor"}});
         Field id(14, kWhole), text(3, "12");
         cst_docrel_matrix_index_set_f(&id.len, id.in(), &text.len, text.in());
         EXPECT_EQ(slot(kWhole, "MATRIX_INDEX"), "12");
         EXPECT_EQ(slot(kCut, "MATRIX_INDEX"), "<null>");
       }},
      {"cst_docrel_e_matrix_set_f",
       [] {
         both({{"type", "RelDescriptor"}, {"matrix", "old"}});
         Field id(14, kWhole);
         cst_docrel_e_matrix_set_f(&id.len, id.in());
         EXPECT_EQ(slot(kWhole, "matrix"),
                   "1.0 0.0 0.0 0.0     0.0 1.0 0.0 0.0     0.0 0.0 1.0 0.0     0.0 0.0 0.0 1.0 ");
         EXPECT_EQ(slot(kCut, "matrix"), "old");
       }},
      {"cst_document_docrel_add_f",  // the Document first, then the relation
       [] {
         object(kWhole, {{"type", "Document"}});
         object("RELATION4567", {{"type", "RelDescriptor"}});
         Field doc(14, kWhole), rel(12, "RELATION4567");
         kxtest::capture_stdout(
             [&] { cst_document_docrel_add_f(&doc.len, doc.in(), &rel.len, rel.in()); });
         EXPECT_EQ(slot(kWhole, "rels"), "{RELATION4567}");
         EXPECT_EQ(slot("RELATION4567", "upper"), kWhole);
       }},
      {"cst_document_docrel_rm_f",
       [] {
         object(kWhole, {{"type", "Document"}, {"rels", "{RELATION4567} {R9}"}});
         Field doc(14, kWhole), rel(12, "RELATION4567");
         cst_document_docrel_rm_f(&doc.len, doc.in(), &rel.len, rel.in());
         EXPECT_EQ(slot(kWhole, "rels"), "{R9}");
       }},
      {"cst_documet_showstat_set_f",
       [] {
         both({{"type", "Document"}});
         Field id(14, kWhole);
         const int value = 3;
         cst_documet_showstat_set_f(&id.len, id.in(), &value);
         EXPECT_EQ(slot(kWhole, "showmode"), "3");
         EXPECT_EQ(slot(kCut, "showmode"), "<null>");
       }},
      {"cst_documet_loadmode_set_f",
       [] {
         both({{"type", "Document"}});
         Field id(14, kWhole);
         const int value = 2;
         cst_documet_loadmode_set_f(&id.len, id.in(), &value);
         EXPECT_EQ(slot(kWhole, "loadmode"), "2");
         EXPECT_EQ(slot(kCut, "loadmode"), "<null>");
       }},
      {"cst_documet_showstat_f",
       [] {
         object(kWhole, {{"showmode", "4"}});
         object(kCut, {{"showmode", "9"}});
         Field id(14, kWhole);
         EXPECT_EQ(cst_documet_showstat_f(&id.len, id.in()), 4);
       }},
      {"cst_documet_loadmode_f",
       [] {
         object(kWhole, {{"loadmode", "6"}});
         object(kCut, {{"loadmode", "9"}});
         Field id(14, kWhole);
         EXPECT_EQ(cst_documet_loadmode_f(&id.len, id.in()), 6);
       }},
      {"cst_storage_cusdraw_get_f",
       [] {
         object(kWhole, {{"CUSTOM_ATTRS", "{QEL_DRAWING}"}, {"CUSTOM_VALS", "{1}"}});
         object(kCut, {{"CUSTOM_ATTRS", "{QEL_DRAWING}"}, {"CUSTOM_VALS", "{0}"}});
         Field id(14, kWhole);
         EXPECT_EQ(cst_storage_cusdraw_get_f(&id.len, id.in()), 1);
       }},
      {"cst_storage_mulpos_opt_set_f",
       [] {
         both({{"CUSTOM_ATTRS", "{MULTIPOS}"}, {"CUSTOM_VALS", "{1}"}});
         Field id(14, kWhole);
         cst_storage_mulpos_opt_set_f(&id.len, id.in());
         EXPECT_EQ(slot("ROOT", "MultiPosList"), "{ABCDEFGHIJKL}");
       }},
      // --- _FIRST: the plain takes the value, then the id (cut at 9).
      {"cst_docfile_was_active_set_f",
       [] {
         object(kCut, {{"type", "DocComponent"}});
         Field id(14, kWhole);
         const int value = 5;
         cst_docfile_was_active_set_f(&id.len, id.in(), &value);
         EXPECT_EQ(slot(kCut, "was_active"), "5");
       }},
      {"cst_docfile_color_set_f",
       [] {
         object(kCut, {{"type", "DocComponent"}});
         Field id(14, kWhole);
         const int value = 5;
         cst_docfile_color_set_f(&id.len, id.in(), &value);
         EXPECT_EQ(slot(kCut, "color"), "5");
       }},
      {"cst_docfile_set_active_set_f",
       [] {
         object(kCut, {{"type", "DocComponent"}});
         Field id(14, kWhole);
         const int value = 5;
         cst_docfile_set_active_set_f(&id.len, id.in(), &value);
         EXPECT_EQ(slot(kCut, "ACTIVE"), "5");
       }},
      {"cst_docfile_active_set_f",  // a flag: 1 or more is 1, the plain's "TRUE"
       [] {
         object(kCut, {{"type", "DocComponent"}});
         Field id(14, kWhole);
         for (const auto &[value, want] :
              {std::pair{5, "TRUE"}, {1, "TRUE"}, {0, "FALSE"}, {-3, "FALSE"}}) {
           cst_docfile_active_set_f(&id.len, id.in(), &value);
           EXPECT_EQ(slot(kCut, "ISACTIVE"), want) << value;
         }
       }},
      {"cst_docfile_draw_set_f",  // a flag: below 1 is 0, else 1
       [] {
         object(kCut, {{"type", "DocComponent"}});
         Field id(14, kWhole);
         for (const auto &[value, want] : {std::pair{5, "1"}, {0, "0"}, {-3, "0"}}) {
           cst_docfile_draw_set_f(&id.len, id.in(), &value);
           EXPECT_EQ(slot(kCut, "DRAW"), want) << value;
         }
       }},
      // --- THREE_TEXTS_ONE_LEN: one length for the three fields, each without
      // its trailing blanks.
      {"cst_model_info_smd_cog_set_f",
       [] {
         object(kCut, {{"type", "ModelInfo"}});
         Field id(14, kWhole);
         const int len = 6;
         cst_model_info_smd_cog_set_f(&id.len, id.in(), &len, "1.5   ", "-2    ", " 3e1  ");
         EXPECT_EQ(slot(kCut, "SMD_COG_POINT_X"), "1.5");
         EXPECT_EQ(slot(kCut, "SMD_COG_POINT_Y"), "-2");
         EXPECT_EQ(slot(kCut, "SMD_COG_POINT_Z"), " 3e1");
       }},
      {"cst_docfile_info_smdcog_set_f",
       [] {
         const std::string com = component(doc());
         Field id(10, com);
         const int len = 4;
         cst_docfile_info_smdcog_set_f(&id.len, id.in(), &len, "7   x", "8.25y", "  9 z");
         char record[CST_ID_BUFLEN];
         ASSERT_EQ(cst_docfile_info_record(com.c_str(), record), 1);
         EXPECT_EQ(slot(record, "SMD_COG_POINT_X"), "7");
         EXPECT_EQ(slot(record, "SMD_COG_POINT_Y"), "8.25");
         EXPECT_EQ(slot(record, "SMD_COG_POINT_Z"), "  9");
       }},
      // --- FIELD_LEN: the field, then its length.
      {"cst_storage_cusinfo_infoid_set_f",
       [] {
         const int nine = 9, four = 4;
         cst_storage_cusinfo_infoid_set_f("INFO 7   ", &nine);
         EXPECT_EQ(slot("ROOT", "CUSTOM_INFO_ID"), "INFO 7");
         cst_storage_cusinfo_infoid_set_f("ABCDEFGH", &four);
         EXPECT_EQ(slot("ROOT", "CUSTOM_INFO_ID"), "ABCD");
       }},
      // --- TWO_IDS_ONE_LEN: one length for both ids, each cut at 9; the first
      // names the object, the second is its copied id.
      {"cst_storage_added_id_cp_set_f",
       [] {
         object(kCut, {{"type", "DocComponent"}});
         const int len = 12;
         cst_storage_added_id_cp_set_f(&len, "ABCDEFGHIJKL", "123456789XYZ");
         EXPECT_EQ(slot(kCut, "ADDED_ID_COPY"), "123456789");
       }},
  };
  return all;
}

}  // namespace

TEST(StoreTwinTable, EveryRowConvertsItsArguments) {
  for (const sys_twin_test::Row &row : rows()) {
    SCOPED_TRACE(row.name);
    row.convert();
  }
}

TEST_F(StoreTwins, EveryTwinRunsOnAnEmptyStore) {
  for (const sys_twin_test::Row &row : rows()) {
    SCOPED_TRACE(row.name);
    row.call();
  }
}

TEST_F(StoreTwins, IrregularRowsByHand) {
  for (const ByHand &c : by_hand()) {
    SCOPED_TRACE(c.twin);
    reset();
    c.run();
  }
}
