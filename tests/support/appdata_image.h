// The store's image and the stand-in's application-data areas, for the tests
// of the store's passage through CATIA.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "standins/catia/catstand_areas.h"
#include "store/storage.h"

namespace kxtest {

// An int as the 4 bytes "STORDLEN" holds.
inline std::string length_bytes(int n) {
  char b[4];
  std::memcpy(b, &n, 4);
  return std::string(b, 4);
}

// The image of the store as it stands.
inline std::string image_of_store() {
  const char anchor = 0;
  int size = 0;
  intptr_t offset = 0;
  cst_storage_datbl_create_f(&anchor, &size, &offset);
  std::string image(cst_storage_datbl(nullptr) ? cst_storage_datbl(nullptr) : "",
                    static_cast<size_t>(size));
  cst_storage_datbl_free();
  return image;
}

inline void add_object(const char *key, const char *slot, const char *value) {
  sys_obj *obj = nullptr;
  sys_objset_obj_create(cst_storage(), key, &obj);
  sys_obj_slot_set(obj, slot, value);
}

// The area's bytes, "<none>" when there is none.
inline std::string area(const char *name) {
  std::string bytes;
  return catstand_area(name, &bytes) ? bytes : "<none>";
}

}  // namespace kxtest
