// The exit library's binding stubs: a failed binding fails the call only.
#include "catbind/catsymb_routines.h"

#include "catbind/catsybnd.h"
#include "catbind/catsymb.h"

void gimpla(const int *model, int *index_words, int *data_words, int *error) {
  auto fn = reinterpret_cast<decltype(&gimpla)>(catsymb_bind("GIMPLA", CATSYMB_FAIL_CALL));
  if (fn)
    fn(model, index_words, data_words, error);
  else if (error)
    *error = CATBIND_NOT_BOUND;
}
