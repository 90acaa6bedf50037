#include "store/search_index.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/htab.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/strutil.h"
#include "store/storage.h"

namespace {

constexpr int kKinds = 4;
const char *const kSlotNames[kKinds] = {"DESCRIPTION", "edesc_id", "ADDED_ID", "JMDLO"};

// One slot's index: value -> bucket number -> ids filed there (a handful;
// their order among themselves is read off the chain when it matters).
struct SlotIndex {
  std::unordered_map<std::string, std::map<uint32_t, std::vector<std::string>>> by_value;
  std::unordered_map<std::string, std::string> value_of;  // id -> value filed under
};

struct Index {
  bool built = false;
  unsigned long generation = 0;
  const sys_objset *store = nullptr;
  sys_htab_gen *table = nullptr;  // the store's member table, once seen
  int32_t buckets = 0;            // its bucket count when the ids were filed
  SlotIndex slots[kKinds];
  int bracket_depth = 0;
  bool bracket_current = false;  // the index was current when the outer bracket began
};

Index &index() {
  static Index idx;
  return idx;
}

// The member table of the set: the one a walk's cursor runs over. Null
// while the set is empty (no walk starts).
sys_htab_gen *members(const sys_objset *set) {
  sys_objset_cursor *c = nullptr;
  if (!sys_objset_cursor_next(set, &c)) return nullptr;
  sys_htab_gen *table = c->table;
  sys_objset_cursor_rm(&c);
  return table;
}

// The value an object is filed under for the kind; false when it is filed
// under none.
bool value_of(const sys_obj *obj, int kind, std::string *value) {
  if (!obj) return false;
  if (kind == CST_SEARCH_JMDLO) {
    if (!sys_obj_slot_exists(obj, kSlotNames[kind])) return false;
    int handle = sys_obj_slotvalue_get_int(obj, kSlotNames[kind]);
    if (handle <= 0) return false;
    *value = std::to_string(handle);
    return true;
  }
  const char *text = sys_obj_slotvalue_get(obj, kSlotNames[kind]);
  if (!text || !*text) return false;
  value->assign(text);
  return true;
}

uint32_t bucket_of(const Index &idx, const std::string &id) {
  return sys_htab_string_hash(id.c_str()) & idx.table->mask;
}

void file(Index &idx, SlotIndex &s, const std::string &id, const std::string &value) {
  s.by_value[value][bucket_of(idx, id)].push_back(id);
  s.value_of[id] = value;
}

void unfile(Index &idx, SlotIndex &s, const std::string &id) {
  auto v = s.value_of.find(id);
  if (v == s.value_of.end()) return;
  auto it = s.by_value.find(v->second);
  if (it != s.by_value.end()) {
    auto b = it->second.find(bucket_of(idx, id));
    if (b != it->second.end()) {
      auto &ids = b->second;
      ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
      if (ids.empty()) it->second.erase(b);
    }
    if (it->second.empty()) s.by_value.erase(it);
  }
  s.value_of.erase(v);
}

// Files every id again under the table's present bucket numbers.
void refile(Index &idx) {
  for (SlotIndex &s : idx.slots) {
    for (auto &[value, buckets] : s.by_value) {
      std::vector<std::string> ids;
      for (auto &entry : buckets)
        for (auto &id : entry.second) ids.push_back(std::move(id));
      buckets.clear();
      for (auto &id : ids) buckets[bucket_of(idx, id)].push_back(std::move(id));
    }
  }
  idx.buckets = idx.table->num_buckets;
}

// Makes sure the table is known and the bucket numbers are its present ones.
void follow_table(Index &idx) {
  if (!idx.table) idx.table = members(idx.store);
  if (idx.table && idx.table->num_buckets != idx.buckets) refile(idx);
}

void rebuild(Index &idx) {
  for (SlotIndex &s : idx.slots) {
    s.by_value.clear();
    s.value_of.clear();
  }
  idx.store = cst_storage();
  idx.generation = cst_storage_generation();
  idx.table = nullptr;
  idx.buckets = 0;
  std::string value;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(idx.store, &c)) {
    if (!idx.table) {
      idx.table = c->table;
      idx.buckets = idx.table->num_buckets;
    }
    const sys_obj *obj = sys_objset_obj_cget(c);
    std::string id;
    for (int kind = 0; kind < kKinds; ++kind) {
      if (!value_of(obj, kind, &value)) continue;
      if (id.empty()) id = sys_objset_key_cget(c);
      file(idx, idx.slots[kind], id, value);
    }
  }
  idx.built = true;
}

