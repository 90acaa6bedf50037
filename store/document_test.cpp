/*
 * Exercises the Document store functions: creation and slots, their dialog twins, component and
 * relation lists, the recursive delete and both searches. Each test builds small trees with the
 * Store fixture's helpers, calls the function under test, and then reads the store straight
 * through sys_objset. That way the checks do not rest on the getters being tested. After a delete,
 * the fixture's dangling scan shows that no tree slot anywhere still names a removed object, and
 * the test separately checks that what must survive is still there.
 */
#include "store/document.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_test_util.h"
#include "store/docrel.h"
#include "store/member_list.h"
#include "store/storage.h"
#include "tests/support/capture.h"

using kxcomp::Field;
using kxcomp::or_null;

namespace {

class Document : public kxcomp::Store {
 protected:
  static bool exists(const std::string &id) {
    // Any object type counts, so a leftover relation or component is caught as well as a Document.
    return sys_objset_obj_exists(cst_storage(), id.c_str()) == 1;
  }
  // Keeps the stored order, which the delete test compares before and after.
  static std::vector<std::string> list(const std::string &id, const char *slot) {
    return cst_member_list_split(cst_document_get(id.c_str(), slot));
  }

  // Every id a tree slot names stands in the store.
  static std::vector<std::string> dangling() {
    std::vector<std::string> bad;
    sys_objset_cursor *c = nullptr;
    // The cursor starts null and visits every stored object; the key prefixes each report, giving
    // for example 12.rels->40.
    while (sys_objset_cursor_next(cst_storage(), &c)) {
      const sys_obj *obj = sys_objset_obj_cget(c);
      std::string key = sys_objset_key_cget(c);
      // List slots may name several ids, so each one is split out and checked.
      for (const char *slot : {"rels", "doccoms", "PLOTFILES"})
        for (const std::string &id : cst_member_list_split(sys_obj_slotvalue_get(obj, slot)))
          if (!exists(id)) bad.push_back(key + "." + slot + "->" + id);
      for (const char *slot : {"higher", "upper", "lower", "father"}) {
        const char *id = sys_obj_slotvalue_get(obj, slot);
        // An absent or empty id is skipped, because an empty higher is how a root shows it has no
        // parent.
        if (id && *id && !exists(id)) bad.push_back(key + "." + slot + "->" + id);
      }
    }
    return bad;
  }
};

}  // namespace

TEST_F(Document, CreateUpdateAndMarks) {
  std::string d = doc();
  EXPECT_STREQ(cst_storage_type(d.c_str()), "Document");
  // A new Document has edesc_id present but empty, while item_id is absent and reads as null.
  EXPECT_STREQ(cst_document_exdesc_get(d.c_str()), "");
  EXPECT_EQ(cst_document_item_id_get(d.c_str()), nullptr);
  cst_document_update(d.c_str(), "N", "I", "V", "DD", "E", "ER");
  const char *expect[][2] = {{"node_id", "N"},          {"item_id", "I"},  {"version_id", "V"},
                             {"ddid_in_context", "DD"}, {"edesc_id", "E"}, {"edesc_rev_id", "ER"}};
  for (auto &e : expect) EXPECT_EQ(or_null(cst_document_get(d.c_str(), e[0])), e[1]) << e[0];

  EXPECT_EQ(cst_document_workplane_get(d.c_str()), 0);
  EXPECT_EQ(cst_documet_showstat(d.c_str()), 0);
  cst_document_workplane_set(d.c_str());
  cst_document_tmpflag_set(d.c_str(), 1);
  cst_documet_loadmode_set(d.c_str(), 3);
  EXPECT_EQ(cst_document_workplane_get(d.c_str()), 1);
  EXPECT_STREQ(cst_document_get(d.c_str(), "tmpflag"), "1");
  EXPECT_EQ(cst_documet_loadmode(d.c_str()), 3);

  // The twin takes the flag before the id.
  Field id(10, d);
  // Any non-zero flag sets the mark, so 7 reads back as 1.
  int off = 0, on = 7;
  cst_document_workplane_set_f(&off, &id.len, id.in());
  EXPECT_EQ(cst_document_workplane_get_f(&id.len, id.in()), 0);
  cst_document_workplane_set_f(&on, &id.len, id.in());
  EXPECT_EQ(cst_document_workplane_get_f(&id.len, id.in()), 1);

  // Absent Document: getters report absence, setters create nothing.
  int before = objects();
  // 999 is taken as absent; an unchanged object count shows that neither setter made an object.
  cst_document_desc_set("999", "x");
  cst_document_workplane_set("999");
  EXPECT_EQ(cst_document_desc("999"), nullptr);
  EXPECT_EQ(objects(), before);
}

