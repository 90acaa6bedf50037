// DROP run by the stand-in's dialog engine against the stand-in workbench:
// the check, the models dropped, the drop panel's answers, the request and
// the tree.
#include "dialogs/editing/drop_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/editing/editing_fixture.h"
#include "dialogs/module/module_start.h"
#include "dialogs/selection/subassembly_select.h"
#include "store/docfile.h"
#include "store/docrel.h"

namespace drop_command_test {

namespace {

using namespace kxediting;

// R (ER, workplane) with the sub-assembly A placed twice under one nha id
// (A1: EA1, A2: EA2), each with a leaf B below it, and a third child C:
//
//   R  r (11)
//   +- (N1) A1  a1 (12)        +- (N1) A2  a2 (13)      +- (N3) C  c (16)
//      +- (N2) B1  b1 (14)        +- (N2) B2  b2 (15)
//
// Handles are the session numbers plus 10; the store's swap model 20 is the
// session's own, outside the tree.
class Drop : public Editing {
 protected:
  void SetUp() override {
    Editing::SetUp();
    tree();
  }
  void tree() {
    R = doc("ER");
    A1 = doc("EA1");
    A2 = doc("EA2");
    B1 = doc("EB");
    B2 = doc("EB");
    C = doc("EC");
    rA1 = link(R, A1, "N1");
    link(R, A2, "N1");
    rB1 = link(A1, B1, "N2");
    link(A2, B2, "N2");
    link(R, C, "N3");
    cst_storage_rootdocdesc_set(R.c_str());
    cst_storage_workplane_set(R.c_str());
    cst_document_workplane_set(R.c_str());
    loaded(R, 11, 110, 1);
    a1 = loaded(A1, 12, 120, 2);
    loaded(A2, 13, 130, 3);
    b1 = loaded(B1, 14, 140, 4);
    loaded(B2, 15, 150, 5);
    loaded(C, 16, 160, 6);
    catstand_model_add(20, 200, 9);
    cst_storage_swap_model_set(20);
  }
  void again() {
    fresh();
    tree();
  }
  static std::vector<int> in_session() {
    std::vector<int> out;
    for (int h = 11; h <= 16; ++h)
      if (catstand_model_loaded(h)) out.push_back(h);
    return out;
  }
  // The Documents that carry the workplane mark.
  std::vector<std::string> marked() const {
    std::vector<std::string> out;
    for (const std::string &d : {R, A1, A2, B1, B2, C})
      if (cst_document_workplane_get(d.c_str()) == 1) out.push_back(d);
    return out;
  }
  bool sub_assembly_gone() const {
    return !exists(A1) && !exists(A2) && !exists(B1) && !exists(B2) && exists(C) &&
           cst_document_docrel_count_get(R.c_str()) == 1;
  }

