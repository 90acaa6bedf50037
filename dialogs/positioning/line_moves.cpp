// Moves by picked lines: TRANSLAT along a line, ROTATE about a line, MOVE
// LINE.
#include "dialogs/positioning/line_moves.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/positioning/axis_build.h"
#include "dialogs/positioning/positioning_internal.h"
#include "dialogs/positioning/transformation.h"
#include "dialogs/positioning/two_points.h"
#include "dialogs/positioning/undo.h"

namespace {

using positioning::numbers_line;
using positioning::quiet_delete;
using positioning::trace;

const int kZero = 0, kOne = 1, kThree = 3, kFour = 4;
constexpr double kColinear = 1.0E-13;

bool code_is(const char *code) {
  return std::memcmp(edbglo.funcCode, code, sizeof edbglo.funcCode) == 0;
}

// A vector shown from the point element, highlighted; `kind` is the first
// argument of CATIA's calls. False with CATIA's code.
bool vector_shown(int kind, int display, int from, const double *v, int *made, int *ier) {
  return gcwtve(&kind, &kOne, &display, &from, v, made, ier) == 0 &&
         giihlt(&kind, made, &kOne, ier) == 0;
}

bool point_shown(int kind, const double *p, int *made, int *ier) {
  return gcwtpt(&kind, &kOne, p, made, ier) == 0 && giihlt(&kind, made, &kOne, ier) == 0;
}

// Whether a and b are parallel for the symbol; false with CATIA's code
// in *ier when the test failed.
bool colinear(const double *a, const double *b, bool *parallel, int *ier) {
  int flag = 0;
  if (guvovv(&kThree, a, b, &kColinear, &flag, ier) != 0) return false;
  *parallel = flag == 1;
  return true;
}

// ROTATE's symbol about the line's point P along D. False with CATIA's
// code; true also when D allows no symbol (a trace line only).
bool rotation_symbol(const char *me, const double *p, const double *d, int *ier) {
  double w[3];
  w[0] = d[0] + 3.0 * (d[0] >= 0.0 ? 1.0 : -1.0);
  w[1] = d[1] * d[1] + 7.0 * (d[1] >= 0.0 ? 1.0 : -1.0);
  w[2] = d[2] * d[2] * d[2] + 5.0 * (d[2] >= 0.0 ? 1.0 : -1.0);
  bool parallel = false;
  if (!colinear(d, w, &parallel, ier)) return false;
  double c1[3], c2[3];
  if (!parallel) {
    if (gumvec(d, w, c1, ier) != 0 || !colinear(d, c1, &parallel, ier)) return false;
  }
  if (parallel) {
    trace(me, "vectors are colinear");
    return true;
  }
  if (gumvec(d, c1, c2, ier) != 0) return false;
  scale(&kZero, &edbapt.arrowScale);
  const double s = edbapt.arrowScale;
  edbapt.arrowScale = 0.4 * s;
  const double arm1[3] = {s * c1[0], s * c1[1], s * c1[2]};
  const double arm2[3] = {s * c2[0], s * c2[1], s * c2[2]};
  if (!vector_shown(kOne, kFour, tracom.tmpPointL, arm1, &tracom.tmpVecC1, ier) ||
      !vector_shown(kOne, kFour, tracom.tmpPointL, arm2, &tracom.tmpElem3, ier))
    return false;
  const double q_at[3] = {p[0] + arm2[0], p[1] + arm2[1], p[2] + arm2[2]};
  const double along[3] = {-0.4 * arm1[0], -0.4 * arm1[1], -0.4 * arm1[2]};
  int q = 0;
  if (gcwtpt(&kOne, &kOne, q_at, &q, ier) != 0) return false;
  const int arrow = 24;
  const bool shown = vector_shown(kOne, arrow, q, along, &tracom.tmpArrow, ier);
  quiet_delete(&q);
  if (!shown) return false;
  const double from = 0.0, to = 90.0;
  if (gictmm(&kOne, ier) != 0) return false;
  if (gcwcir(&kOne, arm1, arm2, p, &s, &from, &to, &tracom.tmpCircle, ier) != 0 ||
      giihlt(&kOne, &tracom.tmpCircle, &kOne, ier) != 0) {
    int ignored = 0;
    gictmm(&kZero, &ignored);
    return false;
  }
  return gictmm(&kZero, ier) == 0;
}

// The line pick's displays deleted quietly (ROTATE's symbol with them).
void displays_deleted(const char *me) {
  const bool rotate = code_is("OVROIN");
  quiet_delete(&tracom.tmpVector);
  if (rotate) {
    quiet_delete(&tracom.tmpVecC1);
    quiet_delete(&tracom.tmpElem3);
    quiet_delete(&tracom.tmpArrow);
  }
  tracom.tmpVecC1 = tracom.tmpElem3 = tracom.tmpArrow = 0;
  trace(me, "nach delete temp vectors");
  if (rotate) quiet_delete(&tracom.tmpCircle);
  quiet_delete(&tracom.tmpPointL);
}

// Before a turn about two points their vector goes too, as every display
// of a step goes before the move.
void axis_vector_deleted() {
  if (code_is("OVROIN") && edbglo.trafoDefined == 1) quiet_delete(&tracom.elemLine1);
}

}  // namespace

