#include "workbench/comm_reread.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "store/storage_added_id.h"
#include "workbench/catia_test_util.h"
#include "workbench/docdesc_comobj.h"
#include "workbench/docdesc_free_models_list.h"
#include "workbench/docdesc_state.h"

namespace {

using kxcatia::Session;
using kxtree::or_null;

std::string st(const std::string &id, const char *name) {
  return or_null(cst_docfile_get(id.c_str(), name));
}

sys_obj *put(sys_objset *set, const std::string &key,
             std::initializer_list<std::pair<const char *, std::string>> slots) {
  sys_obj *o = nullptr;
  sys_objset_obj_create(set, key.c_str(), &o);
  for (const auto &[n, v] : slots) sys_obj_slot_set(o, n, v.c_str());
  return o;
}

// The child of the Document's relation i, and its component j.
std::string child(const std::string &doc, int i) {
  char r[CST_ID_BUFLEN], c[CST_ID_BUFLEN];
  cst_document_docrel_get(doc.c_str(), i, r);
  cst_docrel_document_son_get(r, c);
  return c;
}
std::string relation(const std::string &doc, int i) {
  char r[CST_ID_BUFLEN];
  cst_document_docrel_get(doc.c_str(), i, r);
  return r;
}
std::string comp(const std::string &doc, int j) {
  char c[CST_ID_BUFLEN];
  cst_document_docfile_get(doc.c_str(), j, c);
  return c;
}

// The session before the merge, one sub-assembly placed twice below the root:
//
//   R (ER)  r1 W1 model 11 (active) · r9 W9 model 17 (not in the reply)
//   +- (N1,1) A1 (EA)  a1 W2 model 12
//   |  +- (N3,1) C (EC)  c1 W4 model 13, DOCREL_ID G1, position changed (MC)
//   |  +- (N3,2) D (ED)  d1 W5, never loaded
//   +- (N1,2) A2 (EA)  a3 W2 model 15
//      +- (N3,1) C2 (EC)  c2 W4 model 16; relation position changed (MR)
//      +- (N3,2) D2 (ED)  d2 W5, never loaded   <- the workplane
//
// The reply has the same shape, with a TICKET.
class Merge : public Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    R = doc("ER");
    A1 = doc("EA");
    A2 = doc("EA");
    C = doc("EC");
    D = doc("ED");
    C2 = doc("EC");
    D2 = doc("ED");
    link(R, A1, "N1", "1");
    link(R, A2, "N1", "2");
    link(A1, C, "N3", "1");
    link(A1, D, "N3", "2");
    rC2 = link(A2, C2, "N3", "1");
    link(A2, D2, "N3", "2");
    cst_storage_rootdocdesc_set(R.c_str());
    r1 = loaded(R, 11, 110, 1, "W1");
    r9 = loaded(R, 17, 170, 7, "W9");
    a1 = loaded(A1, 12, 120, 2, "W2");
    c1 = loaded(C, 13, 130, 3, "W4");
    d1 = component(D, "W5");
    a3 = loaded(A2, 15, 150, 5, "W2");
    c2 = loaded(C2, 16, 160, 6, "W4");
    d2 = component(D2, "W5");
    cst_docfile_georel_id_set(c1.c_str(), "G1");
    cst_docfile_matrix_set(c1.c_str(), "MC");
    cst_docfile_pos_changed_set(c1.c_str(), 1);
    cst_docrel_matrix_set(rC2.c_str(), "MR");
    cst_docrel_updass_set(1, rC2.c_str());
    catstand_active_set(11);
    catstand_model_swap_set(11, 1);
    cst_storage_active_model_set(11);
    cst_storage_swap_model_set(12);
    cst_document_workplane_set(D2.c_str());
    cst_storage_workplane_set(D2.c_str());
    cst_conf_wp_modus_opt_set(1);
    cst_storage_last_trafo_set("LT");
    cst_storage_store_trafo_set("ST");
    put(cst_storage(), "TICKET", {{"OLD", "1"}});

