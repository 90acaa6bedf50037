/*
 * Tests the workplane path search and the store helpers on the fixture tree. A table of key lists,
 * edesc ids and modes is run case by case, each after moving the workplane to E, so a refused move
 * shows as E still being the workplane. Further tests cover the first move off a marked root, a
 * move onto itself, the error without a root, the virtual root and its one-time creation, and the
 * component of a multi-creation with and without a root Document.
 */
#include "workbench/storage_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "base/objset.h"
#include "base/strutil.h"
#include "store/jobj.h"
#include "store/model_info.h"
#include "workbench/docdesc_test_util.h"

namespace {

using kxtree::FixtureTree;
using kxtree::Tree;

// Reads the store's workplane id and the WORKPLANE marks of the fixture Documents, so each case
// can check that the two agree.
class Workplane : public FixtureTree {
 protected:
  std::string workplane() {
    char id[CST_ID_BUFLEN];
    cst_storage_workplane(id);
    return id;
  }
  // The Documents marked as workplane, in fixture order.
  std::string marked() {
    std::string out;
    // Each marked id is followed by a blank, so one mark on E gives "E ". Comparing against
    // expected + " " therefore also proves that no second Document stayed marked.
    for (const std::string &d : {R, A, B, C, D, E, F})
      if (cst_document_workplane_get(d.c_str())) out += d + " ";
    return out;
  }
};

TEST_F(Workplane, PathsToTheWorkplane) {
  // One row per search: the keys as a string list, the edesc the Document must have, and the mode;
  // an empty target means the move is refused and the workplane stays on E.
  struct Case {
    const char *keys;
    const char *edesc;
    int mode;
    std::string target;  // "": not moved
    const char *error;
  } cases[] = {
      {"", "ROOT", 0, R, nullptr},
      {"", "EB", 0, B, nullptr},
      {"", "EX", 0, "", "No relation path found!"},
      {"{N3}", "EP", 0, C, nullptr},
      {"{N32}", "EP", 1, D, nullptr},
      {"{N31}", "EP", 1, C, nullptr},
      // Mode 0 compares the nha_id alone: a key with an index never matches.
      {"{N32}", "EP", 0, "", "No relation path found!"},
      {"{N5} {N31}", "EP", 1, F, nullptr},
      {"{N5} {N3}", "EP", 0, F, nullptr},
      // The keys start below the root's own relations.
      {"{N2} {N5}", "EE", 0, "", "No relation path found!"},
      {"{N3}", "EX", 0, "", "EDESC_ID sent differs from EDESC_ID found Part!"},
      // Mode 2 (the reread's) starts with the root's own relations.
      {"{N1} {N32}", "EP", 2, D, nullptr},
      {"{N2} {N5}", "EE", 2, E, nullptr},
      {"{N1} {N39}", "EP", 2, "", "No relation path found!"},
      // Its first key names no relation of the root (renamed by the
      // workbench): the keys below it, or the edesc_id right under the root.
      {"{N9} {N5}", "EE", 2, E, nullptr},
      {"{N9}", "EB", 2, B, nullptr},
  };
  // A "{N5}" move in mode 0 puts the workplane on E before each case, so every row starts from the
  // same workplane and the same single mark.
  for (const Case &c : cases) {
    // The workplane stands on E before each case.
    ASSERT_EQ(1, storage_update_workplane("{N5}", "EE", 0));
    // Drains the log, so that messages from the reset move are not counted against this case's
    // expected error or silence.
    log();
    std::string label = std::string(c.keys) + " / " + c.edesc + " / " + std::to_string(c.mode);
    int moved = storage_update_workplane(c.keys, c.edesc, c.mode);
    // A refused move must leave E as both the store's workplane and the only marked Document; a
    // made move must leave the target as both.
    std::string expected = c.target.empty() ? E : c.target;
    EXPECT_EQ(c.target.empty() ? 0 : 1, moved) << label;
    EXPECT_EQ(expected, workplane()) << label;
    EXPECT_EQ(expected + " ", marked()) << label;
    std::string logged = log();
    if (c.error)
      EXPECT_NE(std::string::npos, logged.find(c.error)) << label << ": " << logged;
    else
      EXPECT_EQ("", logged) << label;
  }
}

// The root is marked by hand to stand for the initial workplane. Moving to A unmarks the previous
// workplane and marks A. Moving to A again unsets A's mark before setting it, so the mark
// survives.
TEST_F(Workplane, FirstMoveClearsTheRootAndAMoveOntoItselfKeepsTheMark) {
  cst_document_workplane_set(R.c_str());  // the root is the workplane when none is named
  EXPECT_EQ(1, storage_update_workplane("", "EA", 0));
  EXPECT_EQ(A + " ", marked());
  EXPECT_EQ(1, storage_update_workplane("", "EA", 0));
  EXPECT_EQ(A + " ", marked());
  EXPECT_EQ(A, workplane());
}

// The plain Tree fixture names no root Document, so the search stops at once with "No root desc id
// found".
TEST_F(Tree, WorkplaneWithoutRoot) {
  EXPECT_EQ(0, storage_update_workplane("", "ROOT", 0));
  EXPECT_NE(std::string::npos, log().find("No root desc id found"));
}

// Checks the slots of the root made when there is none. A second call must leave the desc id count
// unchanged, because the function returns early once a root Document exists.
TEST_F(Tree, VirtualRoot) {
  storage_virual_root_create();
  char root[CST_ID_BUFLEN];
  ASSERT_EQ(1, cst_storage_rootdocdesc(root));
  EXPECT_TRUE(cst_document_exists(root));
  EXPECT_EQ("ROOT", kxtree::or_null(cst_document_exdesc_get(root)));
  EXPECT_EQ("virtual root", kxtree::or_null(cst_document_desc(root)));
  EXPECT_EQ("0", kxtree::or_null(cst_document_get(root, "tmpflag")));
  int count = 0;
  cst_storage_count_descid_f(&count);
  // With a root, nothing more.
  storage_virual_root_create();
  int again = 0;
  cst_storage_count_descid_f(&again);
  EXPECT_EQ(count, again);
}

// Counts the ModelInfo objects by walking every object of the store. This shows that
// cst_storage_mulcre used the record it was given and created none of its own.
int model_infos() {
  int n = 0;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c))
    if (sys_string_compare(sys_obj_slotvalue_get(sys_objset_obj_cget(c), "type"), "ModelInfo")) ++n;
  return n;
}

