#include "dialogs/selection/part_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_image.h"
#include "dialogs/selection/model_list.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_engine.h"
#include "base/vlist.h"
#include "store/conf.h"
#include "store/dyn.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "workbench/catia_test_util.h"

namespace part_list_test {

namespace {

using Lines = std::vector<std::string>;

// An object never declared gives an empty list instead of failing, so a test can compare against
// Lines{}.
Lines lines_of(const char *name) {
  Lines out;
  if (const catstand_object *o = catstand_dialog_object(name))
    for (const catstand_line &l : o->lines) out.push_back(l.text);
  return out;
}

// Starting at -1 makes a read that leaves the mode untouched fail every expectation of 0 or 1.
int wp_mode() {
  int mode = -1;
  cst_conf_wp_modus_opt_f(&mode);
  return mode;
}

// R without components, its only child M ("main", model 11) with A
// ("sub a", 12) and B ("sub b", 13); below A the leaf C ("leaf", 14, 15).
// Session numbers are the handles less 10.
class PartList : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    dialog_state_reset();
    R = doc("ER");
    M = named("main");
    A = named("sub a");
    B = named("sub b");
    C = named("leaf");
    link(R, M, "N0");
    link(M, A, "N1");
    link(M, B, "N2");
    link(A, C, "N3");
    cst_storage_rootdocdesc_set(R.c_str());
    model(M, 11, "main model");
    model(A, 12, "a model");
    model(B, 13, "b model");
    c1 = model(C, 14, "leaf model one");
    model(C, 15, "leaf model two");
    std::memcpy(edbglo.funcCode, "WPMOVI", 6);
    // The routines address these panel objects by name, so they are declared before any test calls
    // one.
    for (const char *name : {"PANEL", "SEARCH", "SELECTED", "STOIDLST", "PARTLIST", "FRSTLINE",
                             "COMMAND", "OK", "CANCEL"})
      catstand_dialog_declare(name, "");
  }

  static std::string named(const char *description) {
    std::string id = doc();
    cst_document_set(id.c_str(), "DESCRIPTION", description);
    return id;
  }
  static std::string model(const std::string &document, int handle, const char *desc) {
    // The handle also yields the second number and the session number: handle 12 gives 120 and
    // session 2.
    std::string id = loaded(document, handle, handle * 10, handle - 10);
    cst_docfile_set(id.c_str(), "DESCRIPTION", desc);
    return id;
  }
  // Only the tree's handles 11 to 15 are checked.
  static std::vector<int> lit() {
    std::vector<int> out;
    for (int h = 11; h <= 15; ++h)
      if (catstand_model_highlighted(h)) out.push_back(h);
    return out;
  }

  std::string R, M, A, B, C, c1;
};

TEST(PartListLines, TextAtTheLevelsColumn) {
  // The text is padded to 80 because part_list_line reads a field of that width.
  const std::string text = "part" + std::string(76, ' ');
  const std::string full(80, 'P');
  struct Case {
    const std::string &text;
    int level;
    bool sqel1, hidden;
    std::string head;  // the line up to its last non-blank
  } cases[] = {
      {text, 0, false, false, "part"},
      {text, 1, false, false, "  part"},
      {text, 2, false, false, "    part"},
      {text, 2, true, false, " S     part"},
      {text, 0, true, true, " H part"},
      {full, 45, false, false, std::string(90, ' ') + full},
      {full, 60, false, false, std::string(120, ' ') + std::string(50, 'P')},  // cut at 170
      {full, 84, true, false, " S" + std::string(168, ' ')},  // starts past the end
      {full, 1000000, false, false, ""},
  };
  for (const Case &c : cases) {
    const std::string line = part_list_line(c.text.data(), c.level, c.sqel1, c.hidden);
    // Every line is 170 long at any level, so a short head is compared with its blank tail added.
    ASSERT_EQ(170u, line.size());
    EXPECT_EQ(c.head + std::string(170 - c.head.size(), ' '), line) << c.level;
  }
}

