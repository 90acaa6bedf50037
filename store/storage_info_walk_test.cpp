// The store's searches and its geometry index against a plain walk of the
// store, while INFO copies come and go: random answers (any slots, an INFO
// naming any object, the former copy itself as the answer), components
// removed, slots rewritten, and the store saved and loaded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "store/docfile_test_util.h"
#include "store/storage_info.h"
#include "store/storage_search.h"
#include "store/storage_test_util.h"

namespace storage_info_walk_test {

namespace {

using Ids = std::vector<std::string>;

const char *text_of(const sys_obj *o, const char *slot) {
  return sys_obj_slotvalue_get(o, slot);
}

// The copies by their definition, worked out afresh: an object named by
// the INFO of an object that is no copy; an object named only by copies is
// none; objects that only name each other round a loop are decided from the
// lowest key (shorter first, then by the text) as no copy.
std::set<std::string> copies_by_walk() {
  std::map<std::string, std::string> names;  // holder -> named
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const char *info = text_of(sys_objset_obj_cget(c), "INFO");
    const std::string key = sys_objset_key_cget(c);
    if (info && *info && key != info) names[key] = info;
  }
  std::map<std::string, int> state;  // 0 open, 1 record, 2 copy
  for (const auto &[h, n] : names) state[h], state[n];
  auto namers = [&](const std::string &id) {
    std::vector<std::string> out;
    for (const auto &[h, n] : names)
      if (n == id) out.push_back(h);
    return out;
  };
  for (;;) {
    bool moved = true;
    while (moved) {
      moved = false;
      for (auto &[id, s] : state) {
        if (s != 0) continue;
        const Ids by = namers(id);
        bool any_record = false, all_copies = true;
        for (const std::string &h : by) {
          any_record = any_record || state[h] == 1;
          all_copies = all_copies && state[h] == 2;
        }
        if (any_record)
          s = 2, moved = true;
        else if (all_copies)
          s = 1, moved = true;  // also: nobody names it
      }
    }
    std::string lowest;
    for (const auto &[id, s] : state)
      if (s == 0 && (lowest.empty() || id.size() < lowest.size() ||
                     (id.size() == lowest.size() && id < lowest)))
        lowest = id;
    if (lowest.empty()) break;
    state[lowest] = 1;
  }
  std::set<std::string> copies;
  for (const auto &[id, s] : state)
    if (s == 2) copies.insert(id);
  return copies;
}

// The keys a walk finds holding the value in the slot, copies passed over.
Ids walk(int kind, const std::string &value, const std::set<std::string> &copies) {
  static const char *const slot[] = {"DESCRIPTION", "edesc_id", "ADDED_ID", "JMDLO", "MODEL_INFO"};
  Ids out;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const std::string key = sys_objset_key_cget(c);
    if (copies.count(key)) continue;
    const sys_obj *o = sys_objset_obj_cget(c);
    const char *t = text_of(o, slot[kind]);
    if (!t || !*t) continue;
    std::string held = t;
    if (kind == CST_SEARCH_JMDLO) {
      const int h = sys_obj_slotvalue_get_int(o, "JMDLO");
      if (h <= 0) continue;
      held = std::to_string(h);
    }
    if (kind == CST_SEARCH_MODEL_INFO) held = held.substr(0, 9);
    if (held == value) out.push_back(key);
  }
  return out;
}

// The components of the geometry of `id`, copies passed over, in walk order.
Ids geometry_by_walk(const std::string &id, const std::set<std::string> &copies) {
  const sys_obj *of = sys_objset_obj_get(cst_storage(), id.c_str());
  auto text = [](const sys_obj *o, const char *s) {
    const char *t = text_of(o, s);
    return std::string(t ? t : "");
  };
  Ids out;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const sys_obj *o = sys_objset_obj_cget(c);
    if (copies.count(sys_objset_key_cget(c)) || text(o, "type") != "DocComponent") continue;
    if (text(o, "ID") == text(of, "ID") && text(o, "DOCREL_ID") == text(of, "DOCREL_ID"))
      out.push_back(sys_objset_key_cget(c));
  }
  return out;
}

class InfoWalk : public kxcomp::Store {};

