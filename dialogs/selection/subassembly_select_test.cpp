#include "dialogs/selection/subassembly_select.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_start.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_drafting.h"
#include "store/conf.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "workbench/catia_test_util.h"

namespace {

// R (model 11) with A twice under one nha id (A1: 12, A2: 13); below A1
// the leaf B with two components (14, 15). Session numbers are the handles
// less 10; the store's active model is 11, its swap model 20.
class Selection : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    dialog_state_reset();
    R = doc("ER");
    A1 = doc("EA");
    A2 = doc("EA");
    B = doc("EB");
    link(R, A1, "N1", "1");
    link(R, A2, "N1", "1");
    link(A1, B, "N2");
    cst_storage_rootdocdesc_set(R.c_str());
    r1 = loaded(R, 11, 110, 1);
    loaded(A1, 12, 120, 2);
    a2 = loaded(A2, 13, 130, 3);
    b1 = loaded(B, 14, 140, 4);
    loaded(B, 15, 150, 5);
    catstand_active_set(11);
    cst_storage_active_model_set(11);
    // The swap model is the session's own, outside the tree.
    catstand_model_add(20, 200, 9);
    cst_storage_swap_model_set(20);
    axes = {catstand_axis_add(11, 901), catstand_axis_add(11, 902)};
    set_mode(0);
  }
  static void set_mode(int mode) { cst_conf_wp_modus_opt_set_f(&mode); }
  static std::vector<int> lit() {
    std::vector<int> out;
    for (int h = 11; h <= 15; ++h)
      if (catstand_model_highlighted(h)) out.push_back(h);
    return out;
  }
  static void code(const char *c) { std::memcpy(edbglo.funcCode, c, 6); }

  std::string R, A1, A2, B, r1, b1, a2;
  std::vector<int> axes;
};

TEST_F(Selection, IsasloNeedsATreeByTheWorkplaneMode) {
  struct Case {
    const char *what;
    bool root, below, own;
    int mode, ier;
  } cases[] = {
      {"tree", true, true, true, 0, 0},
      {"no root", false, false, false, 0, 20655},
      {"root with components, mode 2", true, false, true, 2, 0},
      {"root with components, mode 0", true, false, true, 0, 20632},
      {"root with components, mode 3", true, false, true, 3, 20632},
      {"bare root, mode 2", true, false, false, 2, 20654},
  };
  for (const Case &c : cases) {
    cst_storage_rm();
    catstand_log_clear();
    if (c.root) {
      std::string root = doc("X");
      cst_storage_rootdocdesc_set(root.c_str());
      if (c.below) link(root, doc("Y"), "N");
      if (c.own) component(root);
    }
    set_mode(c.mode);
    int ier = -1;
    isaslo(&ier);
    EXPECT_EQ(c.ier, ier) << c.what;
    EXPECT_EQ(c.ier ? std::vector<int>{c.ier} : std::vector<int>{}, catstand_shown()) << c.what;
  }
}

TEST_F(Selection, APickLightsTheSubAssemblyAndNoTakesAllBack) {
  catstand_picked_set(14);  // a model of the leaf under A1
  ovhla();
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(field30(B), std::string(edbglo.curDocId, 30));
  EXPECT_EQ(field30(b1), std::string(edbglo.curComId, 30));
  // Mode 0: the child of the workplane and its twin under the same nha id,
  // each with everything below.
  EXPECT_EQ((std::vector<int>{12, 13, 14, 15}), lit());
  EXPECT_EQ(20, catstand_active());
  ASSERT_NE(0, edbglo.stackId);
  for (int e : axes) EXPECT_EQ(1, catstand_text_show(e));

  code("OVDINI");
  edbovm.savedWpMode = 2;
  ovhln();
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(11, catstand_active());
  EXPECT_EQ(0, edbglo.stackId);
  for (int e : axes) EXPECT_EQ(0, catstand_text_show(e));
  int mode = -1;
  cst_conf_wp_modus_opt_f(&mode);
  EXPECT_EQ(2, mode);  // DROP's saved mode back
}