TEST_F(PartList, ListsTheMainPartDepthFirst) {
  // These attributes make B's list text PN-B in place of its description "sub b".
  cst_document_set(B.c_str(), "CUSTOM_ATTRS", "{DisplayedPartnumber}");
  cst_document_set(B.c_str(), "CUSTOM_VALS", "{PN-B}");
  ovmwli();
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(1, edbovm.lstState);
  // The root's only child without components of the root's own: level 1.
  EXPECT_EQ((Lines{"  main", "    sub a", "      leaf", "    PN-B"}), lines_of("PARTLIST"));
  EXPECT_EQ((Lines{M, A, C, B}), lines_of("STOIDLST"));
  EXPECT_EQ("Select work plane ...", catstand_dialog_object("PANEL")->title);
  EXPECT_EQ(4, catstand_dialog_object("SELECTED")->ints.at("LSTSIZE"));

  // The part number is what the filter sees.
  catstand_dialog_type("SEARCH", "PN");
  ovmwsr();
  EXPECT_EQ(Lines{"    PN-B"}, lines_of("PARTLIST"));
  // B's text is PN-B, so "sub b" matches no line and 20632 is shown; the log is cleared first so
  // only that code is seen.
  catstand_dialog_type("SEARCH", "sub b");
  catstand_log_clear();
  ovmwsr();
  EXPECT_EQ(Lines{}, lines_of("PARTLIST"));
  EXPECT_EQ(std::vector<int>{20632}, catstand_shown());

  // A second relation of the root: the list starts at the root.
  link(R, named("other"), "N9");
  // Opening again also empties the typed filter, as the last check shows.
  ovmwli();
  ASSERT_FALSE(lines_of("PARTLIST").empty());
  EXPECT_EQ(R, lines_of("STOIDLST").front());
  EXPECT_EQ("", catstand_dialog_object("SEARCH")->choice);
}

TEST_F(PartList, StatusLettersInSqel1Mode) {
  std::memcpy(edbglo.module_name, "S_QEL1  ", 8);
  const std::string a = field30(A);
  const int len = 30, hidden = 1;
  // Marking A hidden turns its letter to H; at level 1 the text starts at 2 x 1 + 4 = 6, giving "
  // S   main".
  cst_documet_showstat_set_f(&len, a.data(), &hidden);
  ovmwli();
  EXPECT_EQ((Lines{" S   main", " H     sub a", " S       leaf", " S     sub b"}),
            lines_of("PARTLIST"));
}

TEST_F(PartList, ChoiceLightsThePartAndBelowAndTellsItsModel) {
  ovmwli();
  catstand_dialog_select("SELECTED", 2, 1);  // A
  ovmwls();
  EXPECT_EQ(field30(A), std::string(edbovm.lstSelDocId, 30));
  // A list choice sets only the document; the component key stays blank.
  EXPECT_EQ(field30(), std::string(edbovm.lstSelComId, 30));
  EXPECT_EQ((std::vector<int>{12, 14, 15}), lit());
  ASSERT_FALSE(catstand_message_line().empty());
  EXPECT_EQ("a model", catstand_message_line().back());
  EXPECT_GT(catstand_call_count("GIAWRI"), 0);  // the store written back

  // Another choice: the first one's lights go.
  catstand_dialog_select("SELECTED", 2, 0);
  catstand_dialog_select("SELECTED", 4, 1);  // B
  ovmwls();
  EXPECT_EQ(std::vector<int>{13}, lit());

  // With B chosen, OK hides the panel, moves lstState to 2 and sets workplane mode 1.
  ovmwok();
  EXPECT_EQ(2, edbovm.lstState);
  EXPECT_EQ(0, catstand_dialog_object("PANEL")->visible);
  EXPECT_EQ(1, wp_mode());
}

TEST_F(PartList, MessageFromModelnametype) {
  cst_docfile_set(c1.c_str(), "DESCRIPTION", "ABCDEFGHIJKL");
  struct Case {
    const char *type;
    std::string shown;
  } cases[] = {
      {"5", "EFGHIJKL"},      {"12", "L"}, {"20", "ABCDEFGHIJKL"},  // past the end: the first 35
      {"0", "ABCDEFGHIJKL"},                                        // below 1 counts as 1
      {"-3", "ABCDEFGHIJKL"},
  };
  for (const Case &c : cases) {
    cst_conf_edb_opt_set("modelnametype", c.type);
    wpshow(field30(C).data());
    ASSERT_FALSE(catstand_message_line().empty());
    EXPECT_EQ(c.shown, catstand_message_line().back()) << c.type;
  }
  // A document without components of its own shows nothing new.
  const size_t shown = catstand_message_line().size();
  // R has no component of its own, so the message line is unchanged, yet everything below R is
  // lit.
  wpshow(field30(R).data());
  EXPECT_EQ(shown, catstand_message_line().size());
  EXPECT_EQ((std::vector<int>{11, 12, 13, 14, 15}), lit());
}