  std::string R, A1, A2, B1, B2, C, rA1, rB1, a1, b1;
};

const std::vector<int> kOthers = {11, 16};

TEST_F(Drop, TwoInstancesDroppedRegisteredAndRemoved) {
  reply("ASSEMBLY_RELATIONSHIP_DROP", 105, "");
  const Trace trace = command("CASDRP", {Pick(14), Yes("YES:DROP"), Button("YES")});
  EXPECT_EQ(trace, (Trace{"OVDINI", "OVHLA", "OVTPOP", "CHKDR", "ASSDRP", "OPTDLG", "OPTDEL",
                          "ARTDEL", "COMEXI"}));
  EXPECT_EQ(catstand_shown(), std::vector<int>{20507});
  EXPECT_EQ(in_session(), kOthers);
  EXPECT_TRUE(sub_assembly_gone());
  EXPECT_EQ(written_image(), kxtest::image_of_store());

  // One request, for the first instance: its father, relation and document.
  kxtest::Content sent = request(1);
  EXPECT_EQ(sent["COMMAND"]["COMMAND"], "REQUEST_ASSEMBLY_RELATIONSHIP_DROP");
  EXPECT_EQ(sent["ROOT"]["EDESC_ID"], "ER");
  EXPECT_EQ(sent["DOC2"]["EDESC_ID"], "EA1");
  EXPECT_EQ(sent["REL"]["NHA_ID"], "N1");
  EXPECT_EQ(refused(1), "");
  EXPECT_FALSE(received(2));
  EXPECT_EQ(kxentry::take_frame(), "open catia-down wb-up close catia-up");
}

// While the part list shows, the sub-assembly may still be picked: the pick
// decides, whatever line is marked, and the drop goes on as after a pick;
// the list's OK still drops the part marked there. The panel is hidden
// either way. The list reads R, A1, B1, A2, B2, C; A1 and A2 hang by N1,
// C by N3.
TEST_F(Drop, APickWhileThePartListShowsDropsThePickedSubAssembly) {
  struct Case {
    const char *what;
    catstand_item choice;
    Trace trace;
    const char *relation;
    std::vector<int> left;
  } cases[] = {
      {"picked",
       Pick(14),
       {"OVDINI", "OVMWLI", "OVMWLS", "OVHLA", "OVTPOP", "CHKDR", "ASSDRP", "OPTDLG", "OPTDEL",
        "ARTDEL", "COMEXI"},
       "N1",
       kOthers},
      {"chosen in the list",
       Button("OK"),
       {"OVDINI", "OVMWLI", "OVMWLS", "OVMWOK", "OVHLA", "OVTPOP", "CHKDR", "ASSDRP", "OPTDLG",
        "OPTDEL", "ARTDEL", "COMEXI"},
       "N3",
       {11, 12, 13, 14, 15}},
  };
  int requests = 0;  // the stand-in workbench counts on across the cases
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    again();
    reply("ASSEMBLY_RELATIONSHIP_DROP", 105, "");
    EXPECT_EQ(command("CASDRP", {Yes("YES:PART LIST"), Select({6}), c.choice, Yes("YES:DROP"),
                                 Button("YES")}),
              c.trace);
    EXPECT_EQ(catstand_shown(), std::vector<int>{20507});
    EXPECT_EQ(in_session(), c.left);
    EXPECT_EQ(request(++requests)["REL"]["NHA_ID"], c.relation);
    EXPECT_FALSE(received(requests + 1));
    EXPECT_EQ(catstand_dialog_object("PANEL")->visible, 0);
  }
}

// Whatever the workbench answers, the models stay dropped and the
// sub-assembly leaves the tree; only the message differs.
TEST_F(Drop, EveryAnswerRemovesTheSubAssembly) {
  struct Case {
    const char *reply;  // null: nobody listens
    std::vector<int> shown;
    bool message;
  } cases[] = {
      {"code 105\n", {20507}, false},       {"code 110\n", {20507, 20760}, false},
      {"code 120\n", {20507, 20765}, true}, {"misbehave close\n", {20507, 20765}, true},
      {nullptr, {20507, 20764}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.reply ? c.reply : "unreachable");
    again();
    if (c.reply)
      wb_.write("ASSEMBLY_RELATIONSHIP_DROP.reply", c.reply);
    else
      unreachable();
    command("CASDRP", {Pick(14), Yes(), Button("YES")});
    EXPECT_EQ(catstand_shown(), c.shown);
    const std::vector<std::string> &line = catstand_message_line();
    EXPECT_EQ(std::count(line.begin(), line.end(), "Look upon your workbench !"), c.message);
    EXPECT_EQ(in_session(), kOthers);
    EXPECT_TRUE(sub_assembly_gone());
  }
}

// NO on the panel never asks the workbench; neither does YES for a temporary
// sub-assembly, which leaves the tree on either answer.
TEST_F(Drop, PanelNoAndTemporarySubAssembliesSendNothing) {
  struct Case {
    const char *answer;
    bool temporary;
  } cases[] = {{"NO", false}, {"YES", true}, {"NO", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.answer) + (c.temporary ? " temporary" : ""));
    again();
    reply("ASSEMBLY_RELATIONSHIP_DROP", 105, "");
    if (c.temporary)
      for (const std::string &d : {A1, A2, B1, B2}) cst_document_tmpflag_set(d.c_str(), 1);
    command("CASDRP", {Pick(14), Yes(), Button(c.answer)});
    EXPECT_EQ(catstand_shown(), std::vector<int>{20507});
    EXPECT_EQ(in_session(), kOthers);
    EXPECT_TRUE(sub_assembly_gone());
    EXPECT_FALSE(received(1));
  }
}

// The panel is built once in a run, its texts from the message file where
// it has them; a second drop shows it again.
TEST_F(Drop, TheSecondDropOfARunShowsThePanelAgain) {
  wb_.write("lumbrook.msg", "@MESSAGES\n{38} Drop registrieren\n");
  cst_conf_datadir_opt_set(wb_.dir().c_str());
  // As the engine does when the command starts: the catalogue's objects
  // made known.
  for (const char *name : {"DRPPANEL", "INFO", "DRPCMD", "YES", "NO"})
    catstand_dialog_declare(name, "");
  kxtest::capture_stdout([] {
    ovdini();
    for (int pick : {14, 16}) {
      catstand_picked_set(pick);
      ovhla();
      chkdr();
      assdrp();
      optdlg();
      catstand_dialog_choose("NO", "YES", 1);
      optdln();
      assrem();
    }
  });
  EXPECT_EQ(catstand_shown(), (std::vector<int>{20507, 20507}));
  EXPECT_EQ(in_session(), std::vector<int>{11});
  EXPECT_EQ(calls_with("HMKCRE", "SESSION PANEL DRPPANEL"), 1);
  EXPECT_EQ(calls_with("HMKCRE", "DRPCMD CHOICE NO"), 1);
  EXPECT_EQ(calls_with("HMKOBV", "DRPPANEL 1"), 1);
  const catstand_object *panel = catstand_dialog_object("DRPPANEL");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->title, "Drop registrieren");
  EXPECT_EQ(panel->visible, 0);
  EXPECT_EQ(catstand_dialog_object("INFO")->title, "Do you want register the drop in EDB system?");
  EXPECT_FALSE(received(1));
  kxtest::capture_stdout([] { comexi(); });
}

