// Highlighting a whole model by its session model number. The stand-in
// keeps no highlight state: the call log says what was asked.
#include "standins/catia/catstand_internal.h"

using catstand_internal::args;
using catstand_internal::done;
using catstand_internal::enter;
using catstand_internal::fail;
using catstand_internal::value;

namespace catstand_routines {

int giohlt(const int *kind, const int *number, const int *mode, int *error) {
  if (int code = enter("GIOHLT", args({value(kind), value(number), value(mode)})))
    return fail(error, code);
  if (value(kind) != 1 || (value(mode) != 0 && value(mode) != 1))
    return fail(error, CATSTAND_ERR_ARGUMENT);
  // Number 0 is the active model's element, which has no number of its own.
  if (value(number) <= 0 || !catstand_internal::element(value(number)))
    return fail(error, CATSTAND_ERR_NO_ELEMENT);
  return done(error);
}

}  // namespace catstand_routines