TEST_F(PartList, OkWithoutAChoiceKeepsThePanelAndSetsModeOne) {
  const int zero = 0;
  // Mode 0 first, so the mode 1 set by OK shows even though the choice is refused.
  cst_conf_wp_modus_opt_set_f(&zero);
  ovmwli();
  ovmwok();
  EXPECT_EQ(std::vector<int>{20638}, catstand_shown());
  EXPECT_EQ(1, catstand_dialog_object("PANEL")->visible);
  EXPECT_EQ(1, edbovm.lstState);
  EXPECT_EQ(1, wp_mode());
}

// Opening the list again keeps no earlier list of entries.
TEST_F(PartList, OpeningAgainTakesNoMoreLists) {
  ovmwli();
  // The number of entries after one open is the baseline; three more opens must not add to it.
  const int entries = sys_vlist_len(dyn_vlist_get());
  for (int i = 0; i < 3; ++i) ovmwli();
  EXPECT_EQ(entries, sys_vlist_len(dyn_vlist_get()));
}

TEST_F(PartList, NothingToList) {
  struct Case {
    const char *what;
    void (*arrange)(const std::string &root);
    int shown;
  } cases[] = {
      {"no root", [](const std::string &) { cst_storage_rm(); }, 20630},
      {"a root without relations",
       [](const std::string &) {
         cst_storage_rm();
         std::string root = doc("X");
         cst_storage_rootdocdesc_set(root.c_str());
       },
       20630},
  };
  for (const Case &c : cases) {
    c.arrange(R);
    catstand_log_clear();
    ovmwli();
    EXPECT_EQ(std::vector<int>{c.shown}, catstand_shown()) << c.what;
    EXPECT_EQ(0, edbovm.lstState) << c.what;
  }
}

TEST_F(PartList, ASixtyLevelChainFillsWithoutOverrun) {
  std::string parent = C;
  // The chain hangs below C at levels 4 to 60, giving 3 + 57 + B = 61 lines.
  for (int level = 4; level <= 60; ++level) {
    std::string child = named(("level " + std::to_string(level)).c_str());
    link(parent, child, "L" + std::to_string(level));
    parent = child;
  }
  cst_document_set(parent.c_str(), "DESCRIPTION", std::string(80, 'Z').c_str());
  ovmwli();
  EXPECT_TRUE(catstand_shown().empty());
  ASSERT_EQ(61u, lines_of("PARTLIST").size());
  // Index 59 is level 60: 120 blanks, then 50 of the 80 Z's before column 170.
  EXPECT_EQ(std::string(120, ' ') + std::string(50, 'Z'), lines_of("PARTLIST")[59]);
}

// MOVE WP SET through the dialog engine: the part list, a filter, a choice
// and OK.
TEST_F(PartList, ThroughTheDialog) {
  kxtest::capture_stdout([] { mtgii(); });
  // An empty refusal means the engine accepted the setup mtgii made.
  ASSERT_EQ(catstand_engine_refusal(), "");
  using namespace catstand_user;
  std::string failure;
  kxtest::capture_stdout([&] {
    // The filter "sub" keeps "sub a" and "sub b", so choice 2 is B.
    EXPECT_EQ(
        1, catstand_engine_command(
               "CASSSP", {Yes("YES:PART LIST"), Type("SEARCH", "sub"), Select({2}), Button("OK")},
               &failure))
        << failure;
  });
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(field30(B), std::string(edbovm.lstSelDocId, 30));  // the filtered list's second
  EXPECT_EQ(2, edbovm.lstState);
  EXPECT_EQ(std::vector<int>{13}, lit());
}

}  // namespace

}  // namespace part_list_test
