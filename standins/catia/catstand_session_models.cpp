// The session's models as a whole: which is active, where each sits, the
// list of model objects, and the window refresh.
#include <algorithm>
#include <cstring>
#include <string>

#include "standins/catia/catstand_internal.h"

namespace {

using catstand_internal::args;
using catstand_internal::done;
using catstand_internal::enter;
using catstand_internal::fail;
using catstand_internal::Model;
using catstand_internal::session;
using catstand_internal::set;
using catstand_internal::value;

}  // namespace

namespace catstand_routines {

int g7mswa(const int *kind, const int *handle, const int *a, const int *b, int *error) {
  if (int code = enter("G7MSWA", args({value(kind), value(handle), value(a), value(b)})))
    return fail(error, code);
  if (value(kind) != 1) return fail(error, CATSTAND_ERR_ARGUMENT);
  Model *m = catstand_internal::model(value(handle));
  if (!m) return fail(error, CATSTAND_ERR_NO_MODEL);
  session().active = value(handle);
  // A model swapped in as the active one may have been changed there: g7mdat
  // reports it swapped from now on.
  m->swap = 1;
  return done(error);
}

int g7mlso(int *stack, int *count, int *error) {
  if (int code = enter("G7MLSO", "")) {
    set(count, 0);
    return fail(error, code);
  }
  int id = catstand_internal::stack_new(4);
  for (const auto &group : session().groups) {
    catstand_internal::stack_push_int(id, group.first);
    ++session().walked;
  }
  set(stack, id);
  set(count, static_cast<int>(session().groups.size()));
  return done(error);
}

int g7mmat(const int *handle, double *placement, int *error) {
  if (int code = enter("G7MMAT", args({value(handle)}))) return fail(error, code);
  const Model *m = catstand_internal::model(value(handle));
  if (!m) return fail(error, CATSTAND_ERR_NO_MODEL);
  if (placement) std::memcpy(placement, m->placement, sizeof m->placement);
  return done(error);
}

int g7mmov(const int *handle, const int *current, const double *placement, const int *mode,
           int *error) {
  if (int code = enter("G7MMOV", args({value(handle), value(current), value(mode)})))
    return fail(error, code);
  Model *m = catstand_internal::model(value(handle));
  if (!m) return fail(error, CATSTAND_ERR_NO_MODEL);
  if (!placement) return fail(error, CATSTAND_ERR_ARGUMENT);
  // Mode 1 moves the model by the placement (applied after where it sits),
  // mode 2 puts it there; both in world coordinates.
  if (value(mode) == 1) {
    double r[12];
    for (int v = 0; v < 4; ++v)
      for (int i = 0; i < 3; ++i)
        r[3 * v + i] =
            placement[i] * m->placement[3 * v] + placement[3 + i] * m->placement[3 * v + 1] +
            placement[6 + i] * m->placement[3 * v + 2] + (v == 3 ? placement[9 + i] : 0.0);
    std::memcpy(m->placement, r, sizeof r);
  } else if (value(mode) == 2) {
    std::memcpy(m->placement, placement, sizeof m->placement);
  } else {
    return fail(error, CATSTAND_ERR_ARGUMENT);
  }
  return done(error);
}

int gicwwf(const int *kind, const int *zero, int *error) {
  if (int code = enter("GICWWF", args({value(kind), value(zero)}))) return fail(error, code);
  if (value(kind) != 1) return fail(error, CATSTAND_ERR_ARGUMENT);
  return done(error);
}

// The highest overlay number of a loaded model: their number, as CATIA
// numbers the session's models from 1 without gaps.
int gionum(const int *kind, int *count, int *error) {
  if (int code = enter("GIONUM", args({value(kind)}))) return fail(error, code);
  if (value(kind) != 1) return fail(error, CATSTAND_ERR_ARGUMENT);
  const auto &overlays = session().overlays;
  set(count, overlays.empty() ? 0 : std::max(overlays.rbegin()->first, 0));
  return done(error);
}

}  // namespace catstand_routines
