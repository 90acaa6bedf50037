// gimpla, the space left in a model, and the session's binder as the
// stand-in CATSYMB reaches it.
#include <string>

#include "standins/catia/catstand.h"
#include "standins/catia/catstand_internal.h"

namespace catstand_routines {

// Model number 0 is the active model, any other the model with that
// overlay number.
void gimpla(const int *model, int *index_words, int *data_words, int *error) {
  int number = model ? *model : 0;
  int code = catstand_internal::enter("GIMPLA", std::to_string(number));
  if (!code) {
    if (const catstand_internal::Model *m = catstand_internal::element(number)) {
      if (index_words) *index_words = m->space_index;
      if (data_words) *data_words = m->space_data;
    } else {
      code = number == 0 ? CATSTAND_ERR_NO_ACTIVE : CATSTAND_ERR_NO_MODEL;
    }
  }
  if (error) *error = code;
}

}  // namespace catstand_routines

void catstand_model_space_set(int handle, int index_words, int data_words) {
  if (catstand_internal::Model *m = catstand_internal::model(handle)) {
    m->space_index = index_words;
    m->space_data = data_words;
  }
}

cat_binder catstand_session_binder() {
  return catstand_binder;
}
