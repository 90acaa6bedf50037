#include "store/doccomp_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/htab.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/tmpstr.h"
#include "store/dialog_field.h"
#include "store/dynhandle.h"
#include "store/member_list.h"
#include "store/storage.h"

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

// Walk order without a walk: the store's table visits its buckets from 0 and
// each chain from its head (htab.h). Components are filed under their
// geometry and the bucket their key hashes to; the order among the few ids
// of one bucket is read off its chain.
struct GeoIndex {
  bool built = false;
  const sys_objset *store = nullptr;
  unsigned long generation = 0;   // of the store when the index last matched it
  int count = 0;                  // objects of the store the index accounts for
  sys_htab_gen *table = nullptr;  // the store's member table, once seen
  int32_t buckets = 0;            // its bucket count when the ids were filed
  std::unordered_map<std::string, std::map<uint32_t, std::vector<std::string>>> by_geo;
  std::unordered_map<std::string, std::string> geo_of;  // id -> geometry filed under
};

GeoIndex &index() {
  static GeoIndex idx;
  return idx;
}

// The member table of the set: the one a walk's cursor runs over; null while
// the set is empty.
sys_htab_gen *members(const sys_objset *set) {
  sys_objset_cursor *c = nullptr;
  if (!sys_objset_cursor_next(set, &c)) return nullptr;
  sys_htab_gen *table = c->table;
  sys_objset_cursor_rm(&c);
  return table;
}

uint32_t bucket_of(const GeoIndex &idx, const std::string &id) {
  return sys_htab_string_hash(id.c_str()) & idx.table->mask;
}

void file(GeoIndex &idx, const std::string &id, const std::string &geo) {
  idx.by_geo[geo][bucket_of(idx, id)].push_back(id);
  idx.geo_of[id] = geo;
}

void unfile(GeoIndex &idx, const std::string &id) {
  auto g = idx.geo_of.find(id);
  if (g == idx.geo_of.end()) return;
  auto it = idx.by_geo.find(g->second);
  if (it != idx.by_geo.end()) {
    auto b = it->second.find(bucket_of(idx, id));
    if (b != it->second.end()) {
      auto &ids = b->second;
      ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
      if (ids.empty()) it->second.erase(b);
    }
    if (it->second.empty()) idx.by_geo.erase(it);
  }
  idx.geo_of.erase(g);
}

// Files every id again under the table's present bucket numbers (the table
// grew: every bucket number changed).
void refile(GeoIndex &idx) {
  for (auto &[geo, buckets] : idx.by_geo) {
    std::vector<std::string> ids;
    for (auto &entry : buckets)
      for (auto &id : entry.second) ids.push_back(std::move(id));
    buckets.clear();
    for (auto &id : ids) buckets[bucket_of(idx, id)].push_back(std::move(id));
  }
  idx.buckets = idx.table->num_buckets;
}

void follow_table(GeoIndex &idx) {
  if (!idx.table) idx.table = members(idx.store);
  if (idx.table && idx.table->num_buckets != idx.buckets) refile(idx);
}

void rebuild(GeoIndex &idx) {
  idx.by_geo.clear();
  idx.geo_of.clear();
  idx.store = cst_storage();
  idx.generation = cst_storage_generation();
  idx.count = sys_objset_obj_count(idx.store);
  idx.table = members(idx.store);
  idx.buckets = idx.table ? idx.table->num_buckets : 0;
  sys_objset_cursor *cur = nullptr;
  while (sys_objset_cursor_next(idx.store, &cur)) {
    const sys_obj *obj = sys_objset_obj_cget(cur);
    if (is_component(obj)) file(idx, sys_objset_key_cget(cur), geo_key_of(obj));
  }
  idx.built = true;
}

// The index agrees with the store, give or take `pending` objects just
// stored that it has not heard of yet.
bool current(const GeoIndex &idx, int pending = 0) {
  const sys_objset *store = cst_storage();
  return idx.built && idx.store == store && idx.generation == cst_storage_generation() &&
         idx.count + pending == sys_objset_obj_count(store);
}

// Files, moves or drops the id as its object now stands.
void note(GeoIndex &idx, const std::string &id) {
  follow_table(idx);
  const sys_obj *obj = sys_objset_obj_get(idx.store, id.c_str());
  bool component = obj && is_component(obj);
  auto old = idx.geo_of.find(id);
  if (component && old != idx.geo_of.end() && matches(obj, old->second)) return;
  unfile(idx, id);
  if (component && idx.table) file(idx, id, geo_key_of(obj));
}

