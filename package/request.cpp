// The received request carried out: the request type, the dispatcher and
// the two dialog routines that run it.
#include "package/request.h"

#include <cstring>
#include <string>

#include "base/message.h"
#include "base/objset.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/model_write.h"
#include "dialogs/reading/assembly_load.h"
#include "dialogs/reading/reread_command.h"
#include "package/highlight.h"
#include "package/package_internal.h"
#include "package/receipt.h"
#include "package/storage_update.h"
#include "store/dialog_field.h"
#include "store/storage.h"
#include "workbench/ctest.h"

namespace {

using package_internal::kAlways;

// The type of the request last dispatched; 0 before the first.
int request_type = 0;

// Pairs a fixed-width function code with the request type xcomrq assigns when that code matches.
struct Code {
  const char *code;
  int type;
};
constexpr Code kCodes[] = {
    {"XRASIN", 1}, {"XWPSIN", 5}, {"XHLMIN", 6}, {"XHLSIN", 7}, {"ADTPIN", 4},
};

// The type's handler: 1 done; its Error when it failed. -1: no handler.
int handle(int type, sys_objset *set) {
  // Types 1 to 4 all go to gii_storage_update, which receives the type itself to tell them apart.
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 4: {
      char root[CST_ID_BUFLEN];
      if (gii_storage_update(type, set, root)) return 1;
      sys_err_message(SYS_ERR_ERROR, "failure in gii_storage_update");
      return 0;
    }
    case 5:
      if (gii_wp_set(set)) return 1;
      sys_err_message(SYS_ERR_ERROR, "failure in gii_wp_set");
      return 0;
    case 6:
      if (gii_highlight_model(sys_objset_obj_get(set, "ROOT"), 1)) return 1;
      sys_err_message(SYS_ERR_ERROR, "failure in gii_highlight_model");
      return 0;
    case 7:
      if (gii_highlight_set_of_models(set)) return 1;
      sys_err_message(SYS_ERR_ERROR, "failure in gii_highlight_set_of_models");
      return 0;
    // Returning -1 makes gii_storage_request_f report 1, the same result as a failed handler.
    default:
      sys_err_message(SYS_ERR_INFO, "request %d not yet supported", type);
      return -1;
  }
}

}  // namespace

int gii_storage_request_f(const int *type) {
  sys_objset *set = gii_comm_objset();
  // Leaving here skips the clear below, so the stored set stays as it was.
  if (!set || !sys_objset_obj_exists(set, "ROOT")) {
    sys_err_message(SYS_ERR_ERROR, "no valid communication storage found!");
    return 1;
  }
  const int done = handle(*type, set);
  // A request is carried out once.
  gii_comm_objset_clear();
  return done == 1 ? 0 : 1;
}

int xcomrq() {
  for (const Code &c : kCodes)
    if (std::memcmp(edbglo.funcCode, c.code, sizeof edbglo.funcCode) == 0) request_type = c.type;
  gii_storage_request_f(&request_type);
  return 0;
}

int xrrass() {
  const char *me = "XRRASS";
  ctest_trace(45, me, "START ");
  int error = 0;
  // A nonzero error from stlock skips everything up to the END trace, which reports it, yet the
  // routine still returns 0.
  stlock(&error);
  if (error == 0) {
    reread_swap_model_activate(me);
    // The workbench's tree names the models by their files.
    md2obj();
    std::memset(edbglo.rootDocId, ' ', sizeof edbglo.rootDocId);
    request_type = 3;
    cst_storage_cmd_status_rm();
    ctest_trace(45, me, "REQTYP  = " + std::to_string(request_type));
    // dbrass runs only when the dispatch reports 0.
    if (gii_storage_request_f(&request_type) == 0)
      dbrass();
    else
      ctest_trace(kAlways, me, " FEHLER IN gii_storage_request_f");
    // Runs on both paths, after md2obj above.
    obj2md();
    // Once the claim succeeded, the END trace reports 0 whatever the dispatch returned.
    error = 0;
  }
  ctest_trace(45, me, "END IER=" + std::to_string(error));
  return 0;
}

namespace package_internal {

// Back to 0, as before the first request: an unknown code then dispatches type 0, which has no
// handler.
void request_reset() {
  request_type = 0;
}

}  // namespace package_internal
