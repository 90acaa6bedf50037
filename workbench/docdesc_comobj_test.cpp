/*
 * Tests the conversion between the store's document tree and a set of string-keyed wire objects,
 * in both directions. The Wire fixture gives each test an empty object set and sets the exchange
 * directory option, and it adds helpers to build wire objects and to read one component. It relies
 * on the store helpers doc(), component(), link() and log() from kxtree::Tree. RoundTrip builds a
 * full store tree, writes it out with docdesc_protocol_objset_create, clears the store and reads
 * it back with docdesc_create_from_comobj, then compares the two trees slot for slot. The other
 * tests feed hand-made object sets to the readers, updaters and reply_within_limit to check
 * renames, defaults, path rewriting, project filtering, bad keys, cycles and the
 * reply-object-limit.
 */
#include "workbench/docdesc_comobj.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/strlist.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/model_info.h"
#include "store/plotfile.h"
#include "store/storage.h"
#include "store/storage_search.h"
#include "tests/support/scoped_env.h"
#include "workbench/docdesc_internal.h"
#include "workbench/docdesc_test_util.h"
#include "tests/support/temp_dir.h"

namespace docdesc_comobj_test {

namespace {

using kxtree::list;
using kxtree::or_null;

// Returns a wire slot's value, or "<absent>" when the slot is missing, so a missing slot and an
// empty one compare differently.
std::string slot(const sys_obj *obj, const char *name) {
  const char *v = sys_obj_slotvalue_get(obj, name);
  return v ? v : "<absent>";
}
// Reads a store slot by object id; through or_null, the tests see an absent slot as "<null>".
std::string st(const std::string &id, const char *name) {
  return or_null(cst_docfile_get(id.c_str(), name));
}
// The cursor starts at nullptr and advances until sys_obj_slot_cursor_next returns false. Each
// slot name maps to its value, and a repeated name keeps the last value.
std::map<std::string, std::string> slots_of(const sys_obj *obj) {
  std::map<std::string, std::string> out;
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(obj, &c))
    out[sys_obj_slotname_cget(c)] = sys_obj_slotvalue_cget(c);
  return out;
}
// Takes a snapshot of every slot of one store object, looked up by id in cst_storage(), so that
// state before a clear can be compared after it.
std::map<std::string, std::string> store_slots(const std::string &id) {
  return slots_of(sys_objset_obj_get(cst_storage(), id.c_str()));
}

// This is the base fixture for every test here; the wire set set_ lives from SetUp to TearDown.
class Wire : public kxtree::Tree {
 protected:
  void SetUp() override {
    Tree::SetUp();
    set_ = sys_objset_create();
    // "/ex" is the exchange directory: the component reader rebuilds most EXTERNAL_LOCATION values
    // under it, for example "/o/x.model" becomes "/ex/x.model".
    cst_conf_edbexmap_opt_set("/ex");
  }
  void TearDown() override {
    // The set is removed before the base TearDown runs, so that no wire object outlives the test.
    sys_objset_rm(&set_);
    Tree::TearDown();
  }
  // Creates a wire object under the given key in set_ and sets the listed slots in order.
  sys_obj *obj(const std::string &key,
               std::initializer_list<std::pair<const char *, const char *>> s) {
    sys_obj *o = nullptr;
    sys_objset_obj_create(set_, key.c_str(), &o);
    for (const auto &[n, v] : s) sys_obj_slot_set(o, n, v);
    return o;
  }
  // The component read from a wire object; its store id.
  std::string read_component(sys_obj *o, const std::string &document = "") {
    // An empty document argument means a fresh document from doc() becomes the component's father.
    std::string d = document.empty() ? doc() : document;
    char id[CST_ID_BUFLEN];
    // The reader writes the new component's store id into the buffer, which is CST_ID_BUFLEN long.
    docfile_create_from_comobj(o, d.c_str(), id);
    return id;
  }
  sys_objset *set_ = nullptr;
};

// R (root, workplane mark)   r1 (ModelInfo + customer attrs; plots: created, not)
// +- (N1)      A             a1
// |  +- (N3,1)   C           c1 (ID W1)
// |  +- (N3,2)   D           d1 (ID W1)
// +- (N2)      B             (no components)
class RoundTrip : public Wire {
 protected:
  // Builds the tree pictured above. Each store object gets slots chosen so that some are renamed,
  // some are dropped and some travel unchanged.
  void SetUp() override {
    Wire::SetUp();
    R = doc("ER");
    A = doc("EA");
    B = doc("EB");
    C = doc("EC");
    D = doc("ED");
    // Gives the root its node, item, version, description, edesc and revision values; the round
    // trip later checks edesc_rev_id "rev0" against these.
    cst_document_update(R.c_str(), "n0", "i0", "v0", "dd0", "ER", "rev0");
    // MultiPosList is stored here but not expected on the wire root.
    cst_document_set(R.c_str(), "CLASSNAME", "Assembly");
    cst_document_set(R.c_str(), "MultiPosList", "{9}");
    rA = link(R, A, "N1");
    rB = link(R, B, "N2");
    rC = link(A, C, "N3", "1");
    rD = link(A, D, "N3", "2");
    // rC alone carries the relation slots that are renamed on the wire (assembly_id to
    // ASS_ITEM_ID, ddid_in_context to PART_DDID_IN_CONTEXT) and those that are dropped
    // (abs_matrix, S_QEL_CHANGED_POS).
    cst_docrel_set(rC.c_str(), "assembly_id", "ai");
    cst_docrel_set(rC.c_str(), "ddid_in_context", "pd");
    cst_docrel_set(rC.c_str(), "UNIT", "MM");
    // An updass value of 7 is expected to reach the wire as "1", not as 7.
    cst_docrel_updass_set(7, rC.c_str());
    cst_docrel_set(rC.c_str(), "abs_matrix", "x");
    cst_docrel_set(rC.c_str(), "S_QEL_CHANGED_POS", "1");
    r1 = component(R, "W0");
    a1 = component(A, "W2");
    c1 = component(C, "W1");
    d1 = component(D, "W1");
    // r1 gets a syntactical format and a creating system; on the wire they appear as upper-case
    // SYNTACTICAL_FORMAT and CREATING_SYSTEM.
    cst_docfile_update(r1.c_str(), "W0", "f0", "title0", "CATIA", "/x/r.CATPart", "4R19");
    // ACTIVE, JMDLO, OLD_MATRIX and S_QEL_CHANGED_GEO are store-only; the test expects each of
    // them to be absent from r1's wire object.
    cst_docfile_set_active_set(1, r1.c_str());
    cst_docfile_jmdlo_set(r1.c_str(), 11);
    cst_docfile_set(r1.c_str(), "OLD_MATRIX", "old");
    cst_docfile_set(r1.c_str(), "S_QEL_CHANGED_GEO", "1");
    char mi[CST_ID_BUFLEN], p1[CST_ID_BUFLEN], p2[CST_ID_BUFLEN];
    // The ModelInfo holds PROJECT "P"; the CustomInfo below also holds a PROJECT, "Q", so the
    // writer meets the same name twice.
    cst_model_info_create(r1.c_str(), mi);
    info = mi;
    cst_model_info_set(mi, "PROJECT", "P");
    cst_docfile_set(r1.c_str(), "MODEL_INFO", mi);
    sys_obj *c = nullptr;
    // Passing a null key makes the store choose one; the key is read back so the object can be
    // addressed as a CustomInfo.
    sys_objset_obj_create(cst_storage(), nullptr, &c);
    cu_id = sys_objset_objkey_get(cst_storage(), c);
    cst_docfile_set(cu_id.c_str(), "type", "CustomInfo");
    cst_docfile_set(cu_id.c_str(), "CustomInfo", "x");
    cst_docfile_set(cu_id.c_str(), "PROJECT", "Q");
    cst_docfile_set(cu_id.c_str(), "COLOUR", "red");
    cst_docfile_set(r1.c_str(), "CUSTOM_INFO", cu_id.c_str());
    // p1 is marked as created and p2 is not. Only p1 is expected among the written PLOTFILES.
    cst_plotfile_create(p1);
    cst_plotfile_update(p1, "D1", "V1", "X1", "/p/one.plt", 1.0, 2.0);
    cst_plotfile_created_set(1, p1);
    cst_plotfile_create(p2);
    cst_plotfile_update(p2, "D2", "V2", "X2", "/p/two.plt", 1.0, 2.0);
    cst_docfile_plotfile_add(r1.c_str(), p1);
    cst_docfile_plotfile_add(r1.c_str(), p2);
    // The root is both the workplane and the storage root, so the writer emits WORKPLANE "1" and
    // the reader restores the workplane.
    cst_document_workplane_set(R.c_str());
    cst_storage_rootdocdesc_set(R.c_str());
  }
  std::string R, A, B, C, D, rA, rB, rC, rD, r1, a1, c1, d1, info, cu_id;
};

// Writes the RoundTrip tree out, checks the wire shape, reads it back into an emptied store and
// compares every old object with its new counterpart.
TEST_F(RoundTrip, WrittenWithTheRenamesAndReadBackSlotForSlot) {
  std::map<std::string, std::map<std::string, std::string>> before;
  // The snapshot covers the thirteen tree objects; ModelInfo, CustomInfo and plot files are
  // checked separately.
  for (const std::string &id : {R, A, B, C, D, rA, rB, rC, rD, r1, a1, c1, d1})
    before[id] = store_slots(id);

  // The root is written under key "ROOT" with the flag set to 1 and no single component, and the
  // call returns that key.
  ASSERT_STREQ("ROOT", docdesc_protocol_objset_create(R.c_str(), set_, "ROOT", 1, nullptr));
  sys_obj *root = sys_objset_obj_get(set_, "ROOT");
  // Only the root carries QELVER; the sub-document check further down expects it to be absent on
  // docA.
  EXPECT_EQ("V4_4.6.0", slot(root, "QELVER"));
  EXPECT_EQ("ER", slot(root, "EDESC_ID"));
  EXPECT_EQ("n0", slot(root, "NODE_ID"));
  EXPECT_EQ("Assembly", slot(root, "CLASSNAME"));
  EXPECT_EQ("1", slot(root, "WORKPLANE"));
  // Lower-case store names and the store's link slots must not leak onto the wire.
  for (const char *gone : {"edesc_id", "node_id", "doccoms", "rels", "higher", "MultiPosList"})
    EXPECT_EQ("<absent>", slot(root, gone)) << gone;
  // Every store object gave one wire object: 5 documents, 4 relations, 4
  // components, the ModelInfo and the one created plot file.
  EXPECT_EQ(15, sys_objset_obj_count(set_));

  std::vector<std::string> subs;
  {
    // SUBASSRELATIONS holds a string list of wire keys; sys_strlist_index returns null past the
    // last item, which ends the loop.
    const char *l = sys_obj_slotvalue_get(root, "SUBASSRELATIONS");
    ASSERT_NE(nullptr, l);
    char *e;
    for (int i = 0; (e = sys_strlist_index(l, i)) != nullptr; ++i) subs.push_back(e);
  }
  ASSERT_EQ(2u, subs.size());
  sys_obj *wA = sys_objset_obj_get(set_, subs[0].c_str());
  EXPECT_EQ("N1", slot(wA, "NHA_ID"));
  EXPECT_EQ("0", slot(wA, "UPDASS"));  // no updass: "0"
  // On a relation object, SUBASSRELATIONS names the child document's key.
  sys_obj *docA = sys_objset_obj_get(set_, slot(wA, "SUBASSRELATIONS").c_str());
  ASSERT_NE(nullptr, docA);
  EXPECT_EQ("EA", slot(docA, "EDESC_ID"));
  EXPECT_EQ("<absent>", slot(docA, "QELVER"));
  std::vector<std::string> below;
  for (int i = 0; i < 2; ++i)
    below.push_back(sys_strlist_index(slot(docA, "SUBASSRELATIONS").c_str(), i));
  sys_obj *wC = sys_objset_obj_get(set_, below[0].c_str());
  sys_obj *wD = sys_objset_obj_get(set_, below[1].c_str());
  EXPECT_EQ("N3", slot(wC, "NHA_ID"));
  EXPECT_EQ("1", slot(wC, "MATRIX_INDEX"));
  EXPECT_EQ("2", slot(wD, "MATRIX_INDEX"));
  EXPECT_EQ("1", slot(wC, "UPDASS"));  // 7 normalised
  EXPECT_EQ("ai", slot(wC, "ASS_ITEM_ID"));
  EXPECT_EQ("pd", slot(wC, "PART_DDID_IN_CONTEXT"));
  EXPECT_EQ("MM", slot(wC, "UNIT"));
  for (const char *gone : {"nha_id", "matrix", "updass", "lower", "upper", "abs_matrix",
                           "ddid_in_context", "S_QEL_CHANGED_POS"})
    EXPECT_EQ("<absent>", slot(wC, gone)) << gone;

  // The first DOCCOMS entry of the root is r1's wire object.
  sys_obj *wr1 = sys_objset_obj_get(set_, sys_strlist_index(slot(root, "DOCCOMS").c_str(), 0));
  ASSERT_NE(nullptr, wr1);
  EXPECT_EQ("CATIA", slot(wr1, "SYNTACTICAL_FORMAT"));
  EXPECT_EQ("4R19", slot(wr1, "CREATING_SYSTEM"));
  for (const char *gone : {"syntactical_format", "creating_system", "CUSTOM_INFO", "father",
                           "ACTIVE", "JMDLO", "OLD_MATRIX", "S_QEL_CHANGED_GEO"})
    EXPECT_EQ("<absent>", slot(wr1, gone)) << gone;
  // MODEL_INFO is set again, to the written key; one plot file, the created one.
  sys_obj *wmi = sys_objset_obj_get(set_, sys_strlist_index(slot(wr1, "MODEL_INFO").c_str(), 0));
  ASSERT_NE(nullptr, wmi);
  EXPECT_EQ("P", slot(wmi, "PROJECT"));   // the native value wins
  EXPECT_EQ("red", slot(wmi, "COLOUR"));  // the customer's joins
  // The merge into the ModelInfo object keeps the reader-owned link slot off the wire.
  EXPECT_EQ("<absent>", slot(wmi, "father"));
  EXPECT_EQ("red", st(info, "COLOUR"));  // in the store too
  // After the merge, the CustomInfo slot is gone from the customer object in the store.
  EXPECT_EQ("<null>", st(cu_id, "CustomInfo"));
  EXPECT_NE(std::string::npos, log().find("PROJECT used twice"));
  // p2 was never marked created, so only p1 is written.
  ASSERT_EQ(1, sys_strlist_len(slot(wr1, "PLOTFILES").c_str()));
  sys_obj *wp = sys_objset_obj_get(set_, sys_strlist_index(slot(wr1, "PLOTFILES").c_str(), 0));
  EXPECT_EQ("/p/one.plt", slot(wp, "PLOTFILE"));
  EXPECT_EQ("", slot(wp, "FORMAT"));
  // The plot wire object has exactly eight slots, and FORMAT is one of them even though it is
  // empty.
  EXPECT_EQ(8, sys_obj_slot_count(wp));

  // Read back into an empty store.
  cst_storage_clear();
  char root_id[CST_ID_BUFLEN];
  // Reads from the wire root with a null third argument; the new root document's id lands in
  // root_id.
  docdesc_create_from_comobj(set_, root, nullptr, root_id);
  ASSERT_TRUE(cst_document_exists(root_id));
  char wp_id[CST_ID_BUFLEN];
  cst_storage_workplane(wp_id);
  EXPECT_STREQ(root_id, wp_id);

  // The new tree in the old one's order, pairwise.
  std::vector<std::string> olds = {R, r1, rA, A, a1, rC, C, c1, rD, D, d1, rB, B};
  std::vector<std::string> news;
  // Rebuilds the same order from the new store, so news[i] is the counterpart of olds[i].
  std::function<void(const std::string &)> walk = [&](const std::string &d) {
    news.push_back(d);
    for (int i = 0; i < cst_document_docfile_count_get(d.c_str()); ++i) {
      char c[CST_ID_BUFLEN];
      cst_document_docfile_get(d.c_str(), i, c);
      news.push_back(c);
    }
    for (int i = 0; i < cst_document_docrel_count_get(d.c_str()); ++i) {
      char r[CST_ID_BUFLEN], child[CST_ID_BUFLEN];
      cst_document_docrel_get(d.c_str(), i, r);
      news.push_back(r);
      cst_docrel_document_son_get(r, child);
      walk(child);
    }
  };
  walk(root_id);
  // If the counts differ, the pairing below would be meaningless, so the test stops here.
  ASSERT_EQ(olds.size(), news.size());
  // These slots hold store ids, which differ after the clear.
  const std::set<std::string> links = {"father", "higher", "rels", "doccoms", "lower", "upper"};
  // What travels differently, by design: the written-out slots that are
  // not read back, and the defaults the reader fills in.
  const std::set<std::string> not_back = {
      "MultiPosList", "abs_matrix", "MODEL_INFO",        "CUSTOM_INFO",       "PLOTFILES", "JMDLO",
      "OLD_MATRIX",   "ACTIVE",     "S_QEL_CHANGED_GEO", "S_QEL_CHANGED_POS", "updass"};
  for (size_t i = 0; i < olds.size(); ++i) {
    // Only the old object's slots are compared, so defaults the reader adds do not fail the test.
    // n[name] yields "" for a slot the new object lacks.
    auto o = before[olds[i]], n = store_slots(news[i]);
    for (const auto &[name, value] : o) {
      if (links.count(name)) continue;
      if (not_back.count(name)) continue;
      EXPECT_EQ(value, n[name]) << olds[i] << " " << name;
    }
  }
  // The slots whose wire key and store slot share a name survive, UNIT
  // among them; PART_DDID_IN_CONTEXT comes back under ddid_in_context.
  std::string nC = news[5];
  EXPECT_EQ("MM", st(nC, "UNIT"));
  EXPECT_EQ("pd", st(nC, "ddid_in_context"));
  EXPECT_EQ("ai", st(nC, "assembly_id"));
  // Here updass holds the normalised "1", not the original 7.
  EXPECT_EQ("1", st(nC, "updass"));
  EXPECT_EQ("1", st(nC, "MATRIX_INDEX"));
  EXPECT_EQ("2", st(news[8], "MATRIX_INDEX"));
  // rA never had a UNIT slot; the reader writes it as an empty string.
  EXPECT_EQ("", st(news[2], "UNIT"));  // absent: empty
  EXPECT_EQ("<null>", st(nC, "S_QEL_CHANGED_POS"));
  EXPECT_EQ("Assembly", st(root_id, "CLASSNAME"));
  EXPECT_EQ("1", st(root_id, "WORKPLANE"));
  EXPECT_EQ("rev0", st(root_id, "edesc_rev_id"));
  EXPECT_EQ("", st(news[3], "CTITEM_ID"));
  EXPECT_EQ("/x/r.CATPart", st(news[1], "EXTERNAL_LOCATION"));
  EXPECT_EQ("title0", st(news[1], "DESCRIPTION"));
  // r1 was active before, but ACTIVE does not travel, so the reader's default "0" applies.
  EXPECT_EQ("0", st(news[1], "ACTIVE"));
  // The store's title index heard of the titles the reader wrote.
  EXPECT_EQ(news[1], or_null(cst_storage_search_first(CST_SEARCH_DESCRIPTION, "title0")));
}

}  // namespace

