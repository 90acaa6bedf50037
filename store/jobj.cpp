#include "store/jobj.h"

#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/member_list.h"
#include "store/state_internal.h"
#include "store/storage.h"
#include "store/store_record_internal.h"

namespace {

std::string group_key(int n) {
  return "JOBJ" + std::to_string(n);
}

void remove_group(const std::string &key) {
  cst_record::remove(key.c_str());
}

void mark(int n, const char *slot, int on) {
  cst_jobj_obj_get(n);
  cst_record::set(group_key(n).c_str(), slot, on ? "TRUE" : "FALSE");
}

int marked(int n, const char *slot) {
  return sys_obj_slotvalue_get_bool(cst_jobj_obj_find(n), slot) ? 1 : 0;
}

// The next member list is built in one buffer that keeps its room from call
// to call: a list of 5,000 members then costs one copy into the slot per
// change and no further allocation.
std::string &scratch() {
  static std::string buffer;
  return buffer;
}

}  // namespace

sys_obj *cst_jobj_obj_get(int n) {
  std::string key = group_key(n);
  sys_obj *group = cst_record::find(key.c_str());
  if (!group) cst_record::create(key.c_str(), &group);
  return group;
}

sys_obj *cst_jobj_obj_find(int n) {
  return sys_objset_obj_get(cst_storage(), group_key(n).c_str());
}

int cst_jobj_obj_exists(int n) {
  return cst_jobj_obj_find(n) ? 1 : 0;
}

const char *cst_jobj_doccoms(int n) {
  return sys_obj_slotvalue_get(cst_jobj_obj_find(n), "doccoms");
}

void cst_jobj_jmdlo_append(int n, const char *id) {
  if (!id) return;
  sys_obj *group = cst_jobj_obj_get(n);
  // The member list grows where it is stored: no copy of it per member.
  if (sys_obj_slotvalue_get(group, "doccoms")) {
    cst_record::append(group_key(n).c_str(), "doccoms", id);
  } else {
    cst_record::set(group_key(n).c_str(), "doccoms", cst_member_list_item(id).c_str());
  }
}

void cst_jobj_jmdlo_rm(int n, const char *id) {
  sys_obj *group = cst_jobj_obj_find(n);
  if (!group) return;
  const char *members = sys_obj_slotvalue_get(group, "doccoms");
  if (!members) {
    remove_group(group_key(n));
    return;
  }
  std::string &rest = scratch();
  int count = cst_member_list_rm(members, id, rest);
  if (count < 0) return;
  if (count <= 1) {
    remove_group(group_key(n));
    return;
  }
  // Removed and set anew, so the slot takes the place a new slot takes.
  std::string key = group_key(n);
  cst_record::rm_slot(key.c_str(), "doccoms");
  cst_record::set(key.c_str(), "doccoms", rest.c_str());
}

int cst_jobj_jmdlo_exists(int n, int handle) {
  sys_objset *store = cst_storage();
  for (const std::string &id : cst_member_list_split(cst_jobj_doccoms(n))) {
    const sys_obj *comp = sys_objset_obj_get(store, id.c_str());
    if (sys_obj_slotvalue_get_int(comp, "JMDLO") == handle) return 1;
  }
  return 0;
}

void cst_jobj_swaped_set(int n) {
  mark(n, "SWAPED", 1);
}
void cst_jobj_swaped_unset(int n) {
  mark(n, "SWAPED", 0);
}
int cst_jobj_swaped(int n) {
  return marked(n, "SWAPED");
}
void cst_jobj_saved_set(int n) {
  mark(n, "SAVED", 1);
}
void cst_jobj_saved_unset(int n) {
  mark(n, "SAVED", 0);
}
int cst_jobj_saved(int n) {
  return marked(n, "SAVED");
}
void cst_jobj_listed_set(int n) {
  mark(n, "LISTED", 1);
}
void cst_jobj_listed_unset(int n) {
  mark(n, "LISTED", 0);
}
int cst_jobj_listed(int n) {
  return marked(n, "LISTED");
}

// --- Dialog twins with steps of their own (the others are rows of twins.def) ----

void cst_jobj_swaped_set_f(const int *n, const int *flag) {
  if (n && flag) mark(*n, "SWAPED", *flag >= 1);
}
void cst_jobj_saved_set_f(const int *n, const int *flag) {
  if (n && flag) mark(*n, "SAVED", *flag >= 1);
}
void cst_jobj_listed_set_f(const int *n, const int *flag) {
  if (n && flag) mark(*n, "LISTED", *flag >= 1);
}

// --- Module state (state.h) ----------------------------------------------------

void cst_jobj_state_reset() {
  std::string().swap(scratch());
}

bool cst_jobj_state_is_initial() {
  return scratch().empty() && scratch().capacity() == std::string().capacity();
}
