#include "standins/workbench/peer_checks.h"

#include <cstring>

#include "base/obj.h"
#include "base/objset.h"

namespace wbpeer {

namespace {

using Problems = std::vector<std::string>;

// A slot a request object must have: with value exactly `value`, or any value
// when `value` is null.
struct Slot {
  const char *name;
  const char *value;
};

// The checks of one verb. `objects` must be present besides COMMAND;
// `root_qelver` asks for ROOT "QELVER" "V4_4.6.0"; `more` checks what a
// table cannot say (null when nothing).
struct VerbRule {
  const char *verb;
  std::vector<Slot> command;
  std::vector<const char *> objects;
  bool root_qelver;
  void (*more)(const sys_objset *request, Problems &out);
};

const char *const kQelver = "V4_4.6.0";

void want_slot(const sys_obj *obj, const char *key, const Slot &s, Problems &out) {
  const char *v = sys_obj_slotvalue_get(obj, s.name);
  if (!v) {
    out.push_back(std::string(key) + " lacks " + s.name);
  } else if (s.value && std::strcmp(v, s.value) != 0) {
    out.push_back(std::string(key) + " " + s.name + " is \"" + v + "\", not \"" + s.value + "\"");
  }
}

// CATIA's memory figures the rereads send along: each a decimal integer.
void memory_figures(const sys_objset *request, Problems &out) {
  const sys_obj *command = sys_objset_obj_get(request, "COMMAND");
  for (const char *name : {"SESSION_MANAGER_KBYTES", "MAX_ACTIVE_INDEX", "MAX_ACTIVE_DATA",
                           "GLOBAL_EXTENDED_DATA", "TOTAL_OVERLAY_INDEX"}) {
    const char *v = sys_obj_slotvalue_get(command, name);
    if (!v) continue;  // reported as lacking
    const char *p = *v == '-' ? v + 1 : v;
    bool digits = *p != '\0';
    for (; *p; ++p) digits = digits && *p >= '0' && *p <= '9';
    if (!digits) out.push_back(std::string("COMMAND ") + name + " is \"" + v + "\", not a number");
  }
}

const std::vector<Slot> kMemory = {{"EXMAP", nullptr},
                                   {"SESSION_MANAGER_KBYTES", nullptr},
                                   {"MAX_ACTIVE_INDEX", nullptr},
                                   {"MAX_ACTIVE_DATA", nullptr},
                                   {"GLOBAL_EXTENDED_DATA", nullptr},
                                   {"TOTAL_OVERLAY_INDEX", nullptr}};
const std::vector<Slot> kRelation = {
    {"DOCUMENT1", "ROOT"}, {"RELATIONSHIP", "REL"}, {"DOCUMENT2", "DOC2"}};

std::vector<Slot> joined(std::vector<Slot> a, const std::vector<Slot> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Rows are added verb by verb as the link's requests are built.
const std::vector<VerbRule> &rules() {
  static const std::vector<VerbRule> table = {
      // Requests on the assembly.
      {"ASSEMBLY_UPDATE", {{"DOCUMENT", "ROOT"}}, {"ROOT"}, true, nullptr},
      {"ASSEMBLY_REREAD", kMemory, {}, false, memory_figures},
      {"CREATE_REREAD", kMemory, {}, false, memory_figures},
      {"ASSEMBLY_TMP_SELECTION", kMemory, {}, false, memory_figures},
      {"ASSEMBLY_WP_CHANGE", {}, {}, false, nullptr},
      {"ASSEMBLY_RELATIONSHIP_DROP", kRelation, {"ROOT", "REL", "DOC2"}, true, nullptr},
      {"ASSEMBLY_RELATIONSHIP_REPLACE",
       joined(kRelation, kMemory),
       {"ROOT", "REL", "DOC2"},
       true,
       memory_figures},
      {"ASSEMBLY_RELATIONSHIP_UPDATE", kRelation, {"ROOT", "REL", "DOC2"}, true, nullptr},
  };
  return table;
}

}  // namespace

Problems check_request(const std::string &verb, const sys_objset *request) {
  Problems out;
  const sys_obj *command = sys_objset_obj_get(request, "COMMAND");
  if (!command) {
    out.push_back("no object COMMAND");
    return out;
  }
  want_slot(command, "COMMAND", {"COMMAND", nullptr}, out);
  want_slot(command, "COMMAND", {"QELVERSION", "93"}, out);
  for (const VerbRule &rule : rules()) {
    if (verb != rule.verb) continue;
    for (const Slot &s : rule.command) want_slot(command, "COMMAND", s, out);
    for (const char *key : rule.objects) {
      if (!sys_objset_obj_get(request, key)) out.push_back(std::string("no object ") + key);
    }
    if (rule.root_qelver) {
      if (const sys_obj *root = sys_objset_obj_get(request, "ROOT")) {
        want_slot(root, "ROOT", {"QELVER", kQelver}, out);
      }
    }
    if (rule.more) rule.more(request, out);
  }
  return out;
}

}  // namespace wbpeer
