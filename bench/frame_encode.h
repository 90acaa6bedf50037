// An object set's frame bytes, encoded here rather than by the code the
// benchmarks measure: the references (a raw loopback transfer of the same
// bytes) must not lean on the framing they are set beside.
#pragma once

#include <cstring>
#include <string>

#include "base/obj.h"
#include "base/objset.h"

namespace kxbench {

inline void put_counted(std::string &out, const char *text) {
  size_t n = std::strlen(text);
  out.push_back(static_cast<char>(n & 0xff));
  out.push_back(static_cast<char>(n >> 8));
  out.append(text, n);
}

inline std::string encode(const sys_objset *set) {
  std::string out = "\x04";
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    out += "\x06";
    put_counted(out, sys_objset_key_cget(c));
    out += "\x01";
    sys_obj_cursor *s = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(c), &s)) {
      out += "\x03";
      put_counted(out, sys_obj_slotname_cget(s));
      put_counted(out, sys_obj_slotvalue_cget(s));
    }
    out += "\x02";
  }
  return out + "\x05";
}

}  // namespace kxbench
