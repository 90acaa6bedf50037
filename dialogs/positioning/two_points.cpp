// TRANSLAT by two points.
#include "dialogs/positioning/two_points.h"

#include <cstring>
#include <string>

#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/positioning/positioning_internal.h"
#include "dialogs/positioning/transformation.h"
#include "dialogs/positioning/undo.h"

namespace {

using positioning::trace;

// The CATIA routines take their arguments by pointer, so these constants give 0 and 1 an address
// to pass.
const int kZero = 0, kOne = 1;

// 1.0 / 10.0^10 as single precision gives it, widened.
constexpr float kEpsilon = 1.0f / 1.0e10f;

// The picked point's element and its snapped coordinates; false with
// CATIA's code.
bool picked_point(int *element, double *point, int *ier) {
  int kind = 0, count = 0;
  double block[12] = {};
  if (gmisel(&kZero, element, &kind, ier) != 0) return false;
  // Only the first three of the twelve doubles girma2 fills are read, as the point's coordinates.
  if (girma2(&kOne, element, &count, block, ier) != 0) return false;
  for (int i = 0; i < 3; ++i) point[i] = snapped(block[i]);
  return true;
}

// The vector shown replaced by the reverse one; false with CATIA's code.
bool reversed(const char *me, int *ier) {
  if (!positioning::vector_reversed(me, tracom.point1, tracom.point2, ier)) return false;
  positioning::message(5, "DIRECTION CHANGED");
  return true;
}

// A nonzero code passed in skips the reversal and is not shown here; START is traced by the
// caller, and END is traced on every path.
void reverse_and_report(const char *me, int ier) {
  if (ier == 0 && !reversed(me, &ier)) dialog_internal::show(ier);
  trace(me, "END");
}

}  // namespace

// The sign is tested first so the magnitude is compared without fabs. For example, -1.0E-10 gives
// 1.0E-10 ≤ epsilon, so it becomes 0.0, while 2.0E-10 is kept. NaN fails both comparisons and is
// returned as it is.
double snapped(double value) {
  // The epsilon is the single-precision quotient widened, 1.000000013351432E-10, so an exact
  // 1.0E-10 still snaps to zero.
  const double epsilon = kEpsilon;
  if (value >= 0.0) return value <= epsilon ? 0.0 : value;
  return -value <= epsilon ? 0.0 : value;
}

int slpt1y() {
  const char *me = "SLPT1Y";
  trace(me, "START");
  int ier = 0, element = 0;
  // Cleared before the pick, so a failed pick leaves no vector recorded from an earlier round.
  tracom.elemLine1 = 0;
  double point[3];
  if (!picked_point(&element, point, &ier)) {
    dialog_internal::show(ier);
    return 0;
  }
  // slpt2y compares the second pick against this element handle.
  tracom.tmpPoint1 = element;
  std::memcpy(tracom.point1, point, sizeof point);
  trace(me, "PNTTRA = " + positioning::numbers_line(point, 3));
  trace(me, "END");
  return 0;
}

int slpt1n() {
  return 0;
}

int slpt2y() {
  const char *me = "SLPT2Y";
  trace(me, "START");
  int ier = 0, element = 0, kind = 0, count = 0;
  if (gmisel(&kZero, &element, &kind, &ier) != 0) {
    dialog_internal::show(ier);
    return 0;
  }
  // Handles are compared, not coordinates: another element at the same place passes and gives a
  // zero vector.
  if (element == tracom.tmpPoint1) {
    dialog_internal::show(MODMSG_SAME_POINT);
    return 0;
  }
  double block[12] = {};
  if (girma2(&kOne, &element, &count, block, &ier) != 0) {
    dialog_internal::show(ier);
    return 0;
  }
  tracom.tmpPoint2 = element;
  for (int i = 0; i < 3; ++i) tracom.point2[i] = snapped(block[i]);
  trace(me, "PNTTR2 = " + positioning::numbers_line(tracom.point2, 3));
  int display = 0;
  // The whole funcCode field is compared; under ROTATE the vector is shown with display kind 4,
  // and the transformation is marked defined.
  if (std::memcmp(edbglo.funcCode, "OVROIN", sizeof edbglo.funcCode) == 0) {
    display = 4;
    edbglo.trafoDefined = 1;
  }
  // This is point2 minus point1; for example, points (1,2,3) and (4,6,3) give (3,4,0).
  const double v[3] = {tracom.point2[0] - tracom.point1[0], tracom.point2[1] - tracom.point1[1],
                       tracom.point2[2] - tracom.point1[2]};
  int made = 0;
  if (gcwtve(&kOne, &kOne, &display, &tracom.tmpPoint1, v, &made, &ier) != 0) {
    dialog_internal::show(ier);
    return 0;
  }
  // vspmov reads dirFlag 1 as moving from point1 towards point2.
  tracom.dirFlag = 1;
  tracom.tmpVector = tracom.elemLine1 = made;
  trace(me, "JELVEC1=" + std::to_string(made));
  if (giihlt(&kOne, &tracom.tmpVector, &kOne, &ier) != 0) {
    dialog_internal::show(ier);
    return 0;
  }
  positioning::message(8, "TRANSFORMATION DEFINED", 30);
  tracom.transDefined = 1;
  trace(me, "END");
  return 0;
}

int slpt2n() {
  trace("SLPT2N", "START");
  // With no vector shown there is nothing to delete.
  if (tracom.tmpVector == 0) return 0;
  int ier = 0;
  if (gidelt(&kOne, &tracom.tmpVector, &ier) != 0)
    dialog_internal::show(ier);
  else
    tracom.tmpVector = 0;
  return 0;
}

int cngdip() {
  const char *me = "CNGDIP";
  trace(me, "START");
  reverse_and_report(me, positioning::picked_vector(me));
  return 0;
}

int cngdpn() {
  const char *me = "CNGDPN";
  trace(me, "START");
  reverse_and_report(me, 0);
  return 0;
}

int vspmov() {
  const char *me = "VSPMOV";
  positioning::confirmation_begin();
  trace(me, "START");
  int ier = 0;
  edbovm.lstState = LST_NONE;
  if (gidelt(&kOne, &tracom.tmpVector, &ier) != 0) {
    dialog_internal::show(ier);
    return 0;
  }
  // The translation goes into elements 9 to 11. With dirFlag 0 it is negated, so the example above
  // gives (-3,-4,0).
  positioning::Placement move = positioning::kIdentity, inverse{};
  for (int i = 0; i < 3; ++i)
    move[9 + i] =
        tracom.dirFlag ? tracom.point2[i] - tracom.point1[i] : tracom.point1[i] - tracom.point2[i];
  // The inverse is taken before the move, so a difference that is not finite stops here with
  // nothing moved.
  if ((ier = positioning::invert(move, &inverse)) != 0) {
    dialog_internal::show(ier);
    return 0;
  }
  trafo_apply(move.data(), &ier);
  // On failure undoTrafo keeps its earlier contents.
  if (ier != 0) return 0;  // the update has shown it
  // posmon reads this inverse when NO takes the move back.
  std::memcpy(trarue.undoTrafo, inverse.data(), sizeof trarue.undoTrafo);
  positioning::selection_back();
  trace(me, "END");
  return 0;
}

int vspmon() {
  posmon();
  return 0;
}
