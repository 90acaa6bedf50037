/*
 * Exports the two older flags of the session store's root object through thin wrappers. Each flag
 * has a getter and a twin that writes the getter's result through a pointer. Each flag also has
 * set and unset, with _f twins that only call them. Every reader goes through flag, and every
 * writer through flag_set.
 */
#include "smallmods/older_storage.h"

#include "base/obj.h"
#include "store/storage.h"

namespace {

int flag(const char *slot) {
  // Any result but 1 reads as 0, so the getters give only 0 or 1.
  return sys_obj_slotvalue_get_bool(cst_root_obj(), slot) == 1 ? 1 : 0;
}
void flag_set(const char *slot, int on) {
  sys_obj_slot_set_bool(cst_root_obj(), slot, on);
}

}  // namespace

int cst_storage_package_in_use() {
  return flag("package_in_use");
}
int cst_storage_pack_in_use_f(int *value) {
  if (value) *value = cst_storage_package_in_use() == 1 ? 1 : 0;
  return 0;
}
void cst_storage_package_in_use_set() {
  flag_set("package_in_use", 1);
}
void cst_storage_package_in_use_unset() {
  flag_set("package_in_use", 0);
}
void cst_storage_pack_in_use_set_f() {
  cst_storage_package_in_use_set();
}
void cst_storage_pack_in_use_unset_f() {
  cst_storage_package_in_use_unset();
}

int cst_storage_xt0_comm() {
  return flag("xt0_comm");
}
int cst_storage_xt0_comm_f(int *value) {
  if (value) *value = cst_storage_xt0_comm() == 1 ? 1 : 0;
  return 0;
}
void cst_storage_xt0_comm_set() {
  flag_set("xt0_comm", 1);
}
void cst_storage_xt0_comm_unset() {
  flag_set("xt0_comm", 0);
}
void cst_storage_xt0_comm_set_f() {
  cst_storage_xt0_comm_set();
}
void cst_storage_xt0_comm_unset_f() {
  cst_storage_xt0_comm_unset();
}