TEST_F(Document, ExistsOnlyForDocuments) {
  std::string d = doc();
  std::string c = component(d);
  std::string r = link_below(d, doc());
  // Only the type "Document" counts, so a component and a relation under real ids report 0 like an
  // unknown or null id.
  EXPECT_EQ(cst_document_exists(d.c_str()), 1);
  EXPECT_EQ(cst_document_exists(c.c_str()), 0);
  EXPECT_EQ(cst_document_exists(r.c_str()), 0);
  EXPECT_EQ(cst_document_exists("nope"), 0);
  EXPECT_EQ(cst_document_exists(nullptr), 0);
}

TEST_F(Document, ComponentAndRelationLists) {
  std::string d = doc();
  std::string c1 = component(d), c2 = component(d), c3 = component(d);
  char buf[CST_ID_BUFLEN];
  EXPECT_EQ(cst_document_docfile_count_get(d.c_str()), 3);
  // Index -1 names the last element, c3; index 3 is one past the end of three and gives an empty
  // id.
  cst_document_docfile_get(d.c_str(), -1, buf);
  EXPECT_EQ(std::string(buf), c3);
  cst_document_docfile_get(d.c_str(), 3, buf);
  EXPECT_STREQ(buf, "");

  Field id(10, d), out(10);
  int index = 1;
  cst_document_docfile_get_f(&id.len, id.in(), &index, &out.len, out.out());
  // The twin pads its output with blanks, so c2 is padded to the same width of 10 before
  // comparing.
  EXPECT_EQ(out.text(), Field(10, c2).text());

  std::string r = link_below(d, doc());
  EXPECT_EQ(cst_docrel_get(r.c_str(), "upper"), d);
  EXPECT_EQ(cst_document_docrel_count_get(d.c_str()), 1);
  cst_document_docrel_rm(d.c_str(), "not-there");
  EXPECT_EQ(cst_document_docrel_count_get(d.c_str()), 1);
  cst_document_docrel_rm(d.c_str(), r.c_str());
  EXPECT_EQ(cst_document_get(d.c_str(), "rels"), nullptr) << "the only relation takes the slot";
  EXPECT_EQ(cst_document_docrel_count_get(d.c_str()), 0);

  // Linking with a missing side says so and changes nothing.
  std::string out_text = kxtest::capture_stdout([&] { cst_document_docrel_add(d.c_str(), "77"); });
  EXPECT_EQ(out_text, "FEHLER in cst_document_docrel_add\n");
  EXPECT_EQ(cst_document_get(d.c_str(), "rels"), nullptr);

  cst_document_all_doccoms_remove(d.c_str());
  // The components themselves are gone, not only the list naming them.
  EXPECT_FALSE(exists(c1) || exists(c2) || exists(c3));
  EXPECT_EQ(cst_document_get(d.c_str(), "doccoms"), nullptr);
}

TEST_F(Document, RecursiveDeleteRemovesTheSubtreeAndKeepsTheParentsOrder) {
  // Children before and after target let the test show that taking target's relation out of root
  // keeps the other two in order.
  std::string root = doc();
  std::string before = child(root);
  std::string target = doc();
  std::string target_rel = link_below(root, target);
  std::string after = child(root);
  component(root);
  // Three children, each with a sub-tree of its own, components on the way.
  std::vector<std::string> gone{target, target_rel, component(target)};
  for (int i = 0; i < 3; ++i) {
    std::string k = child(target);
    gone.push_back(k);
    gone.push_back(cst_document_get(k.c_str(), "higher"));
    gone.push_back(component(k));
    std::string g = child(k);
    gone.push_back(g);
    gone.push_back(component(g));
  }
  std::vector<std::string> rels_before = list(root, "rels");

  EXPECT_EQ(cst_document_delete(target.c_str(), 1), 1);
  for (const std::string &id : gone) EXPECT_FALSE(exists(id)) << id;
  EXPECT_TRUE(dangling().empty()) << testing::PrintToString(dangling());
  std::vector<std::string> expect;
  for (const std::string &r : rels_before)
    if (r != target_rel) expect.push_back(r);
  EXPECT_EQ(list(root, "rels"), expect);
  EXPECT_TRUE(exists(before) && exists(after));
  // root's own component stays: only components of deleted Documents go.
  EXPECT_EQ(cst_document_docfile_count_get(root.c_str()), 1);
}

