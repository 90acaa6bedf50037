// UPDATE ACTIVE: the active model back to its workbench document.
#include "dialogs/writing/update_active.h"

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
#include "dialogs/module/module_messages.h"
#include "dialogs/module/status_panel.h"
#include "dialogs/writing/model_update.h"
#include "store/docfile.h"
#include "store/fieldutil.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "store/storage_added_id.h"
#include "workbench/docdesc_list.h"
#include "workbench/edb.h"
#include "workbench/session_models.h"

namespace {

using dialog_internal::show;

constexpr const char *kMe = "DBUPDT";
using dialog_fields::kIdWidth;
constexpr int kAlways = INT_MIN;  // lines written whatever the trace level

void trace(int level, const std::string &text) {
  dialog_internal::trace(level, kMe, text);
}

// The module error number for the document update's result.
int shown_for(int result) {
  switch (result) {
    case 0:
      return MODMSG_DOCUMENT_UPDATED;
    case 1:  // cancelled
      return MODMSG_WORKBENCH_CANCELLED;
    case 3:  // no connection
      return MODMSG_NO_CONNECTION;
    case 11:  // failed
      return MODMSG_UPDATE_FAILED;
    case 12:  // a warning: the update commands' own number for it
      return MODMSG_WORKBENCH_WARNING;
    default:
      return result;
  }
}

// The store's command status lines into the status panel's state.
void status_lines_shown() {
  edbsta.status_line_count = docdesc_status_lines_f(&edbsta.status_lines_handle);
  edbsta.status_show = edbsta.status_line_count > 0 ? 1 : 0;
}

// The steps up to the request; the module error number to show.
int update_active() {
  char descid[kIdWidth], comid[kIdWidth];
  std::memset(descid, ' ', sizeof descid);
  std::memset(comid, ' ', sizeof comid);
  int handle = 0, err = 0;
  aktmod(descid, comid, &handle, &err);
  trace(45, "COMID=" + sys_field_trimmed(kIdWidth, comid));
  if (lastcr(comid, kIdWidth) == 0) return MODMSG_DOCUMENT_NOT_UPDATED;

  // Only the number of models counts: the walk's stack goes back at once.
  int stack = 0, models = 0, walk = 0;
  {
    CatiaErrorsQuiet quiet;
    g7mlso(&stack, &models, &walk);
  }
  int released = 0;
  const int unreleased = gusend(&stack, &released);
  if (walk != 0) return walk;
  if (unreleased != 0 || released != 0) return released;
  if (models < 1) return MODMSG_NO_SESSION_MODEL;

  int added = 0;
  cst_storage_added_id_exists_f(&kIdWidth, comid, &added);
  if (added == 1) return MODMSG_DOCUMENT_NOT_UPDATED;

  int swap = 0, overlay = 0, object = 0;
  err = 0;
  wasact(comid, &swap, &overlay, &handle, &object, &err);
  if (err != 0) return err;

  int state = 0;
  if (swap == 1) {
    int changeable = 0;
    cst_docfile_changeable_f(&kIdWidth, comid, &changeable);
    state = changeable == 0 ? 2 : 1;
  }
  const int flag = swap == 1 ? 1 : 0;
  cst_docfile_was_active_set_f(&kIdWidth, comid, &flag);
  cst_jobj_swaped_set_f(&object, &flag);
  if (state == 0) return MODMSG_NOTHING_CHANGED;
  if (state == 2) return MODMSG_NOT_CHANGEABLE;

  edbsta.status_lines_handle = -1;
  edbsta.status_line_count = 0;
  cst_storage_cmd_status_rm();
  unsigned char updated = 0;
  err = 0;
  modwrt(comid, &updated, &err);
  if (err != 0) {
    trace(kAlways, "FEHLER IN MODWRT:" + std::to_string(err));
    return err;
  }
  if (!updated) {
    // The refusal is in the status lines: shown there, not as a module error.
    trace(kAlways, "ERROR IN CUSTOM UPDATE");
    status_lines_shown();
    return 0;
  }
  const int result = edb_upd_doc_f(&kIdWidth, comid);
  status_lines_shown();
  return shown_for(result);
}

}  // namespace

int dbuini() {
  std::memcpy(edbglo.funcCode, "DBUINI", sizeof edbglo.funcCode);
  int error = 0;
  stlock(&error);
  status_record_reset();
  const int length = 10;
  hlpper("UPDATE_ACT", &length);
  return 0;
}

int dbupdt() {
  trace(45, "START");
  int error = update_active();
  show(error);
  trace(45, "END IER= " + std::to_string(error));
  return 0;
}
