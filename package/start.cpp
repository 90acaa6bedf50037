// Module start and exit, the banner and the closing step.
#include "package/start.h"

#include <cstring>
#include <string>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/module/module_start.h"
#include "package/package_internal.h"
#include "package/receipt.h"
#include "store/conf.h"
#include "store/dyn.h"
#include "store/storage_root_info.h"
#include "workbench/ctest.h"
#include "workbench/version.h"

namespace {

using package_internal::kAlways;
using package_internal::show;

// pakini sets this as the module-name option, and xt0warn compares the option against it to decide
// whether the exit prompt is shown.
constexpr char kModuleName[] = "EXTLKMOD";
// The exit text is padded to this width before it is stored as message 58 and handed to giistp.
constexpr int kMessageWidth = 35;
constexpr int kExitMessage = 58;

// The what-strings: each value begins in the 23rd column, as in the
// workbench module's block; the architecture and date are the build's.
const char block_module[] = "@(#) RHVModule:       WBDRIVE QEL";
const char block_version[] = "@(#) RHVVersion:      4.6.0";

}  // namespace

void wbdrive::modulver() {
  version_banner(block_module, block_version, version_block_architecture(), version_block_date());
}

int pakini() {
  ctest.trace_unit = 6;
  int error = 0;
  // The option is a fixed-width field, not a C string, so the name is padded to the field width
  // here, and xt0warn reads it back at the same width.
  const int width = dialog_fields::kModuleNameWidth;
  const std::string name = sys_field_padded(width, kModuleName);
  cst_conf_module_name_opt_set_f(&width, name.data());
  inimod_with_banner(&error, wbdrive::modulver);
  // 20605 (MODMSG_MODULE_STARTED) comes from a start after the first, so only other nonzero codes
  // send the workbench the failure answer; both kinds are still shown.
  if (error != 0 && error != MODMSG_MODULE_STARTED) gii_comm_answer_send_f();
  if (error != 0) show(error);
  ctest_trace(45, "PAKINI", "END");
  return 0;
}

int pakexi() {
  ctest_trace(45, "PAKEXI", "START");
  // Traced at kAlways so that the failure appears at every trace level; the exit carries on either
  // way.
  if (cst_storage_root_info_write_f() != 0)
    ctest_trace(kAlways, "PAKEXI", "info file for QZV could not be written");
  const int one = 1;
  int error = 0;
  // Hands the session axis value kept by the start back to CATIA. catia_quietly keeps CATIA's
  // error display off for this one call only; the test expects it back on afterwards.
  catia_quietly([&] { giccax(&one, &tracom.sessionAxis, &error); });
  ctest_trace(45, "PAKEXI", "GICCAX IER=" + std::to_string(error));
  // Frees the dynamic blocks and resets both document lists, so the next start begins with empty
  // selections.
  dyn_vlist_all_rm();
  selection_lists_reset();
  ctest_trace(45, "PAKEXI", "END");
  return 0;
}

int xt0warn() {
  ctest_trace(45, "XT0WARN", "START");
  int error = 0;
  const int width = dialog_fields::kModuleNameWidth;
  char name[dialog_fields::kModuleNameWidth];
  cst_conf_module_name_opt_f(&width, name);
  // The comparison covers the whole field width, so a name that is padded differently does not
  // match.
  if (std::memcmp(name, kModuleName, sizeof name) == 0) {
    // The nine values: the view count, an integer, the second group (4),
    // the first group (4), then CATIA's reals; room for all of them.
    const int one = 1;
    int count = 0, value = 0, second[4] = {}, first[4] = {};
    double reals[4] = {}, arrays[48] = {};
    if (girscr(&one, &count, &value, second, first, reals, arrays, &error) != 0) {
      show(error);
    } else if (count == 1 && first[0] == 4) {
      std::string field = sys_field_padded(kMessageWidth, "Press the EXIT button to continue!");
      cst_conf_message_f(&kExitMessage, &kMessageWidth, field.data());
      const int zero = 0;
      int work = 0, shown = 0;
      // work and shown are filled by giistp and not read afterwards.
      catia_quietly([&] { giistp(field.data(), &one, &zero, &zero, &work, &shown); });
    }
  }
  ctest_trace(45, "XT0WARN", "END, IER=" + std::to_string(error));
  return 0;
}
