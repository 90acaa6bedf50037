// The binding stubs: one binding per routine, kept for the module's life.
#include "catbind/catia_routines.h"

#include "catbind/catbind_internal.h"
#include "catbind/catsybnd.h"

namespace {

enum class Routine {
#define CATIA_ROUTINE(name, ...) name,
#include "catbind/catia_routines.def"
#undef CATIA_ROUTINE
};

struct Binding {
  catbind_routine_name name;
  cat_routine address;
};

Binding bindings[] = {
#define CATIA_ROUTINE(name, ...) {catbind_upper(#name), nullptr},
#include "catbind/catia_routines.def"
#undef CATIA_ROUTINE
};

// The routine's address, bound at the first call and again after a failed
// one; null while it cannot be bound.
cat_routine bound(Routine r) {
  Binding &b = bindings[static_cast<int>(r)];
  if (!b.address) b.address = catsybnd(b.name.text);
  return b.address;
}

}  // namespace

namespace catbind_internal {

void forget_bindings() {
  for (Binding &b : bindings) b.address = nullptr;
}

}  // namespace catbind_internal

#define CATIA_ROUTINE(name, result, unbound, ...) \
  CATBIND_STUB(name, result, unbound, bound(Routine::name), __VA_ARGS__)
#include "catbind/catia_routines.def"
#undef CATIA_ROUTINE
