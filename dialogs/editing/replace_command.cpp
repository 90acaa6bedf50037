// REPLACE: the init, the check and the replace request with the reload.
#include "dialogs/editing/replace_command.h"

#include <cstring>
#include <string>

#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/editing/drop_command.h"
#include "dialogs/editing/editing_internal.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/help.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/reading/assembly_load.h"
#include "dialogs/selection/subassembly_select.h"
#include "store/conf.h"
#include "store/storage.h"
#include "workbench/edb.h"
#include "workbench/session_models.h"

namespace {

using dialog_internal::show;
using dialog_internal::trace;
using editing::kId;
using editing::kTrace;

// The model active after the selection (the swap model) recorded as the
// store's active model, which the selection taken back makes active again;
// then the swap model made active for the request.
void settle_models() {
  char docid[kId], comid[kId];
  int handle = 0, ier = 0;
  aktmod(docid, comid, &handle, &ier);
  if (ier != 0) return;
  int swap = 0;
  if (cst_storage_swap_model_f(&swap) != 0) {
    trace(kTrace, "ASREPL", "WARNING: No swap model found");
    return;
  }
  const int one = 1, zero = 0;
  int error = 0;
  catia_quietly([&] { g7mswa(&one, &swap, &one, &zero, &error); });
}

}  // namespace

int asrpin() {
  trace(kTrace, "ASRPIN", "START");
  const int key_length = dialog_fields::kKeyWidth;
  hlpper("AS_MS_REPL", &key_length);
  std::memcpy(edbglo.funcCode, "ASRPIN", sizeof edbglo.funcCode);
  editing::drop_panel_state_reset();
  cst_conf_wp_modus_opt_f(&edbovm.savedWpMode);
  int error = 0;
  stlock(&error);
  if (error == 0) isaslo(&error);
  return 0;
}

int assrpl() {
  return chkdr();
}

int asrepl() {
  trace(kTrace, "ASREPL", "START");
  if (edbovm.drop_check_passed != 1) {
    show(MODMSG_NOT_DROPPABLE);
    return 0;
  }
  // Without a sub-assembly there is nothing to name in the request.
  char sub[kId];
  if (!editing::listed(0, sub)) {
    trace(kTrace, "ASREPL", "no DescId found");
    show(MODMSG_NOTHING_CHOSEN);
    return 0;
  }
  settle_models();
  const int rc = edb_rpl_ass_f(&kId, sub);
  if (rc != 0) {
    edbovm.lstState = LST_NONE;
    ovhln();
    trace(kTrace, "ASREPL", " FEHLER IN edb_rpl_ass_f, IER = " + std::to_string(rc));
    show(editing::failed_request(rc));
    return 0;
  }
  // The load of a READ whose request failed earlier must not skip this one.
  edbglo.read_failed = 0;
  dbrass();
  return 0;
}
