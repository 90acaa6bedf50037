// The update panel against the stand-in CATIA host: what is built, with
// which titles and sizes, and that a second call only shows it.
#include "dialogs/writing/update_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catbind/catbind_state.h"
#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "store/conf.h"

namespace {

// Each test starts from fresh("UPDALL", 1), and TearDown clears the binding, host and
// configuration state again so that no case leaks into the next.
class UpdatePanel : public ::testing::Test {
 protected:
  void SetUp() override { fresh("UPDALL", 1); }
  void TearDown() override {
    catbind_state_reset();
    catstand_reset();
    cst_conf_table_init();
  }
  // Resets every layer, then declares the ten dialog names the panel looks up, each with an empty
  // text. code goes into edbglo.funcCode as exactly 6 bytes with no terminator, so callers pass
  // six-letter codes such as "UPDGEO" or "MULCRE".
  static void fresh(const char *code, int rows) {
    catbind_state_reset();
    catstand_reset();
    catstand_install();
    cst_conf_table_init();
    dialog_state_reset();
    for (const char *name : {"PANEL", "SELECTED", "PARTLIST", "STOIDLST", "UPD_CMD", "SAVE",
                             "CANCEL", "SELALL", "UPDOPT", "BBOXCHK"})
      catstand_dialog_declare(name, "");
    std::memcpy(edbglo.funcCode, code, 6);
    edbupd.upd_row_count = rows;
  }
  // A name the panel never created maps to one shared default object, so reads of created, value,
  // title or parent give that object's defaults instead of failing.
  static const catstand_object &object(const char *name) {
    static const catstand_object none;
    const catstand_object *o = catstand_dialog_object(name);
    return o ? *o : none;
  }
  static int parent(const char *name) { return object(name).parent; }
};

TEST_F(UpdatePanel, BuiltOnceWithItsObjects) {
  // The first call builds the panel and shows no message code. The objects form SESSION, PANEL,
  // SELECTED, PARTLIST in a chain, with UPD_CMD under PANEL holding SAVE and CANCEL.
  EXPECT_EQ(updpan(), 0);
  EXPECT_EQ(catstand_shown(), std::vector<int>{});
  EXPECT_EQ(edbupd.upd_panel_built, 1);
  EXPECT_EQ(parent("PANEL"), object("SESSION").id);
  EXPECT_EQ(parent("SELECTED"), object("PANEL").id);
  EXPECT_EQ(parent("PARTLIST"), object("SELECTED").id);
  EXPECT_EQ(parent("UPD_CMD"), object("PANEL").id);
  EXPECT_EQ(parent("SAVE"), object("UPD_CMD").id);
  EXPECT_EQ(parent("CANCEL"), object("UPD_CMD").id);
  // With UPDALL and no bbox-support option, neither the select-all button nor the options frame is
  // made.
  EXPECT_EQ(object("SELALL").created, 0);
  EXPECT_EQ(object("UPDOPT").created, 0);
  EXPECT_EQ(object("PANEL").title, "U P D A T E");
  EXPECT_EQ(object("SELECTED").title, "List of Parts");
  EXPECT_EQ(object("PANEL").ints.at("DSPDIR"), 0);
  EXPECT_EQ(object("PANEL").visible, 1);
  const catstand_object &list = object("SELECTED");
  EXPECT_EQ(list.ints.at("SELPOL"), 1);
  EXPECT_EQ(list.ints.at("LSTWIDTH"), 50);
  EXPECT_EQ(list.ints.at("BOXTYPE"), 1);
  EXPECT_EQ(list.texts.at("FRSTLINE"), "FRSTLINE");
  EXPECT_EQ(list.texts.at("INDEX"), "STOIDLST");
  int padded = 0;  // the texts go blank-padded to 170 and 80
  for (const catstand_call &c : catstand_calls())
    if (c.routine == "HMKATT" && (c.args == "FRSTLINE 170" || c.args == "INDEX 80")) ++padded;
  EXPECT_EQ(padded, 2);
  EXPECT_EQ(object("PARTLIST").ints.at("NOTITLE"), 1);
  EXPECT_EQ(object("UPD_CMD").ints.at("CENTER"), 1);
  EXPECT_EQ(object("PARTLIST").highlights, 1);

  // Again in the same command: shown, not built.
  catstand_log_clear();
  // The log was just cleared, so the counts see only this second call: no creation routine runs,
  // one HMKOBV shows the panel, and the part list is highlighted once more.
  EXPECT_EQ(updpan(), 0);
  EXPECT_EQ(catstand_call_count("HMKCRE"), 0);
  EXPECT_EQ(catstand_call_count("HMKOBV"), 1);
  EXPECT_EQ(object("PARTLIST").highlights, 2);
}

TEST_F(UpdatePanel, ListHeightFollowsTheRows) {
  // LSTSIZE is the row count held to 4..20: 0 and 1 give 4, 5 stays 5, and 30 gives 20.
  const struct { int rows, size; } cases[] = {{0, 4}, {1, 4}, {5, 5}, {20, 20}, {30, 20}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rows);
    fresh("UPDGEO", c.rows);
    updpan();
    EXPECT_EQ(object("SELECTED").ints.at("LSTSIZE"), c.size);
  }
}

TEST_F(UpdatePanel, BoundingBoxSwitchAndMultiCreation) {
  const struct {
    const char *code;
    const char *bbox;  // option "bbox-support"; null: absent
    bool offered, on, select_all;
  } cases[] = {
      {"UPDALL", nullptr, false, false, false}, {"UPDALL", "1", false, false, false},
      {"UPDALL", "2", true, false, false},      {"UPDALL", "3", true, true, false},
      {"MULCRE", "0", false, false, true},
  };
  // An absent option or "1" offers no bounding-box choice, "2" offers it unchecked and "3" offers
  // it checked. MULCRE adds select-all and switches both titles to the multi-create ones.
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + (c.bbox ? c.bbox : "absent"));
    fresh(c.code, 3);
    if (c.bbox) cst_conf_bbox_support_opt_set(c.bbox);
    updpan();
    EXPECT_EQ(object("UPDOPT").created, c.offered ? 1 : 0);
    EXPECT_EQ(object("BBOXCHK").created, c.offered ? 1 : 0);
    EXPECT_EQ(object("BBOXCHK").value, c.on ? 1 : 0);
    EXPECT_EQ(object("SELALL").created, c.select_all ? 1 : 0);
    if (c.offered) {
      EXPECT_EQ(object("UPDOPT").title, "Update Options");
      EXPECT_EQ(object("BBOXCHK").title, "Create Bounding Box for Models");
    }
    if (c.select_all) {
      EXPECT_EQ(object("PANEL").title, "M U L T I C R E A T E");
      EXPECT_EQ(object("SELECTED").title, "List of Models");
    }
  }
}

// A CATIA call that fails ends the build with its code shown; the panel
// does not count as built.
TEST_F(UpdatePanel, FailingCallIsShown) {
  // Failing the HMKATT call that carries the padded list texts stops the build before PARTLIST
  // exists, and 4711 is the one code shown.
  catstand_fail("HMKATT", 4711);
  updpan();
  EXPECT_EQ(catstand_shown(), std::vector<int>{4711});
  EXPECT_EQ(edbupd.upd_panel_built, 0);
  EXPECT_EQ(object("PARTLIST").created, 0);
}

}  // namespace
