/*
 * Tests the list of model entries built over the document tree, and the list of free models. An
 * entry records each component's id, model handle (jmdlo), object (jobj), whether its model is the
 * active one, and an in_catia mark. `docdesc_jmdlo_list_create` must run before any search, and
 * `docdesc_jmdlo_list_rm` frees the list. Searches by workbench id and by handle set the mark on
 * the entry they find, and the mark decides what later searches skip and what the drop and delete
 * routines remove. A seeded random test checks these against a reference walk over a copy of the
 * entries, and a scaling test bounds the work.
 */
#include "workbench/docdesc_free_models_list.h"
#include "workbench/docdesc_jmdlo_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/vlist.h"
#include "store/conf.h"
#include "store/storage_added_id.h"
#include "tests/support/capture.h"
#include "workbench/catia_test_util.h"
#include "workbench/module_messages.h"

namespace {

using kxcatia::Session;
using kxtree::list;
using kxtree::or_null;

// Walks the list with a cursor that starts at nullptr and copies each entry by value, so the
// returned vector is a snapshot that later searches do not change.
std::vector<docdesc_jmdlo_entry> entries() {
  std::vector<docdesc_jmdlo_entry> out;
  sys_vlist_node *c = nullptr;
  while (sys_vlist_ele_cursor_next(docdesc_jmdlo_list(), &c))
    out.push_back(*static_cast<const docdesc_jmdlo_entry *>(sys_vlist_ele_cget(c)));
  return out;
}

// R (root)          r1 W1, model 11, active
// +- (N1) A         a1 W2, model 12;  a2 W1, model 13
// +- (N2) B         b1 W1, model 14;  b2 W3, not loaded
class ModelList : public Session {
 protected:
  // The root is set before the components are loaded. Model 11 is made active, so r1 is the only
  // entry with active 1, and b2 gets no model, so its jmdlo and jobj read 0.
  void SetUp() override {
    Session::SetUp();
    R = doc("ER");
    A = doc("EA");
    B = doc("EB");
    link(R, A, "N1");
    link(R, B, "N2");
    cst_storage_rootdocdesc_set(R.c_str());
    r1 = loaded(R, 11, 110, 1, "W1");
    a1 = loaded(A, 12, 120, 2, "W2");
    a2 = loaded(A, 13, 130, 3, "W1");
    b1 = loaded(B, 14, 140, 4, "W1");
    b2 = component(B, "W3");
    catstand_active_set(11);
    catstand_model_swap_set(11, 1);
  }
  // Ids of the three documents and five components drawn in the tree above, filled anew by each
  // SetUp.
  std::string R, A, B, r1, a1, a2, b1, b2;
};

// The expected order is the root's component first, then N1's two in load order, then N2's, with
// only model 11 active and no entry marked yet.
TEST_F(ModelList, BuiltDepthFirstWithTheStateOfEachModel) {
  docdesc_jmdlo_list_create();
  std::vector<docdesc_jmdlo_entry> list = entries();
  struct Want {
    std::string id;
    int jmdlo, jobj, active;
  } want[] = {
      {r1, 11, 110, 1}, {a1, 12, 120, 0}, {a2, 13, 130, 0}, {b1, 14, 140, 0}, {b2, 0, 0, 0}};
  // The size is checked first so that indexing want[i] below stays in range.
  ASSERT_EQ(5u, list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(want[i].id, list[i].com_id) << i;
    EXPECT_EQ(want[i].jmdlo, list[i].jmdlo) << i;
    EXPECT_EQ(want[i].jobj, list[i].jobj) << i;
    EXPECT_EQ(want[i].active, list[i].active) << i;
    EXPECT_EQ(0, list[i].in_catia) << i;
  }
  // wasact showed the component without a model.
  ASSERT_EQ(1u, catstand_shown().size());
  EXPECT_EQ(MODMSG_NO_MODEL_HANDLE, catstand_shown()[0]);
  // After rm the list accessor returns nullptr.
  docdesc_jmdlo_list_rm();
  EXPECT_EQ(nullptr, docdesc_jmdlo_list());
}

// A root with no components still yields an empty list, not a null one, and a second rm is
// harmless. With no root at all, create leaves the list null and logs the message instead.
TEST_F(ModelList, EmptyTreeAndNoRoot) {
  cst_storage_rm();
  std::string lone = doc("E");
  cst_storage_rootdocdesc_set(lone.c_str());
  docdesc_jmdlo_list_create();
  ASSERT_NE(nullptr, docdesc_jmdlo_list());
  EXPECT_EQ(0, sys_vlist_len(docdesc_jmdlo_list()));
  docdesc_jmdlo_list_rm();
  docdesc_jmdlo_list_rm();  // nothing left to free

  cst_storage_rm();
  docdesc_jmdlo_list_create();
  EXPECT_EQ(nullptr, docdesc_jmdlo_list());
  EXPECT_NE(std::string::npos, log().find("no root document found - no jmdlo list created!"));
}

TEST_F(ModelList, SearchByWorkbenchIdTakesDuplicatesInTurn) {
  struct Step {
    const char *wbid;
    int mode;
    int found, jmdlo, jobj;
  };
  // Each run is traced in the list order r1(11), a2(13), b1(14) for W1. A miss returns 0 and
  // leaves both outputs at -1. In run four, W3 finds b2, whose unloaded model reads 0 and 0.
  const std::vector<std::vector<Step>> runs = {
      // Mode 1: every entry in list order, then none.
      {{"W1", 1, 1, 11, 110}, {"W1", 1, 1, 13, 130}, {"W1", 1, 1, 14, 140}, {"W1", 1, 0, -1, -1}},
      // Mode 0 passes over the active model's entry for good.
      {{"W1", 0, 1, 13, 130}, {"W1", 0, 1, 14, 140}, {"W1", 0, 0, -1, -1}, {"W1", 1, 1, 11, 110}},
      // The modes share the marks.
      {{"W1", 0, 1, 13, 130}, {"W1", 1, 1, 11, 110}, {"W1", 1, 1, 14, 140}, {"W1", 0, 0, -1, -1}},
      // Unknown ids and modes find nothing.
      {{"W9", 1, 0, -1, -1}, {"W1", 2, 0, -1, -1}, {"", 1, 0, -1, -1}, {"W3", 1, 1, 0, 0}},
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    // The list is rebuilt for each run so that the marks set by one run do not carry into the
    // next.
    docdesc_jmdlo_list_create();
    for (size_t i = 0; i < runs[r].size(); ++i) {
      const Step &s = runs[r][i];
      int jmdlo = -1, jobj = -1;
      EXPECT_EQ(s.found, docdesc_search_comid_in_list(s.wbid, &jmdlo, &jobj, s.mode))
          << "run " << r << " step " << i;
      EXPECT_EQ(s.jmdlo, jmdlo) << "run " << r << " step " << i;
      EXPECT_EQ(s.jobj, jobj) << "run " << r << " step " << i;
    }
    docdesc_jmdlo_list_rm();
  }
}

// The search reads each component's id at search time, not at build time. r1 is gone and a2 now
// reads W7, so the first W1 search reaches b1 (14) and the second finds nothing.
TEST_F(ModelList, SearchByIdSkipsComponentsGoneOrRenamedSinceTheBuild) {
  docdesc_jmdlo_list_create();
  cst_docfile_remove(r1.c_str());
  cst_docfile_id_set(a2.c_str(), "W7");
  int jmdlo = -1, jobj = -1;
  EXPECT_EQ(1, docdesc_search_comid_in_list("W1", &jmdlo, &jobj, 1));
  EXPECT_EQ(14, jmdlo);
  EXPECT_EQ(0, docdesc_search_comid_in_list("W1", &jmdlo, &jobj, 1));
  docdesc_jmdlo_list_rm();
}

// A search by handle returns the entry's active flag and component id. Handle 11 is r1's, the
// active model.
TEST_F(ModelList, SearchByHandle) {
  docdesc_jmdlo_list_create();
  int active = -1;
  char id[CST_ID_BUFLEN];
  EXPECT_EQ(1, docdesc_search_jmdlo_in_list(11, &active, id));
  EXPECT_EQ(1, active);
  EXPECT_EQ(r1, id);
  EXPECT_EQ(0, docdesc_search_jmdlo_in_list(99, &active, id));

  int handle = 13, found = -1;
  active = -1;
  // The Fortran-style variant takes pointers and a fixed-length field. The field is prefilled so
  // the test can check that a hit fills it within its length (guard_intact) and that a miss leaves
  // it as it was.
  kxtree::Field field(12, "old");
  docdesc_search_jmdlo_in_list_f(&handle, &found, &active, &field.len, field.out());
  EXPECT_EQ(1, found);
  EXPECT_EQ(0, active);
  EXPECT_EQ(a2, field.trimmed());
  EXPECT_TRUE(field.guard_intact());
  handle = 98;
  docdesc_search_jmdlo_in_list_f(&handle, &found, &active, &field.len, field.out());
  EXPECT_EQ(0, found);
  EXPECT_EQ(a2, field.trimmed());  // untouched
  // Found entries are marked: the workbench-id search passes them over.
  int jmdlo = -1, jobj = -1;
  // 11 and 13 were marked by the handle searches above, so W1 skips r1 and a2 and lands on b1.
  EXPECT_EQ(1, docdesc_search_comid_in_list("W1", &jmdlo, &jobj, 1));
  EXPECT_EQ(14, jmdlo);
  docdesc_jmdlo_list_rm();
}

TEST_F(ModelList, MarkValidLeavesProvisionalIdsUnmarked) {
  // b2 carries the provisional id of the added component x.
  std::string x = component(B);
  // x is registered as the added id, and b2's workbench id becomes x.
  cst_storage_added_id_set(x.c_str());
  cst_docfile_id_set(b2.c_str(), x.c_str());
  docdesc_jmdlo_list_create();
  // Debug option 46 makes the marking print one line per entry. r1's line reports FALSE, which is
  // its state before this call, since afterwards it reads 1.
  cst_conf_debug_opt_set(46);
  std::string out = kxtest::capture_stdout([] { docdesc_mark_valid_models_in_list(); });
  for (const docdesc_jmdlo_entry &e : entries())
    EXPECT_EQ(e.com_id == b2 ? 0 : 1, e.in_catia) << e.com_id;
  EXPECT_NE(std::string::npos, out.find("vInCatia: FALSE, vComId: " + r1 + ", vJmdlo: 11\n"))
      << out;
  docdesc_jmdlo_list_rm();
}

// a1 and b2 are marked by the searches, and b1's added id protects it. Of the unmarked, only model
// 13 is dropped with a single GIODRP call, while the active model 11 is refused and returned
// through the handle.
TEST_F(ModelList, DropUnmarkedKeepsAddedComponentsAndReturnsARefusal) {
  docdesc_jmdlo_list_create();
  int jmdlo, jobj;
  docdesc_search_comid_in_list("W2", &jmdlo, &jobj, 1);  // a1
  docdesc_search_comid_in_list("W3", &jmdlo, &jobj, 1);  // b2
  cst_storage_added_id_set(b1.c_str());
  catstand_log_clear();
  // Starts at -1 so the test can see the value written back.
  int handle = -1;
  docdesc_drop_unmarked_models(&handle);
  EXPECT_EQ(11, handle);  // the active model could not be dropped
  EXPECT_EQ(1, catstand_model_loaded(11));
  EXPECT_EQ(1, catstand_model_loaded(12));
  EXPECT_EQ(0, catstand_model_loaded(13));
  EXPECT_EQ(1, catstand_model_loaded(14));  // protected by its ADDED_ID
  EXPECT_EQ(1, catstand_call_count("GIODRP"));
  EXPECT_EQ("<none>", members(130));

  // Nothing refused: 0.
  docdesc_jmdlo_list_rm();
  // With no active model, unmarked model 11 is dropped and nothing is refused. a2 is marked by
  // handle even though its model was dropped in the first part.
  catstand_active_set(0);
  docdesc_jmdlo_list_create();
  docdesc_search_comid_in_list("W3", &jmdlo, &jobj, 1);
  char id[CST_ID_BUFLEN];
  docdesc_search_jmdlo_in_list(13, &jobj, id);  // a2, whose model is gone
  docdesc_drop_unmarked_models(&handle);
  EXPECT_EQ(0, handle);
  EXPECT_EQ(0, catstand_model_loaded(11));
  docdesc_jmdlo_list_rm();
}

// Only b2 and c1 are marked. The unmarked components go from the store, the emptied A goes, and
// the root keeps only its relation to B. Group 140 is left holding only c1, and group 110 (r1's)
// holds nothing.
TEST_F(ModelList, DeleteUnusedComponents) {
  // C below B holds c1, in b1's model group.
  std::string C = doc("EC");
  link(B, C, "N3");
  std::string c1 = component(C, "W4");
  // c1 joins object group 140, shared with b1's model.
  cst_docfile_jobj_set(c1.c_str(), 140);
  cst_jobj_jmdlo_append(140, c1.c_str());
  docdesc_jmdlo_list_create();
  int jmdlo, jobj;
  for (const char *wbid : {"W3", "W4"}) docdesc_search_comid_in_list(wbid, &jmdlo, &jobj, 1);
  docdesc_delete_unused_comps();
  // Gone: r1, a1, a2, b1; A emptied and without relations goes too. The
  // root stays, and B, emptied, stays for its relation to C.
  for (const std::string &id : {r1, a1, a2, b1, A})
    EXPECT_EQ(nullptr, cst_storage_type(id.c_str())) << id;
  EXPECT_TRUE(cst_document_exists(R.c_str()));
  EXPECT_TRUE(cst_document_exists(B.c_str()));
  EXPECT_EQ(1, cst_document_docrel_count_get(R.c_str()));
  EXPECT_EQ(list({b2}), or_null(cst_document_get(B.c_str(), "doccoms")));
  EXPECT_EQ(list({c1}), members(140));
  EXPECT_EQ("<none>", members(110));
  docdesc_jmdlo_list_rm();
}

// The indexed searches against a plain walk of the list in order, reading
// each component's ID at the time of the search: random trees with
// duplicate ids and shared models, searches in every mode interleaved with
// searches by handle, components removed, provisional ids, marking and
// dropping.
TEST_F(Session, ListSearchesAgreeWithAPlainWalk) {
  // Reference copy of an entry's fields, updated by the rules each operation is expected to
  // follow.
  struct Ref {
    std::string com_id;
    int jmdlo, jobj, active, in_catia;
  };
  // A fixed seed makes every round reproducible.
  std::mt19937 rng(2718);
  // Returns a value in [0, n), so n must be positive.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 40; ++round) {
    reset();
    catstand_reset();
    catstand_install();
    std::vector<std::string> docs{doc("ER")};
    cst_storage_rootdocdesc_set(docs[0].c_str());
    // Up to five documents are added, each linked under one that already exists. With
    // docs.size()-1 counted after the push, the parent is never the new document itself.
    for (int i = pick(6); i > 0; --i) {
      docs.push_back(doc("E"));
      link(docs[pick(static_cast<int>(docs.size()) - 1)], docs.back(), "N");
    }
    std::vector<std::string> comps;
    std::vector<int> handles;
    // Workbench ids: a few shared ones and the provisional ids of added
    // components.
    std::vector<std::string> wbids{"W0", "W1", "W2", "W3", "W4"};
    auto any_wbid = [&] {
      return wbids[static_cast<size_t>(pick(static_cast<int>(wbids.size())))];
    };
    // One to 25 components; about a quarter of them get no model.
    for (int i = 1 + pick(25); i > 0; --i) {
      std::string wbid = any_wbid();
      const std::string &d = docs[static_cast<size_t>(pick(static_cast<int>(docs.size())))];
      if (pick(4) == 0) {
        comps.push_back(component(d, wbid));
        continue;
      }
      // Now and then a second component of a model already loaded.
      int h = !handles.empty() && pick(3) == 0
                  ? handles[static_cast<size_t>(pick(static_cast<int>(handles.size())))]
                  : static_cast<int>(handles.size()) + 1;
      handles.push_back(h);
      comps.push_back(loaded(d, h, 100 + h, h, wbid));
      // About one loaded component in five becomes added, and its own id then serves as a
      // workbench id for searches.
      if (pick(5) == 0) {
        cst_storage_added_id_set(comps.back().c_str());
        wbids.push_back(comps.back());
      }
    }
    // An active model is chosen only if some model was loaded.
    if (!handles.empty()) {
      int active = handles[static_cast<size_t>(pick(static_cast<int>(handles.size())))];
      catstand_active_set(active);
      catstand_model_swap_set(active, 1);
    }
    docdesc_jmdlo_list_create();
    std::vector<Ref> ref;
    for (const docdesc_jmdlo_entry &e : entries())
      ref.push_back({e.com_id, e.jmdlo, e.jobj, e.active, e.in_catia});
    // A removed component reads "<gone>", which is not in wbids, so its entry can never match a
    // search.
    auto id_now = [](const std::string &c) -> std::string {
      const char *id = cst_storage_type(c.c_str()) ? cst_docfile_id(c.c_str()) : nullptr;
      return id ? id : "<gone>";
    };
    for (int step = 0; step < 60; ++step) {
      int op = pick(16);
      std::string where = "round " + std::to_string(round) + " step " + std::to_string(step);
      if (op < 10) {
        std::string wbid = any_wbid();
        // Op 0 uses mode 2, which the reference never matches. Odd ops use mode 1 and the other
        // even ops mode 0, which also skips the active entry.
        int mode = op == 0 ? 2 : op % 2;
        int jmdlo = -1, jobj = -1, want = 0, want_jmdlo = -1, want_jobj = -1;
        for (Ref &r : ref) {
          if (mode > 1 || r.in_catia || id_now(r.com_id) != wbid || (mode == 0 && r.active))
            continue;
          r.in_catia = 1;
          want = 1, want_jmdlo = r.jmdlo, want_jobj = r.jobj;
          break;
        }
        ASSERT_EQ(want, docdesc_search_comid_in_list(wbid.c_str(), &jmdlo, &jobj, mode)) << where;
        ASSERT_EQ(want_jmdlo, jmdlo) << where;
        ASSERT_EQ(want_jobj, jobj) << where;
      } else if (op < 13) {
        // Handles run from 0 to handles.size()+1, so some miss. Handle 0 matches unloaded
        // components. Unlike the id search, this takes the first entry with the handle whether it
        // is marked or not.
        int handle = pick(static_cast<int>(handles.size()) + 2);
        int active = -1, want_active = -1;
        // Preset to "-" so a miss can be seen to leave the buffer untouched.
        char id[CST_ID_BUFLEN] = "-";
        std::string want_id = "-";
        for (Ref &r : ref) {
          if (r.jmdlo != handle) continue;
          r.in_catia = 1, want_active = r.active, want_id = r.com_id;
          break;
        }
        ASSERT_EQ(want_id != "-", docdesc_search_jmdlo_in_list(handle, &active, id)) << where;
        ASSERT_EQ(want_active, active) << where;
        ASSERT_EQ(want_id, id) << where;
      } else if (op == 13) {
        const std::string &c = comps[static_cast<size_t>(pick(static_cast<int>(comps.size())))];
        // The component leaves the store, but its entry stays in the list.
        cst_docfile_remove(c.c_str());
      } else if (op == 15) {
        // Every entry is marked except one whose current id is the id of a component that carries
        // an added id.
        docdesc_mark_valid_models_in_list();
        for (Ref &r : ref) {
          bool provisional = false;
          for (const std::string &c : comps)
            provisional |= cst_storage_added_id(c.c_str()) && id_now(r.com_id) == c;
          if (!provisional) r.in_catia = 1;
        }
      } else {
        int refused = -1;
        // Dropping models is expected to leave every mark as it was, so the reference is not
        // changed.
        docdesc_drop_unmarked_models(&refused);
      }
      // Only the marks are compared after each step; the list length must never change.
      std::vector<docdesc_jmdlo_entry> now = entries();
      ASSERT_EQ(ref.size(), now.size());
      for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(ref[i].in_catia, now[i].in_catia) << where;
    }
    docdesc_jmdlo_list_rm();
  }
  catstand_reset();
}

