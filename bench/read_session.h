// The session a READ of a generated assembly leaves (asmgen: balanced,
// fan-out 30, three components a leaf): the reply merged into a clean store
// and every component's model loaded in the stand-in CATIA, each its own
// model group, with a swap model outside the tree active. For the
// benchmarks of the commands that work on a read assembly (lists,
// highlights, moves, the workbench's highlight requests).
#pragma once

#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "bench/loaded_session.h"
#include "catbind/catbind_state.h"
#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand.h"
#include "store/dialog_field.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "workbench/comm_reread.h"
#include "workbench/docdesc_state.h"

namespace kxbench {

constexpr const char *kReadDd = "EXCH";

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
  const int models = load_every_component(kReadDd, 0);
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
