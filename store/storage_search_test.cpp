#include "store/storage_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_test_util.h"
#include "store/document.h"
#include "store/storage.h"
#include "store/state_internal.h"
#include "store/storage_info.h"

namespace {

constexpr int kKinds = 5;
const char *const kSlots[kKinds] = {"DESCRIPTION", "edesc_id", "ADDED_ID", "JMDLO", "MODEL_INFO"};

// The ids that "INFO" slots of the store name. While no copy holds an
// "INFO" of its own, these are the INFO copies.
std::set<std::string> named_by_info() {
  std::set<std::string> named;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const char *info = sys_obj_slotvalue_get(sys_objset_obj_cget(c), "INFO");
    if (info && *info && std::strcmp(info, sys_objset_key_cget(c)) != 0) named.insert(info);
  }
  return named;
}

// What a walk of the store in its walk order finds, INFO copies passed over:
// every match, or the first only.
std::vector<std::string> walk_all(int kind, const std::string &value, bool first_only = false,
                                  const std::set<std::string> &copies = named_by_info()) {
  std::vector<std::string> keys;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const sys_obj *obj = sys_objset_obj_cget(c);
    bool hit;
    if (kind == CST_SEARCH_JMDLO) {
      hit = std::stoi(value) > 0 && sys_obj_slotvalue_get_int(obj, "JMDLO") == std::stoi(value);
    } else {
      const char *text = sys_obj_slotvalue_get(obj, kSlots[kind]);
      hit = !value.empty() && text && value == text;
    }
    if (hit && !copies.count(sys_objset_key_cget(c))) {
      keys.push_back(sys_objset_key_cget(c));
      if (first_only) {
        sys_objset_cursor_rm(&c);
        break;
      }
    }
  }
  return keys;
}

std::string walk_first(int kind, const std::string &value,
                       const std::set<std::string> &copies = named_by_info()) {
  std::vector<std::string> first = walk_all(kind, value, true, copies);
  return first.empty() ? "" : first.front();
}

std::string indexed_first(int kind, const std::string &value) {
  const char *key = kind == CST_SEARCH_JMDLO ? cst_storage_search_first_jmdlo(std::stoi(value))
                                             : cst_storage_search_first(kind, value.c_str());
  return key ? key : "";
}

class SearchIndex : public kxcomp::Store {
 protected:
  void SetUp() override {
    kxcomp::Store::SetUp();
    cst_storage_search_index_drop();
  }
};

}  // namespace

TEST_F(SearchIndex, EmptyValuesAndNonPositiveHandlesFindNothing) {
  std::string a = doc();  // edesc_id "", no DESCRIPTION, no JMDLO
  cst_document_set(a.c_str(), "JMDLO", "-4");
  EXPECT_EQ(cst_storage_search_first(CST_SEARCH_EDESC_ID, ""), nullptr);
  EXPECT_EQ(cst_storage_search_first(CST_SEARCH_DESCRIPTION, nullptr), nullptr);
  EXPECT_EQ(cst_storage_search_first_jmdlo(0), nullptr);
  EXPECT_EQ(cst_storage_search_first_jmdlo(-4), nullptr);
  EXPECT_EQ(cst_storage_search_first(17, "x"), nullptr);
  cst_document_set(a.c_str(), "JMDLO", "12abc");  // read by its leading integer
  EXPECT_STREQ(cst_storage_search_first_jmdlo(12), a.c_str());
  EXPECT_STREQ(cst_storage_search_first(CST_SEARCH_JMDLO, "12"), a.c_str());
  // A store id is read as its first 9 characters, as an id buffer takes it.
  cst_document_set(a.c_str(), "MODEL_INFO", "1234567890");
  EXPECT_EQ(cst_storage_search_all(CST_SEARCH_MODEL_INFO, "123456789x"),
            std::vector<std::string>{a});
  EXPECT_TRUE(cst_storage_search_all(CST_SEARCH_MODEL_INFO, "").empty());
  EXPECT_TRUE(cst_storage_search_all(CST_SEARCH_JMDLO, "0").empty());
}

