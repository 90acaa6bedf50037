/*
 * Implements the older accessors on top of the newer store. Options of general-options go through
 * general, which writes an older default into the option on its first read. Slots of the launch
 * object go through launch, which creates the object in the configuration table when it is
 * missing. The bounding-box list is handed out as a dynamic data block handle. The _f twins wrap
 * the text forms for fixed-width fields.
 */
#include "smallmods/older_conf.h"

#include <cstdlib>
#include <string>

#include "base/env.h"
#include "base/field.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "store/conf.h"
#include "store/dyn.h"

namespace {

const char kLaunch[] = "launch-object";

// The option's text, its older default put in first where it has none.
const char *general(const char *key) {
  // Any stored value wins. Only a null result falls through to a default.
  if (const char *value = cst_conf_edb_opt_get(key)) return value;
  std::string fallback;
  if (std::string(key) == "modrenallowed") {
    fallback = "1";
  } else if (std::string(key) == "launchfile") {
    const char *env = std::getenv("KALVEX_LAUNCHF");
    const char *user = sys_login_curusername();
    // With KALVEX_LAUNCHF unset, the default is "/tmp/<login>.catlau"; when there is no login name
    // it is "/tmp/.catlau".
    fallback = env ? env : "/tmp/" + std::string(user ? user : "") + ".catlau";
  } else {
    // Keys with no older default, such as "oldaktivemap", stay null and nothing is written.
    return nullptr;
  }
  // The default is stored, so later reads see it directly. The pointer returned is the stored
  // text, not the local string, which dies at return.
  cst_conf_edb_opt_set(key, fallback.c_str());
  return cst_conf_edb_opt_get(key);
}

int get_field(const char *text, const int *len, char *field) {
  // Writes the text blank-padded or cut to *len characters. It returns 0 in every case.
  sys_field_put(len, field, text);
  return 0;
}

sys_obj *launch() {
  sys_obj *obj = nullptr;
  // Reads through the configuration table, so the first read of any launch slot creates the empty
  // launch object there.
  cst_conf_launch_object_get(cst_conf_table_get(), &obj);
  return obj;
}

}  // namespace

int cst_conf_bbox_layer_opt_f(int *handle) {
  const char *list = cst_conf_bbox_layer_opt();
  const int count = list ? sys_strlist_len(list) : 0;
  // An absent option registers an empty list with a count of 0. Each call registers the list under
  // a new handle.
  const int registered = dyn_databl_register(count, list ? list : "");
  if (handle) *handle = registered;
  return count;
}

int cst_conf_bbox_layer_opt_idx_f(const int *handle, const int *index, int *value) {
  const char *list = nullptr;
  // Returns 1 without touching *value for a null, negative or unregistered handle.
  if (!handle || *handle < 0 || dyn_databl_get(*handle, &list) != 1) return 1;
  // A negative index, or one past the end (index 5 of "3 17 250"), yields no element and so stores
  // 0.
  const char *element = (list && index && *index >= 0) ? sys_strlist_index(list, *index) : nullptr;
  // "250" reads as 250; "4294967295" clamps to INT_MAX instead of wrapping.
  if (value) *value = element ? sys_atoi(element) : 0;
  return 0;
}

int cst_conf_modren_allowed_opt() {
  const char *text = general("modrenallowed");
  // Out of range: the nearest int, as the store reads its integers.
  return sys_atoi(text);
}
int cst_conf_modren_allowed_opt_f(int *value) {
  if (value) *value = cst_conf_modren_allowed_opt();
  return 0;
}
void cst_conf_modren_allowed_opt_set(const char *value) {
  cst_conf_edb_opt_set("modrenallowed", value);
}

const char *cst_conf_oldaktivmap() {
  return general("oldaktivemap");
}
int cst_conf_oldaktivmap_f(const int *len, char *field) {
  return get_field(cst_conf_oldaktivmap(), len, field);
}
void cst_conf_oldaktivmap_set(const char *value) {
  // Formatted with "%s": the text as it stands, "" for none.
  cst_conf_edb_opt_set("oldaktivemap", value ? value : "");
}
int cst_conf_oldaktivmap_set_f(const int *len, const char *field) {
  // Trailing blanks are dropped: a field "/other   " stores "/other".
  cst_conf_oldaktivmap_set(sys_field_text(len, field).c_str());
  return 0;
}

int cst_conf_edbtransmap_dln_opt_set_f(const int *len, const char *field) {
  // The newer setter expands and upper-cases the text, so the field "catia.new.map  " ends as
  // "CATIA.NEW.MAP".
  cst_conf_edbtransmap_dln_opt_set(sys_field_text(len, field).c_str());
  return 0;
}

const char *cst_conf_launchf_opt() {
  return general("launchfile");
}

int cst_conf_launch_object_get(sys_objset *store, sys_obj **obj) {
  sys_obj *found = nullptr;
  if (store) {
    found = sys_objset_obj_get(store, kLaunch);
    // Creates a missing object, so a result of 1 always comes with a non-null *obj.
    if (!found) sys_objset_obj_create(store, kLaunch, &found);
  }
  if (obj) *obj = found;
  return found ? 1 : 0;
}

const char *cst_conf_launch_opt_get(const char *slot) {
  // A null slot name reads nothing and creates no launch object.
  return slot ? sys_obj_slotvalue_get(launch(), slot) : nullptr;
}
void cst_conf_launch_opt_set(const char *slot, const char *value) {
  if (!slot) return;
  // Copies first: the value may be the slot's own text.
  const std::string name = slot, text = value ? value : "";
  sys_obj_slot_set(launch(), name.c_str(), text.c_str());
}

const char *cst_conf_launchfilename_opt() {
  return cst_conf_launch_opt_get("filename");
}
int cst_conf_launchfilename_opt_f(const int *len, char *field) {
  return get_field(cst_conf_launchfilename_opt(), len, field);
}
void cst_conf_launchfilename_opt_set(const char *value) {
  cst_conf_launch_opt_set("filename", value);
}
const char *cst_conf_launchmodelname_opt() {
  return cst_conf_launch_opt_get("modelname");
}
int cst_conf_launchmodelname_opt_f(const int *len, char *field) {
  return get_field(cst_conf_launchmodelname_opt(), len, field);
}
void cst_conf_launchmodelname_opt_set(const char *value) {
  cst_conf_launch_opt_set("modelname", value);
}
const char *cst_conf_tmppath_opt() {
  return cst_conf_launch_opt_get("tmppath");
}
int cst_conf_tmppath_opt_f(const int *len, char *field) {
  return get_field(cst_conf_tmppath_opt(), len, field);
}
void cst_conf_tmppath_opt_set(const char *value) {
  cst_conf_launch_opt_set("tmppath", value);
}