    reply = sys_objset_create();
    put(reply, "ROOT", {{"EDESC_ID", "ER"}, {"DOCCOMS", "{K1}"}, {"SUBASSRELATIONS", "{L1} {L2}"}});
    put(reply, "K1", {{"ID", "W1"}});
    put(reply, "L1",
        {{"NHA_ID", "N1"}, {"MATRIX_INDEX", "1"}, {"MATRIX", "MW"}, {"SUBASSRELATIONS", "A1w"}});
    put(reply, "L2",
        {{"NHA_ID", "N1"}, {"MATRIX_INDEX", "2"}, {"MATRIX", "MW"}, {"SUBASSRELATIONS", "A2w"}});
    for (const char *n : {"1", "2"}) {
      std::string s = n;
      put(reply, "A" + s + "w",
          {{"EDESC_ID", "EA"},
           {"DOCCOMS", "{Ka" + s + "}"},
           {"SUBASSRELATIONS", "{L3" + s + "} {L4" + s + "}"}});
      put(reply, "Ka" + s, {{"ID", "W2"}});
      put(reply, "L3" + s,
          {{"NHA_ID", "N3"}, {"MATRIX_INDEX", "1"}, {"SUBASSRELATIONS", "C" + s + "w"}});
      put(reply, "L4" + s,
          {{"NHA_ID", "N3"}, {"MATRIX_INDEX", "2"}, {"SUBASSRELATIONS", "D" + s + "w"}});
      put(reply, "C" + s + "w", {{"EDESC_ID", "EC"}, {"DOCCOMS", "{Kc" + s + "}"}});
      put(reply, "Kc" + s, {{"ID", "W4"}, {"DOCREL_ID", "G1"}});
      put(reply, "D" + s + "w", {{"EDESC_ID", "ED"}, {"DOCCOMS", "{Kd" + s + "}"}});
      put(reply, "Kd" + s, {{"ID", "W5"}});
    }
    put(reply, "TICKET", {{"T1", "x"}, {"T2", ""}});
  }
  void TearDown() override {
    sys_objset_rm(&reply);
    Session::TearDown();
  }

  // Both first-level relations name one sub-assembly object (A1w, with C1w
  // and D1w below it), and a relation below it leads back to the root, as a
  // workbench that sends a shared sub-assembly once sends it: each placement
  // is read and matched as its own, the relation back is not read.
  void share() {
    sys_obj_slot_set(sys_objset_obj_get(reply, "L2"), "SUBASSRELATIONS", "A1w");
    sys_obj_slot_set(sys_objset_obj_get(reply, "D1w"), "SUBASSRELATIONS", "{LR}");
    put(reply, "LR", {{"NHA_ID", "N9"}, {"SUBASSRELATIONS", "ROOT"}});
  }

  // The merged tree: the new root and, per placement, its parts.
  struct Tree {
    std::string root, k1, a[2], ka[2], c[2], kc[2], d[2], kd[2], l3[2];
  };
  Tree merged(int mode) {
    Tree t;
    char id[CST_ID_BUFLEN];
    commRereadAssembly(reply, id, mode);
    t.root = id;
    t.k1 = comp(t.root, 0);
    for (int i = 0; i < 2; ++i) {
      t.a[i] = child(t.root, i);
      t.ka[i] = comp(t.a[i], 0);
      t.c[i] = child(t.a[i], 0);
      t.l3[i] = relation(t.a[i], 0);
      t.kc[i] = comp(t.c[i], 0);
      t.d[i] = child(t.a[i], 1);
      t.kd[i] = comp(t.d[i], 0);
    }
    return t;
  }

  sys_objset *reply = nullptr;
  std::string R, A1, A2, C, D, C2, D2, rC2;
  std::string r1, r9, a1, c1, d1, a3, c2, d2;
};

// What the writer sends of the merged tree: the Documents by EDESC_ID and
// the relations by NHA_ID and MATRIX_INDEX, with their numbers.
std::map<std::string, int> written(const std::string &root) {
  sys_objset *set = sys_objset_create();
  docdesc_protocol_objset_create(root.c_str(), set, "ROOT", 1, nullptr);
  std::map<std::string, int> out;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    const sys_obj *o = sys_objset_obj_cget(c);
    if (const char *e = sys_obj_slotvalue_get(o, "EDESC_ID")) ++out[std::string("doc ") + e];
    if (const char *n = sys_obj_slotvalue_get(o, "NHA_ID"))
      ++out[std::string("rel ") + n + "," + or_null(sys_obj_slotvalue_get(o, "MATRIX_INDEX"))];
  }
  sys_objset_rm(&set);
  return out;
}
std::map<std::string, int> written_placements() {
  return {{"doc ER", 1},   {"doc EA", 2},   {"doc EC", 2},   {"doc ED", 2},
          {"rel N1,1", 1}, {"rel N1,2", 1}, {"rel N3,1", 2}, {"rel N3,2", 2}};
}

