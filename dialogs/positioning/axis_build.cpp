// MOVE AXIS: axis systems built from points, lines and planes.
#include "dialogs/positioning/axis_build.h"

#include <cmath>
#include <cstring>
#include <string>

#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/positioning/positioning_internal.h"

namespace {

using positioning::quiet_delete;
using positioning::trace;

const int kZero = 0, kOne = 1, kThree = 3;
constexpr double kTolerance = 1.0E-6;
constexpr double kSameOrigin = 0.001;

// Element types girtps tells.
constexpr int kPoint = 1, kLine = 2, kPlane = 4;

// The end of a routine on a failed CATIA call: a trace line only.
void failed(const char *me, int ier) {
  trace(me, "IER=" + std::to_string(ier));
}

// The element's description (room for 12, cleared first); `kind` is
// girma2's leading argument.
bool read(int element, double *values, int *ier, int kind = 1) {
  int count = 0;
  std::memset(values, 0, sizeof(double) * 12);
  return girma2(&kind, &element, &count, values, ier) == 0;
}

bool type_of(int element, int *type, int *ier) {
  int a = 0, b = 0;
  return girtps(&kOne, &element, type, &a, &b, ier) == 0;
}

// The raw direction a pick gives from the origin: a point's from the
// origin to it, a line's own, a plane's the product of its two vectors.
bool raw_direction(int type, const double *d, const double *origin, double *v, int *ier) {
  switch (type) {
    case kPoint:
      for (int i = 0; i < 3; ++i) v[i] = d[i] - origin[i];
      return true;
    case kLine:
      for (int i = 0; i < 3; ++i) v[i] = d[2 + i];
      return true;
    case kPlane: {
      const double a[3] = {d[1], d[4], d[7]}, b[3] = {d[2], d[5], d[8]};
      return gumvec(a, b, v, ier) == 0;
    }
    default:
      // The prompts let only points, lines and planes through.
      *ier = -1;
      return false;
  }
}

// The direction shown from the origin: a line to the tip, an arrow of the
// kind at the tip, both highlighted, the tip point gone again.
bool direction_display(const double *origin, const double *d, int *line, int *arrow, int kind,
                       int *ier) {
  const double s = edbapt.arrowScale;
  const double tip_at[3] = {origin[0] + s * d[0], origin[1] + s * d[1], origin[2] + s * d[2]};
  int tip = 0;
  if (gictmm(&kOne, ier) != 0) return false;
  if (gcwtpt(&kOne, &kOne, tip_at, &tip, ier) != 0) return false;
  if (gcwln(&kOne, origin, &kOne, tip_at, &kOne, line, ier) != 0) return false;
  if (giihlt(&kOne, line, &kOne, ier) != 0) return false;
  if (gcwtve(&kOne, &kOne, &kind, &tip, d, arrow, ier) != 0) return false;
  if (giihlt(&kOne, arrow, &kOne, ier) != 0) return false;
  quiet_delete(&tip);
  return gictmm(&kZero, ier) == 0;
}

// Both directions of the build shown again from its origin.
bool directions_shown(int *ier) {
  double origin[12];
  return read(edbapt.buildElem1, origin, ier) &&
         direction_display(origin, edbapt.buildDir2, &tracom.elemLine1, &tracom.tmpArrow, 1, ier) &&
         direction_display(origin, edbapt.buildDir3, &tracom.elemLine2, &tracom.tmpElem3, 2, ier);
}

// A direction reversed while its arrow is shown.
void reverse(const char *me, double *d, int *line, int *arrow, int kind) {
  trace(me, "START");
  if (*arrow == 0) return;
  quiet_delete(arrow);
  quiet_delete(line);
  int ier = 0;
  double origin[12];
  if (!read(edbapt.buildElem1, origin, &ier)) {
    failed(me, ier);
    return;
  }
  for (int i = 0; i < 3; ++i) d[i] = -d[i];
  if (!direction_display(origin, d, line, arrow, kind, &ier))
    failed(me, ier);
  else
    trace(me, "END");
}

std::string picks() {
  return "buildElem1=" + std::to_string(edbapt.buildElem1) +
         " buildElem2=" + std::to_string(edbapt.buildElem2) +
         " buildElem3=" + std::to_string(edbapt.buildElem3);
}

const char *selected(int pick, int type) {
  static const char *const names[2][3] = {
      {"2. Point selected", "2. Line selected", "2. Plane selected"},
      {"3. Point selected", "3. Line selected", "3. Plane selected"}};
  const int column = type == kPoint ? 0 : type == kLine ? 1 : 2;
  return names[pick - 2][column];
}

}  // namespace

