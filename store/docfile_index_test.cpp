#include "store/docfile_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/strlist.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_test_util.h"
#include "store/docrel.h"
#include "store/dyn.h"
#include "store/jobj.h"
#include "store/storage.h"

using kxcomp::Field;
using kxcomp::or_null;

namespace {

class DocCompSearch : public kxcomp::Store {
 protected:
  static std::string component(const char *cid, const char *georel) {
    char id[CST_ID_BUFLEN];
    cst_docfile_create("1", id);
    cst_docfile_id_set(id, cid);
    if (georel) cst_docfile_georel_id_set(id, georel);
    return id;
  }
  // What a walk of the store finds: the reference the index must agree with.
  static std::string walk(const char *cid, const char *georel) {
    std::string list;
    sys_objset_cursor *cur = nullptr;
    while (sys_objset_cursor_next(cst_storage(), &cur)) {
      const sys_obj *obj = sys_objset_obj_cget(cur);
      const char *type = sys_obj_slotvalue_get(obj, "type");
      if (!type || std::string(type) != "DocComponent") continue;
      const char *i = sys_obj_slotvalue_get(obj, "ID");
      const char *g = sys_obj_slotvalue_get(obj, "DOCREL_ID");
      if (std::string(i ? i : "") == (cid ? cid : "") &&
          std::string(g ? g : "") == (georel ? georel : ""))
        list += std::string(" {") + sys_objset_key_cget(cur) + "}";
    }
    return list;
  }
};

}  // namespace

TEST_F(DocCompSearch, AllByGeometryInWalkOrder) {
  std::vector<std::string> screws;
  for (int i = 0; i < 40; ++i) {
    screws.push_back(component("SCREW", "G1"));
    component("SCREW", "G2");  // same file, other geometry relation
    component("NUT", "G1");
  }
  std::string expect = walk("SCREW", "G1");
  EXPECT_EQ(sys_strlist_len(expect.c_str()), 40);
  for (const std::string &s : {screws.front(), screws.back()})
    EXPECT_EQ(or_null(cst_docfile_all_by_geo_id_get(s.c_str())), expect);

  // Missing and empty texts are the same geometry.
  std::string bare = component("", nullptr), empty = component("", "");
  EXPECT_EQ(or_null(cst_docfile_all_by_geo_id_get(bare.c_str())), walk("", ""));
  EXPECT_NE(walk("", "").find("{" + empty + "}"), std::string::npos);

  EXPECT_STREQ(cst_docfile_all_by_geo_id_get("999999"), "");  // no component: none
}

TEST_F(DocCompSearch, TwinRegistersTheListAsAHandle) {
  std::string a = component("X", "G"), b = component("X", "G");
  Field af(10, a);
  int handle = -5;
  EXPECT_EQ(cst_docfile_all_by_geo_id_get_f(&af.len, af.in(), &handle), 2);
  const char *text = nullptr;
  ASSERT_EQ(dyn_databl_get(handle, &text), 1);
  EXPECT_EQ(or_null(text), walk("X", "G"));
  Field none(10, "999999");
  EXPECT_EQ(cst_docfile_all_by_geo_id_get_f(&none.len, none.in(), &handle), 0);
  EXPECT_EQ(handle, -1);
}

TEST_F(DocCompSearch, FirstInWalkOrderDecidesThePlacement) {
  std::string a = component("X", "G"), b = component("X", "G");
  std::string list = walk("X", "G");
  std::string first = sys_strlist_index(list.c_str(), 0);
  std::string second = first == a ? b : a;
  cst_docfile_matrix_set(second.c_str(), "second");
  cst_docfile_pos_changed_set(second.c_str(), 1);
  EXPECT_EQ(cst_docfile_geomat_found("X", "G"), nullptr);  // the first was not moved
  cst_docfile_matrix_set(first.c_str(), "first");
  cst_docfile_pos_changed_set(first.c_str(), 1);
  EXPECT_EQ(or_null(cst_docfile_geomat_found("X", "G")), "first");
  EXPECT_EQ(cst_docfile_geomat_found("X", "other"), nullptr);
  EXPECT_EQ(cst_docfile_geomat_found(nullptr, nullptr), nullptr);
}

