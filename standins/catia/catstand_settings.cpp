// Session settings: the axis-system value and the environment flags.
#include <cstring>

#include "standins/catia/catstand_internal.h"
#include "standins/catia/catstand_models.h"

namespace {

using catstand_internal::args;
using catstand_internal::done;
using catstand_internal::enter;
using catstand_internal::fail;
using catstand_internal::session;
using catstand_internal::set;
using catstand_internal::value;

}  // namespace

namespace catstand_routines {

// Reads the session's axis-system value. Only mode 1 is accepted, and any other mode fails before
// *setting is written.
int gircsa(const int *mode, int *setting, int *error) {
  if (int code = enter("GIRCSA", args({value(mode)}))) return fail(error, code);
  if (value(mode) != 1) return fail(error, CATSTAND_ERR_ARGUMENT);
  set(setting, session().axis_system);
  return done(error);
}

int giccax(const int *mode, const int *setting, int *error) {
  if (int code = enter("GICCAX", args({value(mode), value(setting)}))) return fail(error, code);
  if (value(mode) != 1) return fail(error, CATSTAND_ERR_ARGUMENT);
  // The value is stored only after the mode check, so a refused call leaves the axis system as it
  // was.
  session().axis_system = value(setting);
  return done(error);
}

// No temporary creation, the axis mode gicaxm set last, the GII environment.
int girenv(int *creation, int *axis, int *environment, int *error) {
  // This runs through enter first, so an injected failure returns before any of the three outputs
  // is written.
  if (int code = enter("GIRENV", "")) return fail(error, code);
  set(creation, 0);
  set(axis, session().session_mode);
  set(environment, 1);
  return done(error);
}

}  // namespace catstand_routines

// Writes the session directly, without enter, so tests can set the value without it counting as a
// routine call.
void catstand_axis_system_set(int setting) {
  session().axis_system = setting;
}

int catstand_axis_system() {
  return session().axis_system;
}

// Does nothing when the handle names no model or placement is null. Otherwise it copies as many
// doubles as the model's placement holds.
void catstand_model_placement_set(int handle, const double *placement) {
  if (catstand_internal::Model *m = catstand_internal::model(handle))
    if (placement) std::memcpy(m->placement, placement, sizeof m->placement);
}

int catstand_model_placement(int handle, double *placement) {
  const catstand_internal::Model *m = catstand_internal::model(handle);
  // Returns 0 and leaves the buffer untouched for an unknown handle or a null buffer. Returns 1
  // after the copy.
  if (!m || !placement) return 0;
  std::memcpy(placement, m->placement, sizeof m->placement);
  return 1;
}
