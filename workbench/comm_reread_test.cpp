#include "workbench/comm_reread.h"

#include <gtest/gtest.h>

#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/docrel.h"
#include "store/storage.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_test_util.h"

namespace {

using kxtree::or_null;

// Changed positions of relations below the first level are carried by
// (NHA_ID, MATRIX_INDEX) exactly as the tree search finds them: the first
// match depth first, an unmarked match ending its Document's search.
class CarriedRelations : public kxtree::Tree {};

TEST_F(CarriedRelations, AsTheTreeSearchFindsThem) {
  std::string R = doc("ER"), A = doc(), B = doc(), C = doc(), D = doc(), E = doc(), F = doc(),
              G = doc(), H = doc();
  cst_storage_rootdocdesc_set(R.c_str());
  link(R, A, "N1");
  std::string rC = link(A, C, "N3", "1"), rD = link(A, D, "N3", "2");
  link(R, B, "N2");
  std::string rE = link(B, E, "N3", "1"), rF = link(B, F, "N5");
  std::string rG = link(F, G, "N3", "2"), rH = link(R, H, "N7");
  for (const auto &[rel, m] :
       {std::pair{rD, "MD"}, {rE, "ME"}, {rG, "MG"}, {rF, "MF"}, {rH, "MH"}}) {
    cst_docrel_matrix_set(rel.c_str(), m);
    cst_docrel_updass_set(1, rel.c_str());
  }
  cst_docrel_matrix_set(rC.c_str(), "MC");  // found first for (N3, 1) but not marked
  struct Query {
    const char *nha;
    const char *index;  // null: the relation object has none
  } queries[] = {{"N3", "1"}, {"N3", "2"},     {"N3", nullptr}, {"N5", nullptr},
                 {"N7", ""},  {"N9", nullptr}, {"N5", "0"}};
  sys_objset *reply = sys_objset_create();
  auto put = [&](const std::string &key) {
    sys_obj *o = nullptr;
    sys_objset_obj_create(reply, key.c_str(), &o);
    return o;
  };
  sys_obj_slot_set(put("ROOT"), "SUBASSRELATIONS", "{L0}");
  sys_obj_slot_set(put("L0"), "SUBASSRELATIONS", "D0");
  std::string rels;
  int i = 0;
  for (const Query &q : queries) {
    std::string l = "Q" + std::to_string(i), d = "QD" + std::to_string(i++);
    sys_obj *o = put(l);
    sys_obj_slot_set(o, "NHA_ID", q.nha);
    if (q.index) sys_obj_slot_set(o, "MATRIX_INDEX", q.index);
    sys_obj_slot_set(o, "SUBASSRELATIONS", d.c_str());
    put(d);
    rels += " {" + l + "}";
  }
  sys_obj_slot_set(put("D0"), "SUBASSRELATIONS", rels.c_str());
  commAssForReadPrepare(reply, 1);
  i = 0;
  for (const Query &q : queries) {
    sys_obj *o = sys_objset_obj_get(reply, ("Q" + std::to_string(i++)).c_str());
    const char *want = docdesc_nha_id_found_in_tree(R.c_str(), q.nha, q.index);
    const char *got = sys_obj_slotvalue_get(o, "MATRIX");
    EXPECT_EQ(or_null(want), or_null(got)) << q.nha << " " << or_null(q.index);
    EXPECT_EQ(want ? "1" : "<null>", or_null(sys_obj_slotvalue_get(o, "UPDASS")));
  }
  // The cases the table is made of.
  EXPECT_EQ("MD", or_null(docdesc_nha_id_found_in_tree(R.c_str(), "N3", "2")));
  EXPECT_EQ("ME", or_null(docdesc_nha_id_found_in_tree(R.c_str(), "N3", "1")));
  EXPECT_EQ("ME", or_null(docdesc_nha_id_found_in_tree(R.c_str(), "N3", nullptr)));
  // Without a changed position to carry (modes 0 and 2) nothing is written.
  sys_obj_slot_rm(sys_objset_obj_get(reply, "Q0"), "MATRIX");
  commAssForReadPrepare(reply, 2);
  EXPECT_EQ("<null>", or_null(sys_obj_slotvalue_get(sys_objset_obj_get(reply, "Q0"), "MATRIX")));
  sys_objset_rm(&reply);
}

}  // namespace
