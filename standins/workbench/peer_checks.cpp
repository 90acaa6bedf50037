/*
 * Checks a request set against the rules for its verb and returns one message per problem, empty
 * when there are none. check_request first requires a COMMAND object with a COMMAND slot and
 * QELVERSION "93". It then applies the verb's table row: the required COMMAND slots, the required
 * objects, ROOT's QELVER and the row's extra check. The extra checks share helpers that count
 * COMMAND's slots, read list slots and require a single component or item. A verb with no row gets
 * only the common checks.
 */
#include "standins/workbench/peer_checks.h"

#include <cstring>

#include "base/obj.h"
#include "base/objset.h"
#include "base/strlist.h"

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

// Adds at most one problem: a missing slot, or a value that differs from the required one. A null
// required value accepts any value that is present.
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
    // The value may start with one minus sign, followed by at least one digit and nothing else:
    // "-12" passes, while "-", "" and "1.5" do not.
    const char *p = *v == '-' ? v + 1 : v;
    bool digits = *p != '\0';
    for (; *p; ++p) digits = digits && *p >= '0' && *p <= '9';
    if (!digits) out.push_back(std::string("COMMAND ") + name + " is \"" + v + "\", not a number");
  }
}

// EXMAP must be present but, unlike the other five, is not checked as a number.
const std::vector<Slot> kMemory = {{"EXMAP", nullptr},
                                   {"SESSION_MANAGER_KBYTES", nullptr},
                                   {"MAX_ACTIVE_INDEX", nullptr},
                                   {"MAX_ACTIVE_DATA", nullptr},
                                   {"GLOBAL_EXTENDED_DATA", nullptr},
                                   {"TOTAL_OVERLAY_INDEX", nullptr}};
// The relation verbs name their three objects through these slots, and their rows also require
// those same three keys as objects.
const std::vector<Slot> kRelation = {
    {"DOCUMENT1", "ROOT"}, {"RELATIONSHIP", "REL"}, {"DOCUMENT2", "DOC2"}};