namespace {

using kxtree::or_null;

// Each case reads a one-object component into a fresh document. The test checks the wanted store
// slots and that father is that document.
TEST_F(Wire, ComponentReaderTable) {
  // This is the 4x4 identity matrix, row by row: the reader's default MATRIX, also used when
  // MATRIX is empty.
  const std::string identity = "1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0";
  struct Case {
    const char *name;
    std::vector<std::pair<const char *, const char *>> in;
    // The module-name option for the case; "S_QEL1" changes how UPDPOS is read.
    const char *module;
    std::vector<std::pair<const char *, const char *>> want;  // "<null>": absent
  } cases[] = {
      {"CATPart kept",
       {{"EXTERNAL_LOCATION", "/d/x.CATPart"}},
       "",
       {{"EXTERNAL_LOCATION", "/d/x.CATPart"}}},
      {"model moved",
       {{"EXTERNAL_LOCATION", "/o/x.model"}},
       "",
       {{"EXTERNAL_LOCATION", "/ex/x.model"}}},
      {"no extension moved", {{"EXTERNAL_LOCATION", "/o/x"}}, "", {{"EXTERNAL_LOCATION", "/ex/x"}}},
      {"catpart moved (exact case)",
       {{"EXTERNAL_LOCATION", "/o/x.catpart"}},
       "",
       {{"EXTERNAL_LOCATION", "/ex/x.catpart"}}},
      // The file name is expanded alone, before it joins the directory:
      // nothing it expands to reaches past the exchange directory.
      {"file name expanded",
       {{"EXTERNAL_LOCATION", "/o/$KX_WIRE_NAME.model"}},
       "",
       {{"EXTERNAL_LOCATION", "/ex/part7.model"}}},
      {"a line break in the file name",
       {{"EXTERNAL_LOCATION", "/o/x\n$HOME"}},
       "",
       {{"EXTERNAL_LOCATION", ""}}},
      {"a file name expanding to a path",
       {{"EXTERNAL_LOCATION", "/o/$KX_WIRE_UP"}},
       "",
       {{"EXTERNAL_LOCATION", ""}}},
      {"a file name expanding to ..",
       {{"EXTERNAL_LOCATION", "/o/$KX_WIRE_DOTS"}},
       "",
       {{"EXTERNAL_LOCATION", ""}}},
      {"defaults",
       {},
       "",
       {{"ID", ""},
        {"FILENAME", ""},
        {"DESCRIPTION", ""},
        {"syntactical_format", ""},
        {"EXTERNAL_LOCATION", ""},
        {"creating_system", ""},
        {"PROJECT", ""},
        {"DRAW", ""},
        {"ACTIVE", "0"},
        {"SWAP", "1"},
        {"MATRIX", identity.c_str()},
        {"CHANGEABLE", "0"},
        {"UPDPOS", "0"},
        {"S_QEL_CHANGED_GEO", "0"},
        {"S_QEL_CHANGED_POS", "<null>"}}},
      {"empty MATRIX is the identity", {{"MATRIX", ""}}, "", {{"MATRIX", identity.c_str()}}},
      {"renamed and removed",
       {{"SYNTACTICAL_FORMAT", "CATIA"},
        {"CREATING_SYSTEM", "4R19"},
        {"ADDED_ID", "5"},
        {"MODEL_INFO", "{7}"},
        {"UNIT", "MM"}},
       "",
       {{"syntactical_format", "CATIA"},
        {"SYNTACTICAL_FORMAT", "<null>"},
        {"creating_system", "4R19"},
        {"ADDED_ID", "<null>"},
        {"MODEL_INFO", "<null>"},
        {"UNIT", "MM"}}},
      {"changed position", {{"S_QEL_CHANGED_POS", "1"}}, "", {{"UPDPOS", "1"}}},
      {"S_QEL1 clears UPDPOS",
       {{"UPDPOS", "1"}, {"S_QEL_CHANGED_POS", "0"}},
       "S_QEL1",
       {{"UPDPOS", "0"}}},
      {"outside S_QEL1 keeps it",
       {{"UPDPOS", "1"}, {"S_QEL_CHANGED_POS", "0"}},
       "QEL",
       {{"UPDPOS", "1"}}},
      {"S_QEL1 and a changed position",
       {{"UPDPOS", "0"}, {"S_QEL_CHANGED_POS", "1"}},
       "S_QEL1",
       {{"UPDPOS", "1"}}},
      {"link slots stay the reader's",
       {{"father", "999"}, {"type", "Document"}},
       "",
       {{"type", "DocComponent"}}},
      {"an INFO copy is this store's", {{"INFO", "1"}}, "", {{"INFO", "<null>"}}},
  };
  // These environment values feed the expansion cases: "part7" stays a file name, while
  // "../../etc/x" and ".." each empty EXTERNAL_LOCATION.
  kxtest::ScopedEnv name("KX_WIRE_NAME", "part7"), up("KX_WIRE_UP", "../../etc/x"),
      dots("KX_WIRE_DOTS", "..");
  for (const Case &c : cases) {
    // Set on every case, so one case's module cannot carry into the next.
    cst_conf_module_name_opt_set(c.module);
    sys_obj *o = obj("c", {});
    for (const auto &[n, v] : c.in) sys_obj_slot_set(o, n, v);
    std::string d = doc();
    std::string id = read_component(o, d);
    // "<null>" in want means the slot must be absent, since st maps a missing slot to "<null>".
    for (const auto &[n, v] : c.want) EXPECT_EQ(v, st(id, n)) << c.name << ": " << n;
    EXPECT_EQ(d, st(id, "father")) << c.name;
  }
}

// One wire component placed under two documents consumes one item of its JMDLO_LIST per read: the
// first read takes 11 and the second takes 12.
TEST_F(Wire, ModelListsHandedOverInOrderAcrossDocuments) {
  sys_obj *c = obj("C", {{"ID", "W1"}, {"JMDLO_LIST", "{11} {12}"}, {"JOBJ_LIST", "{4} {4}"}});
  obj("D1", {{"DOCCOMS", "{C}"}});
  obj("D2", {{"DOCCOMS", "{C}"}});
  obj("R1", {{"NHA_ID", "N1"}, {"SUBASSRELATIONS", "{D1}"}});
  obj("R2", {{"NHA_ID", "N2"}, {"SUBASSRELATIONS", "{D2}"}});
  // The root reaches D1 through R1 and D2 through R2, so C is read twice in that order.
  sys_obj *root = obj("ROOT", {{"SUBASSRELATIONS", "{R1} {R2}"}});
  char id[CST_ID_BUFLEN];
  docdesc_create_from_comobj(set_, root, nullptr, id);
  std::vector<std::string> comps;
  for (int i = 0; i < 2; ++i) {
    char r[CST_ID_BUFLEN], d[CST_ID_BUFLEN], k[CST_ID_BUFLEN];
    cst_document_docrel_get(id, i, r);
    cst_docrel_document_son_get(r, d);
    cst_document_docfile_get(d, 0, k);
    comps.push_back(k);
  }
  EXPECT_EQ("11", st(comps[0], "JMDLO"));
  EXPECT_EQ("12", st(comps[1], "JMDLO"));
  EXPECT_EQ("4", st(comps[0], "JOBJ"));
  // Both reads join group 4 ("{4} {4}"), and that group lists both components in reading order.
  EXPECT_EQ(kxtree::list({comps[0], comps[1]}), or_null(cst_jobj_doccoms(4)));
  // Once each list is used up, its slot is removed from the wire object itself; the store copy
  // never has it.
  EXPECT_FALSE(sys_obj_slot_exists(c, "JMDLO_LIST"));
  EXPECT_FALSE(sys_obj_slot_exists(c, "JOBJ_LIST"));
  EXPECT_EQ("<null>", st(comps[0], "JMDLO_LIST"));

  // One component read alone takes the first item; the object keeps the rest.
  sys_obj *one = obj("E", {{"JMDLO_LIST", "{21} {22}"}, {"JOBJ_LIST", "{5} {6}"}});
  std::string e = read_component(one);
  EXPECT_EQ("21", st(e, "JMDLO"));
  // A lone read takes only the first item, so "{22}" and "{6}" are left for a later read.
  EXPECT_EQ("{22}", slot(one, "JMDLO_LIST"));
  EXPECT_EQ("{6}", slot(one, "JOBJ_LIST"));
  // Group 0 is no group.
  sys_obj *zero = obj("Z", {{"JMDLO_LIST", "{0}"}, {"JOBJ_LIST", "{0}"}});
  read_component(zero);
  // Group 0 is not registered: no jobj object exists for it.
  EXPECT_EQ(nullptr, cst_jobj_obj_find(0));
}

// Only when the option and the project are both set, the option is not "UNKNOWN" and the two
// differ is a component refused; the case P1/P2 is the only one that returns 0.
TEST_F(Wire, ProjectFilter) {
  struct Case {
    const char *option, *project;
    int taken;
  } cases[] = {
      {"UNKNOWN", "P2", 1}, {"P1", "", 1}, {"", "P2", 1}, {"P1", "P1", 1}, {"P1", "P2", 0}};
  for (const Case &c : cases) {
    cst_conf_project_opt_set(c.option);
    sys_obj *o = obj("c", {{"PROJECT", c.project}, {"DESCRIPTION", "m1"}});
    // commCheckForProject returns 1 to take the component and 0 to refuse it.
    EXPECT_EQ(c.taken, commCheckForProject(o)) << c.option << "/" << c.project;
  }
  // The refusal leaves a status message naming the model's DESCRIPTION and its project.
  EXPECT_EQ("{model m1 with wrong project P2 could not be loaded}",
            or_null(cst_storage_cmd_status()));
  EXPECT_NE(std::string::npos,
            log().find("current Project env P1 does not match with Project P2 of the model m1."));
  // A refused component is left out of the tree.
  obj("K", {{"PROJECT", "P2"}});
  obj("L", {{"PROJECT", "P1"}});
  sys_obj *root = obj("ROOT", {{"DOCCOMS", "{K} {L}"}});
  char id[CST_ID_BUFLEN];
  docdesc_create_from_comobj(set_, root, nullptr, id);
  EXPECT_EQ(1, cst_document_docfile_count_get(id));
}

// Keys that name no wire object are skipped, in DOCCOMS as well as in SUBASSRELATIONS. Of a
// relation's child keys, the first existing one is built and any later one is only logged.
TEST_F(Wire, RelationReaderAndBadKeys) {
  obj("D", {{"EDESC_ID", "ED"}});
  obj("D2", {{"EDESC_ID", "ED2"}});
  obj("REL", {{"NHA_ID", "N"},
              {"UPDASS", "0"},
              {"S_QEL_CHANGED_POS", "1"},
              {"ADDED_ID", "4"},
              {"SUBASSRELATIONS", "{NOPE} {D} {D2}"},
              {"lower", "77"},
              {"INFO", "2"}});
  // MISSING and GONE name no objects, so the root gets no component and only the REL relation.
  sys_obj *root = obj("ROOT", {{"DOCCOMS", "{MISSING}"}, {"SUBASSRELATIONS", "{GONE} {REL}"}});
  char id[CST_ID_BUFLEN];
  docdesc_create_from_comobj(set_, root, nullptr, id);
  ASSERT_EQ(1, cst_document_docrel_count_get(id));
  EXPECT_EQ(0, cst_document_docfile_count_get(id));
  char r[CST_ID_BUFLEN], child[CST_ID_BUFLEN];
  cst_document_docrel_get(id, 0, r);
  // updass comes out "1" here although UPDASS is "0", with S_QEL_CHANGED_POS "1" on the wire;
  // S_QEL_CHANGED_POS itself is not stored.
  EXPECT_EQ("1", st(r, "updass"));
  EXPECT_EQ("<null>", st(r, "S_QEL_CHANGED_POS"));
  EXPECT_EQ("<null>", st(r, "ADDED_ID"));
  EXPECT_EQ("<null>", st(r, "INFO"));
  // upper is set to the new parent document; the wire's "lower" value of 77 is ignored.
  EXPECT_EQ(id, st(r, "upper"));
  // The first child is built; the second only reported.
  cst_docrel_document_son_get(r, child);
  EXPECT_EQ("ED", st(child, "edesc_id"));
  EXPECT_EQ(r, st(child, "higher"));
  // D2 was never built, so no store document has edesc id ED2.
  EXPECT_EQ(0, cst_document_find_by_edesc_id("ED2", child));
  EXPECT_NE(std::string::npos, log().find("only the first is read"));
  // A relation that leads back to its own parent is not read.
  obj("LOOP", {{"SUBASSRELATIONS", "{ROOT2}"}});
  sys_obj *root2 = obj("ROOT2", {{"SUBASSRELATIONS", "{LOOP}"}});
  // The id buffer is reused; it now holds ROOT2's new document id.
  docdesc_create_from_comobj(set_, root2, nullptr, id);
  EXPECT_EQ(0, cst_document_docrel_count_get(id));
  EXPECT_NE(std::string::npos, log().find("wire relation LOOP leads back to a document above it"));
}

// The store objects of each type.
std::map<std::string, int> counts() {
  // Tallies store objects by their "type" slot; objects without one are not counted.
  std::map<std::string, int> out;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c))
    if (const char *t = sys_obj_slotvalue_get(sys_objset_obj_cget(c), "type")) ++out[t];
  return out;
}

