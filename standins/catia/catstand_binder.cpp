// CATIA's binder routine, standing in: the routine of a name.
#include <cstring>

#include "catbind/catia_dialog.h"
#include "catbind/catia_routines.h"
#include "catbind/catsymb_routines.h"
#include "standins/catia/catstand_internal.h"

namespace {

struct Entry {
  catbind_routine_name name;
  cat_routine address;
};

// Fn is the stub's own type: a routine of another type does not compile, so
// a stub always calls a routine through the type it was written with.
template <typename Fn>
cat_routine as_routine(Fn fn) {
  return reinterpret_cast<cat_routine>(fn);
}

// One entry for each row of catbind's routine tables.
const Entry table[] = {
#define CATIA_ROUTINE(name, ...) \
  {catbind_upper(#name), as_routine<decltype(&::name)>(&catstand_routines::name)},
#include "catbind/catia_routines.def"
#include "catbind/catia_dialog.def"
#include "catbind/catsymb_routines.def"
#undef CATIA_ROUTINE
};

}  // namespace

cat_routine catstand_binder(const char *name) {
  ++catstand_internal::session().binder_asked;
  if (!name) return nullptr;
  for (const Entry &e : table)
    if (std::strcmp(e.name.text, name) == 0) return e.address;
  return nullptr;
}

long catstand_binder_asked() {
  return catstand_internal::session().binder_asked;
}
