// The received tree in the store: READ, REREAD, the temporary
// sub-assembly, WP SET and the document of a drop request.
#include "package/storage_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "package/request_fixture.h"
#include "store/conf.h"

namespace storage_update_test {

namespace {

using kxpackage::said;
using Said = std::vector<std::string>;

using kxpackage::kTree;

class StorageUpdate : public kxpackage::RequestTest {
 protected:
  std::string update(int type, const char *tree, int *result, std::string *rootid = nullptr) {
    sys_objset *set = set_of(tree);
    char root[CST_ID_BUFLEN];
    std::string log = kxtest::capture_log([&] { *result = gii_storage_update(type, set, root); });
    if (rootid) *rootid = root;
    sys_objset_rm(&set);
    return log;
  }
};

TEST_F(StorageUpdate, ReadReplacesTheTree) {
  four_documents();
  for (const char *f : {"a.sheet", "b.sheet", "c.model", "d.sheets", "sheet"})
    std::ofstream(exchange_ + "/" + f) << "x";
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    int result = 0;
    std::string root;
    const std::string log = update(type, kTree, &result, &root);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(said(log),
              (Said{"I CATIA-storage cleared", "I entered the ASSEMBLY READ/REREAD-case"}));
    char stored[CST_ID_BUFLEN];
    ASSERT_EQ(cst_storage_rootdocdesc(stored), 1);
    EXPECT_EQ(root, stored);
    EXPECT_EQ(std::string(cst_document_desc(stored)), "virtual root");
    EXPECT_EQ(cst_document_tmpflag(stored), 0);
    EXPECT_EQ(cst_document_get(stored, "tmpflag"), std::string("0"));
    EXPECT_EQ(cst_storage_read_modus(), 0);
    std::vector<std::string> docs = documents();
    std::sort(docs.begin(), docs.end());
    EXPECT_EQ(docs, (std::vector<std::string>{"T", "U"}));
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(exchange_))
      left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"c.model", "d.sheets", "sheet"}));
    // The backup holds the emptied store.
    cst_storage_reset();
    EXPECT_TRUE(sys_objset_empty(cst_storage()));
    cst_storage_reset();
  }
}

// A tree that gives no root Document (too large for the option) leaves the
// store, and the workplane mode that goes with it, as the READ found them.
TEST_F(StorageUpdate, ReadWithoutRootKeepsTheStore) {
  four_documents();
  cst_storage_read_modus_set(1);
  cst_conf_wp_modus_opt_set(2);
  const kxtest::Content before = kxtest::content(cst_storage());
  cst_conf_edb_opt_set("reply-object-limit", "1");
  int result = 1;
  update(1, kTree, &result);
  cst_conf_edb_opt_set("reply-object-limit", "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(kxtest::content(cst_storage()), before);
  // The workplane mode goes with the store.
  EXPECT_EQ(cst_conf_wp_modus_opt(), 2);
}

// A REREAD whose tree gives no root fails: the emptied store is not
// loaded as if it were the assembly.
TEST_F(StorageUpdate, RereadWithoutRootFails) {
  four_documents();
  cst_conf_edb_opt_set("reply-object-limit", "1");
  int result = 1;
  update(3, kTree, &result);
  cst_conf_edb_opt_set("reply-object-limit", "");
  EXPECT_EQ(result, 0);
  char root[CST_ID_BUFLEN];
  cst_storage_rootdocdesc(root);
  EXPECT_FALSE(cst_document_exists(root));
}

// A temporary sub-assembly that cannot be hung below the root changes
// nothing: a root id naming no Document, or a tree too large to start.
TEST_F(StorageUpdate, TemporarySubAssemblyRefused) {
  struct Case {
    const char *root, *limit;
    Said said;
  } cases[] = {
      {"999", "", {"I entered the ASSEMBLY_ADD_TMP-case", "E No root desc id found"}},
      {nullptr,
       "1",
       {"I entered the ASSEMBLY_ADD_TMP-case", "E reply tree too large: more than 1 objects"}},
  };
  four_documents();
  cst_storage_workplane_set(docs_["A"].c_str());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.limit);
    cst_storage_rootdocdesc_set(c.root ? c.root : root_.c_str());
    const kxtest::Content before = kxtest::content(cst_storage());
    cst_conf_edb_opt_set("reply-object-limit", c.limit);
    int result = 1;
    const std::string log = update(4, kTree, &result);
    cst_conf_edb_opt_set("reply-object-limit", "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(said(log), c.said);
    EXPECT_EQ(kxtest::content(cst_storage()), before);
  }
}