TEST_F(Tree, MulcreWithAndWithoutRoot) {
  // The first pass has no root, so the virtual root (edesc_id "ROOT") is made and receives the
  // component. The second pass names E1 as the root, and the component must go there instead.
  for (bool with_root : {false, true}) {
    reset();
    cst_conf_project_opt_set("PRJ");
    cst_conf_catiaver_opt_set(419);
    std::string root;
    if (with_root) {
      root = doc("E1");
      cst_storage_rootdocdesc_set(root.c_str());
    }
    kxtree::Field info(10);
    // Creates the ModelInfo record through the field interface. Its id comes back blank-padded in
    // a 10-character field, so the checks below compare the trimmed id.
    cst_model_info_create_f(&info.len, info.out());
    kxtree::Field title(20, "bracket"), exloc(40, "/vault/bracket.model");
    int group = 7;
    cst_storage_mulcre_f(&title.len, title.in(), &exloc.len, exloc.in(), &group, &info.len,
                         info.in());

    char rootbuf[CST_ID_BUFLEN];
    ASSERT_EQ(1, cst_storage_rootdocdesc(rootbuf));
    if (with_root)
      EXPECT_EQ(root, rootbuf);
    else
      EXPECT_EQ("ROOT", kxtree::or_null(cst_document_exdesc_get(rootbuf)));
    // Exactly one component is expected under the root: the multi-creation adds one DocComponent,
    // and the root holds no other.
    ASSERT_EQ(1, cst_document_docfile_count_get(rootbuf));
    char comp[CST_ID_BUFLEN];
    cst_document_docfile_get(rootbuf, 0, comp);
    struct Slot {
      const char *name, *value;
    } slots[] = {{"type", "DocComponent"},
                 {"father", rootbuf},
                 {"ID", ""},
                 {"FILENAME", ""},
                 {"DESCRIPTION", "bracket"},
                 {"syntactical_format", "CATIA"},
                 {"EXTERNAL_LOCATION", "/vault/bracket.model"},
                 {"creating_system", "419"},
                 {"PROJECT", "PRJ"},
                 {"JOBJ", "7"}};
    for (const Slot &s : slots)
      EXPECT_EQ(s.value, kxtree::or_null(cst_docfile_get(comp, s.name))) << s.name;
    EXPECT_EQ(info.trimmed(), kxtree::or_null(cst_docfile_get(comp, "MODEL_INFO")));
    EXPECT_EQ("PRJ", kxtree::or_null(cst_model_info_project(info.trimmed().c_str())));
    EXPECT_EQ(1, model_infos());  // the record given, no other
    // The group number 7 is above 0, so the component must be listed in group 7's doccoms.
    EXPECT_EQ(kxtree::list({comp}), kxtree::or_null(cst_jobj_doccoms(7)));
  }
}

}  // namespace
