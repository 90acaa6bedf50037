// The REREAD commands: init routines and the reread step.
#include "dialogs/reread_command.h"

#include <cstring>

#include "dialogs/dialog_state.h"
#include "dialogs/help.h"

namespace {

constexpr int kKeyWidth = 10;

struct Reread {
  const char *code;
  const char *help_key;
  int mode;
};

// The code decides the merge mode; a code not listed (READ's "RREALL",
// which REREAD ALL shares) asks for mode 0.
constexpr Reread kRereads[] = {
    {"RREALL", "REREAD_ALL", 0},
    {"RRGINI", "REREAD_GEO", 1},
    {"RRPINI", "REREAD_POS", 2},
    {"RRSINI", "REREA_SYNC", 3},
};

int start(const Reread &r) {
  edbsta.status_lines_handle = -1;
  edbsta.status_line_count = 0;
  std::memcpy(edbglo.function_code, r.code, sizeof edbglo.function_code);
  edbsta.status_state = 0;
  edbsta.status_show = 0;
  hlpper(r.help_key, &kKeyWidth);
  return 0;
}

}  // namespace

int rraini() {
  return start(kRereads[0]);
}
int rrgini() {
  return start(kRereads[1]);
}
int rrpini() {
  return start(kRereads[2]);
}
int rrsini() {
  return start(kRereads[3]);
}

int dbrras() {
  return 0;
}
