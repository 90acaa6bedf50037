#include "store/storage_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_walk_index.h"
#include "base/strutil.h"
#include "store/dialog_field.h"
#include "store/docfile_index.h"
#include "store/state_internal.h"
#include "store/storage.h"

namespace {

constexpr int kKinds = 5;
const char *const kSlotNames[kKinds] = {"DESCRIPTION", "edesc_id", "ADDED_ID", "JMDLO",
                                        "MODEL_INFO"};

// A text as it is filed for the kind: a store id is read as its first 9
// characters, as the id buffers of its readers take it.
std::string filed_text(int kind, const char *text) {
  if (kind == CST_SEARCH_MODEL_INFO) return std::string(text, strnlen(text, CST_ID_MAXLEN));
  return text;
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
  *value = filed_text(kind, text);
  return true;
}

// The id an object's "INFO" names; false when it names none (no slot, an
// empty text, the object itself, or an object that holds no INFO copy).
bool info_of(const sys_obj *obj, const char *key, std::string *named) {
  const char *text = sys_obj_slotvalue_get(obj, "INFO");
  if (!text || !*text || std::strcmp(key, text) == 0) return false;
  if (!cst_storage_search_info_holder(obj)) return false;
  *named = text;
  return true;
}

using Names = std::unordered_map<std::string, std::string>;                // holder -> named
using Namers = std::unordered_map<std::string, std::vector<std::string>>;  // named -> holders

// The INFO copies among the ids that the "INFO" slots of records name. A
// copy is named by an object that is no copy itself: an object nobody
// names is a record, what a record names is a copy, and an object named
// only by copies (an answer that held an "INFO" of its own) is a record.
// Objects that only name each other round a loop are decided from the one
// with the lowest key, taken as a record: a copy's generated key comes
// after the key of the object it describes.
//
// Each object names at most one, so what an object is follows from its
// namers alone, and a loop lies wholly downstream of each of its objects.
// The objects of `part` are decided anew; `part` must hold whatever its
// objects name, so that no object outside it has a namer in it. An object
// outside keeps what `copies` says of it (a record unless listed). Returns
// the copies among `part`.
std::unordered_set<std::string> copies_among(const Names &names, const Namers &namers,
                                             const std::vector<std::string> &part,
                                             const std::unordered_set<std::string> &copies) {
  enum State : char { open, record, copy };
  std::unordered_map<std::string, State> state;
  std::unordered_map<std::string, int> open_namers;
  state.reserve(part.size());
  for (const std::string &id : part) state.emplace(id, open);
  std::vector<std::string> decided;
  auto decide = [&](const std::string &id, State s) {
    State &at = state[id];
    if (at != open) return;
    at = s;
    decided.push_back(id);
  };
  for (const std::string &id : part) {
    bool by_record = false;
    int open_in_part = 0;
    if (auto by = namers.find(id); by != namers.end())
      for (const std::string &holder : by->second) {
        if (state.count(holder))
          ++open_in_part;
        else
          by_record = by_record || !copies.count(holder);
      }
    open_namers[id] = open_in_part;
    if (by_record)
      decide(id, copy);
    else if (open_in_part == 0)
      decide(id, record);  // nobody names it, or only copies do
  }
  auto settle = [&] {
    while (!decided.empty()) {
      std::string id = std::move(decided.back());
      decided.pop_back();
      auto name = names.find(id);
      if (name == names.end()) continue;
      const std::string &named = name->second;
      if (state[id] == record)
        decide(named, copy);
      else if (--open_namers[named] == 0)
        decide(named, record);
    }
  };
  settle();
  std::vector<std::string> loops;
  for (const auto &[id, s] : state)
    if (s == open) loops.push_back(id);
  std::sort(loops.begin(), loops.end(), [](const std::string &a, const std::string &b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  for (const std::string &id : loops) {
    decide(id, record);
    settle();
  }
  std::unordered_set<std::string> found;
  for (const auto &[id, s] : state)
    if (s == copy) found.insert(id);
  return found;
}

// One index per slot (base/objset_walk_index.h), with what tells whether
// they still agree with the store. INFO copies are filed under none of them
// (a copy holds a workbench answer's slots, never a record's), so the index
// keeps which objects are copies too.
struct Index {
  bool built = false;        // the copies are known for the store at the generation
  bool slots_filed = false;  // and the searches' slots are filed too
  unsigned long generation = 0;
  const sys_objset *store = nullptr;
  std::vector<sys_objset_walk_index> slots;
  int bracket_depth = 0;
  bool bracket_current = false;  // the index was current when the outer bracket began
  Names info_names;              // holder -> the id its INFO names
  Namers namers;                 // and back
  std::unordered_set<std::string> copies;

  Index() {
    slots.reserve(kKinds);
    for (int kind = 0; kind < kKinds; ++kind) {
      slots.emplace_back([kind](const sys_obj *obj, const std::string &value) {
        std::string held;
        return value_of(obj, kind, &held) && held == value;
      });
    }
  }
};

Index &index() {
  static Index idx;
  return idx;
}

// The copies decided from what the INFO slots name now.
void decide_copies(Index &idx) {
  idx.namers.clear();
  std::vector<std::string> named;
  for (const auto &[holder, id] : idx.info_names) {
    std::vector<std::string> &by = idx.namers[id];
    if (by.empty()) named.push_back(id);
    by.push_back(holder);
  }
  for (const auto &[holder, id] : idx.info_names)
    if (!idx.namers.count(holder)) named.push_back(holder);
  idx.copies = copies_among(idx.info_names, idx.namers, named, {});
}

// The index of the store as it is: its slots filed for the searches when
// `slots` is true, else the copies alone. The walks by kind ask only
// whether an object is a copy, and a store seldom holds an INFO: filing
// every slot for them would cost a READ or RESYNC the memory and time of
// the whole index, which a search builds when it first needs it.
void rebuild(Index &idx, bool slots = true) {
  idx.store = cst_storage();
  idx.generation = cst_storage_generation();
  for (sys_objset_walk_index &s : idx.slots) {
    if (slots)
      s.reset(idx.store);
    else if (idx.slots_filed)
      s.clear();  // another store's, or an older generation's
  }
  idx.info_names.clear();
  std::string value;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(idx.store, &c)) {
    const sys_obj *obj = sys_objset_obj_cget(c);
    std::string id;
    for (int kind = 0; slots && kind < kKinds; ++kind) {
      if (!value_of(obj, kind, &value)) continue;
      if (id.empty()) id = sys_objset_key_cget(c);
      idx.slots[kind].file(id, value);
    }
    if (info_of(obj, sys_objset_key_cget(c), &value))
      idx.info_names[sys_objset_key_cget(c)] = value;
  }
  decide_copies(idx);
  // The copies are few: filed with the rest, then taken out again.
  if (slots)
    for (const std::string &copy : idx.copies)
      for (sys_objset_walk_index &s : idx.slots) s.unfile(copy);
  idx.built = true;
  idx.slots_filed = slots;
}

bool current(const Index &idx) {
  if (!idx.built || idx.store != cst_storage()) return false;
  return idx.generation == cst_storage_generation() ||
         (idx.bracket_depth > 0 && idx.bracket_current);
}

// Up to `want` keys holding the value, in walk order.
std::vector<const char *> search(int kind, const std::string &value, size_t want) {
  Index &idx = index();
  if (!current(idx) || !idx.slots_filed) rebuild(idx);
  std::vector<const char *> hits;
  for (int attempt = 0; attempt < 2; ++attempt) {
    sys_objset_walk_index &s = idx.slots[kind];
    if (!s.follow()) return {};  // an empty store
    if (s.ordered(value, want, hits)) return hits;
    rebuild(idx);
  }
  return {};
}

const char *search_first(int kind, const std::string &value) {
  std::vector<const char *> first = search(kind, value, 1);
  return first.empty() ? nullptr : first.front();
}

void note(const char *id, int only_kind) {
  Index &idx = index();
  if (!id || !current(idx) || !idx.slots_filed) return;  // the next search builds it anyway
  const sys_obj *obj = sys_objset_obj_get(idx.store, id);
  std::string key = id, value;
  const bool copy = idx.copies.count(key) > 0;
  for (int kind = 0; kind < kKinds; ++kind) {
    if (only_kind >= 0 && kind != only_kind) continue;
    sys_objset_walk_index &s = idx.slots[kind];
    if (!s.follow()) return;  // empty store: nothing filed, nothing to file
    s.place(key, !copy && value_of(obj, kind, &value) ? &value : nullptr);
  }
}

// The object under id (absent: removed) names by its INFO what it names now:
// the objects that became or stopped being copies are filed again, here and
// in the geometry index, which passes over copies too. Only the objects
// downstream of the object, by what it names now and what it named before,
// are decided anew: a change costs the length of that chain (one or two
// objects as a rule), not the number of INFO copies in the store.
void note_info(const char *id) {
  Index &idx = index();
  if (!id || !current(idx)) return;
  std::string key = id, named;
  const sys_obj *obj = sys_objset_obj_get(idx.store, id);
  const bool names = info_of(obj, key.c_str(), &named);
  if (!names && idx.info_names.empty()) return;  // the common case: no INFO anywhere
  auto at = idx.info_names.find(key);
  if (at == idx.info_names.end() ? !names : names && at->second == named) return;
  std::vector<std::string> from = {key};
  if (at != idx.info_names.end()) {
    const std::string before = at->second;
    from.push_back(before);
    std::vector<std::string> &by = idx.namers[before];
    by.erase(std::find(by.begin(), by.end(), key));
    if (by.empty()) idx.namers.erase(before);
    idx.info_names.erase(at);
  }
  if (names) {
    idx.info_names[key] = named;
    idx.namers[named].push_back(key);
  }
  // The chains from the object and from what it named, as they stand now.
  std::unordered_set<std::string> seen;
  std::vector<std::string> part;
  for (std::string next : from) {
    while (seen.insert(next).second) {
      part.push_back(next);
      auto name = idx.info_names.find(next);
      if (name == idx.info_names.end()) break;
      next = name->second;
    }
  }
  const std::unordered_set<std::string> copies =
      copies_among(idx.info_names, idx.namers, part, idx.copies);
  std::vector<std::string> changed;
  for (const std::string &c : part) {
    const bool was = idx.copies.count(c) > 0, is = copies.count(c) > 0;
    if (was == is) continue;
    if (is)
      idx.copies.insert(c);
    else
      idx.copies.erase(c);
    changed.push_back(c);
  }
  for (const std::string &c : changed) {
    note(c.c_str(), -1);
    cst_docfile_index_note_slot(c.c_str(), "type");
  }
}

}  // namespace

const char *cst_storage_search_first(int kind, const char *text) {
  if (kind < 0 || kind >= kKinds || !text || !*text) return nullptr;
  if (kind == CST_SEARCH_JMDLO) return cst_storage_search_first_jmdlo(sys_atoi(text));
  return search_first(kind, filed_text(kind, text));
}

const char *cst_storage_search_first_jmdlo(int handle) {
  if (handle <= 0) return nullptr;
  return search_first(CST_SEARCH_JMDLO, std::to_string(handle));
}

std::vector<std::string> cst_storage_search_all(int kind, const char *text) {
  if (kind < 0 || kind >= kKinds || !text || !*text) return {};
  std::string value = filed_text(kind, text);
  if (kind == CST_SEARCH_JMDLO) {
    int handle = sys_atoi(text);
    if (handle <= 0) return {};
    value = std::to_string(handle);
  }
  std::vector<std::string> keys;
  for (const char *key : search(kind, value, SIZE_MAX)) keys.emplace_back(key);
  return keys;
}

bool cst_storage_search_info_holder(const sys_obj *obj) {
  const char *type = sys_obj_slotvalue_get(obj, "type");
  if (!type) return false;
  for (const char *record : {"Document", "RelDescriptor", "DocComponent"})
    if (std::strcmp(type, record) == 0) return true;
  return false;
}

void cst_storage_search_note_slot(const char *id, const char *slot) {
  if (!slot) return;
  // "type" decides whether the object's INFO names a copy.
  if (std::strcmp(slot, "INFO") == 0 || std::strcmp(slot, "type") == 0) return note_info(id);
  for (int kind = 0; kind < kKinds; ++kind)
    if (std::strcmp(slot, kSlotNames[kind]) == 0) return note(id, kind);
}

void cst_storage_search_note_obj(const char *id) {
  note_info(id);
  note(id, -1);
}

bool cst_storage_search_info_copy(const char *id) {
  if (!id) return false;
  Index &idx = index();
  if (!current(idx)) rebuild(idx, false);
  return !idx.copies.empty() && idx.copies.count(id) > 0;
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
  for (sys_objset_walk_index &s : idx.slots) s.clear();
  idx.info_names.clear();
  idx.namers.clear();
  idx.copies.clear();
  idx.built = false;
  idx.slots_filed = false;
  // The geometry index hears of objects that become or stop being copies
  // only from here (note_info), which is deaf until this index is built again.
  cst_docfile_index_drop();
}

// --- Module state (state.h) ----------------------------------------------------

void cst_storage_search_state_reset() {
  Index &idx = index();
  for (sys_objset_walk_index &s : idx.slots) s.reset(nullptr);
  idx.info_names = {};
  idx.namers = {};
  idx.copies = {};
  idx.built = false;
  idx.slots_filed = false;
  idx.generation = 0;
  idx.store = nullptr;
  idx.bracket_depth = 0;
  idx.bracket_current = false;
}

bool cst_storage_search_state_is_initial() {
  const Index &idx = index();
  for (const sys_objset_walk_index &s : idx.slots)
    if (s.set()) return false;
  return !idx.built && !idx.slots_filed && idx.generation == 0 && !idx.store &&
         idx.bracket_depth == 0 && !idx.bracket_current && idx.info_names.empty() &&
         idx.namers.empty() && idx.copies.empty();
}
