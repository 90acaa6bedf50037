// Dialog twins of the tree walks with steps of their own (the others are
// rows of twins.def).
#include <algorithm>
#include <string>

#include "store/dialog_field.h"
#include "workbench/docdesc.h"

int docdesc_subass_id_get_f(const int *idlen, const char *id, const int *len, char *field) {
  char top[CST_ID_BUFLEN];
  int found = docdesc_subass_id_get(cst_field_id(idlen, id).c_str(), top);
  // Written as long as the id field, as the system does, but never past the
  // result field's own end.
  if (idlen && len) cst_field_put_n(std::min(*idlen, *len), field, top);
  return found ? 0 : 11;
}

void docdesc_was_active_set_f(const int *group, const int *value) {
  docdesc_was_active_set(group, value ? *value : 0);
}