TEST_F(SearchIndex, FollowsSettersRemovalsAndWholeStoreChanges) {
  std::string a = doc(), b = doc();
  cst_document_desc_set(a.c_str(), "T");
  EXPECT_STREQ(cst_storage_search_first(CST_SEARCH_DESCRIPTION, "T"), a.c_str());  // built here
  cst_document_desc_set(b.c_str(), "T");
  EXPECT_EQ(indexed_first(CST_SEARCH_DESCRIPTION, "T"), walk_first(CST_SEARCH_DESCRIPTION, "T"));
  cst_document_desc_set(a.c_str(), "U");
  EXPECT_STREQ(cst_storage_search_first(CST_SEARCH_DESCRIPTION, "T"), b.c_str());

  cst_storage_backup();
  cst_storage_obj_rm(b.c_str());  // outside any bracket: the generation tells
  EXPECT_EQ(cst_storage_search_first(CST_SEARCH_DESCRIPTION, "T"), nullptr);
  cst_storage_reset();  // b is back
  EXPECT_STREQ(cst_storage_search_first(CST_SEARCH_DESCRIPTION, "T"), b.c_str());

  // An object stored with slots already set is read whole; an INFO copy
  // holding the same slots is no hit, nor is the object whose INFO
  // stops naming it any more.
  sys_obj *attrs = sys_obj_create();
  sys_obj_slot_set(attrs, "DESCRIPTION", "V");
  sys_objset_obj_ins(cst_storage(), "WHOLE", sys_obj_copy(attrs));
  cst_storage_search_note_obj("WHOLE");
  EXPECT_STREQ(cst_storage_search_first(CST_SEARCH_DESCRIPTION, "V"), "WHOLE");
  cst_storage_info_set(a.c_str(), attrs);
  char info[CST_ID_BUFLEN];
  ASSERT_EQ(cst_storage_info(a.c_str(), info), 1);
  EXPECT_EQ(cst_storage_search_all(CST_SEARCH_DESCRIPTION, "V"), std::vector<std::string>{"WHOLE"});
  cst_document_set(a.c_str(), "INFO", "");
  EXPECT_EQ(cst_storage_search_all(CST_SEARCH_DESCRIPTION, "V"),
            walk_all(CST_SEARCH_DESCRIPTION, "V"));
  EXPECT_EQ(cst_storage_search_all(CST_SEARCH_DESCRIPTION, "V").size(), 2u);
  cst_document_set(a.c_str(), "INFO", info);
  EXPECT_EQ(cst_storage_search_all(CST_SEARCH_DESCRIPTION, "V"), std::vector<std::string>{"WHOLE"});
  sys_obj_rm(&attrs);

  // A change behind the index's back that a hit exposes rebuilds it.
  sys_obj_slot_set(sys_objset_obj_get(cst_storage(), b.c_str()), "DESCRIPTION", "W");
  EXPECT_EQ(cst_storage_search_first(CST_SEARCH_DESCRIPTION, "T"), nullptr);
  EXPECT_STREQ(cst_storage_search_first(CST_SEARCH_DESCRIPTION, "W"), b.c_str());
}

// Random stores, grown across the table's growth points, changed through the
// noted setters, bracketed and unbracketed removals, swaps with the backup
// and whole-object copies: every indexed answer is the walk's.
TEST_F(SearchIndex, AnswersAreTheWalksOnRandomStores) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    cst_storage_rm();
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto value = [&](int kind) {
      return kind == CST_SEARCH_JMDLO ? std::to_string(pick(6) - 1) : "v" + std::to_string(pick(8));
    };
    std::vector<std::string> ids;
    int checks = 0;
    for (int step = 0; step < 1500; ++step) {
      int op = pick(100);
      if (op < 35 || ids.empty()) {
        ids.push_back(doc());
      } else if (op < 75) {
        const std::string &id = ids[static_cast<size_t>(pick(static_cast<int>(ids.size())))];
        int kind = pick(kKinds);
        if (pick(5) == 0)
          cst_document_set(id.c_str(), kSlots[kind], "");
        else
          cst_document_set(id.c_str(), kSlots[kind], value(kind).c_str());
      } else if (op < 85) {
        size_t i = static_cast<size_t>(pick(static_cast<int>(ids.size())));
        if (pick(2))
          cst_document_delete(ids[i].c_str(), 1);  // bracketed
        else
          cst_storage_obj_rm(ids[i].c_str());
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
      } else if (op < 88) {
        cst_storage_backup();
      } else if (op < 90) {
        cst_storage_reset();
        ids.clear();
        sys_objset_cursor *c = nullptr;
        while (sys_objset_cursor_next(cst_storage(), &c)) ids.push_back(sys_objset_key_cget(c));
      } else if (op < 93) {
        // INFO asked for a record (a copy describes nothing of its own).
        const std::string &id = ids[static_cast<size_t>(pick(static_cast<int>(ids.size())))];
        if (named_by_info().count(id)) continue;
        sys_obj *attrs = sys_obj_create();
        for (int kind = 0; kind < kKinds; ++kind)
          if (pick(2)) sys_obj_slot_set(attrs, kSlots[kind], value(kind).c_str());
        cst_storage_info_set(id.c_str(), attrs);
        sys_obj_rm(&attrs);
      }
      if (step % 3 == 0) {
        const std::set<std::string> copies = named_by_info();
        for (int kind = 0; kind < kKinds; ++kind) {
          std::string v = value(kind);
          ASSERT_EQ(indexed_first(kind, v), walk_first(kind, v, copies))
              << "seed " << seed << " step " << step << " kind " << kind << " value " << v;
          ASSERT_EQ(cst_storage_search_all(kind, v.c_str()), walk_all(kind, v, false, copies))
              << "seed " << seed << " step " << step << " kind " << kind << " value " << v;
          ++checks;
        }
      }
    }
    EXPECT_GT(checks, 1000);
    EXPECT_GT(sys_objset_obj_count(cst_storage()), 192) << "the table grew past a few thresholds";
  }
}

