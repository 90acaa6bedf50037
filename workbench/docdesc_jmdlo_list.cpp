// The loaded-model list and its indexes.
#include "workbench/docdesc_jmdlo_list.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/message.h"
#include "base/obj.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "base/objset.h"
#include "base/strutil.h"
#include "base/vlist.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "store/storage_added_id.h"
#include "store/storage_info.h"
#include "workbench/docdesc_internal.h"
#include "workbench/session_models.h"

namespace {

using Entry = docdesc_jmdlo_entry;

// The list and, built with it, what its searches look up: per workbench id
// the entries in list order, all of them and those whose model was not
// active, each queue dropping from its front the entries found marked; and
// per handle the first entry. The entries stay where the list has them.
// The queues are chains through the entries' positions in `entries` (most
// ids have one entry: one table node per id, no block per queue).
constexpr int32_t kNone = -1;
enum Kind { kAny, kInactive };

struct Queue {
  int32_t front = kNone, back = kNone;
};
struct Queues {
  Queue of[2];  // by Kind
};

struct Indexed {
  sys_vlist *list = nullptr;
  std::vector<Entry *> entries;
  std::vector<int32_t> next[2];  // by Kind: the entry after each in its queue
  std::unordered_map<std::string, Queues> by_id;
  std::unordered_map<int, Entry *> first_by_jmdlo;

  void append(Queues &q, Kind kind, int32_t at) {
    Queue &queue = q.of[kind];
    next[kind][static_cast<size_t>(at)] = kNone;
    if (queue.back == kNone)
      queue.front = at;
    else
      next[kind][static_cast<size_t>(queue.back)] = at;
    queue.back = at;
  }
  void reserve(size_t n) {
    entries.reserve(n);
    next[kAny].reserve(n);
    next[kInactive].reserve(n);
    by_id.reserve(n);
  }
  void add(Entry *e, const std::string &wbid) {
    const auto at = static_cast<int32_t>(entries.size());
    entries.push_back(e);
    next[kAny].push_back(kNone);
    next[kInactive].push_back(kNone);
    Queues &q = by_id[wbid];
    append(q, kAny, at);
    if (e->active == 0) append(q, kInactive, at);
  }
};

Indexed state;

std::string field30(const char *id) {
  std::string f = id;
  f.resize(30, ' ');
  return f;
}

bool debug() {
  return cst_conf_debug_opt() > 45;
}

const char *truth(bool value) {
  return value ? "TRUE" : "FALSE";
}

// The store object of the component; null when absent.
const sys_obj *stored(const char *component) {
  return sys_objset_obj_get(cst_storage(), component);
}

std::string wbid_of(const char *component) {
  const char *id = cst_docfile_id(component);
  return id ? id : "";
}

template <typename Visit>
void each_entry(Visit visit) {
  sys_vlist_node *c = nullptr;
  while (sys_vlist_ele_cursor_next(state.list, &c))
    visit(*static_cast<Entry *>(sys_vlist_ele_cget(c)));
}

// The first entry of the queue that is unmarked and whose component still
// has the id; the entries passed over leave the queue.
Entry *take(Queue &queue, Kind kind, const std::string &wbid) {
  while (queue.front != kNone) {
    Entry *e = state.entries[static_cast<size_t>(queue.front)];
    queue.front = state.next[kind][static_cast<size_t>(queue.front)];
    docdesc_internal::count_objects();
    if (e->in_catia != 0) continue;
    // Only a component that is still in the store has an id.
    const sys_obj *obj = stored(e->com_id);
    if (!sys_obj_slotvalue_get(obj, "type")) continue;
    const char *id = sys_obj_slotvalue_get(obj, "ID");
    if (wbid != (id ? id : "")) continue;
    return e;
  }
  return nullptr;
}

void print_entry(const Entry &e) {
  std::printf("vInCatia: %s, vComId: %s, vJmdlo: %d\n", truth(e.in_catia == 1), e.com_id, e.jmdlo);
}

}  // namespace

namespace docdesc_internal {

void jmdlo_list_forget() {
  docdesc_jmdlo_list_rm();
}

}  // namespace docdesc_internal

void docdesc_jmdlo_list_create() {
  std::string root = docdesc_internal::root_id();
  if (!docdesc_internal::is_document(root)) {
    sys_err_message(SYS_ERR_ERROR, "no root document found - no jmdlo list created!");
    return;
  }
  docdesc_jmdlo_list_rm();
  state.list = sys_vlist_create();
  // Room for every component at once: a table of a large tree rebuilt as it
  // fills would move each entry several times, a cache miss each.
  state.reserve(static_cast<size_t>(sys_objset_obj_count(cst_storage())) / 2);
  docdesc_internal::depth_first(root, [](const std::string &doc, int) {
    for (const std::string &component : docdesc_internal::components(doc)) {
      auto *e = new Entry{};
      cst_id_copy(e->com_id, component.c_str());
      int swap = 0, overlay = 0, handle = 0, object = 0, error = 0;
      wasact(field30(e->com_id).c_str(), &swap, &overlay, &handle, &object, &error);
      e->active = error <= 0 && swap > 0 ? 1 : 0;
      e->jmdlo = handle;
      // Its group and workbench id from the store object, found once.
      const sys_obj *obj = stored(e->com_id);
      e->jobj = sys_obj_slotvalue_get_int(obj, "JOBJ");
      e->in_catia = 0;
      sys_vlist_ele_append(state.list, e);

      const char *wbid = sys_obj_slotvalue_get(obj, "ID");
      state.add(e, wbid ? wbid : "");
      state.first_by_jmdlo.emplace(e->jmdlo, e);
    }
  });
}

