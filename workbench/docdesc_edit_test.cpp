// Taking a relation out of the tree three ways, and a new model below a
// part.
#include <gtest/gtest.h>

#include <string>

#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_test_util.h"

namespace {

using kxtree::Field;
using kxtree::list;
using kxtree::or_null;

class TreeEdit : public kxtree::FixtureTree {
 protected:
  // True for any id the store knows, of any type.
  static bool exists(const std::string &id) { return cst_storage_type(id.c_str()) != nullptr; }
};

TEST_F(TreeEdit, RelationEntriesDeleteCutAndRemove) {
  // in_rels: whether rC stays in A's rels; exists: whether rC stays in the store.
  struct Case {
    const char *what;
    void (*twin)(const int *, const char *);
    bool in_rels, exists;
  } cases[] = {
      {"delete", docdesc_reldesc_entry_delete_f, false, false},
      {"cut", docdesc_reldesc_entry_cut_f, false, true},
      {"remove", docdesc_reldesc_entry_remove_f, true, false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();          // a fresh tree each time
    Field id(12, C);  // padded: the id is cut at 9
    // The relation above C is rC, which sits in A's rels together with rD.
    k.twin(&id.len, id.in());
    // Delete and cut take rC out of A's rels; remove leaves it listed.
    EXPECT_EQ(k.in_rels ? list({rC, rD}) : list({rD}),
              or_null(cst_document_get(A.c_str(), "rels")));
    // Only cut keeps rC stored.
    EXPECT_EQ(k.exists, exists(rC));
    // C keeps its higher and everything else stays.
    EXPECT_EQ(rC, or_null(cst_document_get(C.c_str(), "higher")));
    for (const std::string &kept : {A, C, D, rD, c, d}) EXPECT_TRUE(exists(kept)) << kept;
  }
  // The root and an unknown id have no relation above: nothing happens.
  for (const std::string &id : {R, std::string("nosuch")}) {
    // The root has no higher relation and an unknown id has no type, so relation_above finds
    // nothing and nothing changes.
    docdesc_reldesc_entry_delete(id.c_str());
    EXPECT_EQ(list({rA, rB}), or_null(cst_document_get(R.c_str(), "rels")));
  }
}

TEST_F(TreeEdit, ModelInsertedBelowAPart) {
  // C's node id is what the new relation's assembly_node_id should copy.
  cst_document_update(C.c_str(), "nodeC", "itemC", "verC", "ddC", "EP", "1");
  // The "?" fields and error 7 show that the call overwrites each output.
  Field part(12, C), rel(12, "?"), doc(12, "?"), com(12, "?");
  int error = 7;
  docdesc_model_ins_below_part_f(&part.len, part.in(), rel.out(), doc.out(), com.out(), &error);
  EXPECT_EQ(0, error);
  for (const Field *f : {&rel, &doc, &com}) {
    // Each output is padded to 12, the length of the part id.
    EXPECT_EQ(12u, f->text().size());
    EXPECT_TRUE(f->guard_intact());
  }
  std::string r = rel.trimmed(), n = doc.trimmed(), k = com.trimmed();
  EXPECT_EQ("Document", or_null(cst_storage_type(n.c_str())));
  EXPECT_EQ(list({r}), or_null(cst_document_get(C.c_str(), "rels")));
  EXPECT_EQ(r, or_null(cst_document_get(n.c_str(), "higher")));
  EXPECT_EQ(n, or_null(cst_docrel_get(r.c_str(), "lower")));
  EXPECT_EQ("nha_id", or_null(cst_docrel_nha_id(r.c_str())));
  EXPECT_EQ("nodeC", or_null(cst_docrel_get(r.c_str(), "assembly_node_id")));
  // The new relation is marked for assembly update, while the new component's DRAW is "0".
  EXPECT_EQ(1, cst_docrel_updass(r.c_str()));
  EXPECT_EQ(list({k}), or_null(cst_document_get(n.c_str(), "doccoms")));
  EXPECT_EQ(n, or_null(cst_docfile_document_get(k.c_str())));
  EXPECT_EQ("0", or_null(cst_docfile_get(k.c_str(), "DRAW")));

  // No such part: error 1, fields and store untouched.
  int before = sys_objset_obj_count(cst_storage());
  Field none(12, "nosuch");
  docdesc_model_ins_below_part_f(&none.len, none.in(), rel.out(), doc.out(), com.out(), &error);
  EXPECT_EQ(1, error);
  // rel keeps the previous call's id, and the store's object count is unchanged.
  EXPECT_EQ(r, rel.trimmed());
  EXPECT_EQ(before, sys_objset_obj_count(cst_storage()));
}

}  // namespace
