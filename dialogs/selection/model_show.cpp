// HL IN WB.
#include "dialogs/selection/model_show.h"

#include <cstring>
#include <string>

#include "base/field.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/help.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/selection/list_panel_internal.h"
#include "dialogs/selection/model_list.h"
#include "dialogs/selection/subassembly_select.h"
#include "store/dyn.h"
#include "workbench/edb.h"

namespace {

using dialog_internal::trace;

// Passed by address to edb_model_in_wb_show_f, so it must be an object and not a literal; it is
// also the byte count for each id copied or traced here.
constexpr int kId = dialog_fields::kIdWidth;
constexpr int kTrace = 45;

// Switches off only a model this command lit, since numbers below 1 mean none is lit; zeroing
// afterwards makes a second call do nothing.
void unlight_listed() {
  if (edbovm.lstHlModel >= 1) list_panel::light(edbovm.lstHlModel, 0);
  edbovm.lstHlModel = 0;
}

// hltwb's work: the number to report, or 0.
int show_in_workbench() {
  // The earlier highlight goes off first, so repeated picks leave at most one model lit.
  unlight_listed();
  // A confirmed list line already holds both ids, so seldid runs only on the pick path.
  if (edbovm.lstState == LST_CONFIRMED) {
    std::memcpy(edbglo.curDocId, edbovm.lstSelDocId, kId);
    std::memcpy(edbglo.curComId, edbovm.lstSelComId, kId);
  } else {
    int handle = 0, number = 0;
    // A nonzero error from picked_model is returned unchanged as the message number.
    if (int error = list_panel::picked_model(&handle, &number)) return error;
    int ier = 0;
    seldid(&handle, edbglo.curDocId, edbglo.curComId, &ier);
    if (ier != 0) return MODMSG_NOT_SELECTABLE;
    // The model is remembered only when it was actually lit, so unlight_listed never switches off
    // a model this code did not light.
    if (number >= 1 && list_panel::light(number, 1) == 0) edbovm.lstHlModel = number;
    dialog_internal::message_line(list_panel::pick_message(edbglo.curComId));
  }
  trace(kTrace, "HLTWB", "SDOCID = " + std::string(edbglo.curDocId, kId));
  trace(kTrace, "HLTWB", "SCOMID = " + std::string(edbglo.curComId, kId));

  int ier = 0;
  // Only results 1 and 3 become messages; any other result leaves ier at 0 and hltwb shows
  // nothing.
  switch (edb_model_in_wb_show_f(&kId, edbglo.curComId)) {
    case 1:
      ier = MODMSG_WORKBENCH_CANCELLED;
      break;
    case 3:
      ier = MODMSG_NO_CONNECTION;
      break;
    default:
      break;  // a failure or a warning is the workbench's to show
  }
  trace(kTrace, "HLTWB", "IOVMSM = " + std::to_string(edbovm.lstState));
  if (edbovm.lstState >= LST_SHOWN) {
    // The list rebuilt would switch the shown model off: it is kept aside.
    const int shown = edbovm.lstHlModel;
    edbovm.lstHlModel = 0;
    ovmpli();
    edbovm.lstHlModel = shown;
  } else {
    // Any state below LST_SHOWN is forced to LST_NONE.
    edbovm.lstState = LST_NONE;
  }
  // Only a list still shown after the rebuild is hidden; freeing the dynamic list and setting -1
  // marks that none is held.
  if (edbovm.lstState == LST_SHOWN) {
    const int hide = 0;
    int error = 0;
    // A failed hide returns its own error, or 1 when none was set, instead of ier and before the
    // free.
    if (hmkobv("PANEL   ", &hide, &error) != 0) return error != 0 ? error : 1;
    if (edbovm.lstHandle >= 0) dyn_ele_free_f(&edbovm.lstHandle);
    edbovm.lstHandle = -1;
  }
  return ier;
}

}  // namespace

int hwbini() {
  const int key_length = dialog_fields::kKeyWidth;
  hlpper("DO_HL_I_WB", &key_length);
  std::memcpy(edbglo.funcCode, "HWBINI", sizeof edbglo.funcCode);
  int error = 0;
  stlock(&error);
  list_state_reset();
  return 0;
}

int hltwb() {
  trace(kTrace, "HLTWB", "START");
  const int ier = show_in_workbench();
  // Messages are shown only here, and the routine answers 0 whatever happened.
  if (ier != 0) dialog_internal::show(ier);
  trace(kTrace, "HLTWB", "END IER=" + std::to_string(ier));
  return 0;
}

int hltwn() {
  trace(kTrace, "HLTWN", "========== START ");
  if (edbovm.lstState == LST_CONFIRMED) {
    ovmpli();
  } else {
    edbovm.lstState = LST_NONE;
    // Without a confirmed line, the model a pick lit also goes off.
    unlight_listed();
  }
  trace(kTrace, "HLTWN", "========== END ");
  return 0;
}
