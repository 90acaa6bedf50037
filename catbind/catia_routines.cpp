// The binding stubs: one binding per routine, kept for the module's life.
#include "catbind/catia_routines.h"

#include "catbind/catbind_internal.h"
#include "catbind/catsybnd.h"

namespace {

enum Routine {
  GUEACT,
  GUEROR,
  G7MCJN,
  G7MCJO,
  G7MDAT,
  GIODRP,
  G7MLOM,
  GUSPOP,
  GIONAM,
  G7MREN,
  G7AQUV,
  GIRUNI,
  GIOVER,
  GUMAT4,
  GUMIN3,
  ROUTINES
};

struct Binding {
  const char *name;
  cat_routine address;
};

Binding bindings[ROUTINES] = {
    {"GUEACT", nullptr}, {"GUEROR", nullptr}, {"G7MCJN", nullptr}, {"G7MCJO", nullptr},
    {"G7MDAT", nullptr}, {"GIODRP", nullptr}, {"G7MLOM", nullptr}, {"GUSPOP", nullptr},
    {"GIONAM", nullptr}, {"G7MREN", nullptr}, {"G7AQUV", nullptr}, {"GIRUNI", nullptr},
    {"GIOVER", nullptr}, {"GUMAT4", nullptr}, {"GUMIN3", nullptr},
};

// The routine as the stub's own type; null while it cannot be bound.
template <typename Fn>
Fn bound(Routine r) {
  Binding &b = bindings[r];
  if (!b.address) b.address = catsybnd(b.name);
  return reinterpret_cast<Fn>(b.address);
}

void not_bound(int *error) {
  if (error) *error = CATBIND_NOT_BOUND;
}

}  // namespace

namespace catbind_internal {

void forget_bindings() {
  for (Binding &b : bindings) b.address = nullptr;
}

}  // namespace catbind_internal

void gueact(const int *mode, int *previous) {
  if (auto fn = bound<decltype(&gueact)>(GUEACT)) fn(mode, previous);
}

void gueror(const int *number) {
  if (auto fn = bound<decltype(&gueror)>(GUEROR)) fn(number);
}

void g7mcjn(const int *kind, const int *direction, int *handle, int *element, int *error) {
  if (auto fn = bound<decltype(&g7mcjn)>(G7MCJN))
    fn(kind, direction, handle, element, error);
  else
    not_bound(error);
}

void g7mcjo(const int *handle, int *object, int *error) {
  if (auto fn = bound<decltype(&g7mcjo)>(G7MCJO))
    fn(handle, object, error);
  else
    not_bound(error);
}

void g7mdat(const int *object, int *value, int *swap, char *field6, char *field8, int *error) {
  if (auto fn = bound<decltype(&g7mdat)>(G7MDAT))
    fn(object, value, swap, field6, field8, error);
  else
    not_bound(error);
}

void giodrp(const int *kind, const int *overlay, int *error) {
  if (auto fn = bound<decltype(&giodrp)>(GIODRP))
    fn(kind, overlay, error);
  else
    not_bound(error);
}

void g7mlom(const int *group, int *stack, int *count, int *error) {
  if (auto fn = bound<decltype(&g7mlom)>(G7MLOM))
    fn(group, stack, count, error);
  else
    not_bound(error);
}

void guspop(const int *stack, int *handle, int *value, int *error) {
  if (auto fn = bound<decltype(&guspop)>(GUSPOP))
    fn(stack, handle, value, error);
  else
    not_bound(error);
}

void gionam(const int *kind, const int *element, char *ddname, char *title, int *value,
            int *error) {
  if (auto fn = bound<decltype(&gionam)>(GIONAM))
    fn(kind, element, ddname, title, value, error);
  else
    not_bound(error);
}

void g7mren(const int *group, const char *what, const int *len, const char *name, int *error) {
  if (auto fn = bound<decltype(&g7mren)>(G7MREN))
    fn(group, what, len, name, error);
  else
    not_bound(error);
}

void g7aquv(const char *owner, const char *name, const char *type, const int *len, char *value,
            const int *zero, int *error) {
  if (auto fn = bound<decltype(&g7aquv)>(G7AQUV))
    fn(owner, name, type, len, value, zero, error);
  else
    not_bound(error);
}

void giruni(const int *zero, double *unit, int *error) {
  if (auto fn = bound<decltype(&giruni)>(GIRUNI))
    fn(zero, unit, error);
  else
    not_bound(error);
}

void giover(const int *kind, const int *element, int *values, char *version, int *error) {
  if (auto fn = bound<decltype(&giover)>(GIOVER))
    fn(kind, element, values, version, error);
  else
    not_bound(error);
}

void gumat4(const double *a, const double *b, double *c) {
  if (auto fn = bound<decltype(&gumat4)>(GUMAT4)) fn(a, b, c);
}

void gumin3(const double *a, const int *zero, double *inverse, int *error) {
  if (auto fn = bound<decltype(&gumin3)>(GUMIN3))
    fn(a, zero, inverse, error);
  else
    not_bound(error);
}