bool current(const Index &idx) {
  if (!idx.built || idx.store != cst_storage()) return false;
  return idx.generation == cst_storage_generation() ||
         (idx.bracket_depth > 0 && idx.bracket_current);
}

const char *entry_key(const sys_htab_gen_entry *e) {
  return static_cast<const char *>(sys_htab_gen_entry_key_get(e));
}

// The first match in walk order, or null. *stale is set when an entry no
// longer agrees with the store (other than by its object being gone).
const char *first_match(Index &idx, SlotIndex &s, int kind, const std::string &value, bool *stale) {
  auto it = s.by_value.find(value);
  if (it == s.by_value.end()) return nullptr;
  auto &buckets = it->second;
  std::string held;
  while (!buckets.empty()) {
    auto b = buckets.begin();
    auto &ids = b->second;
    for (size_t i = 0; i < ids.size();) {
      const sys_obj *obj = sys_objset_obj_get(idx.store, ids[i].c_str());
      if (!obj) {  // removed since it was filed
        s.value_of.erase(ids[i]);
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (!value_of(obj, kind, &held) || held != value) {
        *stale = true;
        return nullptr;
      }
      ++i;
    }
    if (ids.empty()) {
      buckets.erase(b);
      continue;
    }
    for (const sys_htab_gen_entry *e = idx.table->buckets[b->first]; e; e = e->next) {
      const char *key = entry_key(e);
      if (std::find(ids.begin(), ids.end(), key) != ids.end()) return key;
    }
    *stale = true;  // filed under a bucket whose chain does not hold it
    return nullptr;
  }
  s.by_value.erase(it);
  return nullptr;
}

const char *search(int kind, const std::string &value) {
  Index &idx = index();
  if (!current(idx)) rebuild(idx);
  for (int attempt = 0; attempt < 2; ++attempt) {
    follow_table(idx);
    if (!idx.table) return nullptr;  // an empty store
    bool stale = false;
    const char *key = first_match(idx, idx.slots[kind], kind, value, &stale);
    if (!stale) return key;
    rebuild(idx);
  }
  return nullptr;
}

void note(const char *id, int only_kind) {
  Index &idx = index();
  if (!id || !current(idx)) return;  // the next search builds it anyway
  follow_table(idx);
  const sys_obj *obj = sys_objset_obj_get(idx.store, id);
  if (!idx.table) return;  // empty store: nothing filed, nothing to file
  std::string key = id, value;
  for (int kind = 0; kind < kKinds; ++kind) {
    if (only_kind >= 0 && kind != only_kind) continue;
    SlotIndex &s = idx.slots[kind];
    bool has = value_of(obj, kind, &value);
    auto old = s.value_of.find(key);
    if (old != s.value_of.end() && has && old->second == value) continue;
    unfile(idx, s, key);
    if (has) file(idx, s, key, value);
  }
}

}  // namespace

const char *cst_storage_search_first(int kind, const char *text) {
  if (kind < 0 || kind >= kKinds || !text || !*text) return nullptr;
  if (kind == CST_SEARCH_JMDLO) return cst_storage_search_first_jmdlo(sys_atoi(text));
  return search(kind, text);
}

const char *cst_storage_search_first_jmdlo(int handle) {
  if (handle <= 0) return nullptr;
  return search(CST_SEARCH_JMDLO, std::to_string(handle));
}

void cst_storage_search_note_slot(const char *id, const char *slot) {
  if (!slot) return;
  for (int kind = 0; kind < kKinds; ++kind)
    if (std::strcmp(slot, kSlotNames[kind]) == 0) return note(id, kind);
}

void cst_storage_search_note_obj(const char *id) {
  note(id, -1);
}

void cst_storage_search_removal_begin() {
  Index &idx = index();
  if (idx.bracket_depth++ == 0) idx.bracket_current = current(idx);
}

void cst_storage_search_removal_end() {
  Index &idx = index();
  if (idx.bracket_depth <= 0) return;
  if (--idx.bracket_depth > 0) return;
  if (idx.bracket_current && idx.built && idx.store == cst_storage())
    idx.generation = cst_storage_generation();
  idx.bracket_current = false;
}

void cst_storage_search_index_drop() {
  Index &idx = index();
  for (SlotIndex &s : idx.slots) {
    s.by_value.clear();
    s.value_of.clear();
  }
  idx.built = false;
  idx.table = nullptr;
  idx.buckets = 0;
}