// The message line after a pick: the relation description, a blank and as
// much of the description as fills 35; a relation description of 35 or
// more alone.
TEST_F(Selection, PickMessageByRelationDescriptionLength) {
  const std::string desc = "abcdefghijklmnopqrstuvwxyz0123456789";
  cst_docfile_set(b1.c_str(), "DESCRIPTION", desc.c_str());
  struct Case {
    int n;
    std::string shown;
  } cases[] = {
      {0, " " + desc.substr(0, 34)}, {10, std::string(10, 'R') + " " + desc.substr(0, 24)},
      {34, std::string(34, 'R')},    {35, std::string(35, 'R')},
      {40, std::string(35, 'R')},
  };
  for (const Case &c : cases) {
    cst_docfile_set(b1.c_str(), "DOCREL_DESC", std::string(c.n, 'R').c_str());
    catstand_picked_set(14);
    ovhla();
    ASSERT_FALSE(catstand_message_line().empty());
    EXPECT_EQ(c.shown, catstand_message_line().back()) << c.n;
    ovhln();
  }
}

// The leaf's model 14 picked, or B's line confirmed in a list, in every
// workplane mode under a positioning command, DROP and REPLACE: what is
// lit and what is shown. B's component and A2's share their model file
// and geometry relation. Then the root's model picked.
TEST_F(Selection, ModesCommandsAndSources) {
  for (const std::string &id : {b1, a2}) {
    cst_docfile_set(id.c_str(), "ID", "W1");
    cst_docfile_set(id.c_str(), "DOCREL_ID", "G1");
  }
  const std::vector<int> twins = {12, 13, 14, 15}, leaf = {14, 15}, geometry = {13, 14}, none;
  struct Case {
    int mode;
    const char *code;
    bool list;
    std::vector<int> lit, shown;
  } cases[] = {
      {0, "OVTRIN", false, twins, {}},   {0, "OVTRIN", true, twins, {}},
      {0, "OVDINI", false, twins, {}},   {0, "OVDINI", true, leaf, {}},  // mode 1 for the list
      {0, "ASRPIN", true, twins, {}},    {1, "OVTRIN", false, leaf, {}},
      {1, "ASRPIN", true, leaf, {}},     {2, "OVTRIN", false, geometry, {}},
      {2, "OVTRIN", true, geometry, {}}, {2, "OVDINI", false, none, {20973}},
      {2, "OVDINI", true, leaf, {}},     {2, "ASRPIN", true, none, {20973}},
      {3, "OVTRIN", false, none, {}},    {3, "ASRPIN", false, none, {20973}},
      {3, "OVDINI", true, leaf, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.code + (c.list ? " list" : " pick"));
    set_mode(c.mode);
    code(c.code);
    edbovm.lstState = c.list ? 2 : 0;
    std::memcpy(edbovm.lstSelDocId, field30(B).data(), 30);
    std::memcpy(edbovm.lstSelComId, field30(b1).data(), 30);
    catstand_picked_set(14);
    catstand_log_clear();
    ovhla();
    EXPECT_EQ(c.lit, lit());
    EXPECT_EQ(c.shown, catstand_shown());
    EXPECT_EQ(20, catstand_active());
    int mode = -1;
    cst_conf_wp_modus_opt_f(&mode);
    EXPECT_EQ(c.mode, mode);
    edbovm.lstState = 0;  // no list to open again
    edbovm.savedWpMode = c.mode;
    ovhln();
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(11, catstand_active());
    EXPECT_EQ(0, edbglo.stackId);
  }

  struct Root {
    int mode;
    const char *code;
    std::vector<int> shown;
  } roots[] = {{0, "OVTRIN", {20656, 20940}},
               {1, "OVDINI", {20656, 20940}},
               {3, "ASRPIN", {20656, 20940}},
               {2, "OVDINI", {20940}}};
  for (const Root &r : roots) {
    set_mode(r.mode);
    code(r.code);
    catstand_picked_set(11);
    catstand_log_clear();
    ovhla();
    EXPECT_EQ(r.shown, catstand_shown()) << r.mode << " " << r.code;
    EXPECT_TRUE(lit().empty());
  }
}

TEST_F(Selection, ModeOneSelectsThePickedDocumentWithItsTwins) {
  set_mode(1);
  catstand_picked_set(13);  // A2's own model
  ovhla();
  EXPECT_EQ(field30(A2), std::string(edbglo.curDocId, 30));
  EXPECT_EQ((std::vector<int>{12, 13, 14, 15}), lit());
}