// A document object is read once per relation that names it; a relation
// back to a document on the way down to it is not. What the reader makes
// is what the size check counts: a tree of n objects passes a limit of n
// and fails one of n - 1, with or without a cycle in it.
TEST_F(Wire, EveryPlacementOfADocumentObjectIsRead) {
  // Each case lists its wire objects and the number of Documents, RelDescriptors and DocComponents
  // the reader must make.
  struct Case {
    const char *name;
    std::vector<std::pair<std::string, std::vector<std::pair<const char *, const char *>>>> objects;
    int documents, relations, components;
    const char *error;  // logged by the reader; null: nothing
  } cases[] = {
      {"a sub-assembly placed twice, three levels",
       {{"ROOT", {{"DOCCOMS", "{K}"}, {"SUBASSRELATIONS", "{L1} {L2}"}}},
        {"L1", {{"NHA_ID", "N1"}, {"MATRIX_INDEX", "1"}, {"SUBASSRELATIONS", "A"}}},
        {"L2", {{"NHA_ID", "N1"}, {"MATRIX_INDEX", "2"}, {"SUBASSRELATIONS", "A"}}},
        {"A", {{"DOCCOMS", "{K}"}, {"SUBASSRELATIONS", "{L3}"}}},
        {"L3", {{"NHA_ID", "N3"}, {"SUBASSRELATIONS", "B"}}},
        {"B", {{"DOCCOMS", "{K} {K}"}}},
        {"K", {{"ID", "W1"}}}},
       5,
       4,
       7,
       nullptr},
      {"one relation named twice",
       {{"ROOT", {{"SUBASSRELATIONS", "{L1} {L1}"}}},
        {"L1", {{"NHA_ID", "N1"}, {"SUBASSRELATIONS", "A"}}},
        {"A", {{"DOCCOMS", "{K}"}}},
        {"K", {{"ID", "W1"}}}},
       3,
       2,
       2,
       nullptr},
      {"a relation back to the root, below a shared one",
       {{"ROOT", {{"SUBASSRELATIONS", "{L1} {L2}"}}},
        {"L1", {{"NHA_ID", "N1"}, {"SUBASSRELATIONS", "A"}}},
        {"L2", {{"NHA_ID", "N2"}, {"SUBASSRELATIONS", "A"}}},
        {"A", {{"DOCCOMS", "{K}"}, {"SUBASSRELATIONS", "{LB} {L3}"}}},
        {"LB", {{"NHA_ID", "N9"}, {"SUBASSRELATIONS", "ROOT"}}},
        {"L3", {{"NHA_ID", "N3"}, {"SUBASSRELATIONS", "B"}}},
        {"B", {}},
        {"K", {{"ID", "W1"}}}},
       5,
       4,
       2,
       "wire relation LB leads back"},
      {"a document that places itself, and a relation that is its own child",
       {{"ROOT", {{"SUBASSRELATIONS", "{ROOT} {L1}"}, {"DOCCOMS", "{ROOT}"}}},
        {"L1", {{"SUBASSRELATIONS", "L1"}}}},
       2,
       1,
       1,
       "wire relation L1 leads back"},
  };
  // Each case starts from a new wire set, and an emptied store before reading.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sys_objset_rm(&set_);
    set_ = sys_objset_create();
    for (const auto &[key, slots] : c.objects) {
      sys_obj *o = obj(key, {});
      for (const auto &[n, v] : slots) sys_obj_slot_set(o, n, v);
    }
    sys_obj *root = sys_objset_obj_get(set_, "ROOT");
    // For the first case this is 5 + 4 + 7 = 16: ROOT, two A and two B documents; L1, L2 and L3
    // under each A; one K under ROOT, one under each A and two under each B.
    const int total = c.documents + c.relations + c.components;
    cst_conf_edb_opt_set("reply-object-limit", std::to_string(total).c_str());
    // The size check passes at a limit of exactly total and fails one below it, logging the limit
    // it exceeded.
    EXPECT_TRUE(docdesc_internal::reply_within_limit(set_, root));
    cst_conf_edb_opt_set("reply-object-limit", std::to_string(total - 1).c_str());
    EXPECT_FALSE(docdesc_internal::reply_within_limit(set_, root));
    EXPECT_NE(std::string::npos, log().find("reply tree too large: more than " +
                                            std::to_string(total - 1) + " objects"));
    // An empty option restores the default limit, so the read below is not cut short.
    cst_conf_edb_opt_set("reply-object-limit", "");
    cst_storage_clear();
    char id[CST_ID_BUFLEN];
    docdesc_create_from_comobj(set_, root, nullptr, id);
    std::map<std::string, int> n = counts();
    EXPECT_EQ(c.documents, n["Document"]);
    EXPECT_EQ(c.relations, n["RelDescriptor"]);
    EXPECT_EQ(c.components, n["DocComponent"]);
    // The log() call above has already taken the "too large" line, so a case without an error
    // expects an empty log here.
    std::string logged = log();
    if (c.error)
      EXPECT_NE(std::string::npos, logged.find(c.error)) << logged;
    else
      EXPECT_EQ("", logged);
  }
  // The placements are trees of their own: the second placement's B is
  // another Document than the first's, below another relation.
  char id[CST_ID_BUFLEN], r[CST_ID_BUFLEN], a[2][CST_ID_BUFLEN];
  // Rebuilds the first case to check that the two placements of A are separate documents.
  sys_objset_rm(&set_);
  set_ = sys_objset_create();
  for (const auto &[key, slots] : cases[0].objects) {
    sys_obj *o = obj(key, {});
    for (const auto &[n, v] : slots) sys_obj_slot_set(o, n, v);
  }
  cst_storage_clear();
  docdesc_create_from_comobj(set_, sys_objset_obj_get(set_, "ROOT"), nullptr, id);
  for (int i = 0; i < 2; ++i) {
    cst_document_docrel_get(id, i, r);
    // Each placement keeps its own MATRIX_INDEX, 1 and 2, in list order.
    EXPECT_EQ(std::to_string(i + 1), st(r, "MATRIX_INDEX"));
    cst_docrel_document_son_get(r, a[i]);
    EXPECT_EQ(r, st(a[i], "higher"));
    EXPECT_EQ(1, cst_document_docrel_count_get(a[i]));
  }
  EXPECT_NE(std::string(a[0]), std::string(a[1]));
}

