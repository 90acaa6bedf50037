// Steps the configuration accessors share (conf_general.cpp,
// conf_options.cpp); not part of any contract.
#pragma once

#include <string>

#include "store/conf.h"
#include "store/dialog_field.h"

namespace cst_conf_internal {

// Option "reply-object-limit" by default: far above the largest assemblies
// (100,000 Documents of three components give half a million objects), low
// enough that a reply of shared sub-assemblies nested to expand beyond any
// store is refused before it is read.
constexpr int kReplyObjectLimit = 10000000;

// The option object that a getter of the form get(store, &obj) finds or
// makes in the module's store; null when there is none.
inline sys_obj *option_object(int (*get)(sys_objset *, sys_obj **)) {
  sys_obj *obj = nullptr;
  get(cst_conf_table_get(), &obj);
  return obj;
}

// --- Dialog twins ---------------------------------------------------------

// Writes the integer out (nothing for a null pointer); the twin's result 0.
inline int int_out(int *out, int value) {
  if (out) *out = value;
  return 0;
}
// Writes the text into the field, cut or blank-padded; the twin's result 0.
inline int text_out(const int *len, char *field, const char *value) {
  cst_field_put(len, field, value);
  return 0;
}

}  // namespace cst_conf_internal
