/*
 * Reads an object-set text file and defines one catalogue entry per slot, using the object's key
 * joined directly to the slot name as the id.
 */
#include "base/message_file.h"

#include <string>

#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"

int sys_err_message_read_from_file(const char *path) {
  sys_objset *set = sys_objset_create();
  int ok = sys_objset_file_read1(set, path);
  if (ok) {
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(set, &c)) {
      std::string key = sys_objset_key_cget(c);
      sys_obj_cursor *s = nullptr;
      while (sys_obj_slot_cursor_next(sys_objset_obj_cget(c), &s))
        sys_err_message_define((key + sys_obj_slotname_cget(s)).c_str(), sys_obj_slotvalue_cget(s));
    }
  }
  // The set is removed after a failed read as well.
  sys_objset_rm(&set);
  return ok;
}
