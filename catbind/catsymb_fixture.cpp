// A "CATSYMB" for this layer's tests: its binder knows GIMPLA, a fake that
// answers 5 index words and 7 data words, and counts how often it was asked.
#include <cstring>

#include "catbind/cathead.h"

namespace {

long asked = 0;

void fake_gimpla(const int *, int *index_words, int *data_words, int *error) {
  *index_words = 5;
  *data_words = 7;
  *error = 0;
}

cat_routine fixture_binder(const char *name) {
  ++asked;
  if (name && std::strcmp(name, "GIMPLA") == 0) return reinterpret_cast<cat_routine>(&fake_gimpla);
  return nullptr;
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) cat_binder catsymb() {
  return fixture_binder;
}
__attribute__((visibility("default"))) long catsymb_fixture_asked() {
  return asked;
}
}
