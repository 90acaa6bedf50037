// ROTATE's angle from two picks and the direction of the rotation.
#include "dialogs/positioning/rotation_angle.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/positioning/positioning_internal.h"

namespace {

using positioning::numbers_line;
using positioning::quiet_delete;
using positioning::trace;

// These are named so that their addresses can be passed, since the routines take their arguments
// by pointer.
const int kZero = 0, kOne = 1, kThree = 3;
constexpr double kSmall = 1.0E-6;
constexpr double kPi = 3.141592653589793;

// Element types girtps tells.
constexpr int kPoint = 1, kLine = 2, kPlane = 4;

std::string ids() {
  return "angleElem1=" + std::to_string(edbovr.angleElem1) +
         " angleElem2=" + std::to_string(edbovr.angleElem2);
}

std::string number(double value, const char *format = "%.15g") {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The direction the element gives about the axis; `u` keeps its default
// for any other type. False with CATIA's code.
bool direction(const char *me, int type, const double *x, double *u, int *ier) {
  // The axis is read from tracom.line1: its direction d from entry 2, and a point p0 on it from
  // entry 5.
  const double *d = tracom.line1 + 2, *p0 = tracom.line1 + 5;
  switch (type) {
    case kPoint: {
      // For a point, f is its projection onto the axis (the foot of the perpendicular when d has
      // unit length) and u is the unit vector from f to the point; e.g. p0 (0,0,0), d (0,0,1) and
      // x (1,0,5) give t 5, f (0,0,5) and v (1,0,0).
      const double w[3] = {x[0] - p0[0], x[1] - p0[1], x[2] - p0[2]};
      const double t = w[0] * d[0] + w[1] * d[1] + w[2] * d[2];
      const double f[3] = {p0[0] + t * d[0], p0[1] + t * d[1], p0[2] + t * d[2]};
      const double v[3] = {x[0] - f[0], x[1] - f[1], x[2] - f[2]};
      trace(me, "F = " + numbers_line(f, 3) + " V = " + numbers_line(v, 3));
      double length = 0.0;
      if (guvuvv(&kThree, v, u, &length, ier) != 0) return false;
      trace(me, "U = " + numbers_line(u, 3));
      return true;
    }
    case kLine:
      // A line's direction is its entries 2 to 4, taken as they stand.
      std::memcpy(u, x + 2, sizeof(double) * 3);
      return true;
    case kPlane: {
      // A plane's direction comes from gumvec on the triples at entries 1, 4, 7 and 2, 5, 8.
      const double a[3] = {x[1], x[4], x[7]}, b[3] = {x[2], x[5], x[8]};
      return gumvec(a, b, u, ier) == 0;
    }
    default:
      // Other types leave u untouched, and ovrs2 passes (1,0,0) and (0,1,0) as the defaults.
      return true;
  }
}

// The element's type and description (9 values read, room for 12).
bool element_read(int element, int *type, double *x, int *ier) {
  int a = 0, b = 0, count = 0;
  // All 12 entries are zeroed first, so whatever girma2 does not fill reads as 0; girma2 is not
  // called when girtps fails.
  std::memset(x, 0, sizeof(double) * 12);
  return girtps(&kOne, &element, type, &a, &b, ier) == 0 &&
         girma2(&kOne, &element, &count, x, ier) == 0;
}

// cnrdia's and cnrdin's work after the pick; false with CATIA's code.
bool direction_changed(int *ier) {
  // The two elements trade places first, and the arrow below is then built on the swapped pair.
  std::swap(tracom.tmpVecC1, tracom.tmpElem3);
  if (tracom.tmpArrow != 0) {
    if (gidelt(&kOne, &tracom.tmpArrow, ier) != 0) return false;
    tracom.tmpArrow = 0;
  }
  double r1[12] = {}, r2[12] = {};
  int count = 0;
  if (girma2(&kOne, &tracom.tmpVecC1, &count, r1, ier) != 0 ||
      girma2(&kOne, &tracom.tmpElem3, &count, r2, ier) != 0)
    return false;
  // Example: arrowScale 2 gives a 2 and tip 5, so q lies 5 units along r2's direction (entries 2
  // to 4) from its point (entries 5 to 7), and the arrow runs along r1's direction scaled by -2.
  const double a = edbapt.arrowScale, tip = edbapt.arrowScale / 0.4;
  const double w[3] = {-a * r1[2], -a * r1[3], -a * r1[4]};
  const double q[3] = {r2[5] + tip * r2[2], r2[6] + tip * r2[3], r2[7] + tip * r2[4]};
  const int arrow = 24;
  if (gcwtpt(&kOne, &kOne, q, &tracom.tmpPointL, ier) != 0 ||
      giihlt(&kOne, &tracom.tmpPointL, &kOne, ier) != 0 ||
      gcwtve(&kOne, &kOne, &arrow, &tracom.tmpPointL, w, &tracom.tmpArrow, ier) != 0 ||
      giihlt(&kOne, &tracom.tmpArrow, &kOne, ier) != 0)
    return false;
  // The helper point only anchors the arrow, so it is deleted once the arrow is lit.
  quiet_delete(&tracom.tmpPointL);
  // The sign flips only when every drawing call succeeded; an earlier failure leaves rotAngle as
  // it was.
  tracom.rotAngle = -tracom.rotAngle;
  return true;
}

void change_direction(bool picked) {
  const char *me = "CNRDIA";
  trace(me, "START");
  trace(me, " Rotationswinkel RROT = " + number(tracom.rotAngle));
  trace(me, " Pfeil        JELVEC4 = " + std::to_string(tracom.tmpArrow));
  int ier = 0;
  // Only cnrdia asks for a pick, and the element picked must be the arrow itself; cnrdin turns the
  // direction without one.
  if (picked) {
    int element = 0, kind = 0;
    if (gmisel(&kZero, &element, &kind, &ier) != 0) {
      dialog_internal::show(ier);
      return;
    }
    trace(me, "JELE_VEC=" + std::to_string(element));
    if (element != tracom.tmpArrow) {
      ier = MODMSG_NOT_THE_VECTOR;
      dialog_internal::show(ier);
      trace(me, "END IER =" + std::to_string(ier));
      return;
    }
  }
  if (!direction_changed(&ier)) dialog_internal::show(ier);
  trace(me, "END IER =" + std::to_string(ier));
}

}  // namespace

int ovrs1() {
  const char *me = "OVRS1";
  trace(me, "START " + ids());
  // Both picks are cleared first, so a failed pick leaves angleElem1 at 0; the failure is only
  // traced, and 0 is returned anyway.
  edbovr.angleElem1 = edbovr.angleElem2 = 0;
  int ier = 0, element = 0, kind = 0;
  if (gmisel(&kZero, &element, &kind, &ier) != 0)
    trace(me, "IER=" + std::to_string(ier));
  else
    edbovr.angleElem1 = element;
  trace(me, "END " + ids());
  return 0;
}

int ovrs1n() {
  edbovr.angleElem1 = edbovr.angleElem2 = 0;
  trace("OVRS1N", ids());
  return 0;
}

int ovrs2n() {
  edbovr.angleElem2 = 0;
  trace("OVRS2N", ids());
  return 0;
}

int ovrs2() {
  const char *me = "OVRS2";
  trace(me, "START " + ids());
  // The angle and length are reset first, so every early return leaves a zero angle behind.
  tracom.rotAngle = 0.0;
  tracom.trLength = 0.0;
  edbovr.angleElem2 = 0;
  double u1[3] = {1, 0, 0}, u2[3] = {0, 1, 0}, x1[12], x2[12];
  int ier = 0, element = 0, kind = 0, t1 = 0, t2 = 0;
  auto silent = [&] {
    trace(me, "IER=" + std::to_string(ier));
    return 0;
  };
  // Failures return through silent, which only traces the code, so no message is shown.
  if (gmisel(&kZero, &element, &kind, &ier) != 0) return silent();
  edbovr.angleElem2 = element;
  if (!element_read(edbovr.angleElem1, &t1, x1, &ier) ||
      !element_read(edbovr.angleElem2, &t2, x2, &ier))
    return silent();
  trace(me, ids() + " types " + std::to_string(t1) + " " + std::to_string(t2));
  trace(me, "X1 = " + numbers_line(x1, 9));
  trace(me, "X2 = " + numbers_line(x2, 9));
  trace(me, "axis = " + numbers_line(tracom.line1 + 2, 6));
  if (!direction(me, t1, x1, u1, &ier) || !direction(me, t2, x2, u2, &ier)) return silent();
  double a = 0.0;
  utlar1(u1, u2, &a, &ier);
  if (ier != 0) return silent();
  // The angle is folded into the range 0 to 90, so 150 becomes 30.
  a = std::fabs(a);
  if (a > 90.0) a = 180.0 - a;
  // When exactly one of the two elements is a plane the complement is taken, so 30 becomes 60.
  if ((t1 == kPlane) != (t2 == kPlane)) a = std::fabs(90.0 - a);
  trace(me, "ANGLE = " + number(a));
  std::string text = "ANGLE: " + number(a, "%7.3f");
  // The message text is padded or cut to 35 characters.
  text.resize(35, ' ');
  dialog_internal::message_line(text);
  // An angle of 1e-6 or less is refused with MODMSG_NO_ANGLE, which leaves rotAngle at 0.
  if (std::fabs(a) > kSmall) {
    tracom.rotAngle = a;
  } else {
    ier = MODMSG_NO_ANGLE;
    dialog_internal::show(ier);
  }
  trace(me, "END " + ids());
  return 0;
}

void utlar1(const double *a, const double *b, double *angle, int *ier) {
  const char *me = "UTLAR1";
  *ier = 0;
  *angle = 0.0;
  trace(me, "BEGIN, KLEINEREN WINKEL ZWISCHEN 2 VEKTOREN");
  trace(me, numbers_line(a, 3) + " / " + numbers_line(b, 3));
  // The lengths by hypot: the sum of squares of a huge direction overflows
  // and would make it look at right angles to everything. A length that is
  // no number, or beyond the largest, gives no angle.
  const double la = std::hypot(a[0], a[1], a[2]);
  const double lb = std::hypot(b[0], b[1], b[2]);
  // The negated comparisons also reject a NaN length, since a NaN fails every comparison.
  if (!(la >= kSmall) || !(lb >= kSmall) || !std::isfinite(la) || !std::isfinite(lb)) {
    *ier = 1;
    trace(me, "IER=1");
    return;
  }
  // Directions that are equal or opposite within 1e-6 in every unit component get 0 or 180 at
  // once, without acos.
  bool same = true, opposite = true;
  for (int i = 0; i < 3; ++i) {
    const double ua = a[i] / la, ub = b[i] / lb;
    same = same && std::fabs(ua - ub) < kSmall;
    opposite = opposite && std::fabs(ua + ub) < kSmall;
  }
  if (same) {
    trace(me, ":  VEKTOREN ZEIGEN IN DIESELBE RICHTUNG");
    return;
  }
  if (opposite) {
    *angle = 180.0;
    trace(me, ":  VEKTOREN ZEIGEN IN ENTGEGENGESETZTE RICHTUNG");
    return;
  }
  double c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
  if (!std::isfinite(c) || !std::isfinite(la * lb))  // the products overflowed
    c = (a[0] / la) * (b[0] / lb) + (a[1] / la) * (b[1] / lb) + (a[2] / la) * (b[2] / lb);
  trace(me, "COS = " + number(c));
  // Rounding can push c just past 1 or -1, where acos would give NaN, so those ends are set
  // directly; e.g. (1,0,0) and (1,1,0) give c 0.7071 and an angle of 45 degrees.
  if (c >= 1.0)
    *angle = 0.0;
  else if (c <= -1.0)
    *angle = 180.0;
  else
    *angle = std::acos(c) * 180.0 / kPi;
  trace(me, "ANGLE = " + number(*angle));
}

int cnrdia() {
  change_direction(true);
  return 0;
}

int cnrdin() {
  change_direction(false);
  return 0;
}
