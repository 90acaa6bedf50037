// TRAFO STORE and REUSE.
#include "dialogs/positioning/trafo_store.h"

#include <cstring>
#include <string>

#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/help.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/positioning/positioning_internal.h"
#include "dialogs/positioning/transformation.h"
#include "dialogs/selection/subassembly_select.h"
#include "store/storage.h"

namespace {

using positioning::always;
using positioning::Placement;
using positioning::trace;

// Message number shown by asstor once the last move has been copied into the stored slot; the
// trafo_store test reads it back as edbglo.nextMsgNo == 60.
constexpr int kStoredMessage = 60;

// The start of both: help key, function code, claim, check, the slot.
void start(const char *me, void (*read)(double *, int *), int missing) {
  const int key_length = dialog_fields::kKeyWidth;
  hlpper("AS_MP_TRAF", &key_length);
  trace(me, "START");
  std::memcpy(edbglo.funcCode, me, sizeof edbglo.funcCode);
  int ier = 0;
  // If the store cannot be claimed, return at once: nothing is shown and the list state is kept.
  stlock(&ier);
  if (ier != 0) return;
  int ignored = 0;
  isaslo(&ignored);
  Placement trafo{};
  int status = 0;
  // The slot is read only for its status, and the numbers are dropped. A nonzero status (no slot,
  // or a count other than 12) shows `missing` and leaves the list state as it was.
  read(trafo.data(), &status);
  if (status != 0) {
    trace(me, "No Transformation stored");
    dialog_internal::show(missing);
    return;
  }
  list_state_reset();
  // Execution only reaches this line when ier is 0, so the trace always ends with IER = 0.
  trace(me, "END, IER = " + std::to_string(ier));
}

}  // namespace

int astoin() {
  start("ASTOIN", &cst_storage_last_trafo_f, MODMSG_NO_LAST_TRAFO);
  return 0;
}

int astrin() {
  start("ASTRIN", &cst_storage_store_trafo_f, MODMSG_NO_STORED_TRAFO);
  return 0;
}

int asstor() {
  trace("ASSTOR", "START");
  int status = 0;
  // The storage call does the whole swap: "last_trafo" becomes "store_trafo", and the previous one
  // goes into "old_store_trafo". A nonzero status means there was no last move, and nothing is
  // changed.
  cst_storage_store_trafo_copy_f(&status);
  if (status != 0) {
    always("ASSTOR", "No TRAFO available yet");
    dialog_internal::show(MODMSG_NO_LAST_TRAFO);
    return 0;
  }
  dialog_internal::message_line(dialog_internal::message_field(
      kStoredMessage, "TRANSFORMATION STORED", dialog_fields::kMessageWidth));
  return 0;
}

int asston() {
  trace("ASSTON", "START");
  cst_storage_store_trafo_restore();
  return 0;
}

int asruse() {
  const char *me = "ASRUSE";
  positioning::confirmation_begin();
  trace(me, "START");
  int ier = 0;
  // The list state is cleared before the slot is read, so it is reset even when there is nothing
  // to reuse.
  edbovm.lstState = LST_NONE;
  Placement trafo{};
  int status = 0;
  cst_storage_store_trafo_f(trafo.data(), &status);
  if (status != 0) {
    always(me, "No TRAFO stored yet");
    dialog_internal::show(MODMSG_NO_TRAFO_TO_REUSE);
    return 0;
  }
  positioning::trace_placement(me, "--- Die absolute Lageaenderung: ---", trafo.data());
  // The mode alone chooses the update; a leftover multiPosFlag is ignored. A failing update has
  // already shown its code, so the routine stops here with the flags and the undo untouched.
  trafo_apply_by_mode(trafo.data(), &ier);
  if (ier != 0) return 0;
  tracom.axis1Set = tracom.axis2Set = tracom.dirFlag = tracom.lineFlag = 0;
  edbapt.buildElem1 = edbapt.buildElem2 = edbapt.buildElem3 = 0;
  ovhln();
  // The undo starts as the current trarue.undoTrafo and is copied back only if the inversion
  // succeeds. For a stored shift (0, 4, 0), the kept undo is the shift (0, -4, 0).
  Placement undo = positioning::from(trarue.undoTrafo);
  if (int code = positioning::invert(trafo, &undo)) {
    dialog_internal::show(code);
    return 0;
  }
  std::memcpy(trarue.undoTrafo, undo.data(), sizeof trarue.undoTrafo);
  return 0;
}