// Forty levels, each placing the next twice: 2^40 placements of the last.
// The size check stops early whatever the limit; the reader, called on such
// a tree directly, stops at the limit.
TEST_F(Wire, ADiamondOfFortyLevelsStopsOnTheLimit) {
  // Level i has the document ROOT or Di with component K. Below the last level, relations A and B
  // both lead to D(i+1), so the number of placements doubles at each level.
  for (int i = 0; i <= 40; ++i) {
    std::string d = i == 0 ? "ROOT" : "D" + std::to_string(i), next = "D" + std::to_string(i + 1);
    sys_obj *o = obj(d, {{"DOCCOMS", "{K}"}});
    if (i == 40) continue;
    sys_obj_slot_set(o, "SUBASSRELATIONS", ("{A" + next + "} {B" + next + "}").c_str());
    obj("A" + next, {{"NHA_ID", "NA"}, {"SUBASSRELATIONS", next.c_str()}});
    obj("B" + next, {{"NHA_ID", "NB"}, {"SUBASSRELATIONS", next.c_str()}});
  }
  obj("K", {{"ID", "W1"}});
  sys_obj *root = sys_objset_obj_get(set_, "ROOT");
  // No limit is set here, so the default applies, and the check fails on this tree.
  EXPECT_FALSE(docdesc_internal::reply_within_limit(set_, root));  // the default limit
  // With a cycle at the bottom the placements are counted one by one.
  sys_obj_slot_set(sys_objset_obj_get(set_, "D40"), "SUBASSRELATIONS", "{BACK}");
  obj("BACK", {{"SUBASSRELATIONS", "D20"}});
  cst_conf_edb_opt_set("reply-object-limit", "5000");
  EXPECT_FALSE(docdesc_internal::reply_within_limit(set_, root));
  char id[CST_ID_BUFLEN];
  // The read is stopped on the 5000 limit instead of walking every placement.
  docdesc_create_from_comobj(set_, root, nullptr, id);
  std::map<std::string, int> n = counts();
  const int made = n["Document"] + n["RelDescriptor"] + n["DocComponent"];
  EXPECT_LE(made, 5000);
  EXPECT_GE(made, 4998);  // a Document and its component come together
  EXPECT_NE(std::string::npos, log().find("reply tree too large: more than 5000 objects"));
}

