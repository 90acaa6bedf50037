/*
 * Keeps a module-wide list of heap-allocated model entries and a hash set of their handles, so
 * adding and finding a handle each take one lookup. The list is created on first use; add appends
 * only unseen handles above 0, refresh rebuilds the list and the set from the entries CATIA still
 * answers for, and the state reset frees them all. The set must always mirror the list's handles.
 */
#include "workbench/docdesc_free_models_list.h"

#include <unordered_set>

#include "base/vlist.h"
#include "catbind/catia_routines.h"
#include "workbench/docdesc_internal.h"

namespace {

using Model = docdesc_free_model;

sys_vlist *list = nullptr;
std::unordered_set<int> handles;  // those the list holds

}  // namespace

namespace docdesc_internal {

void free_models_forget() {
  sys_vlist_node *c = nullptr;
  while (sys_vlist_ele_cursor_next(list, &c)) delete static_cast<Model *>(sys_vlist_ele_cget(c));
  sys_vlist_rm(&list);
  handles.clear();
}

}  // namespace docdesc_internal

sys_vlist *docdesc_free_models_list() {
  if (!list) list = sys_vlist_create();
  return list;
}

int docdesc_free_models_list_add(int jobj, int jmdlo) {
  if (jmdlo == 0) return 0;
  // A handle already in the set is a duplicate: nothing is appended, but the caller still gets 1.
  if (!handles.insert(jmdlo).second) return 1;
  sys_vlist_ele_append(docdesc_free_models_list(), new Model{jmdlo, jobj});
  return 1;
}

void docdesc_free_models_list_refresh() {
  sys_vlist *kept = sys_vlist_create();
  handles.clear();
  sys_vlist_node *c = nullptr;
  while (sys_vlist_ele_cursor_next(docdesc_free_models_list(), &c)) {
    auto *m = static_cast<Model *>(sys_vlist_ele_cget(c));
    // Starting at 1 means a handle of 0 or below counts as unknown without asking CATIA, so its
    // entry is freed.
    int error = 1;
    if (m->jmdlo > 0) {
      int object = 0;
      g7mcjo(&m->jmdlo, &object, &error);
    }
    if (error == 0) {
      sys_vlist_ele_append(kept, m);
      handles.insert(m->jmdlo);
    } else {
      delete m;
    }
  }
  sys_vlist_rm(&list);
  list = kept;
}

void docdesc_free_models_list_find_f(const int *handle, int *found) {
  if (found) *found = handle && handles.count(*handle) ? 1 : 0;
}