TEST_F(ModelList, FreeModels) {
  // A repeated pair is accepted but stored once, and handle 0 is refused, so four entries remain:
  // 11, 17, 13 and -4.
  EXPECT_EQ(1, docdesc_free_models_list_add(110, 11));
  EXPECT_EQ(1, docdesc_free_models_list_add(110, 11));
  EXPECT_EQ(0, docdesc_free_models_list_add(5, 0));
  EXPECT_EQ(1, docdesc_free_models_list_add(170, 17));  // not loaded
  EXPECT_EQ(1, docdesc_free_models_list_add(130, 13));
  EXPECT_EQ(1, docdesc_free_models_list_add(1, -4));
  EXPECT_EQ(4, sys_vlist_len(docdesc_free_models_list()));
  int found = -1, handle = 17;
  docdesc_free_models_list_find_f(&handle, &found);
  EXPECT_EQ(1, found);

  catstand_log_clear();
  // Refresh queries CATIA only for positive handles. It keeps the loaded 11 and 13 and removes the
  // unloaded 17 and -4.
  docdesc_free_models_list_refresh();
  EXPECT_EQ(3, catstand_call_count("G7MCJO"));  // not for -4
  std::vector<int> kept;
  sys_vlist_node *c = nullptr;
  while (sys_vlist_ele_cursor_next(docdesc_free_models_list(), &c))
    kept.push_back(static_cast<docdesc_free_model *>(sys_vlist_ele_cget(c))->jmdlo);
  EXPECT_EQ((std::vector<int>{11, 13}), kept);
  docdesc_free_models_list_find_f(&handle, &found);
  EXPECT_EQ(0, found);
  handle = 13;
  docdesc_free_models_list_find_f(&handle, &found);
  EXPECT_EQ(1, found);
  // A handle that left can be added again.
  EXPECT_EQ(1, docdesc_free_models_list_add(170, 17));
  EXPECT_EQ(3, sys_vlist_len(docdesc_free_models_list()));
}

