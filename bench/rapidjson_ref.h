// The same-run reference every object-set path is set beside: RapidJSON
// parsing the same content, written as JSON (an object of objects, the same
// keys, slot names and values in walk order), into its DOM. A path's figure
// is a ratio of times for the same content, so text, frame and image bytes
// need not be comparable.
//
// Bytes per slot: what a built container holds of the heap (the allocator's
// own count, mallinfo2) over the number of slots, for our set and for the DOM.
#pragma once

#include <malloc.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <string>

#include "base/obj.h"
#include "base/objset.h"

namespace kxbench {

inline std::string set_as_json(const sys_objset *set) {
  rapidjson::StringBuffer out;
  rapidjson::Writer<rapidjson::StringBuffer> w(out);
  w.StartObject();
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    w.Key(sys_objset_key_cget(c));
    w.StartObject();
    sys_obj_cursor *s = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(c), &s)) {
      w.Key(sys_obj_slotname_cget(s));
      w.String(sys_obj_slotvalue_cget(s));
    }
    w.EndObject();
  }
  w.EndObject();
  return std::string(out.GetString(), out.GetSize());
}

// Heap bytes in use now.
inline size_t heap_in_use() {
  return mallinfo2().uordblks + mallinfo2().hblkhd;
}

// One DOM parse of the text; false when it does not parse.
inline bool rapid_parse(const std::string &json, rapidjson::Document &doc) {
  doc.Parse(json.c_str(), json.size());
  return !doc.HasParseError() && doc.IsObject();
}

// Bytes per slot of the DOM parsed from the text.
inline double rapid_bytes_per_slot(const std::string &json, long slots) {
  size_t before = heap_in_use();
  double per = 0;
  {
    rapidjson::Document doc;
    if (rapid_parse(json, doc)) per = double(heap_in_use() - before) / double(slots);
  }
  return per;
}

// Bytes per slot of a set made by `make` (a callable giving an owned set).
template <class Make>
double set_bytes_per_slot(Make make, long slots) {
  size_t before = heap_in_use();
  sys_objset *set = make();
  double per = double(heap_in_use() - before) / double(slots);
  sys_objset_rm(&set);
  return per;
}

}  // namespace kxbench
