// Inside the dialogs layer.
#pragma once

#include <string>

#include "catbind/catia_routines.h"
#include "dialogs/module/diagnostics.h"
#include "store/fieldutil.h"
#include "workbench/ctest.h"

namespace dialog_internal {

// timediff reads the system clock again.
void timediff_clock_reset();
// No move to take back (the positioning undo level), no confirmation
// counted yet. In undo_level.cpp.
void undo_level_reset();
// The trace line of workbench/ctest.h, under the short name the dialog
// routines write it by.
inline void trace(int level, const char *routine, const std::string &text) {
  ctest_trace(level, routine, text);
}

// The elapsed-time lines of trace level 87: each mark starts or ends a
// measure under the name.
class Timing {
 public:
  explicit Timing(const char *name) : name_(name) {}
  void mark() {
    if (ctest.trace_level != 87) return;
    const int len = static_cast<int>(name_.size());
    timediff(&word_, name_.data(), &len);
  }

 private:
  std::string name_;
  int word_ = 0;
};

// Shows a module error number, or CATIA's code, to the user; 0 shows nothing.
inline void show(int number) {
  gueror(&number);
}

// Whether edbglo's module_name (option "module-name" as the module start
// took it) is the name blank-padded to 8. In dialog_state.cpp.
bool module_name_is(const char *name);
// The "S_QEL1" module: models found by DL name and id, the update written
// into files for the workbench (workbench/conf_configuration.h has the
// same test on the option, for the workbench layer).
inline bool sqel1_mode() {
  return module_name_is("S_QEL1");
}

// The command status line of a model that could not be loaded (the
// description a field of 80): "<error>: <message 61> <description>", cut
// and blank-padded to 100; sets nextMsgNo. In model_read.cpp.
std::string failed_model_line(int error, const char *description);

// A numbered message's text in a field of the width: the message file's, or
// the built-in text where it has none; sets nextMsgNo.
std::string message_field(int number, const char *builtin, int width);
// The field in CATIA's message line, CATIA's own error display off; giistp's
// error goes to *error when given. Both in dialog_internal.cpp.
void message_line(const std::string &field, int *error = nullptr);

// The axis systems the selection step hid on its stack (edbglo.stackId)
// shown again, and the stack let go. In dialog_internal.cpp.
void held_axes_show();

}  // namespace dialog_internal