// The check refuses a sub-assembly with pending assembly updates on a
// relation at either depth, or with a changeable model swapped in; YES
// answered anyway drops nothing and sends nothing. An unchangeable swapped
// model is not asked about.
TEST_F(Drop, TheCheckGuardsTheDrop) {
  struct Case {
    const char *what;
    int updass_top, updass_leaf;
    int swapped;  // handle of a model CATIA reports swapped in; 0 none
    bool changeable;
    bool refused;
  } cases[] = {
      {"updass 1 above A1", 1, 0, 0, true, true},
      {"updass 2 above B1", 0, 2, 0, true, true},
      {"changeable swapped", 0, 0, 12, true, true},
      {"unchangeable swapped", 0, 0, 12, false, false},
      {"nothing pending", 0, 0, 0, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    again();
    reply("ASSEMBLY_RELATIONSHIP_DROP", 105, "");
    cst_docrel_updass_set(c.updass_top, rA1.c_str());
    cst_docrel_updass_set(c.updass_leaf, rB1.c_str());
    for (const std::string &com : {a1, b1})
      cst_docfile_changeable_set(com.c_str(), c.changeable ? 1 : 0);
    if (c.swapped) catstand_model_swap_set(c.swapped, 1);
    command("CASDRP", {Pick(14), Yes(), Button("YES")});
    if (c.refused) {
      EXPECT_EQ(catstand_shown(), (std::vector<int>{20950, 20950}));
      EXPECT_EQ(in_session(), (std::vector<int>{11, 12, 13, 14, 15, 16}));
      EXPECT_TRUE(exists(A1) && exists(B2));
      EXPECT_FALSE(received(1));
    } else {
      EXPECT_EQ(catstand_shown(), std::vector<int>{20507});
      EXPECT_TRUE(sub_assembly_gone());
      EXPECT_TRUE(received(1));
    }
  }
}

// A model that fails the swap question counts as not swapped: no flag of
// an earlier question carries over.
TEST_F(Drop, ASwapQuestionThatFailsIsNoRefusal) {
  cst_docfile_changeable_set(a1.c_str(), 1);
  catstand_model_swap_set(12, 1);
  kxtest::capture_stdout([] {
    ovdini();
    catstand_picked_set(14);
    ovhla();
    chkdr();
  });
  EXPECT_EQ(edbovm.drop_check_passed, 0);
  catstand_log_clear();
  catstand_fail("G7MDAT", 4711);
  kxtest::capture_stdout([] { chkdr(); });
  EXPECT_EQ(catstand_shown(), std::vector<int>{4711});
  EXPECT_EQ(edbovm.drop_check_passed, 1);
  kxtest::capture_stdout([] { comexi(); });
}

// A workplane inside the sub-assembly moves to the root at the check and
// stays there when the drop is declined.
TEST_F(Drop, AWorkplaneInsideMovesToTheRoot) {
  cst_document_workplane_unset(R.c_str());
  cst_document_workplane_set(B1.c_str());
  cst_storage_workplane_set(B1.c_str());
  command("CASDRP", {Pick(14), No()});
  ASSERT_FALSE(catstand_message_line().empty());
  EXPECT_EQ(catstand_message_line().back(), "MOVE WP TO ROOT");
  EXPECT_EQ(marked(), std::vector<std::string>{R});
  char wp[CST_ID_BUFLEN];
  cst_storage_workplane(wp);
  EXPECT_EQ(std::string(wp), R);
  EXPECT_EQ(in_session(), (std::vector<int>{11, 12, 13, 14, 15, 16}));
}

// The nha id of A1 again on relations inside A1, two levels deep (so that
// some listed document comes after one that holds it, whatever the order
// of the list): each leaves with the one above it, and the removal still
// ends with the store written.
TEST_F(Drop, ListedDocumentsInsideAnEarlierOneLeaveWithIt) {
  const std::string D = doc("ED"), E = doc("EE");
  link(B1, D, "N1");
  link(D, E, "N1");
  loaded(D, 17, 170, 7);
  loaded(E, 18, 180, 8);
  reply("ASSEMBLY_RELATIONSHIP_DROP", 105, "");
  command("CASDRP", {Pick(14), Yes(), Button("NO")});
  EXPECT_EQ(catstand_shown(), std::vector<int>{20507});
  EXPECT_TRUE(sub_assembly_gone());
  EXPECT_FALSE(exists(D) || exists(E));
  EXPECT_FALSE(catstand_model_loaded(17) || catstand_model_loaded(18));
  EXPECT_EQ(written_image(), kxtest::image_of_store());
}

}  // namespace

}  // namespace drop_command_test