// The index must follow every way a component enters, changes or leaves.
TEST_F(DocCompSearch, IndexFollowsTheStore) {
  std::string a = component("X", "G");
  EXPECT_EQ(or_null(cst_docfile_all_by_geo_id_get(a.c_str())), walk("X", "G"));
  std::string b = component("X", "G");  // created after the index was built
  EXPECT_EQ(or_null(cst_docfile_all_by_geo_id_get(a.c_str())), walk("X", "G"));

  cst_docfile_georel_id_set(b.c_str(), "H");  // moves to another geometry
  EXPECT_EQ(or_null(cst_docfile_all_by_geo_id_get(a.c_str())), " {" + a + "}");
  cst_docfile_set(b.c_str(), "DOCREL_ID", "G");
  EXPECT_EQ(or_null(cst_docfile_all_by_geo_id_get(a.c_str())), walk("X", "G"));
  cst_docrel_set(b.c_str(), "ID", "Y");
  EXPECT_EQ(or_null(cst_docfile_all_by_geo_id_get(a.c_str())), " {" + a + "}");
  cst_docfile_all_set(b.c_str(), "ID", "X");
  EXPECT_EQ(or_null(cst_docfile_all_by_geo_id_get(a.c_str())), walk("X", "G"));
  cst_docfile_update(b.c_str(), "Z", "", "", "", "", "");
  EXPECT_EQ(or_null(cst_docfile_all_by_geo_id_get(a.c_str())), " {" + a + "}");
  cst_docfile_id_set(b.c_str(), "X");
  cst_docfile_georel_id_set(b.c_str(), "G");

  cst_docfile_remove(a.c_str());
  EXPECT_EQ(or_null(cst_docfile_all_by_geo_id_get(b.c_str())), " {" + b + "}");
  cst_storage_obj_rm(b.c_str());  // behind the index's back: the count tells
  EXPECT_EQ(cst_docfile_geomat_found("X", "G"), nullptr);

  // Objects of other kinds come and go without confusing it.
  std::string c = component("X", "G");
  char rel[CST_ID_BUFLEN];
  cst_docrel_create(rel);
  cst_jobj_jmdlo_append(3, c.c_str());
  cst_docfile_pos_changed_set(c.c_str(), 1);
  EXPECT_NE(cst_docfile_geomat_found("X", "G"), nullptr);
  cst_jobj_jmdlo_rm(3, c.c_str());
  EXPECT_EQ(or_null(cst_docfile_all_by_geo_id_get(c.c_str())), " {" + c + "}");

  // A type changed on the object itself shows up at the next check of a hit.
  sys_obj_slot_set(sys_objset_obj_get(cst_storage(), c.c_str()), "type", "Document");
  EXPECT_EQ(cst_docfile_geomat_found("X", "G"), nullptr);
}

TEST_F(DocCompSearch, IndexFollowsStoreSwapsAndClears) {
  std::string a = component("X", "G");
  cst_docfile_pos_changed_set(a.c_str(), 1);
  cst_storage_backup();
  EXPECT_NE(cst_docfile_geomat_found("X", "G"), nullptr);
  cst_docfile_id_set(a.c_str(), "Y");
  EXPECT_EQ(cst_docfile_geomat_found("X", "G"), nullptr);
  cst_storage_reset();  // the copy from before the change is back
  EXPECT_NE(cst_docfile_geomat_found("X", "G"), nullptr);
  cst_storage_clear();
  EXPECT_EQ(cst_docfile_geomat_found("X", "G"), nullptr);
  EXPECT_STREQ(cst_docfile_all_by_geo_id_get(a.c_str()), "");
}

