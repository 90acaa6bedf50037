#include "workbench/docdesc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/strlist.h"
#include "base/tmpstr.h"
#include "base/vlist.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "store/storage_info.h"
#include "workbench/docdesc_state.h"
#include "workbench/docdesc_test_util.h"
#include "workbench/reldesc.h"

using kxtree::Field;
using kxtree::FixtureTree;
using kxtree::list;
using kxtree::or_null;

namespace {

std::vector<std::string> sorted_items(const char *text) {
  std::vector<std::string> out;
  for (int i = 0, n = sys_strlist_len(text); i < n; ++i) out.push_back(sys_strlist_index(text, i));
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST_F(FixtureTree, DepthFirstListsCountsAndLevels) {
  EXPECT_EQ(or_null(docdesc_all_ass_get(R.c_str(), nullptr)), list({R, A, C, D, B, E, F}));
  EXPECT_EQ(or_null(docdesc_all_ass_get(B.c_str(), "{x}")), list({"x", B, E, F}));
  EXPECT_EQ(or_null(docdesc_all_ass_get(F.c_str(), nullptr)), list({F}));
  EXPECT_EQ(docdesc_all_sub_descid_count(R.c_str()), 6);
  EXPECT_EQ(docdesc_all_sub_descid_count(A.c_str()), 2);
  EXPECT_EQ(docdesc_all_sub_descid_count(F.c_str()), 0);
  EXPECT_EQ(docdesc_all_sub_comid_count(R.c_str()), 8);
  EXPECT_EQ(docdesc_all_sub_comid_count(B.c_str()), 3);
  EXPECT_EQ(or_null(docdesc_leaf_docs_collect(R.c_str(), nullptr)), list({C, D, F}));
  EXPECT_EQ(or_null(docdesc_leaf_docs_collect(B.c_str(), "{x}")), list({"x", F}));

  struct Level {
    std::string doc;
    int level;
  };
  for (const Level &l : {Level{R, 0}, Level{A, 1}, Level{D, 2}, Level{E, 2}, Level{F, 3}})
    EXPECT_EQ(docdesc_descid_level_get(l.doc.c_str()), l.level) << l.doc;

  sys_vlist *levels = sys_vlist_create();
  docdesc_level_lists_fill(R.c_str(), levels, 0);
  EXPECT_EQ(sys_vlist_len(levels), 4);
  docdesc_level_list_add(levels, "x", 2);
  docdesc_level_list_add(levels, "y", 9);  // beyond the levels: a new last list
  EXPECT_EQ(or_null(docdesc_level_lists_join(&levels)), list({R, A, B, "x", C, D, E, F, "y"}));
  EXPECT_EQ(levels, nullptr);
}

TEST_F(FixtureTree, ComponentCollections) {
  int n = 0;
  EXPECT_EQ(or_null(docdesc_sub_comid_collect(R.c_str(), nullptr, &n, nullptr)),
            list({r1, r2, a, c, d, b, e, f}));
  EXPECT_EQ(n, 8);
  n = 10;  // the counter is added to
  EXPECT_EQ(or_null(docdesc_sub_comid_collect(R.c_str(), "{x}", &n, "W1")), list({"x", c, d, f}));
  EXPECT_EQ(n, 13);
  n = 0;
  EXPECT_EQ(or_null(docdesc_sub_comid_collect(A.c_str(), nullptr, &n, "none")), "<null>");
  EXPECT_EQ(n, 0);
  // Each element of doccoms counts, an empty one too, though it lists nothing.
  cst_document_set(F.c_str(), "doccoms", ("{} {" + f + "}").c_str());
  n = 0;
  EXPECT_EQ(or_null(docdesc_sub_comid_collect(E.c_str(), nullptr, &n, "")), list({e, f}));
  EXPECT_EQ(n, 3);
}

TEST_F(FixtureTree, WayToPart) {
  struct Case {
    std::string doc;
    int with_index;
    std::string way;
  };
  const Case cases[] = {
      {F, 0, list({"N3", "N5"})},  // the relation below the root is left out
      {F, 1, list({"N31", "N5"})},
      {C, 1, list({"N31"})},
      {D, 0, list({"N3"})},
      {A, 1, ""},  // directly below the root: empty, not none
      {R, 1, "<null>"},
      {"999", 1, "<null>"},
  };
  for (const Case &k : cases)
    EXPECT_EQ(or_null(docdesc_way_to_part_get(k.doc.c_str(), k.with_index)), k.way)
        << k.doc << " " << k.with_index;

  // Read back, each element is the key a workplane search forms with "%s%s"
  // from the relation's nha_id and MATRIX_INDEX.
  std::string way = docdesc_way_to_part_get(F.c_str(), 1);
  EXPECT_EQ(or_null(sys_strlist_index(way.c_str(), 0)),
            std::string(cst_docrel_nha_id(rF.c_str())) + cst_docrel_matrix_index(rF.c_str()));
  EXPECT_EQ(or_null(sys_strlist_index(way.c_str(), 1)), "N5");

  cst_docrel_nha_id_set(rE.c_str(), "");  // a relation on the way without nha_id
  EXPECT_EQ(or_null(docdesc_way_to_part_get(F.c_str(), 0)), "<null>");
  cst_docrel_set(rA.c_str(), "upper", "");  // a relation without parent
  EXPECT_EQ(or_null(docdesc_way_to_part_get(A.c_str(), 0)), "<null>");
}

TEST_F(FixtureTree, SubAssemblyBelowTheWorkplane) {
  char top[CST_ID_BUFLEN];
  EXPECT_EQ(docdesc_subass_id_get(F.c_str(), top), 1);  // the root is the workplane
  EXPECT_EQ(top, B);
  EXPECT_EQ(docdesc_subass_id_get(R.c_str(), top), 1);
  EXPECT_EQ(top, R);

  cst_storage_workplane_set(B.c_str());
  EXPECT_EQ(docdesc_subass_id_get(F.c_str(), top), 1);
  EXPECT_EQ(top, E);
  EXPECT_EQ(docdesc_subass_id_get(B.c_str(), top), 1);
  EXPECT_EQ(top, B);
  EXPECT_EQ(docdesc_subass_id_get(C.c_str(), top), 0);  // not below the workplane
  EXPECT_STREQ(top, "");
  EXPECT_EQ(docdesc_subass_id_get("999", top), 0);

  char *docs = nullptr;
  EXPECT_EQ(docdesc_docdesc_by_workplane_get(F.c_str(), &docs), 1);
  EXPECT_EQ(or_null(docs), list({E, F}));

  // Mode 0: the relation above the top; its nha_id picks the sons.
  cst_conf_wp_modus_opt_set(0);
  EXPECT_EQ(or_null(docdesc_subass_docs_get(F.c_str())), list({E}));
  EXPECT_EQ(or_null(docdesc_subass_docs_get(C.c_str())), "<null>");
  // Mode 1: the relation directly above, with its matrix index.
  cst_conf_wp_modus_opt_set(1);
  EXPECT_EQ(sorted_items(docdesc_subass_docs_get(C.c_str())), sorted({C, F}));
  EXPECT_EQ(or_null(docdesc_subass_docs_get(R.c_str())), "<null>");
  cst_conf_wp_modus_opt_set(2);
  EXPECT_EQ(or_null(docdesc_subass_docs_get(C.c_str())), "<null>");
  EXPECT_EQ(log(), "Info: WP Modus = 2, this should not happen\n");

  cst_storage_rootdocdesc_set("");
  EXPECT_EQ(docdesc_subass_id_get(F.c_str(), top), 0);
  docs = nullptr;
  EXPECT_EQ(docdesc_docdesc_by_workplane_get(F.c_str(), &docs), 0);
  EXPECT_EQ(docs, nullptr);
  EXPECT_EQ(log(),
            "Error: docdesc_subass_id_get: No Root!\n"
            "Error: docdesc_docdesc_by_workplane_get: No Root!\n");
}

TEST_F(FixtureTree, SearchesAcrossTheStore) {
  EXPECT_EQ(sorted_items(docdesc_sons_by_nha_get("N3", "")), sorted({C, D, F}));
  EXPECT_EQ(sorted_items(docdesc_sons_by_nha_get("N3", "1")), sorted({C, F}));
  EXPECT_EQ(or_null(docdesc_sons_by_nha_get("N3", "9")), "");
  EXPECT_EQ(or_null(docdesc_sons_by_nha_get(nullptr, nullptr)), "<null>");

  EXPECT_EQ(sorted_items(docdesc_partlist_cr_by_edesc(D.c_str())), sorted({C, D, F}));
  EXPECT_EQ(or_null(docdesc_partlist_cr_by_edesc(A.c_str())), list({A}));
  cst_document_set(A.c_str(), "edesc_id", "");
  EXPECT_EQ(or_null(docdesc_partlist_cr_by_edesc(A.c_str())), "<null>");
  EXPECT_EQ(or_null(docdesc_partlist_cr_by_edesc(r1.c_str())), "<null>");  // not a Document
}

// An INFO copy holding a relation's or a Document's slots (the workbench's
// answer had them) is neither: the searches across the store give what
// they gave before, with the relation index and without.
TEST_F(FixtureTree, SearchesPassOverInfoCopies) {
  sys_obj *answer = sys_obj_create();
  for (const auto &[name, value] : {std::pair<const char *, std::string>{"type", "RelDescriptor"},
                                    {"nha_id", "N3"},
                                    {"MATRIX_INDEX", "1"},
                                    {"lower", A},
                                    {"edesc_id", "EP"}})
    sys_obj_slot_set(answer, name, value.c_str());
  cst_storage_info_set(c.c_str(), answer);
  sys_obj_rm(&answer);
  for (int indexed = 0; indexed < 2; ++indexed) {
    SCOPED_TRACE(indexed);
    if (indexed) docdesc_sons_index_begin();
    EXPECT_EQ(sorted_items(docdesc_sons_by_nha_get("N3", "")), sorted({C, D, F}));
    EXPECT_EQ(sorted_items(docdesc_sons_by_nha_get("N3", "1")), sorted({C, F}));
    EXPECT_EQ(sorted_items(docdesc_partlist_cr_by_edesc(D.c_str())), sorted({C, D, F}));
    if (indexed) docdesc_sons_index_end();
  }
}

TEST_F(FixtureTree, SearchesByRelationIdFromOneWalk) {
  struct Ask {
    const char *nha, *index;
  };
  const Ask asks[] = {{"N3", ""}, {"N3", "1"}, {"N3", "9"}, {"N5", nullptr}, {"", ""}, {"N9", ""}};
  docdesc_work before, after;
  docdesc_state_work_get(&before);
  std::vector<std::string> walked;
  for (const Ask &a : asks) walked.push_back(or_null(docdesc_sons_by_nha_get(a.nha, a.index)));
  docdesc_state_work_get(&after);
  const unsigned long long walks = after.objects - before.objects;  // a store walk per ask
  cst_conf_wp_modus_opt_set(1);
  const std::string subass = or_null(docdesc_subass_docs_get(C.c_str()));

  const int rounds = 20;
  docdesc_state_work_get(&before);
  docdesc_sons_index_begin();
  docdesc_sons_index_begin();  // brackets nest
  for (int round = 0; round < rounds; ++round)
    for (size_t i = 0; i < std::size(asks); ++i)
      EXPECT_EQ(or_null(docdesc_sons_by_nha_get(asks[i].nha, asks[i].index)), walked[i]) << i;
  EXPECT_EQ(or_null(docdesc_subass_docs_get(C.c_str())), subass);
  EXPECT_EQ(or_null(docdesc_sons_by_nha_get(nullptr, nullptr)), "<null>");
  docdesc_state_work_get(&after);
  // One walk of the store, then the few filed relations per search.
  EXPECT_LT(after.objects - before.objects, rounds * walks / 5);

  // A relation made inside the bracket is found; a store cleared inside it
  // is walked again.
  const std::string G = doc("EG");
  link(B, G, "N3", "1");
  EXPECT_EQ(sorted_items(docdesc_sons_by_nha_get("N3", "1")), sorted({C, F, G}));
  docdesc_sons_index_end();
  cst_storage_clear();
  EXPECT_EQ(or_null(docdesc_sons_by_nha_get("N3", "")), "");
  docdesc_sons_index_end();
  EXPECT_EQ(or_null(docdesc_sons_by_nha_get("N3", "")), "");
}

TEST_F(FixtureTree, StoredMatrixByRelationId) {
  for (const std::string &r : {rC, rD, rF}) cst_docrel_matrix_set(r.c_str(), ("M" + r).c_str());
  auto found = [&](const char *index) {
    return or_null(docdesc_nha_id_found_in_tree(R.c_str(), "N3", index));
  };
  cst_docrel_updass_set(1, rD.c_str());
  // C's relation matches first and is not marked: A's relations are given
  // up, D's marked one included; F's is not marked either.
  EXPECT_EQ(found(nullptr), "<null>");
  EXPECT_EQ(found("2"), "M" + rD);  // C's relation differs in index: passed over
  cst_docrel_updass_set(1, rF.c_str());
  EXPECT_EQ(found(nullptr), "M" + rF);  // the next relation of the root goes on
  EXPECT_EQ(found("1"), "M" + rF);
  EXPECT_EQ(or_null(docdesc_nha_id_found_in_tree(R.c_str(), "N9", nullptr)), "<null>");
  EXPECT_EQ(or_null(docdesc_nha_id_found_in_tree("999", "N3", nullptr)), "<null>");

  // The reply merge hands in texts that may be temporary strings; the walk
  // reads many rels lists before it reaches the match.
  for (int i = 0; i < 20; ++i) link(A, doc(), "Z" + std::to_string(i));
  std::string G = doc();
  std::string rG = link(R, G, "NG", "7");
  cst_docrel_updass_set(1, rG.c_str());
  cst_docrel_matrix_set(rG.c_str(), "MG");
  const char *nha = sys_tmpstr_create("NG");
  const char *index = sys_tmpstr_create("7");
  EXPECT_EQ(or_null(docdesc_nha_id_found_in_tree(R.c_str(), nha, index)), "MG");
}

TEST_F(FixtureTree, MainPart) {
  char main[CST_ID_BUFLEN];
  EXPECT_EQ(docdesc_main_part(main), 1);  // two relations: the root itself
  EXPECT_EQ(main, R);

  reset();
  std::string root = doc(), only = doc();
  cst_storage_rootdocdesc_set(root.c_str());
  EXPECT_EQ(docdesc_main_part(main), 0);  // a root alone
  EXPECT_EQ(or_null(docdesc_all_ass_get(root.c_str(), nullptr)), list({root}));
  EXPECT_EQ(or_null(docdesc_way_to_part_get(root.c_str(), 0)), "<null>");
  link(root, only, "N");
  EXPECT_EQ(docdesc_main_part(main), 1);
  EXPECT_EQ(main, only);
  component(root);
  EXPECT_EQ(docdesc_main_part(main), 1);
  EXPECT_EQ(main, root);
  cst_storage_rootdocdesc_set("");
  EXPECT_EQ(docdesc_main_part(main), 0);
  EXPECT_STREQ(main, "");
}

TEST_F(FixtureTree, WasActiveMarksTheFirstMemberOnly) {
  for (const std::string &m : {c, d, f}) {
    cst_jobj_jmdlo_append(7, m.c_str());
    cst_docfile_was_active_set(5, m.c_str());
  }
  int group = 7;
  docdesc_was_active_set(&group, 3);
  int v = -1;
  EXPECT_EQ(cst_docfile_was_active(c.c_str(), &v), 3);
  EXPECT_EQ(cst_docfile_was_active(d.c_str(), &v), 0);
  EXPECT_EQ(cst_docfile_was_active(f.c_str(), &v), 0);
  group = 8;  // no such group: none is made
  docdesc_was_active_set(&group, 1);
  EXPECT_EQ(cst_jobj_obj_exists(8), 0);
}

TEST_F(FixtureTree, RelationsBetweenDocuments) {
  cst_document_update(A.c_str(), "pn", "pi", "pv", "pd", "EA", "1");
  cst_document_update(F.c_str(), "cn", "ci", "cv", "cd", "EP", "1");
  char rel[CST_ID_BUFLEN];
  docdesc_reldesc_set_by_docdoc(A.c_str(), F.c_str(), rel);
  ASSERT_STRNE(rel, "");
  EXPECT_STREQ(cst_docrel_nha_id(rel), "nha_id");
  const std::pair<const char *, const char *> slots[] = {
      {"assembly_node_id", "pn"},     {"assembly_id", "pi"},       {"assembly_version_id", "pv"},
      {"ddid_in_context", "pd"},      {"component_node_id", "cn"}, {"component_id", "ci"},
      {"component_version_id", "cv"}, {"upper", A.c_str()},        {"lower", F.c_str()}};
  for (auto [name, value] : slots) EXPECT_EQ(or_null(cst_docrel_get(rel, name)), value) << name;
  double m[12];
  ASSERT_EQ(cst_docrel_D12matrix_get(rel, m), 1);
  EXPECT_EQ(m[0] + m[4] + m[8], 3.0);
  EXPECT_EQ(or_null(cst_document_get(F.c_str(), "higher")), rel);
  EXPECT_EQ(or_null(cst_document_get(A.c_str(), "rels")), list({rC, rD, rel}));

  char found[CST_ID_BUFLEN];
  EXPECT_EQ(docdesc_reldesc_get_by_docdoc(A.c_str(), D.c_str(), found), 1);
  EXPECT_EQ(found, rD);
  EXPECT_EQ(docdesc_reldesc_get_by_docdoc(A.c_str(), E.c_str(), found), 0);
  EXPECT_STREQ(found, "");

  std::string made = rel;
  docdesc_reldesc_set_by_docdoc(A.c_str(), "999", rel);  // no such child: nothing made
  EXPECT_STREQ(rel, "");
  EXPECT_EQ(or_null(cst_document_get(A.c_str(), "rels")), list({rC, rD, made}));

  // An existing relation linked anew.
  char spare_id[CST_ID_BUFLEN];
  cst_docrel_create(spare_id);
  std::string spare = spare_id;
  std::string G = doc();
  docdesc_reldesc_set_docdoc(E.c_str(), G.c_str(), spare.c_str());
  EXPECT_EQ(or_null(cst_docrel_get(spare.c_str(), "upper")), E);
  EXPECT_EQ(or_null(cst_docrel_get(spare.c_str(), "lower")), G);
  EXPECT_EQ(or_null(cst_document_get(G.c_str(), "higher")), spare);
  reldesc_docdesc_son_set(spare.c_str(), F.c_str());
  EXPECT_EQ(or_null(cst_docrel_get(spare.c_str(), "lower")), F);
  EXPECT_EQ(or_null(cst_document_get(F.c_str(), "higher")), spare);
}

// Ids are taken at most 9 characters long; ids naming no Document give
// empty results.
TEST_F(FixtureTree, LongAndUnknownIds) {
  std::string nine = doc("", "123456789");
  link(F, nine, "N7");
  EXPECT_EQ(or_null(docdesc_all_ass_get("123456789XYZ", nullptr)), list({nine}));
  EXPECT_EQ(docdesc_descid_level_get("123456789XYZ"), 4);
  EXPECT_EQ(or_null(docdesc_way_to_part_get("123456789XYZ", 0)), list({"N7", "N3", "N5"}));

  for (const char *bad : {"999", "", "ROOT"}) {
    EXPECT_EQ(or_null(docdesc_all_ass_get(bad, nullptr)), "<null>") << bad;
    // An empty list given and nothing appended is no list either.
    EXPECT_EQ(or_null(docdesc_all_ass_get(bad, "")), "<null>") << bad;
    EXPECT_EQ(or_null(docdesc_leaf_docs_collect(bad, "")), "<null>") << bad;
    int none = 0;
    EXPECT_EQ(or_null(docdesc_sub_comid_collect(bad, "", &none, nullptr)), "<null>") << bad;
    EXPECT_EQ(docdesc_all_sub_descid_count(bad), 0);
    EXPECT_EQ(docdesc_all_sub_comid_count(bad), 0);
    int n = 0;
    EXPECT_EQ(or_null(docdesc_sub_comid_collect(bad, nullptr, &n, nullptr)), "<null>");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(or_null(docdesc_leaf_docs_collect(bad, nullptr)), "<null>");
    EXPECT_EQ(docdesc_descid_level_get(bad), 0);
    char top[CST_ID_BUFLEN];
    EXPECT_EQ(docdesc_subass_id_get(bad, top), 0);
  }
  EXPECT_EQ(or_null(docdesc_all_ass_get(nullptr, nullptr)), "<null>");
  EXPECT_EQ(log(), "");
}

// A damaged store (a relation leading back up, a child named twice) ends
// every walk.
TEST_F(FixtureTree, DamagedLinksEndTheWalks) {
  std::string back = link(F, A, "N8");             // F -> A closes a circle
  cst_document_docrel_add(E.c_str(), rF.c_str());  // F listed twice below E
  cst_document_set(A.c_str(), "higher", rA.c_str());
  EXPECT_EQ(or_null(docdesc_all_ass_get(R.c_str(), nullptr)), list({R, A, C, D, B, E, F}));
  EXPECT_EQ(docdesc_all_sub_descid_count(R.c_str()), 6);
  EXPECT_EQ(or_null(docdesc_nha_id_found_in_tree(R.c_str(), "none", nullptr)), "<null>");
  // A way up that runs in a circle.
  cst_document_set(R.c_str(), "higher", back.c_str());
  cst_docrel_set(back.c_str(), "upper", F.c_str());
  EXPECT_EQ(or_null(docdesc_way_to_part_get(C.c_str(), 0)), "<null>");
  EXPECT_GE(docdesc_descid_level_get(C.c_str()), 0);
  char top[CST_ID_BUFLEN];
  EXPECT_EQ(docdesc_subass_id_get(C.c_str(), top), 1);
}

// A chain far deeper than a call stack would take.
TEST_F(FixtureTree, DeepChain) {
  reset();
  std::string root = doc(), cur = root;
  cst_storage_rootdocdesc_set(root.c_str());
  const int depth = 20000;
  for (int i = 0; i < depth; ++i) {
    std::string next = doc();
    link(cur, next, "N");
    cur = next;
  }
  EXPECT_EQ(docdesc_all_sub_descid_count(root.c_str()), depth);
  EXPECT_EQ(docdesc_descid_level_get(cur.c_str()), depth);
  EXPECT_EQ(or_null(docdesc_nha_id_found_in_tree(root.c_str(), "none", nullptr)), "<null>");
  EXPECT_EQ(sys_strlist_len(docdesc_way_to_part_get(cur.c_str(), 0)), depth - 1);
}