// 10,000 searches on a store of 30,000 objects, each after a change to the
// store through a setter: one lookup each, no walk. A walk per search would
// be 300 million object visits.
// The copies as the index keeps them through rewrites of "INFO" and
// "type" (each deciding anew only what lies downstream of the object
// written) against the copies of an index built afresh: chains, loops,
// objects that become records and stop being ones.
TEST_F(SearchIndex, CopiesKeptThroughRewritesAreThoseOfABuild) {
  const char *types[] = {"Document", "DocComponent", "RelDescriptor", "PlotFile", ""};
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    reset();
    std::mt19937 rng(seed);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    std::vector<std::string> ids;
    for (int i = 0; i < 12; ++i) {
      sys_obj *o = nullptr;
      ids.push_back(sys_objset_obj_create(cst_storage(), nullptr, &o));
      cst_storage_search_note_obj(ids.back().c_str());
      cst_docfile_set(ids.back().c_str(), "JMDLO", "5");
    }
    auto copies = [&] {
      std::set<std::string> out;
      for (const std::string &id : ids)
        if (cst_storage_search_info_copy(id.c_str())) out.insert(id);
      return out;
    };
    copies();  // built here
    // Half the seeds never search: the walks' question alone keeps the
    // index then.
    const bool searching = seed % 2 == 0;
    for (int step = 0; step < 200; ++step) {
      SCOPED_TRACE(step);
      const std::string &id = ids[pick(ids.size())];
      switch (pick(3)) {
        case 0:
          cst_docfile_set(id.c_str(), "type", types[pick(5)]);
          break;
        case 1:
          cst_docfile_set(id.c_str(), "INFO", ids[pick(ids.size())].c_str());
          break;
        default:
          cst_docfile_set(id.c_str(), "INFO", "");
      }
      const std::set<std::string> kept = copies();
      if (!searching) {
        // The copies alone known, kept through the rewrites without the
        // searches' slots.
        cst_storage_search_index_drop();
        ASSERT_EQ(copies(), kept);
        continue;
      }
      const std::vector<std::string> found = cst_storage_search_all(CST_SEARCH_JMDLO, "5");
      ASSERT_EQ(found, walk_all(CST_SEARCH_JMDLO, "5", false, kept));
      cst_storage_search_index_drop();
      ASSERT_EQ(copies(), kept);
      ASSERT_EQ(cst_storage_search_all(CST_SEARCH_JMDLO, "5"), found);
    }
  }
}