// Random creations, id changes, removals and foreign objects, each followed
// by searches that must agree with a walk of the store.
TEST_F(DocCompSearch, RandomChangesAgreeWithAWalk) {
  std::mt19937 rng(11);
  std::vector<std::string> comps;
  const char *ids[] = {"A", "B", "C"};
  const char *georels[] = {"G", "H", nullptr};
  std::string marked;
  for (int step = 0; step < 1500; ++step) {
    int what = static_cast<int>(rng() % 10);
    if (what < 5 || comps.empty()) {
      comps.push_back(component(ids[rng() % 3], georels[rng() % 3]));
    } else if (what < 7) {
      const std::string &c = comps[rng() % comps.size()];
      cst_docfile_id_set(c.c_str(), ids[rng() % 3]);
    } else if (what < 8) {
      size_t at = rng() % comps.size();
      cst_docfile_remove(comps[at].c_str());
      comps.erase(comps.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      char rel[CST_ID_BUFLEN];
      cst_docrel_create(rel);  // objects of another kind grow the table too
    }
    const char *cid = ids[rng() % 3];
    const char *georel = georels[rng() % 3];
    std::string expect = walk(cid, georel);
    if (!comps.empty()) {
      const std::string &probe = comps[rng() % comps.size()];
      const char *pid = cst_docfile_id(probe.c_str());
      const char *pgeo = cst_docfile_georel_id(probe.c_str());
      ASSERT_EQ(or_null(cst_docfile_all_by_geo_id_get(probe.c_str())), walk(pid, pgeo)) << step;
    }
    // Only the first in walk order is marked moved: only it can answer.
    std::string first = expect.empty() ? "" : sys_strlist_index(expect.c_str(), 0);
    cst_docfile_pos_changed_set(marked.c_str(), 0);
    cst_docfile_pos_changed_set(first.c_str(), 1);
    marked = first;
    EXPECT_EQ(cst_docfile_geomat_found(cid, georel) != nullptr, !first.empty()) << step;
  }
}

// One screw used 5,000 times: one geometry, one model group of 5,000 members,
// and searches once per component as the reply merge runs them.
TEST_F(DocCompSearch, FiveThousandScrewsAreSearchedQuickly) {
  constexpr int kScrews = 5000;
  std::vector<std::string> ids;
  for (int i = 0; i < kScrews; ++i) {
    ids.push_back(component("SCREW", "G"));
    cst_docfile_jobj_set(ids.back().c_str(), 77);
    cst_docfile_jmdlo_set(ids.back().c_str(), 900);
    cst_jobj_jmdlo_append(77, ids.back().c_str());
    component(("PART" + std::to_string(i)).c_str(), "G");  // 5,000 geometries of one
  }
  cst_docfile_pos_changed_set(ids[kScrews / 2].c_str(), 1);
  std::string expect = walk("SCREW", "G");

  kxcomp::SearchWork work;
  std::string all = cst_docfile_all_by_geo_id_get(ids.front().c_str());
  Field f(10, ids.back());
  int handle = -1;
  int found = cst_docfile_all_by_geo_id_get_f(&f.len, f.in(), &handle);
  int moved = 0;
  for (int i = 0; i < kScrews; ++i) {
    moved += cst_docfile_geomat_found("SCREW", "G") != nullptr;
    moved += cst_docfile_geomat_found(("PART" + std::to_string(i)).c_str(), "G") != nullptr;
  }
  int loaded = cst_jobj_jmdlo_exists(77, 900);
  cst_docfile_all_dlname_set(ids.front().c_str(), "DL.SCREW");
  // A few walks of the store in all (the handle and download-name updates
  // walk it once each) and a few index steps per search; a walk per search
  // would visit 10^8 objects.
  const long long store_size = objects();
  EXPECT_LE(work.visited(), 4 * store_size);
  EXPECT_LT(work.index_steps(), 50LL * 2 * kScrews);

  EXPECT_EQ(all, expect);
  EXPECT_EQ(found, kScrews);
  EXPECT_EQ(loaded, 1);
  EXPECT_STREQ(cst_docfile_dlname(ids.back().c_str()), "DL.SCREW");
  EXPECT_EQ(moved, expect.find("{" + ids[kScrews / 2] + "}") == 1 ? kScrews : 0);

  for (const std::string &id : ids) cst_jobj_jmdlo_rm(77, id.c_str());
  EXPECT_EQ(cst_jobj_obj_exists(77), 0);
}

// A search after every creation, as a merge that asks while it builds: the
// index files each new component instead of walking the store again.
TEST_F(DocCompSearch, SearchesBetweenCreationsStayCheap) {
  constexpr int kComponents = 5000;
  int found = 0;
  kxcomp::SearchWork work;
  for (int i = 0; i < kComponents; ++i) {
    std::string cid = "P" + std::to_string(i % 1000);
    std::string c = component(cid.c_str(), "G");
    cst_docfile_pos_changed_set(c.c_str(), 1);
    found += cst_docfile_geomat_found(cid.c_str(), "G") != nullptr;
    found += sys_strlist_len(cst_docfile_all_by_geo_id_get(c.c_str()));
  }
  // Less than one walk of the final store in all, and a few index steps per
  // search and creation (the refiling after each growth of the table
  // included); a walk per search would visit some 10^7 objects.
  EXPECT_LT(work.visited(), kComponents);
  EXPECT_LT(work.index_steps(), 50LL * 2 * kComponents);
  // Every search finds a moved first; each of the 1,000 geometries lists
  // 1, 2, ... 5 components as they come.
  EXPECT_EQ(found, kComponents + 1000 * (1 + 2 + 3 + 4 + 5));
}
