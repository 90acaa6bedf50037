// The store's image and the stand-in's application-data areas, for the tests
// of the store's passage through CATIA.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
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

using ImageObjects = std::map<std::string, std::map<std::string, std::string>>;

// The objects of a store image: records of a length, a type (1 key, 2 slot
// name, 3 value) and the text. Bytes left over that make no record are
// reported under the key "<trailing>".
inline ImageObjects objects_of(const std::string &image) {
  ImageObjects out;
  std::string key, name;
  size_t at = 0;
  while (at + 8 <= image.size()) {
    uint32_t length = 0, type = 0;
    std::memcpy(&length, image.data() + at, 4);
    std::memcpy(&type, image.data() + at + 4, 4);
    at += 8;
    std::string text = image.substr(at, length);
    at += length;
    if (type == 1) {
      key = text;
      out[key];
    } else if (type == 2) {
      name = text;
    } else {
      out[key][name] = text;
    }
  }
  if (at != image.size()) out["<trailing>"]["bytes"] = std::to_string(image.size() - at);
  return out;
}

// The store image loaded into the test's own store and written again; ""
// when the store refuses it.
inline std::string image_read_back(const std::string &image) {
  const char anchor = 0;
  const int length = static_cast<int>(image.size());
  intptr_t offset = 0;
  cst_storage_datbl_alloc_f(&anchor, &length, &offset);
  std::memcpy(cst_storage_datbl(nullptr), image.data(), image.size());
  int result = -1;
  cst_storage_create_from_datbl_f(&length, &result);
  return result == 0 ? image_of_store() : "";
}

}  // namespace kxtest
