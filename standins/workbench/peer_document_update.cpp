/*
 * Answers a document update itself when no reply fixture does. It takes the one component key from
 * ROOT's DOCCOMS, reads that component's ID and writes a one-object set file, which the caller
 * sends as the answer frame; a result of 0 hands the request back to the fixture.
 */
#include "standins/workbench/peer_document_update.h"

#include <cstdio>
#include <string>

#include "base/objset.h"
#include "base/objset_file.h"
#include "base/strlist.h"
#include "standins/workbench/peer_workbench.h"

namespace wbpeer {

namespace {

constexpr int kDone = 100, kFailed = 120;

// The one element of a list slot; "" unless there is exactly one.
std::string only_item(const sys_obj *obj, const char *slot) {
  const char *list = obj ? sys_obj_slotvalue_get(obj, slot) : nullptr;
  int argc = 0;
  char **argv = nullptr;
  // Zero items, two or more, or a list that does not split all give "", which the caller treats as
  // no component.
  if (!list || !sys_strlist_split(list, &argc, &argv)) return "";
  std::string item = argc == 1 && argv[0] ? argv[0] : "";
  sys_strlist_split_free(argc, argv);
  return item;
}

}  // namespace

int document_update_answer(const std::string &dir, const std::string &verb,
                           const sys_objset *request, const std::string &set_path) {
  if (verb != "DOCUMENT_UPDATE" || !request) return 0;
  // A reply file whose lines answer takes precedence, even over a well-formed request.
  if (reply_names_answer(dir, verb)) return 0;
  const std::string key = only_item(sys_objset_obj_get(request, "ROOT"), "DOCCOMS");
  const sys_obj *component = key.empty() ? nullptr : sys_objset_obj_get(request, key.c_str());
  const char *id = component ? sys_obj_slotvalue_get(component, "ID") : nullptr;
  // An ID that is present but empty fails like a missing one.
  if (!id || !*id) return kFailed;
  sys_objset *set = sys_objset_create();
  sys_obj *root = nullptr;
  sys_objset_obj_create(set, "ROOT", &root);
  sys_obj_slot_set(root, "STATS", (std::string("{Document ") + id + " updated}").c_str());
  const bool written = sys_objset_file_write1(set, set_path.c_str());
  sys_objset_rm(&set);
  // 100 only once the file is written; a failed write answers 120.
  return written ? kDone : kFailed;
}

}  // namespace wbpeer
