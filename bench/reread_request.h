// The request for an assembly's tree as commRequestAssemblySelection sends
// it: what the benchmarks send when they time the reply's receive alone.
#pragma once

#include <chrono>
#include <thread>

#include "base/obj.h"
#include "base/objset.h"
#include "workbench/comm.h"

namespace kxbench {

// A new set (the caller frees it) naming the exchange directory.
inline sys_objset *assembly_reread_request(const char *exmap) {
  sys_objset *set = sys_objset_create();
  sys_obj *command = nullptr;
  sys_objset_obj_create(set, "COMMAND", &command);
  sys_obj_slot_set(command, "COMMAND", "REQUEST_ASSEMBLY_REREAD");
  sys_obj_slot_set(command, "QELVERSION", "93");
  sys_obj_slot_set(command, "EXMAP", exmap);
  sys_obj_slot_set(command, "SESSION_MANAGER_KBYTES", "4096");
  sys_obj_slot_set(command, "MAX_ACTIVE_INDEX", "300");
  sys_obj_slot_set(command, "MAX_ACTIVE_DATA", "2000");
  sys_obj_slot_set(command, "GLOBAL_EXTENDED_DATA", "7");
  sys_obj_slot_set(command, "TOTAL_OVERLAY_INDEX", "-12");
  return set;
}

// The stand-in encodes a fixture file once and sends those bytes from then
// on, but only for a file older than two seconds: one request, not timed,
// has it encoded. The reply's code (0 when none came).
inline int standin_encoded(const char *exmap) {
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  sys_objset *set = assembly_reread_request(exmap);
  int code = 0;
  sys_objset *reply = nullptr;
  if (commInit() && commSend(set)) commReceive(&code, &reply);
  commEnd();
  sys_objset_rm(&reply);
  sys_objset_rm(&set);
  return code;
}

}  // namespace kxbench