TEST_F(Merge, EachModeTakesDropsAndCarriesItsOwn) {
  const std::string identity = "1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0";
  struct Case {
    int mode;
    const char *k1;  // handle taken by the root's W1 component ("<null>": none)
    int model_to_drop, active, swap;
    bool r9_dropped, carried;
  } cases[] = {
      {0, "<null>", 11, 0, 12, true, false},  // the active model is not taken over
      {1, "<null>", 11, 0, 12, true, true},   // GEOMETRY: positions carried
      {2, "11", 0, 11, 12, true, false},      // POSITION: any loaded model
      {3, "11", 0, 11, 12, true, true},       // RESYNC: both
      {4, "<null>", 0, 0, 0, false, false},   // READ: nothing matched or dropped
  };
  for (bool shared : {false, true})
    for (const Case &c : cases) {
      SCOPED_TRACE("mode " + std::to_string(c.mode) +
                   (shared ? ", one object for both placements" : ""));
      if (c.mode > 0 || shared) {
        TearDown();
        SetUp();
      }
      if (shared) share();
      Tree t = merged(c.mode);
      EXPECT_EQ(c.k1, st(t.k1, "JMDLO"));
      bool matched = c.mode != 4;
      EXPECT_EQ(matched ? "12" : "<null>", st(t.ka[0], "JMDLO"));
      EXPECT_EQ(matched ? "15" : "<null>", st(t.ka[1], "JMDLO"));
      EXPECT_EQ(matched ? "13" : "<null>", st(t.kc[0], "JMDLO"));
      EXPECT_EQ(matched ? "16" : "<null>", st(t.kc[1], "JMDLO"));
      if (matched) {
        EXPECT_EQ(kxtree::list({t.ka[0]}), members(120));
        EXPECT_EQ("160", st(t.kc[1], "JOBJ"));
        // The second placement's models stay loaded: its components hold them.
        for (int handle : {12, 13, 15, 16}) EXPECT_EQ(1, catstand_model_loaded(handle)) << handle;
      }
      // A component that never had a model hands nothing over: no group 0.
      EXPECT_EQ("<null>", st(t.kd[0], "JMDLO"));
      EXPECT_EQ("<null>", st(t.kd[0], "JOBJ"));
      EXPECT_EQ(nullptr, cst_jobj_obj_find(0));
      EXPECT_EQ(c.r9_dropped ? 0 : 1, catstand_model_loaded(17));
      EXPECT_EQ(1, catstand_model_loaded(11));
      EXPECT_EQ(c.model_to_drop, cst_storage_model_to_drop());
      int active = -1, swap = -1;
      cst_storage_active_model(&active);
      cst_storage_swap_model(&swap);
      EXPECT_EQ(c.active, active);
      EXPECT_EQ(c.swap, swap);
      // Carried positions: the component's from the store's first W4/G1 with
      // a changed position; the relation's from the first (N3, 1) of the old
      // tree that is marked; the first level keeps the workbench's.
      EXPECT_EQ(c.carried ? "MC" : identity, st(t.kc[0], "MATRIX"));
      EXPECT_EQ(c.carried ? "MC" : identity, st(t.kc[1], "MATRIX"));
      EXPECT_EQ(c.carried ? "1" : "0", st(t.kc[0], "UPDPOS"));
      EXPECT_EQ(c.carried ? "MR" : "", st(t.l3[0], "matrix"));
      EXPECT_EQ(c.carried ? "1" : "", st(t.l3[1], "updass"));
      EXPECT_EQ("", st(relation(t.a[0], 1), "updass"));  // (N3, 2): found unmarked
      EXPECT_EQ("MW", st(relation(t.root, 1), "matrix"));
      // TICKET replaced; state carried over.
      EXPECT_EQ("<null>", st("TICKET", "OLD"));
      EXPECT_EQ("x", st("TICKET", "T1"));
      EXPECT_EQ("", st("TICKET", "T2"));
      EXPECT_EQ(1, cst_storage_wp_modus());
      EXPECT_EQ(1, cst_conf_wp_modus_opt());
      EXPECT_EQ("LT", or_null(cst_storage_last_trafo()));
      EXPECT_EQ("ST", or_null(cst_storage_store_trafo()));
      char root[CST_ID_BUFLEN], wp[CST_ID_BUFLEN];
      cst_storage_rootdocdesc(root);
      EXPECT_EQ(t.root, root);
      // The workplane is found again under the placement it was under; a READ
      // forgets it (the root serves).
      cst_storage_workplane(wp);
      EXPECT_EQ(matched ? t.d[1] : t.root, std::string(wp));
      EXPECT_EQ(matched ? 1 : 0, cst_document_workplane_get(t.d[1].c_str()));
      EXPECT_EQ(0, cst_document_workplane_get(t.d[0].c_str()));
      EXPECT_EQ(nullptr, cst_storage_type(R.c_str()));  // the old tree is gone
      // The writer sends both placements back.
      EXPECT_EQ(written_placements(), written(t.root));
    }
}