const char *entry_key(const sys_htab_gen_entry *e) {
  return static_cast<const char *>(sys_htab_gen_entry_key_get(e));
}

// Up to `want` ids of the geometry in walk order, each checked against the
// store. Ids of removed objects are dropped on the way; false when the
// store changed behind the index.
bool ordered(GeoIndex &idx, const std::string &geo, size_t want, std::vector<std::string> &out) {
  out.clear();
  auto it = idx.by_geo.find(geo);
  if (it == idx.by_geo.end()) return true;
  auto &buckets = it->second;
  for (auto b = buckets.begin(); b != buckets.end() && out.size() < want;) {
    auto &ids = b->second;
    for (size_t i = 0; i < ids.size();) {
      const sys_obj *obj = sys_objset_obj_get(idx.store, ids[i].c_str());
      if (!obj) {  // removed since it was filed
        idx.geo_of.erase(ids[i]);
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (!matches(obj, geo)) return false;
      ++i;
    }
    if (ids.empty()) {
      b = buckets.erase(b);
      continue;
    }
    size_t found = 0;
    for (const sys_htab_gen_entry *e = idx.table->buckets[b->first]; e && found < ids.size();
         e = e->next) {
      const char *key = entry_key(e);
      if (std::find(ids.begin(), ids.end(), key) == ids.end()) continue;
      ++found;
      if (out.size() < want) out.emplace_back(key);
    }
    if (found < ids.size()) return false;  // filed under a bucket whose chain lacks it
    ++b;
  }
  if (buckets.empty()) idx.by_geo.erase(it);
  return true;
}

std::vector<std::string> search(const std::string &geo, size_t want) {
  GeoIndex &idx = index();
  std::vector<std::string> out;
  if (!current(idx)) rebuild(idx);
  for (int attempt = 0; attempt < 2; ++attempt) {
    follow_table(idx);
    if (!idx.table) return out;  // an empty store
    if (ordered(idx, geo, want, out)) return out;
    rebuild(idx);
  }
  out.clear();
  return out;
}

constexpr size_t kAll = static_cast<size_t>(-1);

std::vector<std::string> all_of(const char *id) {
  const sys_obj *comp = id ? sys_objset_obj_get(cst_storage(), id) : nullptr;
  if (!comp) return {};
  return search(geo_key_of(comp), kAll);
}

std::string as_list(const std::vector<std::string> &ids) {
  std::string text;
  text.reserve(ids.size() * 8);
  for (const std::string &id : ids) cst_member_list_add(text, id.c_str());
  return text;
}

bool geo_slot(const char *slot) {
  return slot && (!std::strcmp(slot, "ID") || !std::strcmp(slot, "DOCREL_ID") ||
                  !std::strcmp(slot, "type"));
}

}  // namespace

char *cst_docfile_all_by_geo_id_get(const char *id) {
  return sys_tmpstr_create(as_list(all_of(id)).c_str());
}

const char *cst_docfile_geomat_found(const char *cid, const char *georel_id) {
  std::vector<std::string> first = search(geo_key(cid, georel_id), 1);
  if (first.empty()) return nullptr;
  const sys_obj *obj = sys_objset_obj_get(cst_storage(), first.front().c_str());
  if (sys_obj_slotvalue_get_int(obj, "UPDPOS") == 0) return nullptr;
  return sys_obj_slotvalue_get(obj, "MATRIX");
}

int cst_docfile_all_by_geo_id_get_f(const int *idlen, const char *id, int *handle) {
  std::vector<std::string> ids = all_of(cst_field_id(idlen, id).c_str());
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
  idx.table = nullptr;
  idx.buckets = 0;
  idx.by_geo.clear();
  idx.geo_of.clear();
}

void cst_docfile_index_note_insert(const char *id, int) {
  GeoIndex &idx = index();
  if (!id || !current(idx, 1)) return;  // the next search builds it anyway
  ++idx.count;
  note(idx, id);
}

void cst_docfile_index_note_remove(const char *id) {
  GeoIndex &idx = index();
  if (!id || !current(idx) || !sys_objset_obj_exists(idx.store, id)) return;
  follow_table(idx);
  unfile(idx, id);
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