TEST_F(SearchIndex, TenThousandSearchesOnThirtyThousandObjects) {
  std::vector<std::string> ids;
  for (int i = 0; i < 30000; ++i) {
    std::string id = doc();
    cst_document_desc_set(id.c_str(), ("title" + std::to_string(i % 5000)).c_str());
    cst_document_exdesc_set(id.c_str(), ("E" + std::to_string(i)).c_str());
    cst_document_set(id.c_str(), "JMDLO", std::to_string(1 + i % 300).c_str());
    if (i % 3 == 0) cst_document_set(id.c_str(), "ADDED_ID", id.c_str());
    ids.push_back(id);
  }
  ASSERT_NE(cst_storage_search_first_jmdlo(1), nullptr);  // the one walk that builds it

  kxcomp::SearchWork work;
  int found = 0;
  for (int i = 0; i < 10000; ++i) {
    const std::string &id = ids[static_cast<size_t>(i * 7 % 30000)];
    cst_document_desc_set(id.c_str(), ("moved" + std::to_string(i)).c_str());
    switch (i % 4) {
      case 0:
        found += cst_storage_search_first(CST_SEARCH_DESCRIPTION,
                                          ("title" + std::to_string(i % 5000)).c_str()) != nullptr;
        break;
      case 1:
        found += cst_storage_search_first(CST_SEARCH_EDESC_ID, ("E" + std::to_string(i)).c_str()) !=
                 nullptr;
        break;
      case 2:
        found += cst_storage_search_first_jmdlo(1 + i % 300) != nullptr;
        break;
      default:
        found += cst_storage_search_first(CST_SEARCH_ADDED_ID, id.c_str()) != nullptr;
    }
  }
  EXPECT_GT(found, 5000);
  // Less than one walk of the store for all 10,000, and a few index steps
  // each.
  EXPECT_LT(work.visited(), 30000);
  EXPECT_LT(work.index_steps(), 20 * 10000);
  for (int kind = 0; kind < 3; ++kind)
    EXPECT_EQ(indexed_first(kind, "title17"), walk_first(kind, "title17"));
  EXPECT_EQ(indexed_first(CST_SEARCH_JMDLO, "17"), walk_first(CST_SEARCH_JMDLO, "17"));
}

// The geometry index hears of objects that become copies only through this
// index: once it is dropped, an INFO that makes a component a copy must not
// leave the component among the geometry's hits.
TEST_F(SearchIndex, DropKeepsTheGeometryIndexFromKeepingANewCopy) {
  const std::string holder = doc();
  const std::string shown = component(holder), other = component(holder);
  cst_docfile_id_set(shown.c_str(), "G");
  cst_docfile_id_set(other.c_str(), "G");
  ASSERT_STREQ(cst_docfile_all_by_geo_id_get(other.c_str()),
               (" {" + shown + "} {" + other + "}").c_str());
  cst_storage_search_index_drop();
  cst_document_set(holder.c_str(), "INFO", shown.c_str());  // shown is a copy now
  EXPECT_EQ(cst_storage_info_is_copy(shown.c_str()), 1);
  EXPECT_STREQ(cst_docfile_all_by_geo_id_get(other.c_str()), (" {" + other + "}").c_str());
}

namespace {

// The INFO copies of the store as a walk decides them, independently of the
// index: a record is named by no record, a copy by at least one; objects
// that only name each other round a loop are decided from the lowest key
// (shorter first), taken as a record.
std::set<std::string> walk_copies() {
  std::map<std::string, std::vector<std::string>> namers;
  std::set<std::string> all;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const sys_obj *obj = sys_objset_obj_cget(c);
    const char *key = sys_objset_key_cget(c);
    const char *info = sys_obj_slotvalue_get(obj, "INFO");
    const char *type = sys_obj_slotvalue_get(obj, "type");
    if (!info || !*info || std::strcmp(info, key) == 0 || !type) continue;
    if (std::strcmp(type, "Document") && std::strcmp(type, "RelDescriptor") &&
        std::strcmp(type, "DocComponent"))
      continue;
    namers[info].push_back(key);
    all.insert(key);
    all.insert(info);
  }
  enum State { open, record, copy };
  std::map<std::string, State> state;
  for (const std::string &id : all) state[id] = open;
  for (;;) {
    bool moved = true;
    while (moved) {
      moved = false;
      for (auto &[id, s] : state) {
        if (s != open) continue;
        bool by_record = false, all_copies = true;
        for (const std::string &n : namers[id]) {
          by_record = by_record || state[n] == record;
          all_copies = all_copies && state[n] == copy;
        }
        if (by_record || all_copies) {
          s = by_record ? copy : record;
          moved = true;
        }
      }
    }
    std::string lowest;
    for (const auto &[id, s] : state)
      if (s == open && (lowest.empty() || id.size() < lowest.size() ||
                        (id.size() == lowest.size() && id < lowest)))
        lowest = id;
    if (lowest.empty()) break;
    state[lowest] = record;
  }
  std::set<std::string> copies;
  for (const auto &[id, s] : state)
    if (s == copy) copies.insert(id);
  return copies;
}