TEST_F(Selection, APickOnTheRootIsRefusedAfterSeldidSaysWhy) {
  catstand_picked_set(11);
  ovhla();
  EXPECT_EQ((std::vector<int>{20656, 20940}), catstand_shown());
  EXPECT_TRUE(lit().empty());
}

TEST_F(Selection, SeldidFindsOnlyComponents) {
  char doc[30], com[30];
  int ier = -1;
  int unknown = 99;
  seldid(&unknown, doc, com, &ier);
  EXPECT_EQ(1, ier);
  EXPECT_EQ(std::string(30, ' '), std::string(com, 30));
  // Another store object holding a handle is no component.
  cst_document_set(R.c_str(), "JMDLO", "77");
  int axis_model = 77;
  seldid(&axis_model, doc, com, &ier);
  EXPECT_EQ(1, ier);
  EXPECT_TRUE(catstand_shown().empty());  // "not found" is not reported
}

// A selection list whose handle is gone: 20974, and NO stops there: the
// swap model stays active and DROP's saved mode is not restored.
TEST_F(Selection, NoWithAnUnknownListHandleStopsThere) {
  catstand_picked_set(14);
  ovhla();
  ASSERT_GT(edbglo.sameRelCount, 0);
  dyn_ele_free_f(&edbglo.sameRelList);
  code("OVDINI");
  edbovm.savedWpMode = 2;
  catstand_log_clear();
  ovhln();
  EXPECT_EQ(std::vector<int>{20974}, catstand_shown());
  EXPECT_EQ(20, catstand_active());
  int mode = -1;
  cst_conf_wp_modus_opt_f(&mode);
  EXPECT_EQ(0, mode);
}

// A selection refused after the axis systems were collected (DROP in mode 2
// on the root's model), then a good pick: NO shows every one of them again.
TEST_F(Selection, APickAfterARefusedOneKeepsTheHiddenAxisSystems) {
  set_mode(2);
  code("OVDINI");
  edbovm.savedWpMode = 2;
  catstand_picked_set(11);
  ovhla();
  ASSERT_EQ(std::vector<int>{20940}, catstand_shown());
  ASSERT_EQ(20, catstand_active());
  catstand_picked_set(14);
  ovhla();
  ovhln();
  EXPECT_EQ(0, edbglo.stackId);
  EXPECT_EQ(11, catstand_active());
  for (int e : axes) EXPECT_EQ(0, catstand_text_show(e));
}

// DROP and REPLACE go back to their pick without taking the selection back:
// the next pick shows what the last one hid before collecting (here on the
// swap model, which has none), and so does the command's exit.
TEST_F(Selection, NoAxisSystemStaysHidden) {
  code("OVDINI");
  edbovm.savedWpMode = 0;
  catstand_picked_set(14);
  ovhla();
  for (int e : axes) ASSERT_EQ(1, catstand_text_show(e));
  catstand_picked_set(13);
  ovhla();
  for (int e : axes) EXPECT_EQ(0, catstand_text_show(e));

  catstand_active_set(11);
  ovhla();
  for (int e : axes) ASSERT_EQ(1, catstand_text_show(e));
  comexi();
  for (int e : axes) EXPECT_EQ(0, catstand_text_show(e));
  EXPECT_EQ(0, edbglo.stackId);
}

// The geometry list of an ended command: NO at the next command's first
// prompt neither reads nor frees the lists that now hold its handle.
TEST_F(Selection, AnEndedCommandsGeometryListIsGone) {
  set_mode(2);
  code("OVTRIN");
  catstand_picked_set(14);
  ovhla();
  const std::vector<int> lit_by_it = lit();
  const int geo = edbglo.sameGeoList;
  ASSERT_GE(geo, 0);
  comexi();
  std::vector<int> lists;
  for (int i = 0; i <= geo; ++i) lists.push_back(dyn_databl_register(3, "abc"));
  catstand_log_clear();
  ovhln();
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(lit_by_it, lit());  // the ended command's, not this one's
  ovhla();
  for (int h : lists) EXPECT_NE(0u, dyn_databl_stamp(h)) << h;
}

TEST_F(Selection, DehltaUnlightsTheTree) {
  catstand_picked_set(14);
  ovhla();
  int ier = -1;
  dehlta(&ier);
  EXPECT_EQ(0, ier);
  EXPECT_TRUE(lit().empty());
}

}  // namespace
