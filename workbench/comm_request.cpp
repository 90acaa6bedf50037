/*
 * Builds and reads what every workbench request shares. A request set holds a COMMAND object
 * carrying "REQUEST_" plus the verb and the version. Other helpers add the memory block of
 * configured figures, pass a reply's STATS to the store and map reply codes to results. Callers
 * build a set, send it (send frees it) and then receive.
 */
#include "workbench/comm_request_internal.h"

#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "base/tmpstr.h"
#include "store/conf.h"
#include "store/storage.h"
#include "workbench/comm.h"
#include "workbench/version.h"

namespace comm_request {

sys_obj *command_create(sys_objset *set, const char *verb) {
  sys_obj *obj = nullptr;
  sys_objset_obj_create(set, "COMMAND", &obj);
  // For example, verb "MODEL_INFO" gives COMMAND "REQUEST_MODEL_INFO".
  sys_obj_slot_set(obj, "COMMAND", (std::string("REQUEST_") + verb).c_str());
  sys_obj_slot_set(obj, "QELVERSION", version_qelver_get());
  return obj;
}

sys_objset *create(const char *verb, sys_obj **command) {
  sys_objset *set = sys_objset_create();
  sys_obj *obj = command_create(set, verb);
  if (command) *command = obj;
  return set;
}

const char *qelver() {
  return sys_tmpstr_concat("V4_", version_modulver_get());
}

void memory_block_add(sys_obj *command) {
  const char *exmap = cst_conf_edbexmap_opt();
  // Without a configured exchange directory EXMAP is still sent, as an empty value.
  sys_obj_slot_set(command, "EXMAP", exmap ? exmap : "");
  sys_obj_slot_set_int(command, "SESSION_MANAGER_KBYTES", cst_conf_session_mgr());
  sys_obj_slot_set_int(command, "MAX_ACTIVE_INDEX", cst_conf_max_act_idx());
  sys_obj_slot_set_int(command, "MAX_ACTIVE_DATA", cst_conf_max_act_data());
  sys_obj_slot_set_int(command, "GLOBAL_EXTENDED_DATA", cst_conf_glob_ext_data());
  sys_obj_slot_set_int(command, "TOTAL_OVERLAY_INDEX", cst_conf_total_ovl_idx());
}

void stats_add(const sys_objset *reply) {
  const char *stats = sys_obj_slotvalue_get(sys_objset_obj_get(reply, "ROOT"), "STATS");
  // A reply whose ROOT carries no STATS adds nothing.
  if (stats) cst_storage_cmd_status_add(stats);
}

int result_of(int code) {
  switch (code) {
    case COMM_FAILED:
    case COMM_FAILED_NODATA:
      return 11;
    case COMM_CANCELLED:
    case COMM_CANCELLED_NODATA:
      return 1;
    case COMM_WARNING:
    case COMM_WARNING_NODATA:
      return 12;
    // Done codes, and any code not listed above, count as success.
    default:
      return 0;
  }
}

int send(sys_objset **set) {
  int sent = commSend(*set);
  // The set is released here whatever commSend returned, so the caller must not use or free it
  // after sending.
  sys_objset_rm(set);
  return sent;
}

}  // namespace comm_request