std::vector<std::string> store_keys() {
  std::vector<std::string> keys;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) keys.push_back(sys_objset_key_cget(c));
  return keys;
}

}  // namespace

// Copies-only builds (the walks' question) and full builds (the searches)
// mixed with setters, INFO changes, removals in and out of brackets, whole
// store changes and drops: every answer is the walk's.
TEST_F(SearchIndex, CopiesOnlyAndFullBuildsMixedAnswerAsTheWalk) {
  const char *types[] = {"Document", "DocComponent", "RelDescriptor", "PlotFile"};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    reset();
    cst_storage_search_index_drop();
    std::mt19937 rng(seed);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    auto value = [&](int kind) {
      return kind == CST_SEARCH_JMDLO ? std::to_string(pick(4)) : "v" + std::to_string(pick(4));
    };
    auto any_id = [&]() -> std::string {
      std::vector<std::string> keys = store_keys();
      if (keys.empty() || pick(10) == 0) return "N" + std::to_string(pick(3));
      return keys[pick(keys.size())];
    };
    auto ask_copies = [&](const char *where) {
      const std::set<std::string> want = walk_copies();
      for (const std::string &id : store_keys()) {
        ASSERT_EQ(cst_storage_search_info_copy(id.c_str()), want.count(id) > 0)
            << where << " " << id;
        ASSERT_EQ(cst_storage_info_is_copy(id.c_str()), want.count(id) > 0 ? 1 : 0) << where;
      }
    };
    auto ask_search = [&](const char *where) {
      const std::set<std::string> copies = walk_copies();
      int kind = static_cast<int>(pick(kKinds));
      std::string v = value(kind);
      if (kind == CST_SEARCH_JMDLO && v == "0") v = "1";
      ASSERT_EQ(indexed_first(kind, v), walk_first(kind, v, copies)) << where << " kind " << kind;
      ASSERT_EQ(cst_storage_search_all(kind, v.c_str()), walk_all(kind, v, false, copies))
          << where << " kind " << kind;
      // The geometry index passes over the copies this index knows.
      std::vector<std::string> keys = store_keys();
      if (keys.empty()) return;
      const std::string of = keys[pick(keys.size())];
      const sys_obj *o = sys_objset_obj_get(cst_storage(), of.c_str());
      const char *oid = sys_obj_slotvalue_get(o, "ID");
      std::string want;
      for (const std::string &k : keys) {
        const sys_obj *m = sys_objset_obj_get(cst_storage(), k.c_str());
        const char *t = sys_obj_slotvalue_get(m, "type"), *i = sys_obj_slotvalue_get(m, "ID");
        if (t && std::string(t) == "DocComponent" && !copies.count(k) &&
            std::string(i ? i : "") == (oid ? oid : "") && !sys_obj_slotvalue_get(m, "DOCREL_ID"))
          want += " {" + k + "}";
      }
      if (sys_obj_slotvalue_get(o, "DOCREL_ID")) return;
      ASSERT_EQ(cst_docfile_all_by_geo_id_get(of.c_str()), want) << where << " geometry of " << of;
    };
    for (int step = 0; step < 300; ++step) {
      SCOPED_TRACE(step);
      size_t op = pick(24);
      if (op < 3) {
        doc();
      } else if (op < 5) {
        std::vector<std::string> keys = store_keys();
        component(keys.empty() ? doc() : keys[pick(keys.size())]);
      } else if (op < 8) {
        int kind = static_cast<int>(pick(kKinds));
        cst_docfile_set(any_id().c_str(), kSlots[kind], pick(5) ? value(kind).c_str() : "");
      } else if (op < 9) {
        if (pick(2))
          cst_docfile_set(any_id().c_str(), "type", types[pick(4)]);
        else
          cst_docfile_set(any_id().c_str(), "ID", ("g" + std::to_string(pick(2))).c_str());
      } else if (op < 11) {
        cst_docfile_set(any_id().c_str(), "INFO", pick(4) ? any_id().c_str() : "");
      } else if (op < 12) {
        sys_obj *attrs = sys_obj_create();
        for (int kind = 0; kind < kKinds; ++kind)
          if (pick(2)) sys_obj_slot_set(attrs, kSlots[kind], value(kind).c_str());
        if (pick(3) == 0) sys_obj_slot_set(attrs, "type", types[pick(4)]);
        if (pick(3) == 0) sys_obj_slot_set(attrs, "INFO", any_id().c_str());
        if (pick(3) == 0) sys_obj_slot_set(attrs, "ID", "g0");
        cst_storage_info_set(any_id().c_str(), attrs);
        sys_obj_rm(&attrs);
      } else if (op < 13) {
        cst_storage_info_rm(any_id().c_str());
      } else if (op < 14) {
        cst_storage_obj_rm_in_step(any_id().c_str());
      } else if (op < 15) {
        cst_storage_obj_rm(any_id().c_str());
      } else if (op < 16) {
        // A bracket of removals with questions inside.
        cst_storage_search_removal_begin();
        for (int i = 0, n = static_cast<int>(pick(4)); i < n; ++i) {
          switch (pick(3)) {
            case 0:
              cst_storage_obj_rm_in_step(any_id().c_str());
              break;
            case 1:
              cst_docfile_delete(any_id().c_str());
              break;
            default:
              cst_storage_obj_rm(any_id().c_str());
          }
          if (pick(2)) ask_copies("in bracket");
          if (pick(2)) ask_search("in bracket");
        }
        cst_storage_search_removal_end();
      } else if (op < 17) {
        cst_storage_backup();
      } else if (op < 18) {
        cst_storage_reset();
      } else if (op < 19) {
        if (pick(3) == 0) cst_storage_clear();
        if (pick(5) == 0) cst_storage_rm();
      } else if (op < 20) {
        cst_storage_search_index_drop();
      } else if (op < 21) {
        cst_storage_search_state_reset();
        ASSERT_TRUE(cst_storage_search_state_is_initial());
        cst_docfile_index_state_reset();  // the layer's reset takes both
      } else if (op < 22) {
        // Behind the index's back, then told of the object whole.
        std::string id = any_id();
        sys_obj *obj = sys_objset_obj_get(cst_storage(), id.c_str());
        if (obj) {
          int kind = static_cast<int>(pick(kKinds));
          sys_obj_slot_set(obj, kSlots[kind], value(kind).c_str());
          if (pick(2)) sys_obj_slot_set(obj, "INFO", any_id().c_str());
          cst_storage_search_note_obj(id.c_str());
          cst_docfile_index_note_slot(id.c_str(), "type");
        }
      }
      if (pick(2)) ask_copies("after");
      if (HasFatalFailure()) return;
      if (pick(2)) ask_search("after");
      if (HasFatalFailure()) return;
    }
  }
}