int vsel() {
  const char *me = "VSEL";
  trace(me, "START");
  int ier = 0;
  tracom.lineFlag = 0;
  // Only the vector slpt2y has just made through ROTATE's two points stands
  // in for a pick: an id left from an earlier move or symmetry is no line
  // the user chose now.
  int element = 0;
  if (code_is("OVROIN") && edbglo.trafoDefined == 1 && tracom.elemLine1 != 0 &&
      tracom.elemLine1 == tracom.tmpVector) {
    element = tracom.elemLine1;
  } else {
    int kind = 0;
    if (gmisel(&kZero, &element, &kind, &ier) != 0) {
      dialog_internal::show(ier);
      return 0;
    }
    // The line is the user's now, no longer a vector of two points: vsno
    // and vsltra delete elemLine1 while trafoDefined is 1.
    edbglo.trafoDefined = 0;
  }
  tracom.elemLine1 = element;
  double block[12] = {};
  int count = 0;
  if (girma2(&kOne, &element, &count, block, &ier) != 0) {
    dialog_internal::show(ier);
    return 0;
  }
  trace(me, " LAENGE (LMAT) = " + std::to_string(count));
  trace(me, " DESCRIPTION-BLOCK (XMAT) = " + numbers_line(block, 12));
  for (int i = 0; i < 8; ++i) tracom.line1[i] = snapped(block[i]);
  const double *p = tracom.line1 + 5;
  std::memcpy(tracom.axis1 + 9, p, sizeof(double) * 3);
  const double d[3] = {100.0 * tracom.line1[2], 100.0 * tracom.line1[3], 100.0 * tracom.line1[4]};
  const int display = code_is("OVTRIN") ? 0 : 4;
  if (!point_shown(kOne, p, &tracom.tmpPointL, &ier) ||
      !vector_shown(kOne, display, tracom.tmpPointL, d, &tracom.tmpVector, &ier) ||
      (code_is("OVROIN") && !rotation_symbol(me, p, d, &ier))) {
    dialog_internal::show(ier);
    return 0;
  }
  tracom.dirFlag = 1;
  trace(me, "END");
  return 0;
}

int vsno() {
  const char *me = "VSNO";
  trace(me, "START");
  tracom.dirFlag = 0;
  displays_deleted(me);
  if (edbglo.trafoDefined == 1) {
    quiet_delete(&tracom.elemLine1);
    edbglo.trafoDefined = 0;
  }
  tracom.rotAngle = 0.0;
  tracom.trLength = 0.0;
  tracom.elemLine1 = 0;
  trace(me, "END");
  return 0;
}

