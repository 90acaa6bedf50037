// Picks and whole-model highlights: the element the scripted user picked,
// what it is and whose it is, and which models are lit.
#include "standins/catia/catstand.h"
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

// The loaded model with that session number, active or not.
Model *numbered(int number) {
  auto &overlays = session().overlays;
  auto it = overlays.find(number);
  if (it == overlays.end()) return nullptr;
  for (int handle : it->second)
    if (Model *m = catstand_internal::model(handle)) return m;
  return nullptr;
}

}  // namespace

namespace catstand_routines {

int girele(const int *kind, const int *element, int *type, int *model, int *error) {
  if (int code = enter("GIRELE", args({value(kind), value(element)}))) return fail(error, code);
  if (value(kind) != 1) return fail(error, CATSTAND_ERR_ARGUMENT);
  auto &elements = session().geometry.elements;
  auto it = elements.find(value(element));
  if (it != elements.end()) {
    set(type, 1);
    set(model, it->second.model);
    return done(error);
  }
  // A pick on a model as a whole: the pick names its handle.
  if (const Model *m = catstand_internal::model(value(element))) {
    set(type, 0);
    set(model, m->handle == session().active ? 0 : m->overlay);
    return done(error);
  }
  return fail(error, CATSTAND_ERR_NO_ELEMENT);
}

int giohlt(const int *kind, const int *number, const int *on, int *error) {
  if (int code = enter("GIOHLT", args({value(kind), value(number), value(on)})))
    return fail(error, code);
  // 1 the whole model as a pick lights it, 0 as a walk over models does:
  // the stand-in lights the model either way.
  if (value(kind) != 1 && value(kind) != 0) return fail(error, CATSTAND_ERR_ARGUMENT);
  const Model *m =
      value(number) == 0 ? catstand_internal::model(session().active) : numbered(value(number));
  if (!m) return fail(error, CATSTAND_ERR_NO_MODEL);
  if (value(on) != 0)
    session().highlighted.insert(m->handle);
  else
    session().highlighted.erase(m->handle);
  return done(error);
}

}  // namespace catstand_routines

int catstand_model_highlighted(int handle) {
  return session().highlighted.count(handle) && catstand_internal::model(handle) ? 1 : 0;
}

void catstand_picked_set(int element) {
  session().picked = element;
}
