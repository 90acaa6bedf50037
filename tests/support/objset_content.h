// Test support: an object set as plain maps, so that sets compare by what
// they hold whatever their walk order.
#pragma once

#include <map>
#include <string>

#include "base/obj.h"
#include "base/objset.h"

namespace kxtest {

using Slots = std::map<std::string, std::string>;  // slot name -> text
using Content = std::map<std::string, Slots>;      // key -> slots

inline Content content(const sys_objset *set) {
  Content out;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    Slots &slots = out[sys_objset_key_cget(c)];
    sys_obj_cursor *s = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(c), &s))
      slots[sys_obj_slotname_cget(s)] = sys_obj_slotvalue_cget(s);
  }
  return out;
}

}  // namespace kxtest
