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
  G7MREA,
  G7MWRI,
  GIMSIZ,
  G7ADEC,
  G7AQRY,
  GIFDSN,
  GIFDDN,
  GIFDYN,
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
    {"GIOVER", nullptr}, {"GUMAT4", nullptr}, {"GUMIN3", nullptr}, {"G7MREA", nullptr},
    {"G7MWRI", nullptr}, {"GIMSIZ", nullptr}, {"G7ADEC", nullptr}, {"G7AQRY", nullptr},
    {"GIFDSN", nullptr}, {"GIFDDN", nullptr}, {"GIFDYN", nullptr},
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

int not_bound_result(int *error) {
  not_bound(error);
  return 1;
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

void guspop(const int *stack, void *entry, int *value, int *error) {
  if (auto fn = bound<decltype(&guspop)>(GUSPOP))
    fn(stack, entry, value, error);
  else
    not_bound(error);
}

int gionam(const int *kind, const int *element, char *ddname, char *title, int *value, int *error) {
  if (auto fn = bound<decltype(&gionam)>(GIONAM))
    return fn(kind, element, ddname, title, value, error);
  return not_bound_result(error);
}

int g7mren(const int *group, const char *what, const int *len, const char *name, int *error) {
  if (auto fn = bound<decltype(&g7mren)>(G7MREN)) return fn(group, what, len, name, error);
  return not_bound_result(error);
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

int g7mrea(const int *kind, const char *storage, const int *len, const char *reference,
           const int *flag, const int *sizes, const double *placement, const int *draw,
           const int *mode, const int *image, int *handle, int *value, char *text, int *error) {
  if (auto fn = bound<decltype(&g7mrea)>(G7MREA))
    return fn(kind, storage, len, reference, flag, sizes, placement, draw, mode, image, handle,
              value, text, error);
  return not_bound_result(error);
}

int g7mwri(const int *kind, const int *object, const char *storage, const int *len,
           const char *name, const int *flag, int *error) {
  if (auto fn = bound<decltype(&g7mwri)>(G7MWRI))
    return fn(kind, object, storage, len, name, flag, error);
  return not_bound_result(error);
}

int gimsiz(const char *ddname, const char *title, int *index_size, int *data_size, int *error) {
  if (auto fn = bound<decltype(&gimsiz)>(GIMSIZ))
    return fn(ddname, title, index_size, data_size, error);
  return not_bound_result(error);
}

int g7adec(const int *kind, const char *declaration, const char *path, const char *dlname,
           const int *flag, char *ddname, int *error) {
  if (auto fn = bound<decltype(&g7adec)>(G7ADEC))
    return fn(kind, declaration, path, dlname, flag, ddname, error);
  return not_bound_result(error);
}

int g7aqry(const char *owner, const char *name, const char *type, int *count, char *names,
           char *values, int *lengths, int *error) {
  if (auto fn = bound<decltype(&g7aqry)>(G7AQRY))
    return fn(owner, name, type, count, names, values, lengths, error);
  return not_bound_result(error);
}

int gifdsn(const char *type, const char *ddname, char *dataset, char *field, int *error) {
  if (auto fn = bound<decltype(&gifdsn)>(GIFDSN)) return fn(type, ddname, dataset, field, error);
  return not_bound_result(error);
}

int gifddn(const char *type, const char *dataset, char *ddname, char *field, int *error) {
  if (auto fn = bound<decltype(&gifddn)>(GIFDDN)) return fn(type, dataset, ddname, field, error);
  return not_bound_result(error);
}

int gifdyn(const char *type, int *stack, int *count, int *error) {
  if (auto fn = bound<decltype(&gifdyn)>(GIFDYN)) return fn(type, stack, count, error);
  return not_bound_result(error);
}
