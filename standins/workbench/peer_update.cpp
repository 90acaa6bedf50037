/*
 * Walks an update request's tree from ROOT and renders its marks as text lines: one for the ticket
 * and one for each component and relation. An explicit stack takes the place of recursion; each
 * entry records whether its key is a document or a relation, and the kind flips at every level.
 */
#include "standins/workbench/peer_update.h"

#include <unordered_set>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/strlist.h"

namespace wbpeer {

namespace {

// A missing object gives an empty list; keys come back in list order.
std::vector<std::string> keys(const sys_obj *obj, const char *slot) {
  std::vector<std::string> out;
  int argc = 0;
  char **argv = nullptr;
  if (obj && sys_strlist_split(sys_obj_slotvalue_get(obj, slot), &argc, &argv)) {
    for (int i = 0; i < argc; ++i) out.push_back(argv[i]);
  }
  sys_strlist_split_free(argc, argv);
  return out;
}

std::string value(const sys_obj *obj, const char *slot) {
  const char *v = obj ? sys_obj_slotvalue_get(obj, slot) : nullptr;
  // "-" covers both a missing slot and a missing object, so a component key absent from the
  // request still gives a line.
  return v ? v : "-";
}

}  // namespace

std::string update_marks(const sys_objset *request) {
  std::string out = "TICKET";
  if (const sys_obj *ticket = sys_objset_obj_get(request, "TICKET")) {
    sys_obj_cursor *s = nullptr;
    while (sys_obj_slot_cursor_next(ticket, &s))
      out += std::string(" ") + sys_obj_slotname_cget(s) + "=" + sys_obj_slotvalue_cget(s);
  } else {
    out += " none";
  }
  out += "\n";
  // Documents and relations alternate down the tree; a key seen twice (a
  // malformed request) is not walked again.
  struct Step {
    std::string key;
    bool document;
  };
  // ROOT is a document; the keys in a document's SUBASSRELATIONS are relations, and the keys in
  // theirs are documents again.
  std::vector<Step> stack{{"ROOT", true}};
  std::unordered_set<std::string> seen;
  while (!stack.empty()) {
    Step st = stack.back();
    stack.pop_back();
    if (!seen.insert(st.key).second) continue;
    const sys_obj *obj = sys_objset_obj_get(request, st.key.c_str());
    // Keys that are named but absent from the request give no line and no children.
    if (!obj) continue;
    if (st.document) {
      for (const std::string &k : keys(obj, "DOCCOMS")) {
        const sys_obj *c = sys_objset_obj_get(request, k.c_str());
        out += "component " + value(c, "ID") + " UPDPOS " + value(c, "UPDPOS") + " was_active " +
               value(c, "was_active") + "\n";
      }
    } else {
      out += "relation " + value(obj, "NHA_ID") + " UPDASS " + value(obj, "UPDASS") + "\n";
    }
    std::vector<std::string> below = keys(obj, "SUBASSRELATIONS");
    // Pushed in reverse so the first listed key is popped first: SUBASSRELATIONS r1 r2 yields r1's
    // whole subtree before r2.
    for (auto k = below.rbegin(); k != below.rend(); ++k) stack.push_back({*k, !st.document});
  }
  return out;
}

}  // namespace wbpeer
