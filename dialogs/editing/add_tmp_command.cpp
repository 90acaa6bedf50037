// ADD TMP: the request for temporary sub-assemblies and their load.
#include "dialogs/editing/add_tmp_command.h"

#include <string>

#include "dialogs/editing/editing_internal.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/model_read.h"
#include "dialogs/module/model_write.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/module/status_panel.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "workbench/docdesc_list.h"
#include "workbench/docdesc_matrix.h"
#include "workbench/edb.h"

namespace {

using dialog_internal::show;
using dialog_internal::trace;
using editing::kId;
using editing::kTrace;

struct OwnedList {
  int handle = -1;
  ~OwnedList() {
    if (handle >= 0) dyn_ele_free_f(&handle);
  }
};

// Each added document loaded with everything below it; false when the
// loading stopped (the cause shown or traced).
bool load_added(int count, const OwnedList &added) {
  for (int i = 0; i < count; ++i) {
    char docid[kId];
    if (docdesc_all_id_index_f(&added.handle, &i, &kId, docid) != 0) {
      show(MODMSG_UNREADABLE_ENTRY);
      return false;
    }
    int ier = 0;
    assadd(docid, &ier);
    // A model that did not load is a status line and shown by assadd; the
    // other documents still load.
    if (ier != 0 && ier != MODMSG_MODELS_NOT_LOADED) {
      trace(kTrace, "ASSRDT", " FEHLER IN ASSADD, IER   = " + std::to_string(ier));
      return false;
    }
  }
  return true;
}

}  // namespace

int assrdt() {
  trace(kTrace, "ASSRDT", "START");
  // Nothing to wait for from the status panel of an earlier command.
  status_record_reset();
  int error = 0;
  stlock(&error);
  if (error != 0) return 0;
  if (cst_storage_rootdocdesc_f(&kId, edbglo.rootDocId) != 0) {
    show(MODMSG_NO_ROOT_DOCUMENT);
    return 0;
  }
  cst_storage_cmd_status_rm();

  int count = 0, result = 0;
  OwnedList added;
  const int rc = edb_add_tmp_ass_f(&count, &added.handle);
  if (rc != 0) {
    result = editing::failed_request(rc);
    trace(kTrace, "ASSRDT", " FEHLER IN edb_add_tmp_ass_f, IER   = " + std::to_string(rc));
  } else {
    docdesc_abs_matrix_set_all_f(&kId, edbglo.rootDocId);
    if (!load_added(count, added)) return 0;
  }
  obj2md();
  show(result != 0 ? result : MODMSG_TEMPORARY_ADDED);
  return 0;
}
