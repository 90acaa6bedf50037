/*
 * Tests the model list at three levels. The pure helpers (namcmp, model_list_line, list_size and
 * the key written and read back) run without a session. The ModelList fixture builds a small
 * document tree in the catstand store and calls the dialog routines directly, as their callbacks
 * would, then checks the declared objects' lines, attributes and titles, the lit models, the
 * messages shown and the edbovm state. ModelListDialog drives the same panel through catstand's
 * dialog engine on the module's catalogue, with scripted answers, inside the TRAFO REUSE command.
 */
#include "dialogs/selection/model_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_image.h"
#include "dialogs/selection/list_panel_internal.h"
#include "dialogs/selection/subassembly_select.h"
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
#include "workbench/docdesc_spart.h"
#include "workbench/docdesc_list.h"

namespace {

using Lines = std::vector<std::string>;

// Builds the right-aligned 30-character key on its own with to_string, so the expected STOIDLST
// lines do not come from model_list_key; handle 15 gives 28 blanks and "15".
std::string key(int handle) {
  std::string k = std::to_string(handle);
  return std::string(30 - k.size(), ' ') + k;
}

// The list objects as the dialog declares them before a command runs.
void declare_panel() {
  // PARTLIST is declared too, so the routines shared with the part list find their objects; the
  // panel's own objects must exist before ovmpli asks for their ids.
  for (const char *name : {"PANEL", "SEARCH", "SELECTED", "MULTISEL", "STOIDLST", "MODELLST",
                           "FRSTLINE", "COMMAND", "OK", "CANCEL", "PARTLIST"})
    catstand_dialog_declare(name, "");
}

Lines lines_of(const char *name) {
  // An undeclared object gives an empty list, so a missing column reads as "no lines" and not as a
  // crash.
  Lines out;
  if (const catstand_object *o = catstand_dialog_object(name))
    for (const catstand_line &l : o->lines) out.push_back(l.text);
  return out;
}

int session_creations() {
  // Counts the HMKCRE calls that create SESSION, which build_panel does first; the count therefore
  // tells how often the panel was built, and reopening must leave it at 1.
  int n = 0;
  for (const catstand_call &c : catstand_calls())
    if (c.routine == "HMKCRE" && c.args == " SESSION SESSION") ++n;
  return n;
}

int attribute(const char *object, const char *name) {
  // Answers -1 both for an unknown object and for an attribute never set, so a test cannot tell
  // those two apart.
  const catstand_object *o = catstand_dialog_object(object);
  if (!o) return -1;
  auto it = o->ints.find(name);
  return it == o->ints.end() ? -1 : it->second;
}

void code(const char *c) {
  // Copies exactly 6 characters with no terminator, the width code_is compares.
  std::memcpy(edbglo.funcCode, c, 6);
}

void set_mode(int mode) {
  cst_conf_wp_modus_opt_set_f(&mode);
}

// R (model 11, "root") with P1 and P1b under one nha id, P2 and P3 each
// under their own; their models 12 (P1: "gear"), 13 (P1b: "gear"), 14
// (P2: "shaft"), 15 and 16 (P3: "cover", "cover lid"). Session numbers are
// the handles less 10. The same-part list: {P1, P1b}, {P2}, {P3}.
class ModelList : public kxcatia::Session {
 protected:
  void SetUp() override {
    // P1 and P1b are linked under the same ids ("N1", "1"), which puts them in one same-part
    // group; P2 and P3 each form their own. Model 20 is the swap model that ovhla makes active,
    // and flag -1 with mode 0 and OVTRIN starts every test outside multiselection.
    Session::SetUp();
    dialog_state_reset();
    R = doc("ER");
    P1 = doc("E1");
    P1b = doc("E1");
    P2 = doc("E2");
    P3 = doc("E3");
    link(R, P1, "N1", "1");
    link(R, P1b, "N1", "1");
    link(R, P2, "N2");
    link(R, P3, "N3");
    cst_storage_rootdocdesc_set(R.c_str());
    r1 = model(R, 11, "REL R", "root");
    p1 = model(P1, 12, "REL 1", "gear");
    p1b = model(P1b, 13, "REL 1", "gear");
    p2 = model(P2, 14, "", "shaft");
    p3 = model(P3, 15, "REL 3", "cover");
    p3b = model(P3, 16, "REL 3", "cover lid");
    catstand_active_set(11);
    cst_storage_active_model_set(11);
    catstand_model_add(20, 200, 9);
    cst_storage_swap_model_set(20);
    set_mode(0);
    code("OVTRIN");
    edbglo.multiPosFlag = -1;
    declare_panel();
  }

