// The exit library's binding stubs: a failed binding fails the call only.
// CATSYMB keeps the bindings (catsymb_bind), by name.
#include "catbind/catsymb_routines.h"

#include "catbind/catsymb.h"

#define CATIA_ROUTINE(name, result, unbound, ...)                                                 \
  CATBIND_STUB(name, result, unbound, catsymb_bind(catbind_upper(#name).text, CATSYMB_FAIL_CALL), \
               __VA_ARGS__)
#include "catbind/catsymb_routines.def"
#undef CATIA_ROUTINE
