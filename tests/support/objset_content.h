// Test support: an object set as plain maps, so that sets compare by what
// they hold whatever their walk order.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "tests/support/files.h"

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

// Adds the content's objects to the set (their slots in map order).
inline void fill_set(sys_objset *set, const Content &c) {
  for (auto &[key, slots] : c) {
    sys_obj *obj = nullptr;
    sys_objset_obj_create(set, key.c_str(), &obj);
    for (auto &[name, value] : slots) sys_obj_slot_set(obj, name.c_str(), value.c_str());
  }
}

// The set as its object-set text file says it, in walk order.
inline std::string set_text(const sys_objset *set) {
  FILE *f = std::tmpfile();
  sys_objset_file_write1_stream(set, f);
  std::string out = read_stream(f);
  std::fclose(f);
  return out;
}

}  // namespace kxtest
