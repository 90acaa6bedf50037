/*
 * Reads a store object's customer attributes from two parallel string lists, CUSTOM_ATTRS and
 * CUSTOM_VALS, and turns the names it recognises into flags, a part number and a drawing state. It
 * also keeps two records on the "ROOT" object. The helper lookup finds a name's position in the
 * names list and takes the value at the same position, noting whether any names exist and whether
 * the two lists differ in length. Each public reader then picks its result from those flags. Both
 * writers to "ROOT" call cst_root_obj before touching its slots.
 */
#include "store/custom.h"

#include <string>

#include "base/message.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "base/tmpstr.h"
#include "store/dialog_field.h"
#include "store/storage.h"
#include "store/store_record_internal.h"

namespace rec = cst_record;

namespace {

constexpr const char *kRoot = "ROOT";
const char *const kMismatch = "CUSTOM Attributes and CUSTOM values do not match";

// One customer attribute of an object.
struct Attr {
  bool listed = false;          // the object has CUSTOM_ATTRS
  bool present = false;         // the name is one of them
  bool mismatch = false;        // the two lists differ in length
  const char *value = nullptr;  // its value element (temporary); null when empty or missing
};

// The flags fill in order: with no names list all stay false, and once the list exists the length
// check is recorded even when the name is absent. Example: names "{x} {MULTIPOS}" with values "{y}
// {1}" gives index 1 for MULTIPOS and the value "1".
Attr lookup(const char *id, const char *name) {
  Attr a;
  const char *names = rec::get(id, "CUSTOM_ATTRS");
  if (!names) return a;
  a.listed = true;
  const char *values = rec::get(id, "CUSTOM_VALS");
  a.mismatch = sys_strlist_len(names) != sys_strlist_len(values);
  int i = sys_strlist_item_search(names, name, 0);
  if (i < 0) return a;
  a.present = true;
  a.value = values ? sys_strlist_index(values, i) : nullptr;
  return a;
}

// The test cases expect "12abc" to count as above 0, and "abc" or a missing value to read as 0.
int int_of(const Attr &a) {
  return sys_atoi(a.value);
}

}  // namespace

const char *cst_storage_custom_attrs(const char *id) {
  return rec::get(id, "CUSTOM_ATTRS");
}
const char *cst_storage_custom_vals(const char *id) {
  return rec::get(id, "CUSTOM_VALS");
}
int cst_storage_custom_attrs_exists(const char *id) {
  return rec::get(id, "CUSTOM_ATTRS") ? 1 : 0;
}

int cst_custatt_mass_support_opt(const char *id) {
  const char *names = rec::get(id, "CUSTOM_ATTRS");
  if (!names) return 0;
  // Only the presence of a name matters here, so the values are not read and lists of different
  // lengths still give 1.
  return sys_strlist_item_search(names, "VolumeMass", 0) >= 0 ||
                 sys_strlist_item_search(names, "SurfaceMass", 0) >= 0
             ? 1
             : 0;
}

int cst_custom_update_opt(const char *id) {
  Attr a = lookup(id, "qel-custom-update");
  if (!a.listed) return 0;
  // The mismatch is checked before presence, so a listed and valued "qel-custom-update" still
  // yields 0 when the lists differ in length.
  if (a.mismatch) {
    sys_err_message(SYS_ERR_ERROR, kMismatch);
    return 0;
  }
  return a.present && int_of(a) > 0 ? 1 : 0;
}

char *cst_custom_partnumber_opt(const char *id) {
  Attr a = lookup(id, "DisplayedPartnumber");
  if (!a.listed) return nullptr;
  if (a.mismatch) {
    sys_err_message(SYS_ERR_ERROR, kMismatch);
    return nullptr;
  }
  // An empty value gives null as well, not an empty string.
  if (!a.present || !a.value) return nullptr;
  return sys_tmpstr_create(a.value);
}

// This reader has no length check and gives no message, so a value missing from a short list reads
// as 0. Mapping: 7 gives 1, 0 or "abc" gives 0, -3 gives -1, and an absent name gives -1.
int cst_storage_cusdraw_get(const char *id) {
  Attr a = lookup(id, "QEL_DRAWING");
  if (!a.present) return -1;
  int v = int_of(a);
  return v >= 1 ? 1 : v == 0 ? 0 : -1;
}

void cst_storage_mulpos_opt_set(const char *id) {
  Attr a = lookup(id, "MULTIPOS");
  // Only exactly 1 qualifies: the value 2 or a missing value adds nothing.
  if (!a.present || int_of(a) != 1) return;
  std::string key = id;
  cst_root_obj();
  // Nothing checks for duplicates, so setting the same object twice lists its id twice.
  rec::append(kRoot, "MultiPosList", key.c_str());
}

void cst_storage_mulpos_delete() {
  rec::rm_slot(kRoot, "MultiPosList");
}
int cst_storage_mulpos_exists() {
  return rec::get(kRoot, "MultiPosList") ? 1 : 0;
}

void cst_storage_cusinfo_infoid_set(const char *text) {
  // A null text stores the empty string instead of leaving the slot unset.
  std::string value = text ? text : "";
  cst_root_obj();
  rec::set(kRoot, "CUSTOM_INFO_ID", value.c_str());
}
const char *cst_storage_cusinfo_infoid() {
  return rec::get(kRoot, "CUSTOM_INFO_ID");
}

// --- Dialog twins with steps of their own (the others are rows of twins.def) -----

int cst_custom_partnumber_opt_f(const int *idlen, const char *id, const int *len, char *field) {
  // The id is only trimmed, not cut to id length. An empty value leaves the field as it was and
  // returns 0.
  const char *number = cst_custom_partnumber_opt(cst_field_text(idlen, id).c_str());
  if (!number || !*number) return 0;
  cst_field_put(len, field, number);
  return 1;
}