void scale(const int *pick, double *length) {
  int ier = 0, window = 0, a = 0, b = 0;
  catia_quietly([&] { gmisew(pick, &window, &a, &b, &ier); });
  // CATIA gives these steps windows 1 to 4 only; anything else is taken
  // as the first rather than read past the four scales.
  if (ier != 0 || window < 1 || window > 4) window = 1;
  int count = 0, value = 0, second[4] = {}, first[4] = {};
  double scales[4] = {}, arrays[48] = {};
  if (girscr(&kOne, &count, &value, second, first, scales, arrays, &ier) != 0) return;
  const double s = scales[window - 1];
  if (s == 0.0) return;  // no length from a scale of 0: the last one stays
  *length = 50.0 / s;
}

void utl3pt(const int *mode, const int *first, const int *second, const int *third, int *ier) {
  const char *me = "UTL3PT";
  trace(me, "START MODE=" + std::to_string(*mode) + " " + std::to_string(*first) + " " +
                std::to_string(*second) + " " + std::to_string(*third) + " TOL=1.0E-6");
  *ier = 0;
  double p1[12], p2[12], p3[12];
  if (!read(*first, p1, ier, 0) || !read(*second, p2, ier, 0)) return;
  trace(me, positioning::numbers_line(p1, 3) + " / " + positioning::numbers_line(p2, 3));
  if (*mode == 1) {
    if (!read(*third, p3, ier, 0)) return;
    trace(me, positioning::numbers_line(p3, 3));
    int c = 0;
    while (c < 3 && !(std::fabs(p3[c] - p1[c]) > kTolerance)) ++c;
    if (c == 3) {
      *ier = 2;
    } else {
      const double t = (p2[c] - p1[c]) / (p3[c] - p1[c]);
      bool on_line = true;
      for (int d = 0; d < 3; ++d)
        if (d != c && !(std::fabs(p1[d] + t * (p3[d] - p1[d]) - p2[d]) < kTolerance))
          on_line = false;
      if (on_line) *ier = 1;
    }
  } else if (std::fabs(p1[0] - p2[0]) <= kTolerance && std::fabs(p1[1] - p2[1]) <= kTolerance &&
             std::fabs(p1[2] - p2[2]) <= kTolerance) {
    *ier = 3;
  }
  trace(me, "END IER=" + std::to_string(*ier));
}

int vsep1() {
  const char *me = "VSEP1";
  trace(me, "START");
  int ier = 0, element = 0, kind = 0;
  if (gmisel(&kZero, &element, &kind, &ier) != 0) {
    failed(me, ier);
    return 0;
  }
  if (kind != kPoint) {
    edbapt.buildElem1 = 0;
    dialog_internal::show(MODMSG_ORIGIN_NOT_A_POINT);
    return 0;
  }
  edbapt.buildElem1 = element;
  trace(me, picks());
  return 0;
}

int vsep1n() {
  edbapt.buildElem1 = edbapt.buildElem2 = edbapt.buildElem3 = 0;
  trace("VSEP1N", picks());
  return 0;
}