  static std::string model(const std::string &document, int handle, const char *rel,
                           const char *desc) {
    // Per the class comment, the session number is the handle less 10, so model 15 is session
    // model 5.
    std::string id = loaded(document, handle, handle * 10, handle - 10);
    cst_docfile_set(id.c_str(), "DOCREL_DESC", rel);
    cst_docfile_set(id.c_str(), "DESCRIPTION", desc);
    return id;
  }

  static std::vector<int> lit() {
    // Only handles 11 to 16 are checked; model 20 is never counted.
    std::vector<int> out;
    for (int h = 11; h <= 16; ++h)
      if (catstand_model_highlighted(h)) out.push_back(h);
    return out;
  }

  static void type(const char *text) {
    // Runs ovmpsr right after the typing, as the SEARCH callback would.
    catstand_dialog_type("SEARCH", text);
    ovmpsr();
  }

  std::string R, P1, P1b, P2, P3, r1, p1, p1b, p2, p3, p3b;
};

TEST(ModelListFilter, Namcmp) {
  // Filters are padded to 80 and lines to 170, the widths the routines pass; for example "ge" in
  // "a gear" is found at 0-based 2, so namcmp answers 3.
  struct Case {
    std::string filter, line;
    int result;
  } cases[] = {
      {"", "anything", 1},     {"   ", "", 1},
      {"*", "anything", 1},    {"*  ", "", 1},
      {"*a", "b*a", 2},      // a star with more is an ordinary substring
      {"ge", "a gear", 3},   // the first match's position
      {"Gear", "gear", 0},   // case counts
      {" gear", "gear", 0},  // leading blanks count
      {" gear", "a gear", 2},  {"gear box", "gear", 0},  // longer than the line
      {"lid", "cover lid", 7}, {"x", "", 0},
  };
  for (const Case &c : cases) {
    const std::string filter = c.filter + std::string(80 - c.filter.size(), ' ');
    const std::string line = c.line + std::string(170 - c.line.size(), ' ');
    const int fl = 80, ll = 170;
    EXPECT_EQ(c.result, namcmp(&fl, filter.data(), &ll, line.data()))
        << "'" << c.filter << "' in '" << c.line << "'";
  }
}

TEST(ModelListLines, LineSizeAndText) {
  // The third case keeps leading and inner blanks; the last reaches 161 characters, within the 170
  // of a line.
  auto f80 = [](const std::string &s) { return s + std::string(80 - s.size(), ' '); };
  struct Case {
    std::string rel, desc, line;
  } cases[] = {
      {"REL 1", "gear", "REL 1 gear"},
      {"", "gear", "gear"},
      {"  REL", "gear  wheel", "  REL gear  wheel"},
      {"REL 1", "", ""},  // no DESCRIPTION, no line
      {std::string(80, 'R'), std::string(80, 'D'),
       std::string(80, 'R') + " " + std::string(80, 'D')},
  };
  for (const Case &c : cases) {
    const std::string line = model_list_line(f80(c.rel).data(), f80(c.desc).data());
    EXPECT_EQ(c.line.empty() ? "" : c.line + std::string(170 - c.line.size(), ' '), line) << c.desc;
  }
  struct Size {
    int count, lines;
  } sizes[] = {{0, 4}, {3, 4}, {4, 4}, {20, 20}, {21, 10}, {1000, 10}};
  for (const Size &s : sizes) EXPECT_EQ(s.lines, list_panel::list_size(s.count)) << s.count;
}

TEST(ModelListLines, KeyReadBackAsHandle) {
  // Every handle a key is written for reads back, the ends of an int too.
  for (int handle : {0, 1, 4711, -1, 2147483647, -2147483647 - 1}) {
    int back = 12345;
    EXPECT_TRUE(model_list_key_handle(model_list_key(handle).c_str(), &back)) << handle;
    EXPECT_EQ(handle, back);
  }
  struct Case {
    std::string key;
    bool read;
    int handle;
  } cases[] = {
      {"+42", true, 42}, {"  7   ", true, 7}, {"2147483648", false, 0}, {"-2147483649", false, 0},
      {"-", false, 0},   {"4 2", false, 0},   {"0x10", false, 0},       {"", false, 0},
  };
  for (const Case &c : cases) {
    const std::string line = c.key + std::string(30 - c.key.size(), ' ') + "beyond the key";
    int back = 12345;
    EXPECT_EQ(c.read, model_list_key_handle(line.c_str(), &back)) << c.key;
    EXPECT_EQ(c.read ? c.handle : 12345, back) << c.key;
  }
}

TEST_F(ModelList, VmselSkipsThePickInThePartsOrder) {
  struct Case {
    int flag;
    bool stored;
    int mode;
    const char *code;
    int result;
  } cases[] = {
      {1, false, 0, "OVTRIN", 1},  // the multi-position list's models move
      {-1, true, 0, "OVTRIN", 1},  // a stored list not offered yet
      {0, true, 0, "OVTRIN", 0},   // declined
      {0, false, 3, "OVTRIN", 1},  // multiselection
      {0, false, 3, "HWBINI", 0},  // HL IN WB lists models
      {-1, false, 2, "OVTRIN", 0},
  };
  // P1 gets the MULTIPOS custom attribute so a multi-position list for it can be stored; each case
  // stores it or deletes it before calling vmsel.
  cst_document_set(P1.c_str(), "CUSTOM_ATTRS", "{MULTIPOS}");
  cst_document_set(P1.c_str(), "CUSTOM_VALS", "{1}");
  for (const Case &c : cases) {
    edbglo.multiPosFlag = c.flag;
    if (c.stored)
      cst_storage_mulpos_opt_set(P1.c_str());
    else
      cst_storage_mulpos_delete();
    set_mode(c.mode);
    code(c.code);
    EXPECT_EQ(c.result, vmsel()) << c.flag << " " << c.stored << " " << c.mode << " " << c.code;
  }
}

TEST_F(ModelList, ListsTheWorkplanesModelsAndReopensWithoutNewPanel) {
  // Six components, so LSTSIZE is 6; the lines and keys come in the store's order, P2's line
  // having no relation part.
  ovmpli();
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(1, edbovm.lstState);
  EXPECT_EQ(6, edbovm.lstCount);
  EXPECT_EQ(
      (Lines{"REL R root", "REL 1 gear", "REL 1 gear", "shaft", "REL 3 cover", "REL 3 cover lid"}),
      lines_of("MODELLST"));
  EXPECT_EQ((Lines{key(11), key(12), key(13), key(14), key(15), key(16)}), lines_of("STOIDLST"));
  EXPECT_EQ(6, attribute("SELECTED", "LSTSIZE"));
  EXPECT_EQ(1, attribute("SELECTED", "SELPOL"));
  EXPECT_EQ("Select Model ...", catstand_dialog_object("PANEL")->title);
  EXPECT_EQ("STOIDLST", catstand_dialog_object("SELECTED")->texts.at("INDEX"));
  EXPECT_EQ(1, catstand_dialog_object("PANEL")->visible);
  EXPECT_EQ(1, session_creations());

  type("cover");
  EXPECT_EQ((Lines{"REL 3 cover", "REL 3 cover lid"}), lines_of("MODELLST"));
  EXPECT_EQ((Lines{key(15), key(16)}), lines_of("STOIDLST"));

  // Open again: the panel reused, the filter emptied, every line back.
  ovmpli();
  EXPECT_EQ(1, session_creations());
  EXPECT_EQ("", catstand_dialog_object("SEARCH")->choice);
  EXPECT_EQ(6u, lines_of("MODELLST").size());
  EXPECT_TRUE(catstand_shown().empty());
}

TEST_F(ModelList, FilterTyped) {
  // One opening, then each typed filter refills; " shaft" and "GEAR" fail because blanks and case
  // count, and 80 x's are longer than every line, so each of these shows 20638.
  ovmpli();
  struct Case {
    std::string typed;
    Lines lines;
    std::vector<int> shown;
  } cases[] = {
      {"",
       {"REL R root", "REL 1 gear", "REL 1 gear", "shaft", "REL 3 cover", "REL 3 cover lid"},
       {}},
      {"*",
       {"REL R root", "REL 1 gear", "REL 1 gear", "shaft", "REL 3 cover", "REL 3 cover lid"},
       {}},
      {"1 g", {"REL 1 gear", "REL 1 gear"}, {}},
      {" shaft", {}, {20638}},  // the leading blank must match too
      {"GEAR", {}, {20638}},
      {std::string(80, 'x'), {}, {20638}},
  };
  for (const Case &c : cases) {
    catstand_log_clear();
    type(c.typed.c_str());
    EXPECT_EQ(c.lines, lines_of("MODELLST")) << c.typed;
    EXPECT_EQ(c.shown, catstand_shown()) << c.typed;
  }
  // A list error comes with six zero integers and the text " ".
  ASSERT_FALSE(catstand_messages().empty());
  const catstand_message &m = catstand_messages().back();
  EXPECT_EQ(20638, m.number);
  EXPECT_EQ(std::vector<int>(6, 0), m.ints);
  EXPECT_EQ(std::vector<std::string>{" "}, m.texts);
}

TEST_F(ModelList, ALongFilterMatchesALongLine) {
  // An 80-character relation text gives an 86-character line, which an 80-character filter with no
  // trailing blank still finds.
  const std::string rel(80, 'R');
  cst_docfile_set(p2.c_str(), "DOCREL_DESC", rel.c_str());
  ovmpli();
  type(rel.c_str());
  EXPECT_EQ(Lines{rel + " shaft"}, lines_of("MODELLST"));
}

TEST_F(ModelList, ChoiceLightsItsModelAndOkGoesOnWithTheSelectionStep) {
  ovmpli();
  catstand_dialog_select("SELECTED", 5, 1);  // P3's cover
  ovmpls();
  EXPECT_EQ(field30(P3), std::string(edbovm.lstSelDocId, 30));
  EXPECT_EQ(field30(p3), std::string(edbovm.lstSelComId, 30));
  EXPECT_EQ(15, edbovm.lstSelJmdlo);
  EXPECT_EQ(5, edbovm.lstHlModel);
  EXPECT_EQ(std::vector<int>{15}, lit());

  // Another line: the first one's light goes.
  catstand_dialog_select("SELECTED", 5, 0);
  catstand_dialog_select("SELECTED", 4, 1);
  ovmpls();
  EXPECT_EQ(std::vector<int>{14}, lit());

  // OK hides the panel, sets state 2 and runs ovhla, which takes P2 and activates swap model 20.
  ovmpok();
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(2, edbovm.lstState);
  EXPECT_EQ(0, catstand_dialog_object("PANEL")->visible);
  // ovhla took the line: P2 is the selection, the swap model active.
  EXPECT_EQ(field30(P2), std::string(edbglo.curDocId, 30));
  EXPECT_EQ(field30(p2), std::string(edbglo.curComId, 30));
  EXPECT_EQ(20, catstand_active());
}

TEST_F(ModelList, OkWithoutAChoiceLeavesThePanelUp) {
  struct Case {
    int mode, number;
  } cases[] = {{0, 20638}, {3, 20662}};
  for (const Case &c : cases) {
    // Without ovmpls the selected component is still blank after ovmpli, so OK shows 20638 (20662
    // in mode 3) and the state stays 1.
    set_mode(c.mode);
    ovmpli();
    catstand_log_clear();
    ovmpok();
    EXPECT_EQ(std::vector<int>{c.number}, catstand_shown());
    EXPECT_EQ(1, edbovm.lstState);
    EXPECT_EQ(1, catstand_dialog_object("PANEL")->visible);
  }
}

TEST_F(ModelList, MultiselectionMarksPartsAndLightsAllTheirModels) {
  cst_document_set(P1.c_str(), "DESCRIPTION", "gear part");
  cst_document_set(P2.c_str(), "DESCRIPTION", "shaft part");
  // P2 shows its displayed part number "PN 7"; P1 and P3 show their DESCRIPTION, P1 standing for
  // its group with P1b.
  cst_document_set(P2.c_str(), "CUSTOM_ATTRS", "{DisplayedPartnumber}");
  cst_document_set(P2.c_str(), "CUSTOM_VALS", "{PN 7}");
  cst_document_set(P3.c_str(), "DESCRIPTION", "cover part");
  set_mode(3);
  ovmpli();
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(3, edbovm.lstCount);
  // A group's first document's part number, else its DESCRIPTION.
  EXPECT_EQ((Lines{"gear part", "PN 7", "cover part"}), lines_of("MODELLST"));
  EXPECT_EQ((Lines{P1, P2, P3}), lines_of("STOIDLST"));
  EXPECT_EQ(lines_of("STOIDLST"), lines_of("MULTISEL"));
  EXPECT_EQ(0, attribute("MULTISEL", "SELPOL"));
  EXPECT_EQ("List of Parts", catstand_dialog_object("MULTISEL")->title);
  EXPECT_EQ(0u, catstand_dialog_object("MULTISEL")->texts.count("FRSTLINE"));

  // Marking groups 1 and 3 lights both of P1's and P1b's models and both of P3's; the flags list
  // records parts 0 and 2 as selected.
  catstand_dialog_select("MULTISEL", 1, 1);
  catstand_dialog_select("MULTISEL", 3, 1);
  ovmpls();
  EXPECT_EQ((std::vector<int>{12, 13, 15, 16}), lit());
  EXPECT_EQ(field30(P1), std::string(edbovm.lstSelDocId, 30));
  EXPECT_EQ(field30(p1), std::string(edbovm.lstSelComId, 30));
  std::string flags;
  for (int i = 0; i < 3; ++i) {
    int flag = -1;
    docdesc_spart_is_sel_f(&i, &edbovm.lstFlagsHandle, &flag);
    flags += (i ? " " : "") + std::to_string(flag);
  }
  EXPECT_EQ("1 0 1", flags);

  // Nothing marked: the selection blank, traced only.
  catstand_dialog_select("MULTISEL", 1, 0);
  catstand_dialog_select("MULTISEL", 3, 0);
  catstand_log_clear();
  ovmpls();
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(field30(), std::string(edbovm.lstSelComId, 30));
  EXPECT_TRUE(catstand_shown().empty());
}

TEST_F(ModelList, CancelFreesBothListsAndNoTheEntries) {
  // Both endings free the entry list, so reading index 0 of the old handle answers 1; only CANCEL
  // also frees the flags list.
  for (const char *how : {"CANCEL", "NO"}) {
    SCOPED_TRACE(how);
    set_mode(3);
    ovmpli();
    catstand_dialog_select("MULTISEL", 2, 1);
    ovmpls();
    ASSERT_EQ(std::vector<int>{14}, lit());
    const int entries = edbovm.lstHandle, flags = edbovm.lstFlagsHandle;
    ASSERT_GE(flags, 0);
    if (std::string(how) == "CANCEL")
      ovmpcn();
    else
      ovmpno();
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(0, edbovm.lstState);
    EXPECT_EQ(0, catstand_dialog_object("PANEL")->visible);
    EXPECT_EQ(-1, edbovm.lstHandle);
    char id[30];
    const int zero = 0, width = 30;
    EXPECT_EQ(1, docdesc_all_id_index_f(&entries, &zero, &width, id));  // freed
    if (std::string(how) == "CANCEL") {
      EXPECT_EQ(-1, edbovm.lstFlagsHandle);
    } else {
      EXPECT_EQ(flags, edbovm.lstFlagsHandle);
    }
    EXPECT_TRUE(catstand_shown().empty());
  }
}

TEST_F(ModelList, BadInput) {
  // A model of the list that is not loaded stops the fill there.
  cst_docfile_jmdlo_rm(p2.c_str());
  ovmpli();
  EXPECT_EQ(std::vector<int>{20765}, catstand_shown());
  EXPECT_EQ((Lines{"REL R root", "REL 1 gear", "REL 1 gear"}), lines_of("MODELLST"));
  EXPECT_EQ(0, edbovm.lstState);

  // Keys that name no component, or one that is no number.
  struct Case {
    std::string key;
    std::vector<int> shown;
  } cases[] = {
      {key(99), {20940}},  // not in the store
      {key(77), {20940}},  // the temporary axis model's
      {"12abc", {20940}}, {std::string(30, '9'), {20940}}, {"", {20940}},
  };
  // R gets handle 77 in its document, the key of the second case.
  cst_document_set(R.c_str(), "JMDLO", "77");
  for (const Case &c : cases) {
    int list = catstand_dialog_declare("STOIDLST", ""), error = 0, one = 1;
    gmoral(&list, &error);
    const std::string k = c.key + std::string(30 - c.key.size(), ' ');
    const int len = 30;
    gmokch(&list, &one, &len, k.data(), &error);
    catstand_dialog_select("SELECTED", 1, 1);
    catstand_log_clear();
    ovmpls();
    EXPECT_EQ(c.shown, catstand_shown()) << c.key;
    EXPECT_EQ(field30(), std::string(edbovm.lstSelComId, 30)) << c.key;
  }
}

TEST_F(ModelList, NothingToList) {
  struct Case {
    int mode;
    int shown;
  } cases[] = {{0, 20633}, {2, 20633}, {3, 20661}};
  for (const Case &c : cases) {
    // An emptied store gives no entries: 20633 below the workplane or root, 20661 for parts in
    // mode 3.
    cst_storage_rm();
    catstand_log_clear();
    set_mode(c.mode);
    ovmpli();
    EXPECT_EQ(std::vector<int>{c.shown}, catstand_shown()) << c.mode;
    EXPECT_EQ(0, edbovm.lstState);
  }
  // And the selection step then finds no tree.
  edbovm.lstState = 2;
  catstand_log_clear();
  ovhla();
  EXPECT_EQ(std::vector<int>{20655}, catstand_shown());
}

// Multiselection confirmed, then NO: the list opens again with lists of its
// own, and the models of the marked parts are still switched off.
TEST_F(ModelList, NoAfterAMultiselectionUnlightsTheMarkedParts) {
  set_mode(3);
  ovmpli();
  catstand_dialog_select("MULTISEL", 1, 1);
  catstand_dialog_select("MULTISEL", 3, 1);
  ovmpls();
  ovmpok();
  ASSERT_EQ((std::vector<int>{12, 13, 15, 16}), lit());
  // ovhln must free the old flags list, so the dynamic list count drops by one, reopen the list
  // (state 1) and switch the marked models off.
  const int entries = sys_vlist_len(dyn_vlist_get());
  ovhln();
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(1, edbovm.lstState);
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(entries - 1, sys_vlist_len(dyn_vlist_get()));  // the old marks gone
}

// Opening the list again, straight or after NO, keeps no earlier list.
TEST_F(ModelList, OpeningAgainTakesNoMoreLists) {
  for (int mode : {0, 3}) {
    set_mode(mode);
    ovmpli();
    const int entries = sys_vlist_len(dyn_vlist_get());
    // Choosing, NO and two openings, three times over, must end with the same count of dynamic
    // lists as one opening.
    for (int i = 0; i < 3; ++i) {
      catstand_dialog_select(mode == 3 ? "MULTISEL" : "SELECTED", 1, 1);
      ovmpls();
      ovmpno();
      ovmpli();
      ovmpli();
    }
    EXPECT_EQ(entries, sys_vlist_len(dyn_vlist_get())) << mode;
  }
}

// Refilling the multiselection, by a filter or by opening again, leaves
// MULTISEL one line per part listed.
TEST_F(ModelList, RefillsOfTheMultiselectionKeepOneLinePerPart) {
  set_mode(3);
  ovmpli();
  // An empty typed filter and a reopening both refill MULTISEL; it must still match STOIDLST line
  // for line.
  type("");
  ovmpli();
  EXPECT_EQ(3u, lines_of("MULTISEL").size());
  EXPECT_EQ(lines_of("STOIDLST"), lines_of("MULTISEL"));
}

// The model list through the dialog engine, on the module's catalogue.
class ModelListDialog : public ModelList {
 protected:
  void SetUp() override {
    ModelList::SetUp();
    // The catalogue is loaded with its printout captured; an empty refusal means the engine
    // accepted it.
    kxtest::capture_stdout([] { mtgii(); });
    ASSERT_EQ(catstand_engine_refusal(), "");
  }
  // TRAFO REUSE offers the list; its init routine clears the panel flag and
  // sets the function code, and wants a stored move. With `waiting` the
  // dialog is left standing where the script ends: at "YES:TRANSFOR",
  // the model chosen and nothing moved.
  static void run(const catstand_script &script, bool waiting = false) {
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // An identity move is stored and copied first because the command's init routine wants a
    // stored move.
    cst_storage_last_trafo_set_f(identity);
    int status = 0;
    cst_storage_store_trafo_copy_f(&status);
    std::string failure;
    kxtest::capture_stdout([&] { catstand_engine_command("COVTRU", script, &failure); });
    // With `waiting` the script ends before "YES:TRANSFOR" is answered, so the engine reports
    // exactly that prompt; otherwise no failure is expected.
    EXPECT_EQ(waiting ? "COVTRU: no answer to the prompt \"YES:TRANSFOR\"" : "", failure);
  }
};

using namespace catstand_user;

TEST_F(ModelListDialog, SingleSelection) {
  run({Yes("YES:LIST"), Select({3}), Button("OK")}, true);
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(field30(P1b), std::string(edbglo.curDocId, 30));
  EXPECT_EQ(field30(p1b), std::string(edbglo.curComId, 30));
  // Choosing P1b lights its model and that of P1 under the same N1.
  EXPECT_EQ((std::vector<int>{12, 13}), lit());  // P1b with its twin under N1
  EXPECT_EQ(2, edbovm.lstState);
  EXPECT_EQ(1, session_creations());
}

TEST_F(ModelListDialog, MultiselectionOfTwoGroups) {
  set_mode(3);
  run({Yes("YES:LIST"), Select({1, 3}, "MULTISEL"), Button("OK")}, true);
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ((std::vector<int>{12, 13, 15, 16}), lit());
  EXPECT_EQ(field30(p1), std::string(edbglo.curComId, 30));
}

TEST_F(ModelListDialog, CancelEndsTheCommand) {
  run({Yes("YES:LIST"), Select({2}), Button("CANCEL")});
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(0, edbovm.lstState);
  EXPECT_EQ(-1, edbovm.lstHandle);
  EXPECT_EQ(-1, edbovm.lstFlagsHandle);
  EXPECT_EQ(0, catstand_dialog_object("PANEL")->visible);
}

TEST_F(ModelListDialog, NoOnThePanelOpensTheListAgain) {
  // NO after typing a filter reopens the list: the filter is emptied, all six lines are back and
  // the panel is not built again.
  run({Yes("YES:LIST"), Type("SEARCH", "gear"), No()});
  EXPECT_EQ(1, edbovm.lstState);
  EXPECT_EQ("", catstand_dialog_object("SEARCH")->choice);
  EXPECT_EQ(6u, lines_of("MODELLST").size());
  EXPECT_EQ(1, session_creations());
  EXPECT_TRUE(catstand_shown().empty());

  // A second run builds the panel again, once.
  catstand_log_clear();
  run({Yes("YES:LIST"), Select({1}), Button("CANCEL")});
  EXPECT_EQ(1, session_creations());
}

}  // namespace
