// Removing a sub-assembly: its models dropped from the stand-in session, its
// objects gone from the store, the rest of the tree as it was.
#include <gtest/gtest.h>

#include <string>

#include "base/htab.h"
#include "base/obj.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/model_info.h"
#include "store/plotfile.h"
#include "store/storage.h"
#include "store/storage_info.h"
#include "store/storage_search.h"
#include "tests/support/doc_tree.h"
#include "workbench/catia_test_util.h"
#include "workbench/docdesc.h"

namespace {

// R -rA-> A -rB-> B, R -rX-> X. A holds a1 (loaded, droppable, with two
// plot files) and a2 (the active model, which CATIA will not drop); B holds
// b1 (no model loaded, with a model information record).
class RemoveSubass : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    R = doc("ER");
    A = doc("EA");
    B = doc("EB");
    X = doc("EX");
    rA = link(R, A, "N1");
    rB = link(A, B, "N2");
    rX = link(R, X, "N3");
    x1 = loaded(X, 10, 1, 1);
    a1 = loaded(A, 11, 2, 2);
    a2 = loaded(A, 12, 3, 3);
    b1 = component(B);
    catstand_active_set(12);
    char id[CST_ID_BUFLEN];
    cst_plotfile_create(id);
    p1 = id;
    cst_plotfile_create(id);
    p2 = id;
    cst_docfile_plotfile_add(a1.c_str(), p1.c_str());
    cst_docfile_plotfile_add(a1.c_str(), p2.c_str());
    cst_model_info_create(b1.c_str(), id);
    info = id;
    cst_docfile_set(b1.c_str(), "MODEL_INFO", info.c_str());
    cst_storage_rootdocdesc_set(R.c_str());
  }
  static bool exists(const std::string &id) { return cst_storage_type(id.c_str()) != nullptr; }

  std::string R, A, B, X, rA, rB, rX, x1, a1, a2, b1, p1, p2, info;
};

TEST_F(RemoveSubass, DropsModelsAndDeletesTheSubtreeOnly) {
  const char *rels_before = cst_document_get(R.c_str(), "rels");
  std::string rels = rels_before ? rels_before : "";
  int len = static_cast<int>(A.size());
  docdesc_remove_subass_f(&len, A.c_str());

  for (const std::string &gone : {A, B, rB, a1, a2, b1, p1, p2, info})
    EXPECT_FALSE(exists(gone)) << gone;
  // The relation above A and the parent's rels are the caller's.
  for (const std::string &kept : {R, X, rA, rX, x1}) EXPECT_TRUE(exists(kept)) << kept;
  EXPECT_STREQ(rels.c_str(), cst_document_get(R.c_str(), "rels"));

  EXPECT_FALSE(catstand_model_loaded(11));
  EXPECT_TRUE(catstand_model_loaded(12));
  EXPECT_TRUE(catstand_model_loaded(10));
  // The active model was refused; b1, without a model, after it does not
  // wipe its handle out.
  EXPECT_EQ(12, cst_storage_model_to_drop());
  EXPECT_EQ(1, catstand_call_count("GIODRP"));
}

TEST_F(RemoveSubass, WithTheRelationDeletedFirstTheParentForgetsIt) {
  int len = static_cast<int>(A.size());
  docdesc_reldesc_entry_delete_f(&len, A.c_str());
  docdesc_remove_subass_f(&len, A.c_str());
  EXPECT_EQ(kxtree::list({rX}), cst_document_get(R.c_str(), "rels"));
  EXPECT_FALSE(exists(rA));
  EXPECT_FALSE(exists(A));
  EXPECT_EQ(12, cst_storage_model_to_drop());
}

TEST_F(RemoveSubass, ALinkBackUpTheTreeEndsTheWalk) {
  // B lists A's relation again: A is not removed twice, the walk ends, and
  // the relation, which is R's, stays.
  cst_document_docrel_add(B.c_str(), rA.c_str());
  cst_docrel_set(rA.c_str(), "upper", R.c_str());
  docdesc_remove_subass(A.c_str());
  EXPECT_FALSE(exists(A));
  EXPECT_FALSE(exists(B));
  EXPECT_TRUE(exists(rA));
  EXPECT_TRUE(exists(R));
  EXPECT_TRUE(exists(X));
}

// A sub-assembly whose components each have an INFO copy goes without a
// walk of the store per component: the store's searches stay current
// across the removals, so the whole removal visits fewer objects than one
// walk of the store would.
TEST_F(RemoveSubass, NoWalkOfTheStorePerInfoCopy) {
  cst_storage_clear();
  const kxtest::DocTree tree = kxtest::make_doc_tree(400);
  sys_obj *answer = sys_obj_create();
  sys_obj_slot_set(answer, "WEIGHT", "3");
  for (const std::string &c : tree.components) cst_storage_info_set(c.c_str(), answer);
  sys_obj_rm(&answer);
  cst_storage_search_first_jmdlo(1);  // the index built before, as a session has it
  const long long objects = sys_objset_obj_count(cst_storage());
  const long long before = sys_htab_walk_stats_get().entries_visited;
  docdesc_remove_subass(tree.docs[0].c_str());
  EXPECT_EQ(1, sys_objset_obj_count(cst_storage())) << "only ROOT stays";
  EXPECT_LT(sys_htab_walk_stats_get().entries_visited - before, objects);
}

}  // namespace
