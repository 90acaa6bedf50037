// The binding stubs of CATIA's dialog routines: one binding per routine,
// kept for the module's life.
#include "catbind/catia_dialog.h"

#include "catbind/catbind_internal.h"
#include "catbind/catsybnd.h"

namespace {

// Enumerators follow the rows of catia_dialog.def in order, so each one indexes its own entry in
// bindings, which is built from the same rows.
enum class Routine {
#define CATIA_ROUTINE(name, ...) name,
#include "catbind/catia_dialog.def"
#undef CATIA_ROUTINE
};

struct Binding {
  catbind_routine_name name;
  cat_routine address;
};

Binding bindings[] = {
#define CATIA_ROUTINE(name, ...) {catbind_upper(#name), nullptr},
#include "catbind/catia_dialog.def"
#undef CATIA_ROUTINE
};

// Binds on first use through catsybnd. A null answer is not kept, so the next call asks again.
cat_routine bound(Routine r) {
  Binding &b = bindings[static_cast<int>(r)];
  if (!b.address) b.address = catsybnd(b.name.text);
  return b.address;
}

}  // namespace

namespace catbind_internal {

// After this, every stub binds anew on its next call.
void forget_dialog_bindings() {
  for (Binding &b : bindings) b.address = nullptr;
}

}  // namespace catbind_internal

int hmkmot() {
  auto fn = reinterpret_cast<decltype(&hmkmot)>(bound(Routine::hmkmot));
  // When the routine cannot be bound, hmkmot answers 0.
  return fn ? fn() : 0;
}

#define CATIA_ROUTINE(name, result, unbound, ...) \
  CATBIND_STUB(name, result, unbound, bound(Routine::name), __VA_ARGS__)
#include "catbind/catia_dialog.def"
#undef CATIA_ROUTINE