// A record removed inside a bracket takes its INFO along: the copy it named,
// named by nobody now, is a record whose slots are hits, as a walk finds.
TEST_F(SearchIndex, HolderRemovedInABracketLeavesItsCopyARecord) {
  for (bool searched : {false, true}) {
    SCOPED_TRACE(searched);
    reset();
    cst_storage_search_index_drop();
    const std::string holder = doc();
    sys_obj *attrs = sys_obj_create();
    sys_obj_slot_set(attrs, "DESCRIPTION", "V");
    cst_storage_info_set(holder.c_str(), attrs);
    sys_obj_rm(&attrs);
    char info[CST_ID_BUFLEN];
    ASSERT_EQ(cst_storage_info(holder.c_str(), info), 1);
    // Built in either depth before the bracket.
    if (searched)
      EXPECT_TRUE(cst_storage_search_all(CST_SEARCH_DESCRIPTION, "V").empty());
    else
      EXPECT_EQ(cst_storage_info_is_copy(info), 1);
    cst_storage_search_removal_begin();
    cst_storage_obj_rm(holder.c_str());
    EXPECT_EQ(cst_storage_info_is_copy(info), 0);
    EXPECT_EQ(cst_storage_search_all(CST_SEARCH_DESCRIPTION, "V"), std::vector<std::string>{info});
    cst_storage_search_removal_end();
    EXPECT_EQ(cst_storage_info_is_copy(info), 0);
    EXPECT_EQ(cst_storage_search_all(CST_SEARCH_DESCRIPTION, "V"), std::vector<std::string>{info});
  }
}