void docdesc_jmdlo_list_rm() {
  if (state.list) {
    each_entry([](Entry &e) { delete &e; });
    sys_vlist_rm(&state.list);
  }
  state = Indexed{};
}

const sys_vlist *docdesc_jmdlo_list() {
  return state.list;
}

int docdesc_search_jmdlo_in_list(int handle, int *active, char *combuf) {
  auto it = state.first_by_jmdlo.find(handle);
  if (it == state.first_by_jmdlo.end()) return 0;
  Entry *e = it->second;
  e->in_catia = 1;
  if (active) *active = e->active;
  cst_id_copy(combuf, e->com_id);
  return 1;
}

void docdesc_search_jmdlo_in_list_f(const int *handle, int *found, int *active, const int *len,
                                    char *field) {
  int entry_active = 0;
  char id[CST_ID_BUFLEN];
  int hit = handle ? docdesc_search_jmdlo_in_list(*handle, &entry_active, id) : 0;
  if (found) *found = hit;
  if (!hit) return;
  if (active) *active = entry_active == 1 ? 1 : 0;
  cst_field_put(len, field, id);
}

int docdesc_search_comid_in_list(const char *wbid, int *jmdlo, int *jobj, int mode) {
  if (mode != 0 && mode != 1) return 0;
  std::string id = wbid ? wbid : "";
  auto it = state.by_id.find(id);
  if (it == state.by_id.end()) return 0;
  const Kind kind = mode == 1 ? kAny : kInactive;
  Entry *e = take(it->second.of[kind], kind, id);
  if (!e) return 0;
  e->in_catia = 1;
  if (jmdlo) *jmdlo = e->jmdlo;
  if (jobj) *jobj = e->jobj;
  return 1;
}

void docdesc_mark_valid_models_in_list() {
  // The provisional ids of the store's components, in one walk.
  std::unordered_set<std::string> added;
  sys_objset_cursor *cursor = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &cursor)) {
    const sys_obj *obj = sys_objset_obj_cget(cursor);
    const char *type = sys_obj_slotvalue_get(obj, "type");
    const char *id = sys_obj_slotvalue_get(obj, "ADDED_ID");
    if (id && type && sys_string_compare(type, "DocComponent") &&
        !cst_storage_info_is_copy(sys_objset_key_cget(cursor)))
      added.insert(id);
  }
  each_entry([&](Entry &e) {
    if (debug()) print_entry(e);
    if (e.in_catia == 0 && !added.count(wbid_of(e.com_id))) e.in_catia = 1;
  });
}

bool docdesc_internal::model_still_loaded(int handle) {
  int object = 0, error = 0;
  catia_quietly([&] { g7mcjo(&handle, &object, &error); });
  return error == 0;
}

void docdesc_drop_unmarked_models(int *handle) {
  if (handle) *handle = 0;
  each_entry([&](Entry &e) {
    const sys_obj *obj = stored(e.com_id);
    bool added = sys_obj_slotvalue_get(obj, "ADDED_ID") != nullptr;
    if (debug())
      std::printf("vInCatia: %s, vComId: %s, vJmdlo: %d, ADDED_ID: %s\n", truth(e.in_catia != 0),
                  e.com_id, e.jmdlo, truth(added));
    if (e.in_catia != 0 || added) return;
    // A component that left the store since the list was built (a standard
    // part the reread took out, its model kept as a free model) has nothing
    // to drop: its model stays loaded.
    const char *type = sys_obj_slotvalue_get(obj, "type");
    if (!type || std::strcmp(type, "DocComponent") != 0) return;
    int error = 0;
    comdrp(field30(e.com_id).c_str(), &error);
    // Only a model CATIA still holds is one to drop later: a component that
    // never had a model, or a stale handle, must not replace it.
    if (error != 0 && handle && e.jmdlo > 0 && docdesc_internal::model_still_loaded(e.jmdlo))
      *handle = e.jmdlo;
  });
}

void docdesc_delete_unused_comps() {
  std::string root = docdesc_internal::root_id();
  each_entry([&](Entry &e) {
    if (debug()) print_entry(e);
    if (e.in_catia != 0) return;
    int group = 0;
    if (cst_docfile_jobj(e.com_id, &group)) cst_jobj_jmdlo_rm(group, e.com_id);
    const char *father = cst_docfile_document_get(e.com_id);
    std::string doc = father ? father : "";
    cst_docfile_remove(e.com_id);
    if (!doc.empty() && doc != root && cst_document_exists(doc.c_str()) &&
        cst_document_docfile_count_get(doc.c_str()) == 0)
      cst_document_delete(doc.c_str(), 0);
  });
}
