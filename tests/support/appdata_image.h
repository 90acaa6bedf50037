// The store's image and the stand-in's application-data areas, for the tests
// of the store's passage through CATIA.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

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

// The image's objects with the store's numbered keys replaced by their rank,
// one object a line in key order: the key counter numbers on from run to
// run, so two runs of the same command give the same objects under other
// numbers. References are the values of the slots that hold keys.
inline std::string canonical_image(const std::string &image) {
  const ImageObjects objects = objects_of(image);
  auto numbered = [](const std::string &k) {
    return !k.empty() && k.size() < 10 && k.find_first_not_of("0123456789") == std::string::npos;
  };
  std::vector<long> numbers;
  for (const auto &entry : objects)
    if (numbered(entry.first)) numbers.push_back(std::stol(entry.first));
  std::sort(numbers.begin(), numbers.end());
  auto rank = [&](const std::string &k) {
    if (!numbered(k) || !objects.count(k)) return k;
    auto at = std::lower_bound(numbers.begin(), numbers.end(), std::stol(k));
    return "#" + std::to_string(at - numbers.begin());
  };
  auto holds_keys = [](const std::string &name) {
    static const std::set<std::string> slots = {
        "doccoms", "rels",         "lower",      "upper",          "higher",
        "father",  "root_desc_id", "MODEL_INFO", "CUSTOM_INFO_ID", "workplane_desc_id",
        "INFO"};
    return slots.count(name) > 0;
  };
  std::map<std::string, std::string> out;
  for (const auto &[key, slots] : objects) {
    std::string text;
    for (const auto &[name, value] : slots) {
      std::string v = value;
      if (holds_keys(name)) {
        std::string token, mapped;
        for (char ch : value + " ") {
          if (ch != ' ' && ch != '{' && ch != '}') {
            token += ch;
            continue;
          }
          mapped += rank(token) + ch;
          token.clear();
        }
        v = mapped.substr(0, mapped.size() - 1);
      }
      text += " {" + name + "} " + v;
    }
    out[rank(key)] = text;
  }
  std::string all;
  for (const auto &[key, text] : out) all += "@" + key + text + "\n";
  return all;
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