TEST_F(InfoWalk, SearchesAgreeWithAWalkWhileCopiesComeAndGo) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    reset();
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::string root = doc();
    cst_storage_rootdocdesc_set(root.c_str());
    std::vector<std::string> docs = {root}, comps;
    for (int i = 0; i < 3; ++i)
      docs.push_back(child(docs[static_cast<size_t>(pick(static_cast<int>(docs.size())))]));
    const char *values[] = {"1", "2", "3", "T", "U"};
    auto value = [&] { return values[pick(5)]; };
    auto add_component = [&] {
      const std::string c =
          component(docs[static_cast<size_t>(pick(static_cast<int>(docs.size())))]);
      cst_docfile_jmdlo_set(c.c_str(), 1 + pick(3));
      cst_docfile_desc_set(c.c_str(), value());
      cst_docfile_id_set(c.c_str(), value());
      if (pick(2)) cst_docfile_georel_id_set(c.c_str(), "G");
      if (pick(2)) cst_docfile_set(c.c_str(), "MODEL_INFO", value());
      if (pick(2)) cst_docfile_set(c.c_str(), "ADDED_ID", value());
      comps.push_back(c);
    };
    for (int i = 0; i < 6; ++i) add_component();
    for (const std::string &d : docs) cst_document_exdesc_set(d.c_str(), value());

    // Every id the store held so far, to name in answers (the gone ones too).
    auto any_id = [&] {
      std::vector<std::string> keys;
      sys_objset_cursor *c = nullptr;
      while (sys_objset_cursor_next(cst_storage(), &c)) keys.push_back(sys_objset_key_cget(c));
      keys.push_back(std::to_string(std::stol(comps.back()) + 1));  // a key still to come
      return keys[static_cast<size_t>(pick(static_cast<int>(keys.size())))];
    };
    const char *answer_slots[] = {"type",       "JMDLO", "DESCRIPTION", "edesc_id", "ADDED_ID",
                                  "MODEL_INFO", "ID",    "DOCREL_ID",   "INFO",     "WEIGHT"};
    const char *types[] = {"DocComponent", "Document", "RelDescriptor"};

    for (int step = 0; step < 300; ++step) {
      SCOPED_TRACE(step);
      const int op = pick(10);
      if (comps.empty()) add_component();
      const std::string c = comps[static_cast<size_t>(pick(static_cast<int>(comps.size())))];
      if (op < 5) {
        sys_obj *attrs = sys_obj_create();
        for (int s = 0; s < 4; ++s) {
          const char *name = answer_slots[pick(10)];
          const std::string v = !std::strcmp(name, "type")   ? std::string(types[pick(3)])
                                : !std::strcmp(name, "INFO") ? any_id()
                                                             : std::string(value());
          sys_obj_slot_set(attrs, name, v.c_str());
        }
        char former[CST_ID_BUFLEN];
        if (op == 4 && cst_storage_info(c.c_str(), former)) {
          // The answer is the former copy itself.
          cst_storage_info_set(c.c_str(), sys_objset_obj_get(cst_storage(), former));
        } else {
          cst_storage_info_set(c.c_str(), attrs);
        }
        sys_obj_rm(&attrs);
      } else if (op == 5) {
        cst_docfile_remove(c.c_str());
        comps.erase(std::find(comps.begin(), comps.end(), c));
      } else if (op == 6) {
        cst_docfile_jmdlo_set(c.c_str(), 1 + pick(3));
        cst_docfile_desc_set(c.c_str(), value());
      } else if (op == 7) {
        add_component();
      } else if (op == 8) {
        const std::string image = kxtest::store_image();
        ASSERT_EQ(0, kxtest::load_store(image).result);
      } else {
        cst_docfile_id_set(c.c_str(), value());
      }

      const std::set<std::string> copies = copies_by_walk();
      for (int kind : {CST_SEARCH_DESCRIPTION, CST_SEARCH_EDESC_ID, CST_SEARCH_ADDED_ID,
                       CST_SEARCH_JMDLO, CST_SEARCH_MODEL_INFO}) {
        for (const char *v : values) {
          ASSERT_EQ(walk(kind, v, copies), cst_storage_search_all(kind, v)) << kind << " " << v;
        }
      }
      for (const std::string &id : comps) {
        ASSERT_EQ(cst_storage_info_is_copy(id.c_str()), copies.count(id) ? 1 : 0) << id;
        const std::string geo = cst_docfile_all_by_geo_id_get(id.c_str());  // a temporary string
        Ids got;
        for (int i = 0; i < sys_strlist_len(geo.c_str()); ++i)
          got.push_back(sys_strlist_index(geo.c_str(), i));
        ASSERT_EQ(geometry_by_walk(id, copies), got) << id;
      }
      for (const std::string &id : copies) ASSERT_EQ(1, cst_storage_info_is_copy(id.c_str())) << id;
      // Exactly one copy per component that names one.
      for (const std::string &id : comps) {
        char copy[CST_ID_BUFLEN];
        if (cst_storage_info(id.c_str(), copy)) {
          ASSERT_EQ(1, sys_objset_obj_exists(cst_storage(), copy)) << id;
        }
      }
    }
  }
}

}  // namespace

}  // namespace storage_info_walk_test
