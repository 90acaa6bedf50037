// The REREAD commands: init routines and the reread step.
#include "dialogs/reading/reread_command.h"

#include <climits>
#include <cstring>
#include <string>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/help.h"
#include "dialogs/module/model_write.h"
#include "dialogs/module/status_panel.h"
#include "dialogs/module/workbench_request.h"
#include "dialogs/reading/assembly_load.h"
#include "store/storage.h"
#include "workbench/edb.h"
#include "workbench/session_models.h"

namespace {

using dialog_internal::trace;

constexpr const char *kMe = "DBSASS";
using dialog_fields::kIdWidth;
using dialog_fields::kKeyWidth;
constexpr int kAlways = INT_MIN;  // lines written whatever the trace level

struct Reread {
  const char *code;
  const char *help_key;
  int mode;
};

// The code decides the merge mode; a code not listed (READ's "RREALL",
// which REREAD ALL shares) asks for mode 0.
constexpr Reread kRereads[] = {
    {"RREALL", "REREAD_ALL", 0},
    {"RRGINI", "REREAD_GEO", 1},
    {"RRPINI", "REREAD_POS", 2},
    {"RRSINI", "REREA_SYNC", 3},
};

int start(const Reread &r) {
  std::memcpy(edbglo.funcCode, r.code, sizeof edbglo.funcCode);
  status_record_reset();
  hlpper(r.help_key, &kKeyWidth);
  return 0;
}

int request_mode() {
  for (const Reread &r : kRereads)
    if (std::memcmp(edbglo.funcCode, r.code, sizeof edbglo.funcCode) == 0) return r.mode;
  return 0;
}

}  // namespace

void reread_swap_model_activate(const char *routine) {
  char descid[kIdWidth], comid[kIdWidth];
  std::memset(descid, ' ', sizeof descid);
  std::memset(comid, ' ', sizeof comid);
  int active = 0, error = 0;
  aktmod(descid, comid, &active, &error);
  if (error != 0) return;
  trace(45, routine, "swap from JMDLOA= " + std::to_string(active));
  int swap = 0;
  if (cst_storage_swap_model_f(&swap) != 0) {
    trace(kAlways, routine, "WARNING: No swap model found");
    return;
  }
  trace(45, routine, "swap to JMDLOR= " + std::to_string(swap));
  const int one = 1, zero = 0;
  int ignored = 0;
  catia_quietly([&] { g7mswa(&one, &swap, &one, &zero, &ignored); });
}

int rraini() {
  return start(kRereads[0]);
}
int rrgini() {
  return start(kRereads[1]);
}
int rrpini() {
  return start(kRereads[2]);
}
int rrsini() {
  return start(kRereads[3]);
}

int dbsass() {
  trace(45, kMe, "START");
  int error = 0;
  stlock(&error);
  if (error != 0) {
    // stlock has shown why; nothing is asked.
    trace(45, kMe, "END IER= " + std::to_string(error));
    return 0;
  }
  reread_swap_model_activate(kMe);
  // The workbench finds the models by their files while it answers.
  md2obj();

  char root[kIdWidth];
  std::memset(root, ' ', sizeof root);
  std::memset(edbglo.rootDocId, ' ', sizeof edbglo.rootDocId);
  const int mode = request_mode();
  cst_storage_cmd_status_rm();
  const int result = edb_rrd_ass_f(&kIdWidth, root, &mode);
  // A warning, and any result not listed, is loaded like success.
  const int mapped = request_error_number(result, 0);
  if (mapped == 0) {
    std::memcpy(edbglo.rootDocId, root, sizeof edbglo.rootDocId);
    trace(45, kMe, " DDESC = " + sys_field_trimmed(kIdWidth, root));
    // This command's request went through: the load is not one after a
    // failed READ.
    edbglo.read_failed = 0;
    dbrass();
    obj2md();
    error = 0;
  } else {
    trace(45, kMe, " FEHLER IN edb_rrd_ass_f, IER   = " + std::to_string(result));
    if (result > 3) show_look_upon_workbench();
    obj2md();
    error = mapped;
    dialog_internal::show(mapped);
  }
  trace(45, kMe, "END IER= " + std::to_string(error));
  return 0;
}

int dbrras() {
  return 0;
}