// A relation back up is not read, yet passed over at every placement of its
// document: many of them below a shared document count toward the limit
// (walked for ever otherwise), and each is told of once.
TEST_F(Wire, RelationsBackUpCountTowardTheLimit) {
  // D1 is placed twice, through L1 and L2. Each of its 600 relations B0 to B599 leads back to
  // ROOT, so each is passed over at both placements.
  obj("L1", {{"SUBASSRELATIONS", "D1"}});
  obj("L2", {{"SUBASSRELATIONS", "D1"}});
  std::string back;
  for (int k = 0; k < 600; ++k) {
    obj("B" + std::to_string(k), {{"SUBASSRELATIONS", "ROOT"}});
    back += "{B" + std::to_string(k) + "} ";
  }
  obj("D1", {{"SUBASSRELATIONS", back.c_str()}});
  sys_obj *root = obj("ROOT", {{"SUBASSRELATIONS", "{L1} {L2}"}});
  // The passed-over relations count: 1200 passes the check and 1199 fails it.
  cst_conf_edb_opt_set("reply-object-limit", "1200");
  EXPECT_TRUE(docdesc_internal::reply_within_limit(set_, root));
  cst_conf_edb_opt_set("reply-object-limit", "1199");
  EXPECT_FALSE(docdesc_internal::reply_within_limit(set_, root));
  // Discards what the size checks logged, so the read's log can be examined alone.
  log();
  cst_conf_edb_opt_set("reply-object-limit", "1200");
  char id[CST_ID_BUFLEN];
  docdesc_create_from_comobj(set_, root, nullptr, id);
  const std::string logged = log();
  const std::string line = "wire relation B7 leads back";
  const size_t first = logged.find(line);
  EXPECT_NE(std::string::npos, first);
  // B7 is passed twice, once per placement of D1, yet it is logged only once.
  EXPECT_EQ(std::string::npos, logged.find(line, first + 1)) << "told of twice";
  EXPECT_EQ(std::string::npos, logged.find("too large"));
  cst_storage_clear();
  cst_conf_edb_opt_set("reply-object-limit", "1199");
  // With a limit of 1199, the reader itself stops and logs the limit.
  docdesc_create_from_comobj(set_, root, nullptr, id);
  EXPECT_NE(std::string::npos, log().find("reply tree too large: more than 1199 objects"));
}

