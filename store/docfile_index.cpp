#include "store/docfile_index.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_walk_index.h"
#include "base/strlist_builder.h"
#include "base/tmpstr.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/dyn.h"
#include "store/state_internal.h"
#include "store/storage.h"
#include "store/storage_search.h"

namespace {

bool is_component(const sys_obj *obj) {
  const char *type = sys_obj_slotvalue_get(obj, "type");
  return type && std::strcmp(type, "DocComponent") == 0;
}

// "ID" and "DOCREL_ID" as one key; a missing slot is the empty text.
std::string geo_key(const char *cid, const char *georel_id) {
  std::string key = cid ? cid : "";
  key += '\0';
  key += georel_id ? georel_id : "";
  return key;
}

std::string geo_key_of(const sys_obj *obj) {
  return geo_key(sys_obj_slotvalue_get(obj, "ID"), sys_obj_slotvalue_get(obj, "DOCREL_ID"));
}

bool slot_is(const sys_obj *obj, const char *slot, std::string_view text) {
  const char *value = sys_obj_slotvalue_get(obj, slot);
  return text == (value ? value : "");
}

// The object is a component of that geometry; compared in place, as a search
// checks every hit.
bool matches(const sys_obj *obj, const std::string &key) {
  std::string_view both(key);
  size_t cut = both.find('\0');
  return is_component(obj) && slot_is(obj, "ID", both.substr(0, cut)) &&
         slot_is(obj, "DOCREL_ID", both.substr(cut + 1));
}

// Components filed under their geometry (base/objset_walk_index.h), with
// what tells whether the index still agrees with the store.
struct GeoIndex {
  bool built = false;
  unsigned long generation = 0;  // of the store when the index last matched it
  int count = 0;                 // objects of the store the index accounts for
  sys_objset_walk_index geo{matches};
};

GeoIndex &index() {
  static GeoIndex idx;
  return idx;
}

void rebuild(GeoIndex &idx) {
  const sys_objset *store = cst_storage();
  idx.geo.reset(store);
  idx.generation = cst_storage_generation();
  idx.count = sys_objset_obj_count(store);
  sys_objset_cursor *cur = nullptr;
  while (sys_objset_cursor_next(store, &cur)) {
    const sys_obj *obj = sys_objset_obj_cget(cur);
    if (is_component(obj) && !cst_storage_search_info_copy(sys_objset_key_cget(cur)))
      idx.geo.file(sys_objset_key_cget(cur), geo_key_of(obj));
  }
  idx.built = true;
}

// The index agrees with the store, give or take `pending` objects just
// stored that it has not heard of yet.
bool current(const GeoIndex &idx, int pending = 0) {
  const sys_objset *store = cst_storage();
  return idx.built && idx.geo.set() == store && idx.generation == cst_storage_generation() &&
         idx.count + pending == sys_objset_obj_count(store);
}

// Files, moves or drops the id as its object now stands.
void note(GeoIndex &idx, const std::string &id) {
  idx.geo.follow();
  const sys_obj *obj = sys_objset_obj_get(idx.geo.set(), id.c_str());
  if (obj && is_component(obj) && !cst_storage_search_info_copy(id.c_str())) {
    std::string geo = geo_key_of(obj);
    idx.geo.place(id, &geo);
  } else {
    idx.geo.place(id, nullptr);
  }
}

// Up to `want` components of the geometry in walk order.
std::vector<const char *> search(const std::string &geo, size_t want) {
  GeoIndex &idx = index();
  std::vector<const char *> out;
  if (!current(idx)) rebuild(idx);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!idx.geo.follow()) return out;  // an empty store
    if (idx.geo.ordered(geo, want, out)) return out;
    rebuild(idx);
  }
  out.clear();
  return out;
}

constexpr size_t kAll = static_cast<size_t>(-1);

std::vector<const char *> all_of(const char *id) {
  const sys_obj *comp = id ? sys_objset_obj_get(cst_storage(), id) : nullptr;
  if (!comp) return {};
  return search(geo_key_of(comp), kAll);
}

// The ids as a list, each after a blank: " {12} {15}".
char *as_list(const std::vector<const char *> &ids) {
  sys_strlist_builder *list = sys_strlist_builder_create("");
  for (const char *id : ids) sys_strlist_builder_item_append(list, id);
  return sys_strlist_builder_finish(&list);
}

bool geo_slot(const char *slot) {
  return slot && (!std::strcmp(slot, "ID") || !std::strcmp(slot, "DOCREL_ID") ||
                  !std::strcmp(slot, "type"));
}

}  // namespace

char *cst_docfile_all_by_geo_id_get(const char *id) {
  return as_list(all_of(id));
}

const char *cst_docfile_geomat_found(const char *cid, const char *georel_id) {
  std::vector<const char *> first = search(geo_key(cid, georel_id), 1);
  if (first.empty()) return nullptr;
  const sys_obj *obj = sys_objset_obj_get(cst_storage(), first.front());
  if (sys_obj_slotvalue_get_int(obj, "UPDPOS") == 0) return nullptr;
  return sys_obj_slotvalue_get(obj, "MATRIX");
}

int cst_docfile_all_by_geo_id_get_f(const int *idlen, const char *id, int *handle) {
  std::vector<const char *> ids = all_of(cst_field_id(idlen, id).c_str());
  int h = -1;
  if (!ids.empty()) {
    std::string text = as_list(ids);
    h = dyn_databl_register(static_cast<int>(text.size()), text.c_str());
  }
  if (handle) *handle = h;
  return static_cast<int>(ids.size());
}

void cst_docfile_index_drop() {
  GeoIndex &idx = index();
  idx.built = false;
  idx.geo.clear();
}

void cst_docfile_index_note_insert(const char *id, int) {
  GeoIndex &idx = index();
  if (!id || !current(idx, 1)) return;  // the next search builds it anyway
  ++idx.count;
  note(idx, id);
}

void cst_docfile_index_note_remove(const char *id) {
  GeoIndex &idx = index();
  if (!id || !current(idx) || !sys_objset_obj_exists(idx.geo.set(), id)) return;
  idx.geo.follow();
  idx.geo.unfile(id);
  --idx.count;
  ++idx.generation;  // the removal that follows moves the store's on by one
}

void cst_docfile_index_obj_rm(const char *id) {
  if (!id) return;
  std::string key = id;  // id may be the stored key, which the removal frees
  cst_docfile_index_note_remove(key.c_str());
  cst_storage_obj_rm(key.c_str());
}

void cst_docfile_index_note_slot(const char *id, const char *slot) {
  GeoIndex &idx = index();
  if (!id || !geo_slot(slot) || !current(idx)) return;
  note(idx, id);
}

// --- Module state (state.h) ----------------------------------------------------

void cst_docfile_index_state_reset() {
  GeoIndex &idx = index();
  idx.geo.reset(nullptr);  // forgets the store too, not only what it filed
  idx.built = false;
  idx.generation = 0;
  idx.count = 0;
}

bool cst_docfile_index_state_is_initial() {
  const GeoIndex &idx = index();
  return !idx.built && idx.generation == 0 && idx.count == 0 && !idx.geo.set();
}