// A reread's matching at n components: build the list, find every component
// by its workbench id (all share a few ids), drop the rest, free it.
struct Cost {
  long catia_calls;
  // Growth of the store's object counter across the build, searches, drop and free.
  unsigned long long work;
};

class ModelListScale : public Session {
 protected:
  // Gives n loaded components, ten per document under the root, with unique handles i+1. Ids cycle
  // over W0 to W2, so each id is shared by about n/3 components, and searching once per component
  // must find each one exactly once.
  Cost reread(int n) {
    reset();
    catstand_reset();
    catstand_install();
    std::string root = doc("ER");
    cst_storage_rootdocdesc_set(root.c_str());
    std::string parent = root;
    std::vector<std::string> wbids;
    for (int i = 0; i < n; ++i) {
      if (i % 10 == 0) {
        parent = doc("E" + std::to_string(i));
        link(root, parent, "N" + std::to_string(i));
      }
      std::string wbid = "W" + std::to_string(i % 3);
      loaded(parent, i + 1, i + 1, i + 1, wbid);
      wbids.push_back(wbid);
    }
    catstand_active_set(1);
    catstand_model_swap_set(1, 1);
    // The log is cleared after setup, so only calls from the build onward are counted.
    catstand_log_clear();
    docdesc_work before;
    docdesc_state_work_get(&before);
    docdesc_jmdlo_list_create();
    int found = 0, jmdlo, jobj;
    for (const std::string &wbid : wbids)
      found += docdesc_search_comid_in_list(wbid.c_str(), &jmdlo, &jobj, 1);
    EXPECT_EQ(n, found);
    int refused = -1;
    docdesc_drop_unmarked_models(&refused);
    docdesc_jmdlo_list_rm();
    docdesc_work after;
    docdesc_state_work_get(&after);
    return {catstand_call_count(nullptr), after.objects - before.objects};
  }
};

// Work at 4n may exceed four times the work at n by at most a tenth, using integer division. For
// example, small.work 1000 allows up to 4100.
TEST_F(ModelListScale, CatiaCallsPerComponentStayConstantAndTheMatchingLinear) {
  const int n = 2000;
  Cost small = reread(n);
  Cost large = reread(4 * n);
  // wasact asks CATIA five times per component (two of them switching the
  // display off and on); the search and the drop ask nothing here.
  EXPECT_EQ(5L * n, small.catia_calls);
  EXPECT_EQ(5L * 4 * n, large.catia_calls);
  EXPECT_LE(large.work, 4 * small.work + 4 * small.work / 10) << small.work << " " << large.work;
}

}  // namespace