int vsep2() {
  const char *me = "VSEP2";
  trace(me, "START");
  int ier = 0, element = 0, kind = 0, pick = 0;
  if (gmisel(&pick, &element, &kind, &ier) != 0) {
    failed(me, ier);
    return 0;
  }
  scale(&pick, &edbapt.arrowScale);
  if (element == edbapt.buildElem1) {
    edbapt.buildElem2 = 0;
    dialog_internal::show(MODMSG_PICKED_BEFORE);
    return 0;
  }
  edbapt.buildElem2 = element;
  if (kind == kPoint) {
    const int two = 2;
    utl3pt(&two, &edbapt.buildElem1, &edbapt.buildElem2, &kZero, &ier);
    if (ier == 3) {
      dialog_internal::show(MODMSG_POINTS_COINCIDE);
      return 0;
    }
  }
  double origin[12], d[12], v[3];
  int type = 0;
  if (!read(edbapt.buildElem1, origin, &ier) || !read(edbapt.buildElem2, d, &ier) ||
      !type_of(edbapt.buildElem2, &type, &ier)) {
    failed(me, ier);
    return 0;
  }
  trace(me, selected(2, type));
  double length = 0.0;
  if (!raw_direction(type, d, origin, v, &ier) ||
      guvuvv(&kThree, v, edbapt.buildDir2, &length, &ier) != 0) {
    failed(me, ier);
    return 0;
  }
  if (!direction_display(origin, edbapt.buildDir2, &tracom.elemLine1, &tracom.tmpArrow, 1, &ier))
    failed(me, ier);
  return 0;
}

int vsep2n() {
  edbapt.buildElem2 = edbapt.buildElem3 = 0;
  quiet_delete(&tracom.tmpArrow);
  quiet_delete(&tracom.elemLine1);
  return 0;
}

int vsep3() {
  const char *me = "VSEP3";
  trace(me, "START");
  int ier = 0, element = 0, kind = 0;
  if (gmisel(&kZero, &element, &kind, &ier) != 0) {
    failed(me, ier);
    return 0;
  }
  if (element == edbapt.buildElem1 || element == edbapt.buildElem2) {
    edbapt.buildElem3 = 0;
    dialog_internal::show(MODMSG_PICKED_BEFORE);
    return 0;
  }
  edbapt.buildElem3 = element;
  double origin[12], second[12], d[12];
  int type2 = 0, type3 = 0;
  if (!read(edbapt.buildElem1, origin, &ier) || !read(edbapt.buildElem2, second, &ier) ||
      !read(edbapt.buildElem3, d, &ier) || !type_of(edbapt.buildElem2, &type2, &ier) ||
      !type_of(edbapt.buildElem3, &type3, &ier)) {
    failed(me, ier);
    return 0;
  }
  trace(me, positioning::numbers_line(second, 3));
  trace(me, selected(3, type3));
  if (type2 == kPoint && type3 == kPoint) {
    utl3pt(&kOne, &edbapt.buildElem1, &edbapt.buildElem2, &edbapt.buildElem3, &ier);
    if (ier == 1 || ier == 2) {
      dialog_internal::show(ier == 1 ? MODMSG_POINTS_ON_A_LINE : MODMSG_POINTS_COINCIDE);
      return 0;
    }
  }
  double q[3], w[3];
  if (!raw_direction(type3, d, origin, q, &ier) || gumvec(edbapt.buildDir2, q, w, &ier) != 0 ||
      gumvec(w, edbapt.buildDir2, edbapt.buildDir3, &ier) != 0) {
    failed(me, ier);
    return 0;
  }
  if (!direction_display(origin, edbapt.buildDir3, &tracom.elemLine2, &tracom.tmpElem3, 2, &ier))
    failed(me, ier);
  return 0;
}

int vsep3n() {
  edbapt.buildElem3 = 0;
  quiet_delete(&tracom.tmpElem3);
  quiet_delete(&tracom.elemLine2);
  return 0;
}

int cdir2() {
  reverse("CDIR2", edbapt.buildDir2, &tracom.elemLine1, &tracom.tmpArrow, 1);
  return 0;
}

