#include "store/storage_info.h"

#include <string>

#include "base/obj.h"
#include "base/strlist.h"
#include "base/strlist_builder.h"
#include "base/strutil.h"
#include "store/dialog_field.h"
#include "store/storage_search.h"
#include "store/store_record_internal.h"

namespace rec = cst_record;

namespace {

// A record the document tree holds: the root Document, a Document whose
// higher relation names it as lower, a relation its upper Document lists, a
// component its Document lists. A copy holding an answer's "type" is none of
// these: nothing lists an id made after the answer came.
bool held_by_tree(const std::string &id) {
  const char *key = id.c_str();
  auto listed = [&](const char *owner_slot, const char *list_slot) {
    const char *owner = rec::get(key, owner_slot);
    return owner && rec::is_type(owner, "Document") &&
           sys_strlist_item_search(rec::get(owner, list_slot), key, 0) >= 0;
  };
  if (rec::is_type(key, "Document")) {
    const char *root = rec::get("ROOT", "root_desc_id");  // read, never made here
    if (root && id == root) return true;
    const char *higher = rec::get(key, "higher");
    const char *lower = higher ? rec::get(higher, "lower") : nullptr;
    return rec::is_type(higher, "RelDescriptor") && lower && id == lower;
  }
  if (rec::is_type(key, "RelDescriptor")) return listed("upper", "rels");
  if (rec::is_type(key, "DocComponent")) return listed("father", "doccoms");
  return false;
}

}  // namespace

void cst_storage_info_rm(const char *id) {
  const char *old = rec::get(id, "INFO");
  if (!old) return;
  std::string key = id, copy = old;
  // A damaged INFO naming the object itself or a record of the tree takes
  // nothing with it.
  if (copy != key && cst_storage_search_info_copy(copy.c_str()) && !held_by_tree(copy))
    rec::remove(copy.c_str());
  rec::rm_slot(key.c_str(), "INFO");
}

void cst_storage_info_set(const char *id, const sys_obj *attrs) {
  // Only a record's INFO names a copy: one made for any other object would
  // be taken for a record, and stay when the next answer replaces it.
  if (!cst_storage_search_info_holder(rec::find(id))) return;
  std::string key = id;
  sys_obj *fresh = sys_obj_copy(attrs);  // first: attrs may be the former copy itself
  cst_storage_info_rm(key.c_str());
  const char *info = rec::insert(nullptr, fresh);
  if (info) rec::set(key.c_str(), "INFO", std::string(info).c_str());
}

int cst_storage_info(const char *id, char *buffer) {
  const char *info = rec::get(id, "INFO");
  cst_id_copy(buffer, info);
  return info ? 1 : 0;
}

int cst_storage_info_is_copy(const char *id) {
  // Asked for every object of a walk by kind: the copies' set first, which
  // answers at once while the store holds none.
  return cst_storage_search_info_copy(id) && rec::find(id) ? 1 : 0;
}

int cst_storage_info_list(const char *id, char **text, int width) {
  if (text) *text = nullptr;
  const sys_obj *obj = rec::find(id);
  if (!obj || !text) return 0;
  size_t room = width > 4 ? static_cast<size_t>(width - 4) : std::string::npos;
  // Values are the workbench's texts: braces and quotes in them must not
  // end an element early, so the builder writes each line.
  sys_strlist_builder *out = sys_strlist_builder_create(nullptr);
  int elements = 0;
  auto line = [&](std::string item) {
    // A line ending in an odd run of backslashes has no written form in a
    // list; a blank after it reads the same in a blank-padded field.
    const size_t last = item.find_last_not_of('\\');
    if ((item.size() - (last == std::string::npos ? 0 : last + 1)) % 2 == 1) item += ' ';
    sys_strlist_builder_item_append(out, item.c_str());
    ++elements;
  };
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(obj, &c)) {
    std::string value = sys_obj_slotvalue_cget(c);
    if (value.empty()) continue;
    line("[" + std::string(sys_obj_slotname_cget(c)) + "]");
    for (size_t at = 0; at < value.size(); at += room) {
      line("    " + value.substr(at, room));
      if (room == std::string::npos) break;
    }
  }
  const char *list = sys_strlist_builder_finish(&out);
  if (elements && list) *text = sys_string_dup(list);
  return elements;
}
