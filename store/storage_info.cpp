#include "store/storage_info.h"

#include <string>

#include "base/obj.h"
#include "base/strutil.h"
#include "store/dialog_field.h"
#include "store/store_record_internal.h"

namespace rec = cst_record;

void cst_storage_info_set(const char *id, const sys_obj *attrs) {
  if (!rec::find(id)) return;
  std::string key = id;
  sys_obj *fresh = sys_obj_copy(attrs);  // first: attrs may be the former copy itself
  if (const char *old = rec::get(key.c_str(), "INFO")) {
    std::string copy = old;
    if (copy != key && rec::find(copy.c_str()) && !rec::get(copy.c_str(), "type"))
      rec::remove(copy.c_str());
    rec::rm_slot(key.c_str(), "INFO");
  }
  const char *info = rec::insert(nullptr, fresh);
  if (info) rec::set(key.c_str(), "INFO", std::string(info).c_str());
}

int cst_storage_info(const char *id, char *buffer) {
  const char *info = rec::get(id, "INFO");
  cst_id_copy(buffer, info);
  return info ? 1 : 0;
}

int cst_storage_info_list(const char *id, char **text, int width) {
  if (text) *text = nullptr;
  const sys_obj *obj = rec::find(id);
  if (!obj || !text) return 0;
  size_t room = width > 4 ? static_cast<size_t>(width - 4) : std::string::npos;
  std::string out;
  int elements = 0;
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(obj, &c)) {
    std::string value = sys_obj_slotvalue_cget(c);
    if (value.empty()) continue;
    out += "{[";
    out += sys_obj_slotname_cget(c);
    out += "]} ";
    ++elements;
    for (size_t at = 0; at < value.size(); at += room) {
      out += "{    ";
      out.append(value, at, room);
      out += "} ";
      ++elements;
      if (room == std::string::npos) break;
    }
  }
  if (elements) *text = sys_string_dup(out.c_str());
  return elements;
}