int cdir3() {
  reverse("CDIR3", edbapt.buildDir3, &tracom.elemLine2, &tracom.tmpElem3, 2);
  return 0;
}

int mkaxi() {
  const char *me = "MKAXI";
  trace(me, "START");
  quiet_delete(&tracom.tmpArrow);
  quiet_delete(&tracom.elemLine1);
  quiet_delete(&tracom.tmpElem3);
  quiet_delete(&tracom.elemLine2);
  int ier = 0, made = 0;
  double origin[12], record[12];
  if (!read(edbapt.buildElem1, origin, &ier) || gictmm(&kOne, &ier) != 0 ||
      gcwaxs(&kOne, origin, edbapt.buildDir2, edbapt.buildDir3, &kOne, &made, &ier) != 0 ||
      giihlt(&kOne, &made, &kOne, &ier) != 0 || gictmm(&kZero, &ier) != 0 ||
      !read(made, record, &ier)) {
    failed(me, ier);  // reported nowhere else: the user sees no axis system
    return 0;
  }
  trace(me, "new element " + std::to_string(made));
  if (!tracom.axis1Set) {
    std::memcpy(tracom.axis1, record, sizeof tracom.axis1);
    edbapt.savedElem1 = edbapt.buildElem1;
    edbapt.savedElem2 = edbapt.buildElem2;
    edbapt.savedElem3 = edbapt.buildElem3;
    edbapt.buildElem1 = edbapt.buildElem2 = edbapt.buildElem3 = 0;
    tracom.elemAxis1 = made;
    tracom.axis1Set = 1;
  } else {
    tracom.elemAxis2 = made;
    std::memcpy(tracom.axis2, record, sizeof tracom.axis2);
    tracom.axis2Set = 1;
    tracom.dirFlag = 1;  // as for a picked axis system 2 (axis_picks.cpp)
  }
  trace(me, "axis1Set=" + std::to_string(tracom.axis1Set) + " " + std::to_string(tracom.elemAxis1) +
                " axis2Set=" + std::to_string(tracom.axis2Set) + " " +
                std::to_string(tracom.elemAxis2));
  if (tracom.axis2Set && !positioning::origins_shown(me, kSameOrigin, &ier)) failed(me, ier);
  return 0;
}

int mkaxin() {
  const char *me = "MKAXIN";
  trace(me, "START");
  int ier = 0;
  if (tracom.axis2Set) {
    quiet_delete(&tracom.elemAxis2);
    tracom.axis2Set = 0;
    quiet_delete(&tracom.tmpVector);
    quiet_delete(&tracom.tmpPoint1);
    quiet_delete(&tracom.tmpPoint2);
  } else if (edbapt.savedElem1 != 0) {
    // Only a confirmation of axis system 1 saves its picks: without them
    // elemAxis1 is no element of ours (the user's picked axis system, or
    // one an earlier pass left) and must stay.
    quiet_delete(&tracom.elemAxis1);
    // The directions it was built from: a later build of axis system 2
    // has put its own into the fields.
    std::memcpy(edbapt.buildDir2, tracom.axis1, sizeof edbapt.buildDir2);
    std::memcpy(edbapt.buildDir3, tracom.axis1 + 3, sizeof edbapt.buildDir3);
    edbapt.buildElem1 = edbapt.savedElem1;
    edbapt.buildElem2 = edbapt.savedElem2;
    edbapt.buildElem3 = 0;
    edbapt.savedElem1 = edbapt.savedElem2 = edbapt.savedElem3 = 0;
    tracom.axis1Set = 0;
    tracom.elemAxis2 = 0;
    tracom.axis2Set = 0;
  }
  trace(me, picks());
  // Whatever is still shown goes first, or it would stay on the screen
  // unrecorded.
  quiet_delete(&tracom.tmpArrow);
  quiet_delete(&tracom.elemLine1);
  quiet_delete(&tracom.tmpElem3);
  quiet_delete(&tracom.elemLine2);
  if (!directions_shown(&ier)) failed(me, ier);
  return 0;
}