// a is taken by value, so the shared tables stay unchanged.
std::vector<Slot> joined(std::vector<Slot> a, const std::vector<Slot> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The elements of a list slot; none for an absent slot or a bad list.
std::vector<std::string> items(const sys_obj *obj, const char *slot) {
  std::vector<std::string> out;
  int argc = 0;
  char **argv = nullptr;
  if (sys_strlist_split(sys_obj_slotvalue_get(obj, slot), &argc, &argv)) {
    for (int i = 0; i < argc; ++i) out.push_back(argv[i]);
  }
  sys_strlist_split_free(argc, argv);
  return out;
}

// COMMAND holds its two common slots and exactly the verb's own.
void command_exactly(const sys_objset *request, size_t own, Problems &out) {
  // The two common slots are COMMAND and QELVERSION, so DOCUMENT_ATTRS, with own 2, needs exactly
  // 4 slots. COMMAND exists here, because check_request returns before any rule runs when it is
  // absent.
  int slots = sys_obj_slot_count(sys_objset_obj_get(request, "COMMAND"));
  if (static_cast<size_t>(slots) != own + 2)
    out.push_back("COMMAND has " + std::to_string(slots) + " slots, not " +
                  std::to_string(own + 2));
}

// A document request: ROOT names exactly one component object, and no
// relations.
void one_component(const sys_objset *request, Problems &out) {
  const sys_obj *root = sys_objset_obj_get(request, "ROOT");
  std::vector<std::string> keys = items(root, "DOCCOMS");
  // The size test comes first, so keys[0] is read only when there is exactly one key, and that key
  // must also name an object of the request.
  if (keys.size() != 1 || !sys_objset_obj_get(request, keys[0].c_str()))
    out.push_back("ROOT DOCCOMS names " + std::to_string(keys.size()) + " components, not one");
  if (sys_obj_slot_exists(root, "SUBASSRELATIONS")) out.push_back("ROOT has SUBASSRELATIONS");
}

void document_more(const sys_objset *request, Problems &out) {
  command_exactly(request, 1, out);
  one_component(request, out);
}

void attrs_more(const sys_objset *request, Problems &out) {
  command_exactly(request, 2, out);
  one_component(request, out);
  const char *flag = sys_obj_slotvalue_get(sys_objset_obj_get(request, "ATTRS"), "DF_UPDATE");
  // An absent flag and a non-empty one are both problems.
  if (!flag || *flag) out.push_back("ATTRS DF_UPDATE is not empty");
}

void multicreate_more(const sys_objset *request, Problems &out) {
  command_exactly(request, 0, out);
}

void show_more(const sys_objset *request, Problems &out) {
  command_exactly(request, 0, out);
  std::vector<std::string> keys = items(sys_objset_obj_get(request, "ROOT"), "ITEMLIST");
  // Null unless ITEMLIST holds exactly one key naming an object present in the request.
  const sys_obj *item = keys.size() == 1 ? sys_objset_obj_get(request, keys[0].c_str()) : nullptr;
  if (!item) {
    out.push_back("ROOT ITEMLIST names no one item");
    return;
  }
  for (const char *slot : {"ID", "EDESC_ID", "NHA_ID_LIST"})
    want_slot(item, "item", {slot, nullptr}, out);
}

void info_more(const sys_objset *request, Problems &out) {
  command_exactly(request, 1, out);
  // Only the presence of ROOT's ID and EDESC_ID is checked, not their values.
  const sys_obj *root = sys_objset_obj_get(request, "ROOT");
  for (const char *slot : {"ID", "EDESC_ID"}) want_slot(root, "ROOT", {slot, nullptr}, out);
}

// COMMAND alone, with the verb's own slots.
void only_command(const sys_objset *request, size_t own, Problems &out) {
  command_exactly(request, own, out);
  // A count of one means COMMAND is the only object.
  if (sys_objset_obj_count(request) != 1) out.push_back("objects besides COMMAND");
}
void eplot_more(const sys_objset *request, Problems &out) {
  // The six own slots are the six listed in the MODEL_EPLOT row.
  only_command(request, 6, out);
}
void failed_more(const sys_objset *request, Problems &out) {
  only_command(request, 0, out);
}

// Rows are added verb by verb as the link's requests are built.
const std::vector<VerbRule> &rules() {
  // Each row holds the verb, its COMMAND slots, the required objects, whether ROOT must carry
  // QELVER, and the extra check. Every verb appears once, so at most one row applies.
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
      // Requests on documents and models.
      {"DOCUMENT_CREATE", {{"DOCUMENT", "ROOT"}}, {"ROOT"}, true, document_more},
      {"DOCUMENT_SAVE_AS", {{"DOCUMENT", "ROOT"}}, {"ROOT"}, true, document_more},
      {"DOCUMENT_UPDATE", {{"DOCUMENT", "ROOT"}}, {"ROOT"}, true, document_more},
      {"DOCUMENT_ATTRS",
       {{"DOCUMENT", "ROOT"}, {"ATTRIBUTES", "ATTRS"}},
       {"ROOT", "ATTRS"},
       true,
       attrs_more},
      {"DOCUMENT_MULTICREATE", {}, {"ROOT"}, true, multicreate_more},
      {"MODEL_SHOW", {}, {"ROOT"}, true, show_more},
      {"MODEL_INFO", {{"DOCUMENT", "ROOT"}}, {"ROOT"}, true, info_more},
      {"MODEL_EPLOT",
       {{"DRAFTS", nullptr},
        {"FRAMES", nullptr},
        {"VIEWS", nullptr},
        {"ID", nullptr},
        {"EDESC_ID", nullptr},
        {"NHA_ID_LIST", nullptr}},
       {},
       false,
       eplot_more},
      {"CREATE_FAILED", {}, {}, false, failed_more},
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
  // QELVERSION must be exactly "93" for every verb.
  want_slot(command, "COMMAND", {"QELVERSION", "93"}, out);
  for (const VerbRule &rule : rules()) {
    if (verb != rule.verb) continue;
    for (const Slot &s : rule.command) want_slot(command, "COMMAND", s, out);
    for (const char *key : rule.objects) {
      if (!sys_objset_obj_get(request, key)) out.push_back(std::string("no object ") + key);
    }
    if (rule.root_qelver) {
      // Every row asking for QELVER also lists ROOT among its objects, so a missing ROOT has
      // already been reported and is skipped here.
      if (const sys_obj *root = sys_objset_obj_get(request, "ROOT")) {
        want_slot(root, "ROOT", {"QELVER", kQelver}, out);
      }
    }
    // The extra check runs even when the row's earlier checks failed, so its messages follow
    // theirs.
    if (rule.more) rule.more(request, out);
  }
  return out;
}

}  // namespace wbpeer
