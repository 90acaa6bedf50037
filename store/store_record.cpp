#include "store/store_record_internal.h"

#include <cstring>
#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/docfile_index.h"
#include "store/state_internal.h"
#include "store/storage.h"
#include "store/storage_search.h"

// Records come in runs of alike ones (a merge makes thousands of each
// kind), each written in full before the next of its kind is made: a new
// one starts with the room the last few of its kind took, so it is one
// block instead of a small first room and pool chunks of growing size. The
// record before is found again by its key, as it may have gone since.
namespace {
constexpr size_t kKinds = static_cast<size_t>(cst_record::Kind::count);
sys_obj_room_hint g_room[kKinds];
std::string g_last_created[kKinds];
}  // namespace

void cst_record_state_reset() {
  for (size_t k = 0; k < kKinds; k++) {
    g_room[k] = {};
    g_last_created[k].clear();
    g_last_created[k].shrink_to_fit();
  }
}

bool cst_record_state_is_initial() {
  for (size_t k = 0; k < kKinds; k++) {
    for (size_t r : g_room[k].recent)
      if (r) return false;
    if (g_room[k].next != 0 || !g_last_created[k].empty()) return false;
  }
  return true;
}

namespace cst_record {

namespace {

void noted(const char *id, const char *slot) {
  cst_storage_search_note_slot(id, slot);
  cst_docfile_index_note_slot(id, slot);
}

}  // namespace

sys_obj *find(const char *id) {
  return id ? sys_objset_obj_get(cst_storage(), id) : nullptr;
}

const char *get(const char *id, const char *slot) {
  return sys_obj_slotvalue_get(find(id), slot);
}

int get_int(const char *id, const char *slot, int missing) {
  const sys_obj *obj = find(id);
  if (!sys_obj_slot_exists(obj, slot)) return missing;
  return sys_obj_slotvalue_get_int(obj, slot);
}

bool is_type(const char *id, const char *type) {
  const char *t = get(id, "type");
  return t && type && std::strcmp(t, type) == 0;
}

void set(const char *id, const char *slot, const char *text) {
  sys_obj *obj = find(id);
  if (!obj || !slot) return;
  std::string key = id;  // the id may be a text of the object itself
  sys_obj_slot_set(obj, slot, text);
  noted(key.c_str(), slot);
}

void set_int(const char *id, const char *slot, int value) {
  sys_obj *obj = find(id);
  if (!obj || !slot) return;
  std::string key = id;
  sys_obj_slot_set_int(obj, slot, value);
  noted(key.c_str(), slot);
}

void append(const char *id, const char *slot, const char *item) {
  sys_obj *obj = find(id);
  if (!obj || !slot) return;
  std::string key = id;
  sys_obj_slot_append(obj, slot, item);
  noted(key.c_str(), slot);
}

void rm_slot(const char *id, const char *slot) {
  sys_obj *obj = find(id);
  if (!obj || !slot) return;
  std::string key = id;
  sys_obj_slot_rm(obj, slot);
  noted(key.c_str(), slot);
}

void copy(const char *id, const char *from, const char *to) {
  if (!find(id)) return;
  // Copied before it is stored: from and to may be the same slot.
  std::string text = get(id, from) ? get(id, from) : "";
  set(id, to, text.c_str());
}

const char *insert(const char *key, sys_obj *obj) {
  if (!obj) return nullptr;
  sys_objset *store = cst_storage();
  bool replaces = key && *key && sys_objset_obj_exists(store, key);
  const char *stored = sys_objset_obj_ins(store, key, obj);
  if (!stored) return nullptr;
  if (replaces)
    cst_docfile_index_note_slot(stored, "type");  // another object, maybe of another kind
  else
    cst_docfile_index_note_insert(stored, 0);
  cst_storage_search_note_obj(stored);
  return stored;
}

const char *create(const char *key, sys_obj **obj, Kind kind) {
  auto k = static_cast<size_t>(kind);
  std::string &last = g_last_created[k];
  if (const sys_obj *before = last.empty() ? nullptr : find(last.c_str())) g_room[k].add(before);
  sys_obj *fresh = sys_obj_create_room(g_room[k].room());
  if (obj) *obj = fresh;
  const char *stored = insert(key, fresh);
  last = stored ? stored : "";
  return stored;
}

void remove(const char *id) {
  if (!find(id)) return;
  std::string key = id;  // the id may be the object's own text
  RemovalScope scope;
  // cst_storage_obj_rm with the geometry index in step; the search index
  // hears of the removal from cst_storage_obj_rm.
  cst_docfile_index_obj_rm(key.c_str());
}

RemovalScope::RemovalScope() {
  cst_storage_search_removal_begin();
}
RemovalScope::~RemovalScope() {
  cst_storage_search_removal_end();
}

}  // namespace cst_record

void cst_storage_obj_rm_in_step(const char *id) {
  cst_record::remove(id);
}
