/*
 * Runs the claimant module. After the banner, dbinis sets the trace level and module name and
 * claims the store. When the claim succeeds, the loop walks the store. For each DocComponent whose
 * key is not marked a copy, comovl looks up the model by the key's first 30 characters. When a
 * model is found, giohlt highlights it or takes its highlight off, chosen by the component's
 * CHANGEABLE slot. dbinis must run before the walk, because the walk reads the store the claim
 * leaves.
 */
#include "smallmods/claimant.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_state.h"
#include "smallmods/banner.h"
#include "store/conf.h"
#include "store/storage.h"
#include "store/storage_info.h"
#include "workbench/ctest.h"
#include "workbench/session_models.h"

namespace {

// The name passed to dbinis is copied byte for byte at this width into edbglo, with no terminator.
constexpr int kNameWidth = dialog_fields::kModuleNameWidth;
// Component ids go to comovl as blank-padded fields of this width: a key "ABC" becomes "ABC" and
// 27 blanks, while a 40-character key keeps only its first 30.
constexpr int kComidWidth = 30;

}  // namespace

void dbinis(const char *name, int *ier) {
  *ier = 0;
  ctest.trace_unit = 6;
  ctest.trace_level = 45;
  // Reads option "debug" into the trace level. Any non-zero level is echoed on standard output
  // before the claim.
  cst_conf_debug_opt_f(&ctest.trace_level);
  if (ctest.trace_level != 0) {
    std::printf("DBINIS IVAR16 = %d\n", ctest.trace_level);
    std::fflush(stdout);
  }
  // The name must have at least kNameWidth readable bytes ("CLAIMANT" is exactly 8); the field
  // gets no terminator.
  std::memcpy(edbglo.module_name, name, kNameWidth);
  cst_conf_module_name_opt_set_f(&kNameWidth, edbglo.module_name);
  // A claim that failed leaves the store this module held before, which is
  // not the session's: the caller must not walk it.
  stlock(ier);
}

void claimant() {
  sys_err_logfile_set(stdout);
  smallmods_banner("claimant QEL", "1.0.0");
  int ier = 0;
  dbinis("CLAIMANT", &ier);
  // Only a positive code stops here. Zero or a negative code goes on to walk the store.
  if (ier > 0) {
    sys_err_message(SYS_ERR_ERROR, "dbinis failed");
  } else {
    sys_objset *store = cst_storage();
    sys_objset_cursor *cursor = nullptr;
    while (sys_objset_cursor_next(store, &cursor)) {
      const sys_obj *obj = sys_objset_obj_cget(cursor);
      const char *type = sys_obj_slotvalue_get(obj, "type");
      if (!type || std::strcmp(type, "DocComponent") != 0) continue;
      const std::string key = sys_objset_key_cget(cursor);
      if (cst_storage_info_is_copy(key.c_str())) continue;
      sys_err_message(SYS_ERR_INFO, "vObjId=%s", key.c_str());
      std::string comid = key.substr(0, kComidWidth);
      comid.resize(kComidWidth, ' ');
      int handle = 0, number = 0, error = 0;
      comovl(comid.c_str(), &handle, &number, &error);
      sys_err_message(SYS_ERR_INFO, "numovl=%d", number);
      // A count of zero or less skips the component without touching any highlight.
      if (number <= 0) continue;
      const int changeable = sys_obj_slotvalue_get_int(obj, "CHANGEABLE");
      // kind is fixed at 1. mode 1 highlights and 0 removes the highlight: CHANGEABLE 2 gives 1,
      // CHANGEABLE 0 gives 0.
      const int kind = 1, mode = changeable > 0 ? 1 : 0;
      sys_err_message(SYS_ERR_INFO, mode ? "highlight model" : "dehighlight model");
      int failed = 0;
      giohlt(&kind, &number, &mode, &failed);
      if (failed != 0) sys_err_message(SYS_ERR_ERROR, "A model couldn't be highlighted");
    }
    // Freed once, after the walk has run to its end.
    sys_objset_cursor_rm(&cursor);
  }
  sys_err_message(SYS_ERR_INFO, "End of modul CLAIMANT");
  std::fflush(stdout);
}
