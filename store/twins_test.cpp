// The test table of twins.def (base/twin_test_util.h): every row's
// conversions with a recording plain, then every twin itself on an empty
// store, in a directory of its own (some twins remove or rename files).
#include <gtest/gtest.h>

#include <filesystem>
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
#include "tests/support/temp_dir.h"

namespace twins_test {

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

class StoreTwins : public kxcomp::Store {
 protected:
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
// reaches the first, one cut at 9 the second. The id field is 14 long.
constexpr const char *kWhole = "ABCDEFGHIJKL";
constexpr const char *kCut = "ABCDEFGHI";

using Slots = std::initializer_list<std::pair<const char *, const char *>>;

void object(const char *key, Slots slots) {
  sys_obj *o = nullptr;
  sys_objset_obj_create(cst_storage(), key, &o);
  for (const auto &[name, value] : slots) sys_obj_slot_set(o, name, value);
}
std::string slot(const char *key, const char *name) {
  return kxcomp::or_null(sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), key), name));
}

using kxcomp::Field;
using IntSetter = void (*)(const int *, const char *, const int *);
using TextSetter = void (*)(const int *, const char *, const int *, const char *);
using IntGetter = int (*)(const int *, const char *);

// A twin that hands its answer out through a third argument, as a getter.
template <void (*twin)(const int *, const char *, int *)>
int answer(const int *len, const char *id) {
  int result = -1;
  twin(len, id, &result);
  return result;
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

TEST_F(StoreTwins, UncutIdsReachThePlainWhole) {
  const struct {
    const char *twin;
    TextSetter set;
    const char *slot, *text;
  } text_setters[] = {
      {"cst_docrel_nha_id_set_f", cst_docrel_nha_id_set_f, "nha_id", "N7"},
      {"cst_docrel_matrix_index_set_f", cst_docrel_matrix_index_set_f, "MATRIX_INDEX", "12"},
  };
  for (const auto &c : text_setters) {
    SCOPED_TRACE(c.twin);
    reset();
    object(kWhole, {});
    object(kCut, {});
    Field id(14, kWhole), text(6, c.text);
    c.set(&id.len, id.in(), &text.len, text.in());
    EXPECT_EQ(slot(kWhole, c.slot), c.text);
    EXPECT_EQ(slot(kCut, c.slot), "<null>");
  }

  const struct {
    const char *twin;
    IntSetter set;
    const char *slot;
  } int_setters[] = {
      {"cst_documet_showstat_set_f", cst_documet_showstat_set_f, "showmode"},
      {"cst_documet_loadmode_set_f", cst_documet_loadmode_set_f, "loadmode"},
  };
  for (const auto &c : int_setters) {
    SCOPED_TRACE(c.twin);
    reset();
    object(kWhole, {});
    object(kCut, {});
    Field id(14, kWhole);
    const int value = 3;
    c.set(&id.len, id.in(), &value);
    EXPECT_EQ(slot(kWhole, c.slot), "3");
    EXPECT_EQ(slot(kCut, c.slot), "<null>");
  }

  // What each object answers: the whole one what is wanted, the cut one
  // something else.
  const struct {
    const char *twin;
    IntGetter get;
    Slots whole, cut;
    int want;
  } getters[] = {
      {"cst_documet_showstat_f",
       cst_documet_showstat_f,
       {{"showmode", "4"}},
       {{"showmode", "9"}},
       4},
      {"cst_documet_loadmode_f",
       cst_documet_loadmode_f,
       {{"loadmode", "6"}},
       {{"loadmode", "9"}},
       6},
      {"cst_storage_cusdraw_get_f",
       cst_storage_cusdraw_get_f,
       {{"CUSTOM_ATTRS", "{QEL_DRAWING}"}, {"CUSTOM_VALS", "{1}"}},
       {{"CUSTOM_ATTRS", "{QEL_DRAWING}"}, {"CUSTOM_VALS", "{0}"}},
       1},
      {"cst_custatt_mass_support_opt_f",
       answer<cst_custatt_mass_support_opt_f>,
       {{"CUSTOM_ATTRS", "{VolumeMass}"}},
       {},
       1},
      {"cst_custom_update_opt_f",
       answer<cst_custom_update_opt_f>,
       {{"CUSTOM_ATTRS", "{qel-custom-update}"}, {"CUSTOM_VALS", "{2}"}},
       {{"CUSTOM_ATTRS", "{qel-custom-update}"}, {"CUSTOM_VALS", "{0}"}},
       1},
  };
  for (const auto &c : getters) {
    SCOPED_TRACE(c.twin);
    reset();
    object(kWhole, c.whole);
    object(kCut, c.cut);
    Field id(14, kWhole);
    EXPECT_EQ(c.get(&id.len, id.in()), c.want);
  }

  {
    SCOPED_TRACE("cst_docrel_e_matrix_set_f");
    reset();
    object(kWhole, {{"matrix", "old"}});
    object(kCut, {{"matrix", "old"}});
    Field id(14, kWhole);
    cst_docrel_e_matrix_set_f(&id.len, id.in());
    EXPECT_EQ(slot(kWhole, "matrix"),
              "1.0 0.0 0.0 0.0     0.0 1.0 0.0 0.0     0.0 0.0 1.0 0.0     0.0 0.0 0.0 1.0 ");
    EXPECT_EQ(slot(kCut, "matrix"), "old");
  }
  {
    SCOPED_TRACE("cst_storage_mulpos_opt_set_f");
    reset();
    object(kWhole, {{"CUSTOM_ATTRS", "{MULTIPOS}"}, {"CUSTOM_VALS", "{1}"}});
    object(kCut, {{"CUSTOM_ATTRS", "{MULTIPOS}"}, {"CUSTOM_VALS", "{1}"}});
    Field id(14, kWhole);
    cst_storage_mulpos_opt_set_f(&id.len, id.in());
    EXPECT_EQ(slot("ROOT", "MultiPosList"), "{ABCDEFGHIJKL}");
  }
  // The Document first, then the relation: both whole.
  {
    SCOPED_TRACE("cst_document_docrel_add_f");
    reset();
    object(kWhole, {{"type", "Document"}});
    object("RELATION4567", {{"type", "RelDescriptor"}});
    Field doc(14, kWhole), rel(12, "RELATION4567");
    cst_document_docrel_add_f(&doc.len, doc.in(), &rel.len, rel.in());
    EXPECT_EQ(slot(kWhole, "rels"), "{RELATION4567}");
    EXPECT_EQ(slot("RELATION4567", "upper"), kWhole);
  }
  {
    SCOPED_TRACE("cst_document_docrel_rm_f");
    reset();
    object(kWhole, {{"type", "Document"}, {"rels", "{RELATION4567} {R9}"}});
    Field doc(14, kWhole), rel(12, "RELATION4567");
    cst_document_docrel_rm_f(&doc.len, doc.in(), &rel.len, rel.in());
    EXPECT_EQ(slot(kWhole, "rels"), "{R9}");
  }
}

// The plain takes the value, then the id (cut at 9); a flag is 1 for a
// value of 1 or more, else 0.
TEST_F(StoreTwins, FirstValuesLandOnTheCutId) {
  const struct {
    const char *twin;
    IntSetter set;
    const char *slot;
    std::vector<std::pair<int, const char *>> wants;  // value given, slot text
  } cases[] = {
      {"cst_docfile_was_active_set_f", cst_docfile_was_active_set_f, "was_active", {{5, "5"}}},
      {"cst_docfile_color_set_f", cst_docfile_color_set_f, "color", {{5, "5"}, {-3, "-3"}}},
      {"cst_docfile_set_active_set_f", cst_docfile_set_active_set_f, "ACTIVE", {{5, "5"}}},
      {"cst_docfile_active_set_f",
       cst_docfile_active_set_f,
       "ISACTIVE",
       {{5, "TRUE"}, {1, "TRUE"}, {0, "FALSE"}, {-3, "FALSE"}}},
      {"cst_docfile_draw_set_f", cst_docfile_draw_set_f, "DRAW", {{5, "1"}, {0, "0"}, {-3, "0"}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.twin);
    reset();
    object(kCut, {{"type", "DocComponent"}});
    Field id(14, kWhole);
    for (const auto &[value, want] : c.wants) {
      c.set(&id.len, id.in(), &value);
      EXPECT_EQ(slot(kCut, c.slot), want) << value;
    }
  }
}

// One length for several fields, each without its trailing blanks; the
// field before its length.
TEST_F(StoreTwins, FieldsOfOneLengthAndTheFieldFirst) {
  {
    SCOPED_TRACE("cst_model_info_smd_cog_set_f");
    object(kCut, {{"type", "ModelInfo"}});
    Field id(14, kWhole);
    const int len = 6;
    cst_model_info_smd_cog_set_f(&id.len, id.in(), &len, "1.5   ", "-2    ", " 3e1  ");
    EXPECT_EQ(slot(kCut, "SMD_COG_POINT_X"), "1.5");
    EXPECT_EQ(slot(kCut, "SMD_COG_POINT_Y"), "-2");
    EXPECT_EQ(slot(kCut, "SMD_COG_POINT_Z"), " 3e1");
  }
  {
    SCOPED_TRACE("cst_docfile_info_smdcog_set_f");
    const std::string com = component(doc());
    Field id(10, com);
    const int len = 4;
    cst_docfile_info_smdcog_set_f(&id.len, id.in(), &len, "7   x", "8.25y", "  9 z");
    char record[CST_ID_BUFLEN];
    ASSERT_EQ(cst_docfile_info_record(com.c_str(), record), 1);
    EXPECT_EQ(slot(record, "SMD_COG_POINT_X"), "7");
    EXPECT_EQ(slot(record, "SMD_COG_POINT_Y"), "8.25");
    EXPECT_EQ(slot(record, "SMD_COG_POINT_Z"), "  9");
  }
  {
    // Both ids cut at 9: the first names the object, the second is its
    // copied id.
    SCOPED_TRACE("cst_storage_added_id_cp_set_f");
    reset();
    object(kCut, {{"type", "DocComponent"}});
    const int len = 12;
    cst_storage_added_id_cp_set_f(&len, "ABCDEFGHIJKL", "123456789XYZ");
    EXPECT_EQ(slot(kCut, "ADDED_ID_COPY"), "123456789");
  }
  {
    SCOPED_TRACE("cst_storage_cusinfo_infoid_set_f");
    const int nine = 9, four = 4;
    cst_storage_cusinfo_infoid_set_f("INFO 7   ", &nine);
    EXPECT_EQ(slot("ROOT", "CUSTOM_INFO_ID"), "INFO 7");
    cst_storage_cusinfo_infoid_set_f("ABCDEFGH", &four);
    EXPECT_EQ(slot("ROOT", "CUSTOM_INFO_ID"), "ABCD");
  }
}

}  // namespace twins_test
