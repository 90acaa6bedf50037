#include "store/storage_info.h"

#include <string>

#include "base/obj.h"
#include "base/strlist_builder.h"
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