TEST_F(Wire, WorkbenchTextsRunNothing) {
  kxtest::TempDir tmp;
  std::string mark = tmp.path("kx_wire_mark");
  // Text in shell command-substitution form is placed in the file name and, with backquotes, in
  // DLNAME. Neither the reader nor the updater may run it, as the missing mark file shows.
  std::string hostile = "$(touch " + mark + ")";
  sys_obj *o = obj("c", {{"EXTERNAL_LOCATION", ("/o/" + hostile + ".model").c_str()},
                         {"DLNAME", ("`touch " + mark + "`").c_str()}});
  std::string id = read_component(o);
  // The updater also runs over the same object, after the reader.
  docfile_update_from_comobj(o, id.c_str());
  EXPECT_NE(0, access(mark.c_str(), F_OK));
  // DLNAME is kept verbatim, backquotes and all.
  EXPECT_EQ("`touch " + mark + "`", st(id, "DLNAME"));
}

// Updating an existing document pairs the wire DOCCOMS with the document's components in order: X
// goes to c1 and Y to c2. Slots that the wire object lacks keep their store values.
TEST_F(Wire, UpdatersTakeOnlyWhatIsSent) {
  std::string d = doc("E0");
  std::string c1 = component(d, "W1"), c2 = component(d, "W2");
  cst_docfile_desc_set(c2.c_str(), "old");
  obj("X", {{"DESCRIPTION", "first"}});
  obj("Y", {{"DESCRIPTION", "second"}, {"DLNAME", "$HOME"}, {"UNIT", "IN"}});
  sys_obj *w = obj("W", {{"EDESC_ID", "E1"}, {"WORKPLANE", "1"}, {"DOCCOMS", "{X} {Y}"}});
  // d is updated in place; no new document is made.
  docdesc_update_from_comobj(set_, w, d.c_str());
  EXPECT_EQ("E1", st(d, "edesc_id"));
  EXPECT_EQ("<null>", st(d, "node_id"));  // absent keys change nothing
  char wp[CST_ID_BUFLEN];
  cst_storage_workplane(wp);
  // WORKPLANE "1" makes d the workplane.
  EXPECT_EQ(d, wp);
  EXPECT_EQ("first", st(c1, "DESCRIPTION"));
  EXPECT_EQ("second", st(c2, "DESCRIPTION"));
  // Y sends no ID, so c2 keeps "W2".
  EXPECT_EQ("W2", st(c2, "ID"));
  // The updater expands $HOME in DLNAME, unlike the backquote text in the previous test, which is
  // kept verbatim.
  EXPECT_EQ(getenv("HOME"), st(c2, "DLNAME"));
  EXPECT_EQ("IN", st(c2, "UNIT"));
}

TEST_F(Wire, SingleComponentAndDocumentKeys) {
  std::string d = doc("E");
  component(d, "W1");
  std::string c2 = component(d, "W2");
  // With the flag 0 and c2 given, only that component is written under the document key "DOC2".
  char *k = docdesc_protocol_objset_create(d.c_str(), set_, "DOC2", 0, c2.c_str());
  ASSERT_STREQ("DOC2", k);
  sys_obj *o = sys_objset_obj_get(set_, "DOC2");
  // This is not a root write, so neither QELVER nor SUBASSRELATIONS appears.
  EXPECT_EQ("<absent>", slot(o, "QELVER"));
  EXPECT_EQ("<absent>", slot(o, "SUBASSRELATIONS"));
  EXPECT_EQ(1, sys_strlist_len(slot(o, "DOCCOMS").c_str()));
  EXPECT_EQ("W2",
            slot(sys_objset_obj_get(set_, sys_strlist_index(slot(o, "DOCCOMS").c_str(), 0)), "ID"));
  // An id with no store document behind it yields a null key and writes nothing under it.
  EXPECT_EQ(nullptr, docdesc_protocol_objset_create("999", set_, nullptr, 1, nullptr));
}

}  // namespace

}  // namespace docdesc_comobj_test
