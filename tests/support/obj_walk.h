// An object's slots and a text table's entries, in walk order; objects
// whose slots went through every kind of change, and the walk they must
// come back with from a copy, a file, a frame or an image.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/htab.h"
#include "base/obj.h"
#include "base/objset.h"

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

// The walk of a table given the slots in this order: what an object made
// from them in that order (a copy, a read of its file, frame or image)
// walks as.
inline Walk rebuilt(const Walk &w) {
  sys_htab_gen *t = sys_htab_str_str_create();
  for (const auto &[n, v] : w) sys_htab_str_str_entry_ins(t, n.c_str(), v.c_str(), nullptr);
  Walk out = walk_table(t);
  sys_htab_str_str_rm(&t);
  return out;
}

// Each object of the set by its key.
inline std::map<std::string, Walk> walk_set(const sys_objset *set) {
  std::map<std::string, Walk> out;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c))
    out[sys_objset_key_cget(c)] = walk_obj(sys_objset_obj_cget(c));
  return out;
}

// `len` bytes from `first` on, cycling through `period` of them.
inline std::string cycled(size_t len, char first, int period) {
  std::string s;
  for (size_t i = 0; i < len; i++) s += static_cast<char>(first + static_cast<int>(i) % period);
  return s;
}

// Slot `name` set to `value` as the i-th slot of the object, then, by i,
// grown in place behind its name and out of it, emptied, the first slot
// removed, replaced by another slot's value, appended its own.
inline void churn_slot(sys_obj *o, int i, const std::string &name, const std::string &value) {
  const char *n = name.c_str();
  sys_obj_slot_set(o, n, value.c_str());
  if (i % 3 == 0) sys_obj_slot_append(o, n, "x y");
  if (i % 4 == 1) sys_obj_slot_set(o, n, "");
  if (i % 5 == 2) sys_obj_slot_rm(o, sys_obj_slotname_first(o));
  if (i % 6 == 3) sys_obj_slot_set(o, n, sys_obj_slotvalue_iget(o, i / 2));
  if (i % 7 == 4) sys_obj_slot_append(o, n, sys_obj_slotvalue_get(o, n));
}

}  // namespace kxtest
