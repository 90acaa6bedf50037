/*
 * Builds a default answer to a multi-create request. Each component key listed in ROOT's DOCCOMS
 * that the request holds is copied into a new set with a generated ID and listed again in the
 * answer's ROOT; the written set file is what the caller sends.
 */
#include "standins/workbench/peer_multicreate.h"

#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "base/strlist.h"
#include "standins/workbench/peer_workbench.h"

namespace wbpeer {

namespace {

constexpr int kDone = 100, kFailed = 120;

}  // namespace

int multicreate_answer(const std::string &dir, const std::string &verb, const sys_objset *request,
                       const std::string &set_path) {
  if (verb != "DOCUMENT_MULTICREATE" || !request) return 0;
  // A reply file that answers wins; 0 leaves the fixture in charge.
  if (reply_names_answer(dir, verb)) return 0;
  const sys_obj *root = sys_objset_obj_get(request, "ROOT");
  const char *list = root ? sys_obj_slotvalue_get(root, "DOCCOMS") : nullptr;
  int argc = 0;
  char **argv = nullptr;
  if (!list || !sys_strlist_split(list, &argc, &argv)) return kFailed;
  sys_objset *set = sys_objset_create();
  sys_obj *answer = nullptr;
  sys_objset_obj_create(set, "ROOT", &answer);
  int taken = 0;
  for (int i = 0; i < argc; ++i) {
    const sys_obj *component = argv[i] ? sys_objset_obj_get(request, argv[i]) : nullptr;
    // Listed keys with no object in the request are skipped, not failed.
    if (!component) continue;
    sys_obj *copy = sys_obj_copy(component);
    // Key "P1" gets the ID "MCP1"; any ID the request carried is replaced.
    sys_obj_slot_set(copy, "ID", (std::string("MC") + argv[i]).c_str());
    sys_objset_obj_ins(set, argv[i], copy);
    sys_obj_slot_append(answer, "DOCCOMS", argv[i]);
    ++taken;
  }
  sys_strlist_split_free(argc, argv);
  // When no listed key was found, nothing is written and the answer is 120.
  const bool written = taken > 0 && sys_objset_file_write1(set, set_path.c_str());
  sys_objset_rm(&set);
  return written ? kDone : kFailed;
}

}  // namespace wbpeer
