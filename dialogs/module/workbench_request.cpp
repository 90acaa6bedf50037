// What the requests that send the user to the workbench share.
#include "dialogs/module/workbench_request.h"

#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/module_messages.h"

namespace {

using dialog_internal::message_field;
using dialog_internal::message_line;

using dialog_fields::kMessageWidth;

}  // namespace

void show_look_upon_workbench() {
  // Message number 1 with its text blank-padded to the message width.
  message_line(message_field(1, "Look upon your workbench !", kMessageWidth));
}

// Results 1, 2, 3 and 11 map to module messages; any other result, 0 included, yields `other`.
int request_error_number(int result, int other) {
  switch (result) {
    case 1:
      return MODMSG_WORKBENCH_CANCELLED;
    case 2:
      return MODMSG_WORKBENCH_RESULT_2;
    case 3:
      return MODMSG_NO_CONNECTION;
    case 11:
      return MODMSG_WORKBENCH_FAILED;
    default:
      return other;
  }
}