TEST_F(Document, RefusedDeleteChangesNothing) {
  std::string d = doc();
  std::string c = component(d);
  std::string k = child(d);
  // The copy serves only to compare object counts after the refused deletes.
  sys_objset *snapshot = sys_objset_copy(cst_storage(), 1);
  // 0, 2 and -1 all differ from 1, and d has a child, so each delete is refused.
  for (int flag : {0, 2, -1}) {
    EXPECT_EQ(cst_document_delete(d.c_str(), flag), 0) << flag;
    EXPECT_TRUE(exists(d) && exists(c) && exists(k));
    EXPECT_EQ(list(d, "doccoms"), std::vector<std::string>{c});
  }
  EXPECT_EQ(sys_objset_obj_count(cst_storage()), sys_objset_obj_count(snapshot));
  sys_objset_rm(&snapshot);

  // The twin maps any flag of 1 or more to 1.
  Field id(10, d);
  // 5 is 1 or more, so the twin deletes with flag 1 and d's child and component go as well.
  int flag = 5, result = -1;
  cst_document_delete_f(&id.len, id.in(), &flag, &result);
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(exists(d) || exists(c) || exists(k));
}

TEST_F(Document, LeafDeleteAndMissingObjects) {
  std::string root = doc();
  std::string leaf = child(root);
  std::string rel = cst_document_get(leaf.c_str(), "higher");
  std::string c = component(leaf);
  EXPECT_EQ(cst_document_delete(leaf.c_str(), 0), 1) << "no children: deleted whatever the flag";
  EXPECT_FALSE(exists(leaf) || exists(rel) || exists(c));
  EXPECT_EQ(cst_document_get(root.c_str(), "rels"), nullptr);

  int count = objects();
  EXPECT_EQ(cst_document_delete("4242", 1), 0);
  EXPECT_EQ(cst_document_delete(nullptr, 1), 0);
  EXPECT_EQ(cst_document_delete(rel.c_str(), 1), 0);
  std::string comp = component(root);
  EXPECT_EQ(cst_document_delete(comp.c_str(), 1), 0) << "a component is no Document";
  // 4242, null, a relation and a component all name no Document and each give 0; the one new
  // object is the component made here.
  EXPECT_EQ(objects(), count + 1);
}

// Images from elsewhere: a relation without lower, a cycle, a child that
// lists another Document's relation, doccoms naming a Document.
TEST_F(Document, DeleteDoesNotTrustTheTree) {
  std::string root = doc();
  std::string d = child(root);
  std::string d_rel = cst_document_get(d.c_str(), "higher");
  char loose[CST_ID_BUFLEN];
  // loose gets d as upper but no lower, so the delete cannot descend through it yet still deletes
  // it as one of d's relations.
  cst_docrel_create(loose);
  cst_document_docrel_add(d.c_str(), loose);  // no lower
  std::string k = child(d);
  std::string back = link_below(k, d);                   // k -> d: a cycle
  // With higher back on d_rel, the walk reaches d again through back, whose id d's higher does not
  // name, so descent stops there.
  cst_document_set(d.c_str(), "higher", d_rel.c_str());  // d keeps its own parent link
  // A Document elsewhere whose relation d lists too, but which names its own.
  std::string other_parent = doc();
  std::string stranger = child(other_parent);
  std::string stranger_rel = cst_document_get(stranger.c_str(), "higher");
  cst_document_docrel_add(d.c_str(), stranger_rel.c_str());
  // docrel_add made d the upper of stranger_rel; pointing it back at other_parent makes it another
  // Document's relation, which the delete keeps.
  cst_docrel_set(stranger_rel.c_str(), "upper", other_parent.c_str());
  // root is not a DocComponent, so the delete only drops it from d's list.
  cst_document_docfile_add(d.c_str(), root.c_str());  // a Document among the components

  EXPECT_EQ(cst_document_delete(d.c_str(), 1), 1);
  EXPECT_FALSE(exists(d) || exists(k) || exists(loose) || exists(back) || exists(d_rel));
  EXPECT_TRUE(exists(root)) << "doccoms naming a Document does not delete it";
  EXPECT_TRUE(exists(stranger) && exists(stranger_rel)) << "another Document's relation stays";
  EXPECT_TRUE(dangling().empty()) << testing::PrintToString(dangling());
  // d_rel was root's only relation, so unlinking it removes the slot.
  EXPECT_EQ(cst_document_get(root.c_str(), "rels"), nullptr);
  EXPECT_EQ(list(other_parent, "rels"), std::vector<std::string>{stranger_rel});
}

TEST_F(Document, HigherNamingAnotherDocumentsRelationIsLeftAlone) {
  std::string root = doc();
  std::string a = child(root), b = child(root);
  std::string b_rel = cst_document_get(b.c_str(), "higher");
  cst_document_set(a.c_str(), "higher", b_rel.c_str());  // a claims b's relation
  // b_rel's lower is b, not a, so it is not unlinked. a's own relation is no longer named by its
  // higher and stays listed too, leaving root with 2.
  EXPECT_EQ(cst_document_delete(a.c_str(), 1), 1);
  EXPECT_TRUE(exists(b) && exists(b_rel));
  EXPECT_EQ(list(root, "rels").size(), 2u) << "the wrong relation is not removed";
}

