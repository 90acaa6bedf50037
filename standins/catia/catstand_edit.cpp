// The user's edits of a loaded model.
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_internal.h"

int catstand_model_edit(int handle) {
  catstand_internal::Model *m = catstand_internal::model(handle);
  if (!m) return 0;
  m->elements.push_back(128);
  m->swap = 1;
  return 1;
}