// REREAD keeps the loaded models of the workbench ids it finds again.
TEST_F(StorageUpdate, RereadKeepsTheLoadedModels) {
  root_ = document("T", "t");
  cst_storage_rootdocdesc_set(root_.c_str());
  int result = 0;
  const std::string log = update(3, kTree, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(said(log), Said{"I entered the ASSEMBLY READ/REREAD-case"});
  EXPECT_EQ(cst_storage_read_modus(), 1);
  char root[CST_ID_BUFLEN], com[CST_ID_BUFLEN];
  ASSERT_EQ(cst_storage_rootdocdesc(root), 1);
  EXPECT_EQ(std::string(cst_document_desc(root)), "virtual root");
  cst_document_docfile_get(root, 0, com);
  int handle = 0;
  ASSERT_EQ(cst_docfile_jmdlo(com, &handle), 1);
  EXPECT_EQ(handle, handles_["t"]);
  EXPECT_EQ(catstand_model_loaded(handle), 1);
}

TEST_F(StorageUpdate, TemporarySubAssembly) {
  int result = 1;
  EXPECT_EQ(said(update(4, kTree, &result)),
            (Said{"I entered the ASSEMBLY_ADD_TMP-case", "E No workplane found"}));
  EXPECT_EQ(result, 0);
  // A workplane named, the root gone.
  cst_storage_workplane_set("77");
  EXPECT_EQ(said(update(4, kTree, &result)),
            (Said{"I entered the ASSEMBLY_ADD_TMP-case", "E No root desc id found"}));
  EXPECT_EQ(result, 0);

  four_documents();
  std::string top;
  update(4, kTree, &result, &top);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(cst_storage_read_modus(), 2);
  EXPECT_EQ(std::string(cst_document_exdesc_get(top.c_str())), "T");
  char rel[CST_ID_BUFLEN], parent[CST_ID_BUFLEN];
  cst_document_docrel_higher_get(top.c_str(), rel);
  ASSERT_NE(rel[0], '\0');
  cst_id_copy(parent, cst_docrel_get(rel, "upper"));
  EXPECT_EQ(parent, root_);
  // Temporary down the new sub-tree, and only there.
  for (const auto &[name, doc] : docs_) EXPECT_EQ(cst_document_tmpflag(doc.c_str()), 0) << name;
  EXPECT_EQ(cst_document_tmpflag(top.c_str()), 1);
  cst_document_docrel_get(top.c_str(), 0, rel);
  EXPECT_EQ(cst_document_tmpflag(cst_docrel_get(rel, "lower")), 1);
  char root[CST_ID_BUFLEN];
  cst_storage_rootdocdesc(root);
  EXPECT_EQ(root, root_);
}

// A tree that marks a document as workplane, as the trees of a READ do:
// the temporary sub-assembly leaves the workplane and its mark where the
// user had them.
TEST_F(StorageUpdate, TemporarySubAssemblyKeepsTheWorkplane) {
  four_documents();
  cst_storage_workplane_set(docs_["A"].c_str());
  cst_document_workplane_set(docs_["A"].c_str());
  std::string tree = kTree;
  tree.replace(tree.find("{EDESC_ID} U\n"), 13, "{EDESC_ID} U\n{WORKPLANE} 1\n");
  int result = 0;
  update(4, tree.c_str(), &result);
  EXPECT_EQ(result, 1);
  char wp[CST_ID_BUFLEN];
  cst_storage_workplane(wp);
  EXPECT_EQ(wp, docs_["A"]);
  std::vector<std::string> marked;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const char *type = sys_obj_slotvalue_get(sys_objset_obj_cget(c), "type");
    const char *key = sys_objset_key_cget(c);
    if (type && std::string(type) == "Document" && cst_document_workplane_get(key) != 0)
      marked.push_back(key);
  }
  EXPECT_EQ(marked, std::vector<std::string>{docs_["A"]});
}

TEST_F(StorageUpdate, WorkplaneSet) {
  four_documents();
  sys_objset *set = set_of("@ROOT\n{NHA_ID_LIST} n2\n{EDESC_ID} B\n\n");
  EXPECT_EQ(gii_wp_set(set), 1);
  char wp[CST_ID_BUFLEN];
  cst_storage_workplane(wp);
  EXPECT_EQ(wp, docs_["B"]);
  EXPECT_EQ(cst_document_workplane_get(docs_["B"].c_str()), 1);
  sys_objset_rm(&set);
  set = set_of("@ROOT\n{NHA_ID_LIST} n2\n{EDESC_ID} D\n\n");
  EXPECT_EQ(gii_wp_set(set), 0);
  cst_storage_workplane(wp);
  EXPECT_EQ(wp, docs_["B"]);
  sys_objset_rm(&set);
}

TEST_F(StorageUpdate, DropRequestNamesTheDocument) {
  four_documents();
  const std::string request =
      "@ROOT\n{SUBASSRELATIONS} {R1} {R9}\n\n"
      "@R1\n{NHA_ID} %s\n{SUBASSRELATIONS} {S1}\n\n"
      "@S1\n{EDESC_ID} %s\n\n";
  struct Case {
    const char *nha_id, *edesc, *found;
  } cases[] = {
      {"n2", "D", "D"}, {"n2", "B", "B"}, {"a", "A", "A"}, {"c", "D", ""}, {"n2", "X", ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.nha_id) + " " + c.edesc);
    char text[256];
    std::snprintf(text, sizeof text, request.c_str(), c.nha_id, c.edesc);
    sys_objset *set = set_of(text);
    char id[CST_ID_BUFLEN];
    EXPECT_EQ(gii_subass_drp(set, id), *c.found ? 1 : 0);
    EXPECT_EQ(std::string(id), *c.found ? docs_[c.found] : "");
    sys_objset_rm(&set);
  }
  sys_objset *set = set_of("@ROOT\n{SUBASSRELATIONS} {R1}\n\n");
  char id[CST_ID_BUFLEN];
  EXPECT_EQ(gii_subass_drp(set, id), 0);
  sys_objset_rm(&set);
}

}  // namespace

}  // namespace storage_update_test
