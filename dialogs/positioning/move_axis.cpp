// MOVE AXIS: the direction of the move and the move.
#include "dialogs/positioning/move_axis.h"

#include <string>

#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/positioning/positioning_internal.h"
#include "dialogs/positioning/transformation.h"
#include "dialogs/positioning/undo.h"

namespace {

using positioning::quiet_delete;
using positioning::trace;

// Passed by address, as CATIA's routines take their arguments; gidelt gets kOne then kZero.
const int kZero = 0, kOne = 1;

// The vector shown replaced by the reverse one; false with CATIA's code.
bool reversed(const char *me, int *ier) {
  if (!positioning::vector_reversed(me, tracom.axis1 + 9, tracom.axis2 + 9, ier)) return false;
  if (tracom.dirFlag)
    positioning::message(3, "MOVE AXIS1 -> AXIS2");
  else
    positioning::message(4, "MOVE AXIS2 -> AXIS1");
  return true;
}

void reverse_and_report(const char *me, int ier) {
  // The reversal runs only when the pick check passed; a failing code from either step is shown
  // once, and every path ends in the trace with the final code.
  if (ier == 0 && !reversed(me, &ier)) dialog_internal::show(ier);
  trace(me, "END IER=" + std::to_string(ier));
}

}  // namespace

int cngdia() {
  const char *me = "CNGDIA";
  trace(me, "START");
  // A nonzero code from the pick check, such as 20931 when another element was picked, skips the
  // reversal and is shown.
  reverse_and_report(me, positioning::picked_vector(me));
  return 0;
}

int cngdin() {
  const char *me = "CNGDIN";
  trace(me, "START");
  reverse_and_report(me, 0);
  return 0;
}

int vsamov() {
  positioning::confirmation_begin();
  edbapt.buildElem1 = edbapt.buildElem2 = edbapt.buildElem3 = 0;
  edbapt.savedElem1 = edbapt.savedElem2 = edbapt.savedElem3 = 0;
  int ier = 0;
  edbovm.lstState = LST_NONE;
  gidelt(&kOne, &kZero, &ier);  // every temporary of the command; the result does not matter
  // These ids are zeroed because gidelt has just deleted their elements.
  tracom.elemAxis1 = tracom.elemAxis2 = tracom.tmpVector = 0;
  tracom.tmpPoint1 = tracom.tmpPoint2 = 0;
  // Reset so that assmov's report alone decides what follows.
  ier = 0;
  if (tracom.dirFlag)
    assmov(tracom.axis1, tracom.axis2, &ier);
  else
    assmov(tracom.axis2, tracom.axis1, &ier);
  // A failed move skips selection_back, so the selection stays as it was.
  if (ier > 0) return 0;  // assmov has shown it
  positioning::selection_back();
  return 0;
}

int vsamon() {
  const char *me = "VSAMON";
  trace(me, " START ");
  quiet_delete(&tracom.tmpVector);
  trace(me, "nach delete temp vector");
  quiet_delete(&tracom.tmpPoint1);
  quiet_delete(&tracom.tmpPoint2);
  trace(me, "nach delete temp point");
  // The temporaries go first, then posmon.
  posmon();
  trace(me, " END ");
  return 0;
}
