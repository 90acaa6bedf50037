// READ: the request step.
#include "dialogs/reading/read_command.h"

#include <cstring>
#include <string>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/workbench_request.h"
#include "store/conf.h"
#include "store/storage.h"
#include "workbench/edb.h"
#include "workbench/exmap_backup.h"
#include "workbench/session_models.h"

namespace {

using dialog_internal::trace;

using dialog_fields::kIdWidth;
constexpr int kReadMode = 4;

// The request and what comes around it; the step's error or 0.
int request() {
  // The routine name that each trace line of this step carries.
  const char *me = "DBRAKT";
  int error = 0;
  // A store that cannot be claimed ends the step before anything is sent; dbrakt only traces the
  // error.
  stlock(&error);
  if (error != 0) return error;

  char descid[kIdWidth], comid[kIdWidth];
  sys_field_clear(kIdWidth, descid);
  sys_field_clear(kIdWidth, comid);
  int active = 0, ier = 0;
  // The swap happens only when aktmod answers 0, that is, when CATIA can name its active model.
  aktmod(descid, comid, &active, &ier);
  if (ier == 0) {
    trace(45, me, " swap from JMDLOA= " + std::to_string(active));
    int swap = 0;
    if (cst_storage_swap_model_f(&swap) == 0) {
      const int one = 1, zero = 0;
      int ignored = 0;
      // Called with the arguments 1, swap, 1, 0; the result in ignored is never read.
      catia_quietly([&] { g7mswa(&one, &swap, &one, &zero, &ignored); });
      trace(45, me, " swap to JMDLOR= " + std::to_string(swap));
    } else {
      trace(45, me, " WARNING: No swap model found");
    }
  }

  char root[kIdWidth];
  sys_field_clear(kIdWidth, root);
  // rootDocId is blanked before the request, so a failure cannot leave an earlier READ's root in
  // place.
  edbglo.sameRelCount = 0;
  sys_field_clear(kIdWidth, edbglo.rootDocId);

  int remove_models = 0;
  cst_conf_models_rm_opt_f(&remove_models);
  if (remove_models >= 2) rename_all_exmap_models_f();
  // The last command's status lines go before the request, whatever its outcome.
  cst_storage_cmd_status_rm();

  const int mode = kReadMode;
  const int result = edb_rrd_ass_f(&kIdWidth, root, &mode);
  // The backups go whatever the request did: a file the workbench did not
  // deliver again comes back.
  int restored = 0;
  // The result of the restore feeds request_error_number, which uses it for request results with
  // no fixed message.
  if (remove_models >= 2) restored = restore_exmap_bak_files_f();

  if (result == 0) {
    std::memcpy(edbglo.rootDocId, root, kIdWidth);
    trace(45, me, "DDESC   = " + sys_field_trimmed(kIdWidth, root));
    edbglo.read_failed = 0;
    return 0;
  }
  trace(45, me, " FEHLER IN edb_rrd_ass_f, IER   = " + std::to_string(result));
  error = request_error_number(result, restored);
  if (result > 3) show_look_upon_workbench();
  sys_field_clear(kIdWidth, edbglo.rootDocId);
  dialog_internal::show(error);
  return error;
}

}  // namespace

// Always answers 0; the step's error only reaches the trace and, through request, the message
// shown.
int dbrakt() {
  trace(45, "DBRAKT", "START");
  // Cleared only once the request went through.
  edbglo.read_failed = 1;
  const int error = request();
  trace(45, "DBRAKT", "END IER= " + std::to_string(error));
  return 0;
}
