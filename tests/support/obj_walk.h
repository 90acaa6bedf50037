// An object's slots and a text table's entries, in walk order.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/htab.h"
#include "base/obj.h"

namespace kxtest {

using Walk = std::vector<std::pair<std::string, std::string>>;

inline Walk walk_obj(const sys_obj *o) {
  Walk out;
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(o, &c))
    out.emplace_back(sys_obj_slotname_cget(c), sys_obj_slotvalue_cget(c));
  return out;
}

inline Walk walk_table(sys_htab_gen *t) {
  Walk out;
  sys_htab_gen_cursor *c = nullptr;
  while (sys_htab_str_str_entry_next(t, &c))
    out.emplace_back(sys_htab_str_str_key_cget(c), sys_htab_str_str_val_cget(c));
  return out;
}

}  // namespace kxtest
