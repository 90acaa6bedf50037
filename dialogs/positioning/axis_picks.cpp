// MOVE AXIS: picked axis systems, the origin display and the predicates.
#include "dialogs/positioning/axis_picks.h"

#include <cmath>
#include <cstring>
#include <string>

#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/positioning/positioning_internal.h"

namespace {

using positioning::trace;

const int kZero = 0, kOne = 1;

// The picked element and its kind; false with CATIA's code in *ier.
bool picked(int *element, int *kind, int *ier) {
  return gmisel(&kZero, element, kind, ier) == 0;
}

// The element's 12-value description, cleared first.
bool described(int element, double *record, int *ier) {
  int count = 0;
  std::memset(record, 0, sizeof(double) * 12);
  return girma2(&kOne, &element, &count, record, ier) == 0;
}

bool equal(double a, double b, double tolerance) {
  return tolerance == 0.0 ? a == b : std::fabs(a - b) <= tolerance;
}

}  // namespace

bool positioning::origins_shown(const char *routine, double tolerance, int *ier) {
  const double *o1 = tracom.axis1 + 9, *o2 = tracom.axis2 + 9;
  if (equal(o1[0], o2[0], tolerance) && equal(o1[1], o2[1], tolerance) &&
      equal(o1[2], o2[2], tolerance)) {
    trace(routine, "Identical points, no TMP vector creation.");
    // No points made here: a field still holding another command's id (the
    // user's own points after TRANSLAT) must not be deleted later.
    tracom.tmpVector = tracom.tmpPoint1 = tracom.tmpPoint2 = 0;
  } else {
    if (gcwtpt(&kOne, &kOne, o1, &tracom.tmpPoint1, ier) != 0) return false;
    if (gcwtpt(&kOne, &kOne, o2, &tracom.tmpPoint2, ier) != 0) return false;
    const double v[3] = {o2[0] - o1[0], o2[1] - o1[1], o2[2] - o1[2]};
    int vector = 0;
    if (gcwtve(&kOne, &kOne, &kZero, &tracom.tmpPoint1, v, &vector, ier) != 0) return false;
    if (giihlt(&kOne, &vector, &kOne, ier) != 0) return false;
    tracom.tmpVector = vector;
  }
  positioning::message(3, "MOVE AXIS1 -> AXIS2");
  return true;
}

int vsea() {
  const char *me = "VSEA";
  trace(me, "START");
  tracom.axis2Set = 0;
  int ier = 0, element = 0, kind = 0;
  double record[12];
  if (picked(&element, &kind, &ier)) {
    tracom.elemAxis1 = element;
    trace(me, "KELE=" + std::to_string(kind));
    if (described(element, record, &ier)) {
      positioning::trace_rows(me, "", record);
      std::memcpy(tracom.axis1, record, sizeof tracom.axis1);
      tracom.axis1Set = 1;
      return 0;
    }
  }
  dialog_internal::show(ier);
  return 0;
}

int vsea2() {
  const char *me = "VSEA2";
  int ier = 0, element = 0, kind = 0;
  double record[12];
  if (!picked(&element, &kind, &ier)) {
    dialog_internal::show(ier);
    return 0;
  }
  tracom.elemAxis2 = element;
  trace(me, "KELE=" + std::to_string(kind));
  if (element == tracom.elemAxis1) {
    dialog_internal::show(MODMSG_SAME_AXIS_SYSTEM);
    return 0;
  }
  if (!described(element, record, &ier)) {
    dialog_internal::show(ier);
    return 0;
  }
  positioning::trace_rows(me, " DESCRIPTION-BLOCK (XMAT) = ", record);
  std::memcpy(tracom.axis2, record, sizeof tracom.axis2);
  tracom.axis2Set = 1;
  // With the definition, not after the display: a display that fails must
  // not leave the direction of an earlier pass behind unseen.
  tracom.dirFlag = 1;
  if (!positioning::origins_shown(me, 0.0, &ier)) dialog_internal::show(ier);
  return 0;
}

int v0nsea() {
  tracom.axis1Set = 0;
  return 0;
}

int v0sea() {
  return tracom.axis1Set ? 0 : 1;
}

int v0sa2() {
  return tracom.axis2Set ? 0 : 1;
}

int v0sa3() {
  return tracom.tmpVector == 0 ? 1 : 0;
}

int v0sep() {
  return tracom.transDefined ? 0 : 1;
}