int vgetr8() {
  const char *me = "VGETR8";
  trace(me, "START");
  int ier = 0, length = 0, work = 0;
  double value = 0.0;
  char text[80];
  std::memset(text, ' ', sizeof text);
  if (gmikey(&kZero, &kOne, &kOne, &value, &length, &work, text, &ier, &kOne) != 0) {
    dialog_internal::show(ier);
    return 0;
  }
  char shown[64];
  std::snprintf(shown, sizeof shown, "%.15g", value);
  trace(me, std::string("R8 = ") + shown);
  tracom.rotAngle = 0.0;
  tracom.trLength = 0.0;
  if (code_is("OVROIN"))
    tracom.rotAngle = value;
  else if (code_is("OVTRIN"))
    tracom.trLength = value;
  trace(me, "END");
  return 0;
}

int vsltra() {
  const char *me = "VSLTRA";
  positioning::confirmation_begin();
  trace(me, "START");
  int ier = 0;
  edbovm.lstState = LST_NONE;
  displays_deleted(me);
  axis_vector_deleted();
  asstra(&tracom.rotAngle, &tracom.trLength, tracom.line1, &ier);
  if (ier > 0) {
    // asstra has shown it; the picks start afresh.
    tracom.elemLine1 = 0;
    std::memset(tracom.point2, 0, sizeof tracom.point2);
    tracom.tmpPoint1 = tracom.tmpPoint2 = tracom.tmpVector = 0;
    tracom.transDefined = 0;
    tracom.dirFlag = 0;
  } else {
    positioning::selection_back();
  }
  trace(me, "END IER=" + std::to_string(ier));
  return 0;
}

int vsltrn() {
  posmon();
  return 0;
}

int vsel2() {
  const char *me = "VSEL2";
  trace(me, "START");
  int ier = 0, element = 0, kind = 0, count = 0;
  if (gmisel(&kZero, &element, &kind, &ier) != 0) {
    dialog_internal::show(ier);
    return 0;
  }
  tracom.elemLine2 = element;
  double block[12] = {};
  if (girma2(&kZero, &element, &count, block, &ier) != 0) {
    dialog_internal::show(ier);
    return 0;
  }
  std::memcpy(tracom.line2, block, sizeof tracom.line2);
  const double *p2 = tracom.line2 + 5, *p1 = tracom.axis1 + 9;
  const double d2[3] = {100.0 * tracom.line2[2], 100.0 * tracom.line2[3], 100.0 * tracom.line2[4]};
  const double across[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  tracom.lineFlag = 1;
  if (!point_shown(kZero, p2, &tracom.tmpPoint2, &ier) ||
      !vector_shown(kZero, kFour, tracom.tmpPoint2, d2, &tracom.tmpVecC1, &ier) ||
      !vector_shown(kZero, kFour, tracom.tmpPointL, across, &tracom.tmpElem3, &ier)) {
    dialog_internal::show(ier);
    return 0;
  }
  trace(me, "END");
  return 0;
}

int vsno2() {
  const char *me = "VSNO2";
  trace(me, "START");
  tracom.lineFlag = 0;
  quiet_delete(&tracom.tmpVecC1);
  quiet_delete(&tracom.tmpElem3);
  trace(me, "nach delete temp vectors");
  quiet_delete(&tracom.tmpPoint2);
  trace(me, "END");
  return 0;
}

int vslmov() {
  const char *me = "VSLMOV";
  positioning::confirmation_begin();
  trace(me, "START");
  edbovm.lstState = LST_NONE;
  int ier = 0;
  assmov(tracom.line1, tracom.line2, &ier);
  if (ier > 0) return 0;  // assmov has shown it
  // Every temporary of the command; the fields keep their ids.
  catia_quietly([] {
    int ignored = 0;
    gidelt(&kOne, &kZero, &ignored);
  });
  positioning::selection_back();
  trace(me, "END");
  return 0;
}

int vslmon() {
  posmon();
  return 0;
}
