/*
 * Tests the customer-attribute functions on fresh documents given chosen CUSTOM_ATTRS and
 * CUSTOM_VALS texts. A table of cases runs every reader under a log capture and checks both the
 * results and whether the length-mismatch message appeared. Further tests drive the dialog twins
 * through Field buffers and check the two "ROOT" records, multiple positions and the customer info
 * id.
 */
#include "store/custom.h"

#include <gtest/gtest.h>

#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/conf_test_util.h"
#include "store/dialog_field.h"
#include "store/docfile_test_util.h"
#include "store/document.h"
#include "store/storage.h"

using kxcomp::Field;
using kxcomp::or_null;

namespace {

class CustAttr : public kxcomp::Store {
 protected:
  // A null text leaves that slot unset, so a document can have names without values, or neither.
  static std::string with(const char *attrs, const char *vals) {
    char id[CST_ID_BUFLEN];
    cst_document_create(id);
    if (attrs) cst_document_set(id, "CUSTOM_ATTRS", attrs);
    if (vals) cst_document_set(id, "CUSTOM_VALS", vals);
    return id;
  }
  // Reads the stored "ROOT" object directly, so the checks see what was written rather than what
  // the accessors return.
  static const char *root_slot(const char *slot) {
    return sys_obj_slotvalue_get(sys_objset_obj_get(cst_storage(), "ROOT"), slot);
  }
};

const char *const kMismatch = "CUSTOM Attributes and CUSTOM values do not match";

}  // namespace

TEST_F(CustAttr, RecognisedNames) {
  struct Case {
    const char *attrs, *vals;
    int mass, update;
    const char *part;
    int drawing;
    bool message;  // the length mismatch is reported (by update and part number)
  } cases[] = {
      {nullptr, nullptr, 0, 0, nullptr, -1, false},
      {"{VolumeMass} {qel-custom-update} {DisplayedPartnumber} {QEL_DRAWING}", "{} {1} {PN 7} {0}",
       1, 1, "PN 7", 0, false},
      {"{SurfaceMass} {qel-custom-update} {QEL_DRAWING}", "{x} {0} {-3}", 1, 0, nullptr, -1, false},
      {"{qel-custom-update} {QEL_DRAWING}", "{12abc} {7}", 0, 1, nullptr, 1, false},
      {"{QEL_DRAWING}", "{abc}", 0, 0, nullptr, 0, false},
      {"{Other}", "{1}", 0, 0, nullptr, -1, false},
      {"{qel-custom-update} {DisplayedPartnumber} {QEL_DRAWING}", "{5}", 0, 0, nullptr, 0, true},
  };
  // Last case: three names but one value. Update and part number report the mismatch and give 0
  // and null. QEL_DRAWING sits at index 2 with no value there, so it reads 0.
  for (const Case &c : cases) {
    std::string id = with(c.attrs, c.vals);
    const char *k = id.c_str();
    SCOPED_TRACE(c.attrs ? c.attrs : "no attributes");
    // Only these four calls are captured, so the message check covers the reports from update and
    // part number.
    std::string log = kxconf::capture_log([&] {
      EXPECT_EQ(cst_custatt_mass_support_opt(k), c.mass);
      EXPECT_EQ(cst_custom_update_opt(k), c.update);
      EXPECT_EQ(or_null(cst_custom_partnumber_opt(k)), or_null(c.part));
      EXPECT_EQ(cst_storage_cusdraw_get(k), c.drawing);
    });
    EXPECT_EQ(log.find(kMismatch) != std::string::npos, c.message) << log;
    EXPECT_EQ(cst_storage_custom_attrs_exists(k), c.attrs ? 1 : 0);
    EXPECT_EQ(or_null(cst_storage_custom_vals(k)), or_null(c.vals));
  }
}

TEST_F(CustAttr, Twins) {
  std::string id = with("{DisplayedPartnumber} {VolumeMass} {qel-custom-update}", "{4711} {} {2}");
  // The part field is 6 long, so "4711" comes back padded with two spaces.
  Field f(10, id), wide(14, id), part(6, "keep");
  int result = -1;
  cst_storage_custattrs_exists_f(&wide.len, wide.in(), &result);  // cut to 9
  EXPECT_EQ(result, 1);
  cst_custatt_mass_support_opt_f(&f.len, f.in(), &result);
  EXPECT_EQ(result, 1);
  cst_custom_update_opt_f(&f.len, f.in(), &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(cst_custom_partnumber_opt_f(&f.len, f.in(), &part.len, part.out()), 1);
  EXPECT_EQ(part.text(), "4711  ");

  std::string bare = with("{Other}", "{x}");
  Field b(10, bare), untouched(6, "keep");
  // The name "Other" is not recognised, so the twin returns 0 and leaves the field with its
  // starting text.
  EXPECT_EQ(cst_custom_partnumber_opt_f(&b.len, b.in(), &untouched.len, untouched.out()), 0);
  EXPECT_EQ(untouched.text(), "keep  ");
  EXPECT_EQ(cst_storage_cusdraw_get_f(&b.len, b.in()), -1);
}

// The value 2 and a missing value both leave the list absent. The id of "one" is then added twice,
// once directly and once through the twin, giving a duplicate entry.
TEST_F(CustAttr, MultiplePositionList) {
  std::string two = with("{MULTIPOS}", "{2}");
  std::string one = with("{x} {MULTIPOS}", "{y} {1}");
  std::string none = with("{MULTIPOS}", "");  // a missing value reads 0
  int exists = -1;
  cst_storage_mulpos_exists_f(&exists);
  EXPECT_EQ(exists, 0);
  cst_storage_mulpos_opt_set(two.c_str());
  cst_storage_mulpos_opt_set(none.c_str());
  EXPECT_EQ(cst_storage_mulpos_exists(), 0);
  cst_storage_mulpos_opt_set(one.c_str());
  Field f(10, one);
  cst_storage_mulpos_opt_set_f(&f.len, f.in());
  EXPECT_EQ(or_null(root_slot("MultiPosList")), "{" + one + "} {" + one + "}");
  cst_storage_mulpos_delete_f();
  EXPECT_EQ(cst_storage_mulpos_exists(), 0);
}

TEST_F(CustAttr, CustomerInfoId) {
  // Before any set, the "ROOT" slot is absent.
  EXPECT_EQ(cst_storage_cusinfo_infoid(), nullptr);
  Field f(10, "42");
  cst_storage_cusinfo_infoid_set_f(f.in(), &f.len);  // the field before its length
  EXPECT_STREQ(cst_storage_cusinfo_infoid(), "42");
  EXPECT_STREQ(root_slot("CUSTOM_INFO_ID"), "42");
}
