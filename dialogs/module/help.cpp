// The help key and the HELP command.
#include "dialogs/module/help.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/module/status_panel.h"
#include "store/conf.h"
#include "workbench/help_show.h"

namespace {

using dialog_fields::kKeyWidth;
using dialog_fields::kMessageWidth;

// The CATIA application data area that holds the key; the help module reads the same name.
const char kHelpArea[] = "HELP_QEL";

// Always passes kKeyWidth as the length, so a key given here must hold at least that many bytes:
// "READ__MAIN" and "AS_MS_ADDT" are exactly ten.
void record(const char *key) {
  const int length = kKeyWidth;
  hlpper(key, &length);
}

}  // namespace

// The key is copied into a blank-filled buffer, cut at kKeyWidth. A null key, a null length or a
// length of 0 or less leaves ten blanks, and those blanks are still written as the key.
int hlpper(const char *key, const int *length) {
  char current[kKeyWidth];
  std::memset(current, ' ', sizeof current);
  if (key && length && *length > 0)
    std::memcpy(current, key, static_cast<size_t>(std::min(*length, kKeyWidth)));
  int area_length = kKeyWidth;
  int ier = 0;
  dialog_internal::trace(45, "HLPTMP:", " " + std::string(current, sizeof current));

  // An answer of 1 means CATIA cannot handle the area: the error is shown, and the old key stays
  // untouched.
  if (giaper(kHelpArea, &ier) == 1) {
    gueror(&ier);
    return 0;
  }
  {
    // Deleted whether or not it reads as a key: an area too short to read
    // would otherwise stay, and every later write would find it there.
    CatiaErrorsQuiet quiet;
    giadel(kHelpArea, &ier);
  }
  // Cleared so that an error left by the quiet delete is not taken for a write failure.
  ier = 0;
  if (giawri(kHelpArea, &area_length, current, &ier) == 1) gueror(&ier);
  return 0;
}

// The function code and status state are reset before the key is recorded.
int reaini() {
  std::memcpy(edbglo.funcCode, "RREALL", sizeof edbglo.funcCode);
  status_record_reset();
  record("READ__MAIN");
  return 0;
}

int addini() {
  record("AS_MS_ADDT");
  return 0;
}

int helper() {
  dialog_internal::trace(45, "HELPER", "START");
  {
    CatiaErrorsQuiet quiet;
    char text[kMessageWidth];
    std::string builtin = "Try to connect to helper";
    // The buffer is blank-padded to kMessageWidth and holds the built-in wording before message 6
    // is looked up in the configuration.
    std::memset(text, ' ', sizeof text);
    std::memcpy(text, builtin.data(), builtin.size());
    edbglo.nextMsgNo = 6;
    const int length = kMessageWidth;
    cst_conf_message_f(&edbglo.nextMsgNo, &length, text);
    const int zero = 0;
    int work = 0, error = 0;
    giistp(text, &zero, &zero, &zero, &work, &error);
  }
  int ier = help_show_f();
  // The viewer's codes 1 and 2 become module messages. Any other nonzero code is shown as it is.
  if (ier == 1)
    ier = MODMSG_NO_HELP_VIEWER;
  else if (ier == 2)
    ier = MODMSG_HELP_VIEWER_FAILED;
  if (ier != 0) gueror(&ier);
  dialog_internal::trace(45, "HELPER", "END IER = " + std::to_string(ier));
  return 0;
}