TEST_F(Merge, TwoReplyComponentsShareTwoModelsInListOrder) {
  // Both placements' W2 components are matched with a1 (12) and a3 (15) in
  // the order of the loaded-model list, whatever the reply's order.
  Tree t = merged(3);
  EXPECT_EQ("12", st(t.ka[0], "JMDLO"));
  EXPECT_EQ("15", st(t.ka[1], "JMDLO"));
  EXPECT_FALSE(sys_obj_slot_exists(sys_objset_obj_get(reply, "Ka1"), "JMDLO_LIST"));
}

TEST_F(Merge, AModelThatCannotBeDroppedIsNotForgotten) {
  // Unmarked in turn: r1 (active, refused), then d1 and d2 (no model) and a
  // stale handle: none of them replaces 11.
  cst_docfile_jmdlo_set(d1.c_str(), 99);  // CATIA does not know 99
  sys_obj_slot_set(sys_objset_obj_get(reply, "Kd1"), "ID", "W7");
  sys_obj_slot_set(sys_objset_obj_get(reply, "Kd2"), "ID", "W7");
  merged(0);
  EXPECT_EQ(11, cst_storage_model_to_drop());
}

// A workplane directly under the root is found again by its edesc_id when
// the workbench gave its relation a new nha_id: the first Document under
// the root with that edesc_id, not the root.
TEST_F(Merge, AWorkplaneUnderTheRootWhoseRelationWasRenamed) {
  cst_document_workplane_unset(D2.c_str());
  cst_document_workplane_set(A2.c_str());
  cst_storage_workplane_set(A2.c_str());
  for (const char *l : {"L1", "L2"}) sys_obj_slot_set(sys_objset_obj_get(reply, l), "NHA_ID", "N7");
  log();
  Tree t = merged(3);
  char wp[CST_ID_BUFLEN];
  cst_storage_workplane(wp);
  EXPECT_EQ(t.a[0], std::string(wp));
  EXPECT_EQ(std::string::npos, log().find("No relation path found!"));
}

// Two old components of one geometry (W4, G1): the one the store walks
// first decides the carried position, also when its own is unchanged and
// the other's changed.
TEST_F(Merge, TheFirstComponentOfAGeometryDecidesItsCarriedPosition) {
  const std::string identity = "1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0";
  for (bool first_changed : {true, false}) {
    SCOPED_TRACE(first_changed ? "first changed" : "only the later changed");
    TearDown();
    SetUp();
    cst_docfile_georel_id_set(c2.c_str(), "G1");
    std::string first;
    sys_objset_cursor *cur = nullptr;
    while (sys_objset_cursor_next(cst_storage(), &cur)) {
      std::string k = sys_objset_key_cget(cur);
      if (first.empty() && (k == c1 || k == c2)) first = k;
    }
    const std::string later = first == c1 ? c2 : c1;
    cst_docfile_matrix_set(first.c_str(), "MF");
    cst_docfile_pos_changed_set(first.c_str(), first_changed ? 1 : 0);
    cst_docfile_matrix_set(later.c_str(), "ML");
    cst_docfile_pos_changed_set(later.c_str(), 1);
    Tree t = merged(1);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(first_changed ? "MF" : identity, st(t.kc[i], "MATRIX"));
      EXPECT_EQ(first_changed ? "1" : "0", st(t.kc[i], "UPDPOS"));
    }
  }
}

// With "normpart-support" a reread takes the standard parts (components
// with ADDED_ID) out first and keeps their models loaded as free models:
// the drop that follows passes their entries over instead of asking CATIA
// to drop a component that is gone, which would leave the model named as
// the one to drop later.
TEST_F(Merge, AStandardPartTakenOutKeepsItsModel) {
  cst_conf_normpart_support_opt_set("1");
  cst_storage_added_id_set(r9.c_str());  // W9, model 17, not in the reply
  char id[CST_ID_BUFLEN];
  commRereadAssembly(reply, id, 3);
  EXPECT_EQ(0, cst_storage_model_to_drop());
  EXPECT_EQ(1, catstand_model_loaded(17));
  int found = 0;
  const int handle = 17;
  docdesc_free_models_list_find_f(&handle, &found);
  EXPECT_EQ(1, found);
}

