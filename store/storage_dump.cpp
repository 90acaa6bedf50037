/*
 * Writes the session store to a file in the exchange directory, or prints one object and the
 * sub-objects it leads to on standard output. print_tree walks the tree with an explicit stack and
 * a set of printed ids, choosing each object's children by its "type" slot. cst_storage_debug
 * picks the print when the id names a stored object and the file write otherwise; the dialog twin
 * turns blank-padded fields into those two arguments.
 */
#include "store/storage.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/form.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/member_list.h"

namespace {

// The stored object of the id, or null when none has it.
sys_obj *find(const std::string &id) {
  return sys_objset_obj_get(cst_storage(), id.c_str());
}

// Without an exchange directory nothing is written. With dir "/x" and no file name the path is
// "/x/storage.dmp"; with "a.dump" it is "/x/a.dump".
void write_store(const char *file) {
  const char *dir = cst_conf_edbexmap_opt();
  if (!dir || !*dir) return;
  std::string path = dir;
  path += '/';
  path += file && *file ? file : "storage.dmp";
  // The exchange directory may be shared with other users.
  sys_objset_file_write1_new(cst_storage(), path.c_str());
}

// One "   slot <name> = <value>" line per slot in cursor order, then an empty line ending the
// object.
void print_slots(const sys_obj *obj, std::string &out) {
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(obj, &c)) {
    out += "   slot <";
    out += sys_obj_slotname_cget(c);
    out += "> = <";
    out += sys_obj_slotvalue_cget(c);
    out += ">\n";
  }
  out += "\n";
}

// A null type matches nothing, so an untyped object reaches the unknown-type branch.
bool is(const char *type, const char *what) {
  return type && std::strcmp(type, what) == 0;
}

// Depth first without recursion: the pending ids on a stack, each object's
// sub-objects pushed in reverse so they come off in order.
void print_tree(const std::string &top) {
  std::vector<std::string> pending{top};
  std::unordered_set<std::string> printed;
  while (!pending.empty()) {
    std::string id = std::move(pending.back());
    pending.pop_back();
    const sys_obj *obj = find(id);
    // Ids naming no object are skipped before being recorded; an id already in the set is skipped,
    // so a cycle ends the walk.
    if (!obj || !printed.insert(id).second) continue;
    std::string out;
    print_slots(obj, out);
    const char *type = sys_obj_slotvalue_get(obj, "type");
    std::vector<std::string> next;
    if (is(type, "Document")) {
      // A Document's components come before its relations.
      next = cst_member_list_split(sys_obj_slotvalue_get(obj, "doccoms"));
      for (std::string &rel : cst_member_list_split(sys_obj_slotvalue_get(obj, "rels")))
        next.push_back(std::move(rel));
    } else if (is(type, "RelDescriptor")) {
      const char *lower = sys_obj_slotvalue_get(obj, "lower");
      if (lower && *lower) next.emplace_back(lower);
    } else if (is(type, "DocComponent")) {
      next = cst_member_list_split(sys_obj_slotvalue_get(obj, "PLOTFILES"));
    } else if (!is(type, "PlotFile")) {
      out += sys_form("UNKNOWN TYPE %s\n", type);
    }
    std::fputs(out.c_str(), stdout);
    // Pushed in reverse so the first child comes off next. With next = [c1, c2, r1], r1, c2 and c1
    // are pushed, c1 is popped, and its own children go on top of c2, giving depth first order.
    for (auto it = next.rbegin(); it != next.rend(); ++it) pending.push_back(std::move(*it));
  }
  std::fflush(stdout);
}

}  // namespace

void cst_storage_dump() {
  write_store(nullptr);
}

// An id naming an object prints its tree and writes no file; a null or unknown id falls through to
// the write under the given name.
void cst_storage_debug(const char *id, const char *file) {
  if (id && find(id)) {
    print_tree(id);
    return;
  }
  write_store(file);
}

// A non-empty id passes no file name, so an id naming no object writes "storage.dmp" and the name
// field is ignored.
void cst_storage_debug_f(const int *idlen, const char *id, const int *namelen, const char *name) {
  std::string key = cst_field_id(idlen, id);
  if (!key.empty()) return cst_storage_debug(key.c_str(), nullptr);
  std::string file = cst_field_text(namelen, name);
  cst_storage_debug(nullptr, file.c_str());
}
