/*
 * Keeps one store object per drawing frame under "FRAME-<index>", its text definitions in slots
 * "0", "1", .... create removes any object of that index before making an empty one; val_set
 * writes only into an existing object. The dialog twin turns 1-based numbers into these 0-based
 * indexes.
 */
#include "store/storage_frame.h"

#include <string>

#include "base/field.h"
#include "base/obj.h"
#include "base/objset.h"
#include "store/storage.h"

namespace {

// Frame 2 gives "FRAME-2".
std::string key(int frame) {
  return "FRAME-" + std::to_string(frame);
}

}  // namespace

sys_obj *storage_frame_object_lookup(int frame) {
  return sys_objset_obj_get(cst_storage(), key(frame).c_str());
}

sys_obj *storage_frame_object_get(int frame) {
  return storage_frame_object_lookup(frame);
}

// Removed first so the new object starts with no slots.
sys_obj *storage_frame_object_create(int frame) {
  storage_frame_object_rm(frame);
  sys_obj *obj = nullptr;
  sys_objset_obj_create(cst_storage(), key(frame).c_str(), &obj);
  return obj;
}

void storage_frame_object_rm(int frame) {
  std::string k = key(frame);
  // Checked first, so removing an absent frame object does nothing.
  if (sys_objset_obj_exists(cst_storage(), k.c_str())) cst_storage_obj_rm(k.c_str());
}

void storage_frame_object_val_set(int frame, int text, const char *definition) {
  sys_obj *obj = storage_frame_object_lookup(frame);
  if (!obj) return;
  sys_obj_slot_set(obj, std::to_string(text).c_str(), definition ? definition : "");
}

int storage_frame_object_val_get(int frame, int text, const char **definition) {
  const char *value =
      sys_obj_slotvalue_get(storage_frame_object_lookup(frame), std::to_string(text).c_str());
  if (definition) *definition = value;
  return value ? 1 : 0;
}

int storage_frame_index(const int *number) {
  // Number 3 gives index 2; 0, a negative number or null gives -1. The test before subtracting
  // keeps the smallest int from overflowing.
  return number && *number > 0 ? *number - 1 : -1;
}

int storage_frame_object_val_get_f(const int *frame, const int *text, const int *len, char *field) {
  const char *value = nullptr;
  storage_frame_object_val_get(storage_frame_index(frame), storage_frame_index(text), &value);
  sys_field_put(len, field, value);
  // sys_field_put blank-pads the text into the field, or fills it with blanks when no definition
  // was found.
  return value ? 0 : 1;
}