// CATIA's error display is switched off around each check of a model and
// set back after it. Whichever switch-off CATIA refuses, the display is as
// it was afterwards: a refused switch reports no mode, and nothing is set
// back then.
// The n-th call of gueact from now on is refused when it switches CATIA's
// error display off.
int g_gueact_calls = 0, g_refused_call = 0;
void refuse_nth_switch_off() {
  if (++g_gueact_calls == g_refused_call && catstand_calls().back().args == "0")
    catstand_fail("GUEACT", 4711, 1);
  if (g_gueact_calls < g_refused_call) catstand_on_call("GUEACT", refuse_nth_switch_off);
}

// CATIA's error display is switched off around each check of a model and
// set back after it. Whichever switch-off CATIA refuses, the display is as
// it was afterwards: a refused switch reports no mode, and nothing is set
// back then.
TEST_F(Merge, ARefusedSwitchOfTheErrorDisplayLeavesItAsItWas) {
  for (int mode : {0, 3}) {
    // The switches this merge makes, counted on a run that refuses none.
    TearDown();
    SetUp();
    merged(mode);
    const int switches = catstand_call_count("GUEACT");
    ASSERT_GT(switches, 0);
    for (int n = 1; n <= switches; ++n) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", call " + std::to_string(n));
      TearDown();
      SetUp();
      g_gueact_calls = 0;
      g_refused_call = n;
      catstand_on_call("GUEACT", refuse_nth_switch_off);
      merged(mode);
      EXPECT_EQ(1, catstand_error_mode());
      // The fixture's check counts the switches in pairs; a refused one has
      // none to pair with.
      catstand_reset();
      catstand_install();
    }
  }
}

TEST_F(Merge, AReplyWithoutRootOrTicketAndMissingKeys) {
  sys_objset *empty = sys_objset_create();
  char id[CST_ID_BUFLEN];
  commRereadAssembly(empty, id, 0);
  EXPECT_STREQ("", id);
  EXPECT_TRUE(cst_document_exists(R.c_str()));  // nothing changed
  EXPECT_EQ(0, catstand_call_count("GIODRP"));
  sys_objset_rm(&empty);

  sys_objset_obj_rm(reply, "TICKET", 1);
  sys_obj_slot_set(sys_objset_obj_get(reply, "ROOT"), "DOCCOMS", "{K1} {NONE}");
  sys_obj_slot_set(sys_objset_obj_get(reply, "A1w"), "SUBASSRELATIONS", "{GONE} {L31}");
  commRereadAssembly(reply, id, 2);
  EXPECT_EQ(1, cst_document_docfile_count_get(id));
  EXPECT_EQ(1, cst_document_docrel_count_get(child(id, 0).c_str()));
  EXPECT_EQ(nullptr, cst_storage_type("TICKET"));
}

TEST(IdMap, PrecedenceTable) {
  cst_storage_rm();
  cst_conf_table_init();
  char rel[CST_ID_BUFLEN], doc[CST_ID_BUFLEN], com[CST_ID_BUFLEN];
  cst_docrel_create(rel);
  cst_document_create(doc);
  cst_docfile_create(doc, com);
  cst_docrel_nha_id_set(rel, rel);
  cst_document_exdesc_set(doc, doc);
  cst_docfile_id_set(com, com);
  for (const char *id : {rel, doc, com}) cst_storage_added_id_set(id);
  sys_objset *reply = sys_objset_create();
  // Each entry names every kind's slot it has; the strongest decides.
  put(reply, "1",
      {{"ADDED_ID", rel}, {"NHA_ID", "N7"}, {"MATRIX_INDEX", "3"}, {"EDESC_ID", "x"}, {"ID", "y"}});
  put(reply, "2", {{"ADDED_ID", doc}, {"EDESC_ID", "E7"}, {"ID", "z"}});
  put(reply, "3", {{"ADDED_ID", com}, {"ID", "W7"}});
  put(reply, "4", {{"ADDED_ID", "nothing"}});
  put(reply, "5", {{"ADDED_ID", ""}, {"ID", "W8"}});
  kxtest::LogCapture log;
  commAssForUpdateIdsCollect(reply);
  EXPECT_EQ("N7", st(rel, "nha_id"));
  EXPECT_EQ("3", st(rel, "MATRIX_INDEX"));
  EXPECT_EQ("E7", st(doc, "edesc_id"));
  EXPECT_EQ("W7", st(com, "ID"));
  for (const char *id : {rel, doc, com}) EXPECT_EQ(0, cst_storage_added_id_exists(id)) << id;
  EXPECT_NE(std::string::npos, log.take().find("Ops, no NHA_ID, EDESC_ID or ID found!"));
  sys_objset_rm(&reply);
  cst_storage_rm();
}

}  // namespace
