// The session a READ of a generated assembly leaves (asmgen: balanced,
// fan-out 30, three components a leaf): the reply merged into a clean store,
// every relation's absolute placement worked out from the root as READ's
// assembly load does, and every component's model loaded in the stand-in
// CATIA at its placement, each its own model group, with a swap model
// outside the tree active. For the
// benchmarks of the commands that work on a read assembly (lists,
// highlights, moves, the workbench's highlight requests).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "bench/loaded_session.h"
#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_models.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "workbench/comm_reread.h"
#include "workbench/docdesc_matrix.h"
#include "workbench/docdesc_state.h"

namespace kxbench {

constexpr const char *kReadDd = "EXCH";

// Each loaded component's model at the absolute placement of the relation
// above its Document (the root's: the identity), then its own MATRIX.
inline void place_models() {
  for (const std::string &key : stored_components()) {
    const char *com = key.c_str();
    int handle = 0;
    if (!cst_docfile_jmdlo(com, &handle) || handle <= 0) continue;
    double above[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, own[12], at[12];
    char rel[CST_ID_BUFLEN] = "";
    const char *doc = cst_docfile_document_get(com);
    if (doc) cst_document_docrel_higher_get(doc, rel);
    if (rel[0] != '\0') cst_docrel_D12abs_matrix_get(rel, above);
    if (cst_docfile_D12matrix_get(com, own) != 1) continue;
    gumat4(own, above, at);
    catstand_model_placement_set(handle, at);
  }
}

// Answers the number of models loaded; the swap model's handle is one more.
inline int read_session(const sys_objset *tree) {
  cst_storage_clear();
  docdesc_state_reset();
  catbind_state_reset();
  dyn_vlist_all_rm();
  dialog_state_reset();
  catstand_reset();
  catstand_install();
  catstand_call_log_keep(false);  // only the counts
  sys_objset *reply = sys_objset_copy(tree, 1);
  char root[CST_ID_BUFLEN] = "";
  commRereadAssembly(reply, root, 4);
  sys_objset_rm(&reply);
  char top[CST_ID_BUFLEN] = "";
  cst_storage_rootdocdesc(top);
  const int len = static_cast<int>(std::strlen(top));
  docdesc_abs_matrix_set_all_f(&len, top);
  const int models = load_every_component(kReadDd, 0);
  place_models();
  const int swap = models + 1;
  catstand_model_add(swap, swap, swap);
  cst_storage_swap_model_set(swap);
  catstand_active_set(swap);
  return models;
}

// The store's Documents in walk order, and each one's edesc id (asmgen:
// "ROOT" or "E<i>").
struct StoredDocument {
  std::string id, edesc;
};
inline std::vector<StoredDocument> stored_documents() {
  std::vector<StoredDocument> docs;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const char *type = sys_obj_slotvalue_get(sys_objset_obj_cget(c), "type");
    if (!type || std::string(type) != "Document") continue;
    const char *key = sys_objset_key_cget(c);
    const char *edesc = cst_document_exdesc_get(key);
    docs.push_back({key, edesc ? edesc : ""});
  }
  return docs;
}

// An id in a field of 30.
inline std::string field30(const std::string &id) {
  std::string f = id.substr(0, 30);
  f.resize(30, ' ');
  return f;
}

}  // namespace kxbench
