// The shared helpers of dialog_internal.h that are more than a line.
#include "dialogs/module/dialog_internal.h"

#include <string>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_state.h"
#include "store/conf.h"

// Starts from the built-in text padded to width; cst_conf_message_f reads the number from
// edbglo.nextMsgNo and writes into that same field.
std::string dialog_internal::message_field(int number, const char *builtin, int width) {
  std::string field = sys_field_padded(width, builtin);
  edbglo.nextMsgNo = number;
  cst_conf_message_f(&edbglo.nextMsgNo, &width, field.data());
  return field;
}

void dialog_internal::message_line(const std::string &field, int *error) {
  const int zero = 0;
  int work = 0, ignored = 0;
  catia_quietly(
      [&] { giistp(field.data(), &zero, &zero, &zero, &work, error ? error : &ignored); });
}

// Shows each popped element again until guspop fails or reports the end; stackId is then 0
// whatever the pops did.
void dialog_internal::held_axes_show() {
  if (edbglo.stackId == 0) return;
  catia_quietly([&] {
    for (;;) {
      int element = 0, end = 0, error = 0;
      if (guspop(&edbglo.stackId, &element, &end, &error) != 0 || end != 0) break;
      const int one = 1, zero = 0;
      gicsho(&one, &element, &zero, &error);
    }
  });
  edbglo.stackId = 0;
}