TEST_F(Document, FindByEdescId) {
  std::string a = doc(), b = doc();
  cst_document_exdesc_set(a.c_str(), "E1");
  cst_document_exdesc_set(b.c_str(), "E2");
  char buf[CST_ID_BUFLEN] = "junk";
  EXPECT_EQ(cst_document_find_by_edesc_id("E2", buf), 1);
  EXPECT_EQ(std::string(buf), b);
  // The lookup follows the new text: E2 no longer finds b.
  cst_document_exdesc_set(b.c_str(), "E3");
  EXPECT_EQ(cst_document_find_by_edesc_id("E2", buf), 0);
  EXPECT_EQ(cst_document_find_by_edesc_id("E3", buf), 1);
  // An empty id finds nothing, though "ROOT" and the new Document have none.
  cst_root_obj();
  doc();
  EXPECT_EQ(cst_document_find_by_edesc_id("", buf), 0);
  EXPECT_EQ(cst_document_find_by_edesc_id(nullptr, buf), 0);
}

TEST_F(Document, ModelInSubassemblySearchIsDepthFirst) {
  std::string top = doc();
  std::string a = child(top), b = child(top);
  std::string a1 = child(a);
  auto comp = [](const std::string &d, const char *wbid, int handle) {
    std::string c = component(d);
    cst_docfile_id_set(c.c_str(), wbid);
    if (handle) cst_docfile_jmdlo_set(c.c_str(), handle);
    return c;
  };
  comp(top, "W", 0);  // matches, but not loaded: the search goes on
  comp(b, "W", 20);
  std::string deep = comp(a1, "W", 10);
  comp(top, "X", 30);
  // top's own W is unloaded, so the search goes on. a's subtree reaches a1 (10) before b (20) is
  // searched.
  EXPECT_EQ(cst_document_model_in_subass_search(top.c_str(), "W"), 10);
  EXPECT_EQ(cst_document_model_in_subass_search(b.c_str(), "W"), 20);
  // X sits at top after the unloaded W, so it is found before any child is searched.
  EXPECT_EQ(cst_document_model_in_subass_search(top.c_str(), "X"), 30);
  EXPECT_EQ(cst_document_model_in_subass_search(top.c_str(), "none"), 0);
  // a1 below top closes a cycle, and each Document is searched once, so a miss still ends.
  link_below(a1, top);  // a cycle ends the search all the same
  EXPECT_EQ(cst_document_model_in_subass_search(top.c_str(), "none"), 0);

  // The twin reads the ID of the component it is given, W here, so passing deep gives 10.
  Field d(10, top), c(10, deep);
  int handle = -1;
  cst_document_model_in_subass_search_f(&d.len, d.in(), &c.len, c.in(), &handle);
  EXPECT_EQ(handle, 10);
}

TEST_F(Document, TwinsCutIdsOrPassThemOn) {
  std::string d = doc();
  // A non-empty item_id makes the item_id twin report 1 below.
  cst_document_update(d.c_str(), "", "ITEM", "", "", "E", "");
  Field id(10, d);
  Field text(12, "virtual root");
  cst_document_desc_set_f(&id.len, id.in(), &text.len, text.in());
  EXPECT_STREQ(cst_document_desc(d.c_str()), "virtual root");
  // A 6-wide field cuts "virtual root" to "virtua".
  Field out(6);
  cst_document_desc_f(&id.len, id.in(), &out.len, out.out());
  EXPECT_EQ(out.text(), "virtua");
  EXPECT_EQ(cst_document_item_id_get_f(&id.len, id.in()), 1);
  int v = 4;
  cst_documet_showstat_set_f(&id.len, id.in(), &v);
  EXPECT_EQ(cst_documet_showstat_f(&id.len, id.in()), 4);
  Field missing(10);
  // A blank id names no Document, so the twin overwrites stale with 8 blanks.
  Field ex(8, "stale");
  cst_document_exdesc_get_f(&missing.len, missing.in(), &ex.len, ex.out());
  EXPECT_EQ(ex.text(), std::string(8, ' '));
}

// A chain deeper than any stack would take by recursion: the delete and the
// search walk it with a list of their own.
TEST_F(Document, DeepChains) {
  std::string top = doc(), d = top;
  // Each step hangs a new Document below the last, giving a chain 20000 deep.
  for (int i = 0; i < 20000; ++i) d = child(d);
  std::string c = component(d);
  cst_docfile_id_set(c.c_str(), "W");
  cst_docfile_jmdlo_set(c.c_str(), 5);
  // The match sits at the bottom, under 20000 Documents.
  EXPECT_EQ(cst_document_model_in_subass_search(top.c_str(), "W"), 5);
  EXPECT_EQ(cst_document_delete(top.c_str(), 1), 1);
  // A count of 0 shows that every Document, relation and the one component went.
  EXPECT_EQ(objects(), 0);
}
