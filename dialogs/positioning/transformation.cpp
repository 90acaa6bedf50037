// The move of a positioning command: from two axis systems or two lines, or
// a rotation and shift about a line; and its application.
#include "dialogs/positioning/transformation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/positioning/placement_update.h"
#include "dialogs/positioning/positioning_internal.h"

namespace {

using positioning::Placement;
using positioning::then;
using positioning::trace;

constexpr int kNoBase = 1111;

using Vector = std::array<double, 3>;

double dot(const Vector &u, const Vector &v) {
  return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}

Vector cross(const Vector &u, const Vector &v) {
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

// v divided by its length; false when the length is 0 or not finite. The
// length by hypot: the sum of squares would overflow or vanish for a
// direction of huge or tiny components that has a length all the same.
bool normalised(Vector *v) {
  const double length = std::hypot((*v)[0], (*v)[1], (*v)[2]);
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  for (double &c : *v) c /= length;
  return true;
}

// Along a coordinate axis: the integer part of its square is 1.
bool unit(double c) {
  return static_cast<long>(c * c) == 1;
}

// The auxiliary vector at right angles to z, by the direction's components;
// false when none of the cases fits.
bool auxiliary(const Vector &z, Vector *w) {
  const bool x = z[0] != 0.0, y = z[1] != 0.0, h = z[2] != 0.0;
  if (unit(z[0]) || unit(z[1]) || unit(z[2]))
    *w = {z[1], z[2], z[0]};
  else if (x && y && !h)
    *w = {z[1], -z[0], 0.0};
  else if (x && !y && h)
    *w = {z[2], 0.0, -z[0]};
  else if (!x && y && h)
    *w = {0.0, z[2], -z[1]};
  else if (x && y && h)
    *w = {z[1], -z[0], 0.0};
  else
    return false;
  return true;
}

int base_of(const double *line, double *base) {
  Vector z = {line[2], line[3], line[4]}, w{};
  bool finite = true;
  for (int i = 2; i < 8; ++i) finite = finite && std::isfinite(line[i]);
  if (!finite || !normalised(&z) || !auxiliary(z, &w)) return kNoBase;
  const double along = dot(w, z);
  Vector y = {w[0] - along * z[0], w[1] - along * z[1], w[2] - along * z[2]};
  if (!normalised(&y)) return kNoBase;
  Vector x = cross(y, z);
  if (!normalised(&x)) return kNoBase;
  const double out[12] = {x[0], x[1], x[2], y[0],    y[1],    y[2],
                          z[0], z[1], z[2], line[5], line[6], line[7]};
  std::memcpy(base, out, sizeof out);
  return 0;
}

// The base of one end of MOVE: a line's when lineFlag is set, an axis
// system as it is when axis2Set is; 0 or 51720.
int end_base(const double *given, Placement *base) {
  if (tracom.lineFlag == 1) {
    int ier = 0;
    cronba(given, base->data(), &ier);
    return ier > 0 ? MODMSG_NO_LINE_BASE : 0;
  }
  if (tracom.axis2Set == 1) {
    *base = positioning::from(given);
    return 0;
  }
  return MODMSG_NO_LINE_BASE;
}

// assmov's work up to the apply; 0 or the code to show.
int carry(const double *a, const double *b, Placement *trafo) {
  Placement m1{}, m2{}, m1_inverse = positioning::kIdentity, unused = positioning::kIdentity;
  if (int code = end_base(a, &m1)) return code;
  if (int code = positioning::invert(m1, &m1_inverse)) return code;
  if (int code = end_base(b, &m2)) return code;
  if (int code = positioning::invert(m2, &unused)) return code;
  *trafo = then(m1_inverse, m2);
  return 0;
}

// asstra's work up to the apply; 0 or the code to show.
int about_line(double angle, double length, const double *line, Placement *trafo) {
  const char *me = "ASSTRA";
  const double radians = -(angle * 2.0 * std::numbers::pi / 360.0);
  Placement base{}, base_inverse = positioning::kIdentity, unused = positioning::kIdentity;
  int ier = 0;
  cronba(line, base.data(), &ier);
  trace(me, "CRONBA, IER = " + std::to_string(ier));
  if (ier > 0) return MODMSG_NO_LINE_BASE;
  if (int code = positioning::invert(base, &base_inverse)) return code;
  positioning::trace_placement(me, "ONBINV:", base_inverse.data());
  Placement shift = positioning::kIdentity, rotation{};
  shift[11] = length;
  vrotz(&radians, rotation.data());
  const Placement local = then(rotation, shift);
  if (int code = positioning::invert(local, &unused)) return code;
  positioning::trace_placement(me, "Lageveraenderung mit", local.data());
  *trafo = then(then(base_inverse, local), base);
  positioning::trace_placement(me, "---- Die absolute Lageaenderung: ----", trafo->data());
  return 0;
}

void apply(const double *trafo, int *ier, bool multi_position_first) {
  *ier = 0;
  if (!trafo_finite(trafo)) {
    *ier = MODMSG_NO_LINE_BASE;
    dialog_internal::show(*ier);
    return;
  }
  const int mode = positioning::wp_mode();
  if ((multi_position_first && edbglo.multiPosFlag == MULTI_POS_USED) || (mode != 2 && mode != 3))
    updmat(trafo, ier);
  else if (mode == 2)
    *ier = geomov(trafo);
  else
    *ier = mltmov(trafo);
}

}  // namespace

void cronba(const double *line, double *base, int *ier) {
  const char *me = "CRONBA";
  trace(me, "START");
  *ier = base_of(line, base);
  if (*ier != 0) {
    std::printf("!!!!!!!!!!!!!!!!\nFEHLER IN CRONBA\n!!!!!!!!!!!!!!!!\n");
    std::fflush(stdout);
    return;
  }
  positioning::trace_placement(me, "ONBASE=", base);
  trace(me, "END");
}

void vrotz(const double *angle, double *rotation) {
  const double c = std::cos(*angle), s = std::sin(*angle);
  const double r[12] = {c, -s, 0.0, s, c, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
  std::memcpy(rotation, r, sizeof r);
}

void assmov(const double *a, const double *b, int *ier) {
  const char *me = "ASSMOV";
  *ier = 0;
  trace(me, "START");
  Placement trafo{};
  if (int code = carry(a, b, &trafo)) {
    *ier = code;
    dialog_internal::show(code);
    return;
  }
  positioning::trace_placement(me, "--- Die absolute Lageaenderung: ---", trafo.data());
  trafo_apply(trafo.data(), ier);
  if (*ier != 0) return;
  tracom.axis1Set = tracom.axis2Set = tracom.dirFlag = tracom.lineFlag = 0;
  edbapt.buildElem1 = edbapt.buildElem2 = edbapt.buildElem3 = 0;
  Placement undo = positioning::from(trarue.undoTrafo);
  if (int code = positioning::invert(trafo, &undo)) {
    *ier = code;
    dialog_internal::show(code);
    return;
  }
  std::memcpy(trarue.undoTrafo, undo.data(), sizeof trarue.undoTrafo);
}

void asstra(const double *angle, const double *length, const double *line, int *ier) {
  const char *me = "ASSTRA";
  *ier = 0;
  trace(me, "START");
  char numbers[80];
  std::snprintf(numbers, sizeof numbers, "%g", *angle);
  trace(me, std::string("ROT    = ") + numbers);
  std::snprintf(numbers, sizeof numbers, "%g", *length);
  trace(me, std::string("TRA    = ") + numbers);
  Placement trafo{};
  int code = about_line(*angle, *length, line, &trafo);
  if (code == 0) {
    trafo_apply(trafo.data(), ier);
    if (*ier != 0) {
      trace(me, "END, IER = " + std::to_string(*ier));
      return;
    }
    Placement undo = positioning::from(trarue.undoTrafo);
    code = positioning::invert(trafo, &undo);
    if (code == 0) std::memcpy(trarue.undoTrafo, undo.data(), sizeof trarue.undoTrafo);
  }
  if (code != 0) {
    *ier = code;
    dialog_internal::show(code);
  }
  trace(me, "END, IER = " + std::to_string(*ier));
}

bool trafo_finite(const double *trafo) {
  for (int i = 0; i < 12; ++i)
    if (!std::isfinite(trafo[i])) return false;
  return true;
}

void trafo_apply(const double *trafo, int *ier) {
  apply(trafo, ier, true);
}

void trafo_apply_by_mode(const double *trafo, int *ier) {
  apply(trafo, ier, false);
}
