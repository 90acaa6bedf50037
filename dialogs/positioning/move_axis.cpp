// MOVE AXIS: the direction of the move and the move.
#include "dialogs/positioning/move_axis.h"

#include <string>

#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/positioning/multi_position.h"
#include "dialogs/positioning/positioning_internal.h"
#include "dialogs/positioning/transformation.h"
#include "dialogs/positioning/undo.h"
#include "dialogs/selection/subassembly_select.h"

namespace {

using positioning::quiet_delete;
using positioning::trace;

const int kZero = 0, kOne = 1;

// The vector shown replaced by the reverse one; false with CATIA's code.
bool reversed(const char *me, int *ier) {
  const double *o1 = tracom.axis1 + 9, *o2 = tracom.axis2 + 9;
  const bool onto_1 = tracom.dirFlag != 0;  // now axis 2 is to go onto axis 1
  const double *from = onto_1 ? o2 : o1, *to = onto_1 ? o1 : o2;
  const double v[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
  int start = onto_1 ? tracom.tmpPoint2 : tracom.tmpPoint1, made = 0;
  if (gcwtve(&kOne, &kOne, &kZero, &start, v, &made, ier) != 0) return false;
  // Only now: the move must follow the vector shown.
  tracom.dirFlag = onto_1 ? 0 : 1;
  trace(me, "after GCWTVE");
  if (tracom.tmpVector != 0 && gidelt(&kOne, &tracom.tmpVector, ier) != 0) return false;
  tracom.tmpVector = made;
  if (giihlt(&kOne, &tracom.tmpVector, &kOne, ier) != 0) return false;
  if (tracom.dirFlag)
    positioning::message(3, "MOVE AXIS1 -> AXIS2");
  else
    positioning::message(4, "MOVE AXIS2 -> AXIS1");
  return true;
}

void reverse_and_report(const char *me, int ier) {
  if (ier == 0 && !reversed(me, &ier)) dialog_internal::show(ier);
  trace(me, "END IER=" + std::to_string(ier));
}

}  // namespace

int cngdia() {
  const char *me = "CNGDIA";
  trace(me, "START");
  int ier = 0, element = 0, kind = 0;
  if (gmisel(&kZero, &element, &kind, &ier) != 0) {
    dialog_internal::show(ier);
  } else {
    trace(me, "JELVEC1=" + std::to_string(tracom.tmpVector));
    trace(me, "JELE_VEC=" + std::to_string(element));
    if (element != tracom.tmpVector) {
      ier = MODMSG_NOT_THE_VECTOR;
      dialog_internal::show(ier);
    }
  }
  reverse_and_report(me, ier);
  return 0;
}

int cngdin() {
  const char *me = "CNGDIN";
  trace(me, "START");
  reverse_and_report(me, 0);
  return 0;
}

int vsamov() {
  edbapt.buildElem1 = edbapt.buildElem2 = edbapt.buildElem3 = 0;
  edbapt.savedElem1 = edbapt.savedElem2 = edbapt.savedElem3 = 0;
  int ier = 0;
  edbovm.lstState = 0;
  gidelt(&kOne, &kZero, &ier);  // every temporary of the command; the result does not matter
  tracom.elemAxis1 = tracom.elemAxis2 = tracom.tmpVector = 0;
  tracom.tmpPoint1 = tracom.tmpPoint2 = 0;
  ier = 0;
  if (tracom.dirFlag)
    assmov(tracom.axis1, tracom.axis2, &ier);
  else
    assmov(tracom.axis2, tracom.axis1, &ier);
  if (ier > 0) return 0;  // assmov has shown it
  if (edbglo.multiPosFlag == 1)
    modhln();
  else
    ovhln();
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
  posmon();
  trace(me, " END ");
  return 0;
}
