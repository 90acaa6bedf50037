// The part list: its panel, the indented fill, the choice shown in the
// geometry.
#include "dialogs/selection/part_list.h"

#include <algorithm>
#include <cstring>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/selection/list_panel_internal.h"
#include "dialogs/selection/model_list.h"
#include "dialogs/selection/workplane_internal.h"
#include "store/conf.h"
#include "store/custom.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_list.h"

namespace {

using dialog_internal::trace;
using list_panel::Calls;
using list_panel::kTrace;
using list_panel::report;

constexpr int kId = dialog_fields::kIdWidth;
constexpr int kText = dialog_fields::kTitleWidth;
constexpr int kLine = dialog_fields::kPanelLineWidth;

// A message number and the text given with it to c.title.
struct Title {
  int message;
  const char *builtin;
};

// Chosen by the current function code: OVDINI and ASRPIN get the sub-assembly titles, and every
// other code gets the work plane title.
Title panel_title() {
  if (list_panel::code_is("OVDINI")) return {95, "Select Sub Assembly to drop ..."};
  if (list_panel::code_is("ASRPIN")) return {96, "Select Sub Assembly to replace ..."};
  return {35, "Select work plane ..."};
}

// The && chain stops at the first call that fails, so no later object is made. lstPanelBuilt is
// set only when every call succeeded, so a partial build is built again next time instead of being
// reshown.
bool build_panel(Calls &c) {
  // DROP's panel made the session object already.
  const bool session = list_panel::code_is("OVDINI") && edbovm.dropPanelBuilt != 0;
  const Title t = panel_title();
  const bool ok =
      (session || c.create("", "SESSION", "SESSION")) && c.title("PANEL", t.message, t.builtin) &&
      c.create("SESSION", "PANEL", "PANEL") && c.attribute("DSPDIR", 0) && c.visible("PANEL", 1) &&
      c.title("SEARCH", 36, "Filter on Part :") && c.create("PANEL", "VALUE", "SEARCH") &&
      c.title("SELECTED", 37, "List of Parts") && c.create("PANEL", "LIST", "SELECTED") &&
      c.attribute("SELPOL", 1) && c.attribute("LSTSIZE", list_panel::list_size(edbovm.lstCount)) &&
      c.attribute("LSTWIDTH", 50) && c.attribute("BOXTYPE", 1) &&
      c.text_attribute("FRSTLINE", sys_field_padded(kLine, "FRSTLINE")) &&
      c.text_attribute("INDEX", sys_field_padded(dialog_fields::kListIndexWidth, "STOIDLST")) &&
      c.create("SELECTED", "COLUMN", "PARTLIST") && c.attribute("NOTITLE", 1) &&
      c.attribute("BOXTYPE", 1) && c.create("PANEL", "COMMAND", "COMMAND") &&
      c.attribute("CENTER", 1) && c.create("COMMAND", "CHOICE", "OK") &&
      c.create("COMMAND", "CHOICE", "CANCEL");
  if (ok) edbovm.lstPanelBuilt = 1;
  return ok;
}

// The fill; false on a CATIA failure (c.error).
bool fill(Calls &c, const int *stoidlst, const int *partlist, const char *filter, int *ier) {
  int list = 0, value = 0;
  // Both columns are emptied first, so a fill after filtering replaces the lines rather than
  // adding to them.
  if (!c.clear(*partlist) || !c.clear(*stoidlst) || !c.id("SELECTED", &list)) return false;
  if (gmiqva(&list, &value, &c.error) != 0) return false;
  if (value == 1 && (!c.clear(list) || !c.highlight("SELECTED"))) return false;
  const bool sqel1 = dialog_internal::sqel1_mode();
  int lines = 0;
  for (int i = 0; i < edbovm.lstCount; ++i) {
    char docid[kId];
    // A workbench failure reports MODMSG_WORKBENCH_FAILED and returns true, because only CATIA
    // failures return false. Lines added before it stay in the list.
    if (docdesc_all_id_index_f(&edbovm.lstHandle, &i, &kId, docid) != 0) {
      *ier = MODMSG_WORKBENCH_FAILED;
      report(*ier);
      return true;
    }
    char text[kText];
    sys_field_clear(kText, text);
    // The document description is written into text only when the part-number call answers 0.
    if (cst_custom_partnumber_opt_f(&kId, docid, &kText, text) == 0)
      cst_document_desc_f(&kId, docid, &kText, text);
    // A line is kept only when namcmp of filter against text answers above 0.
    if (namcmp(&kText, filter, &kText, text) <= 0) continue;
    int level = 0;
    docdesc_descid_level_get_f(&kId, docid, &level);
    trace(kTrace, "OVMWLF", "LEVEL=" + std::to_string(level));
    // The hidden mark is looked up only in sqel1 mode.
    const bool hidden = sqel1 && cst_documet_showstat_f(&kId, docid) != 0;
    const std::string line = part_list_line(text, level, sqel1, hidden);
    // Both columns grow in step, so row n of STOIDLST holds the id of row n of PARTLIST.
    if (!c.add(*stoidlst, docid, kId) || !c.add(*partlist, line.data(), kLine)) return false;
    ++lines;
  }
  if (!c.highlight_column(*partlist)) return false;
  // Zero lines after filtering is reported but still returns true.
  if (lines == 0) {
    *ier = MODMSG_NO_SUB_ASSEMBLY;
    report(*ier);
  }
  return true;
}

}  // namespace

// Indents two columns per level, plus three in sqel1 mode, where column 1 carries 'H' or 'S'.
// Example: sqel1 and level 2 give column 7; a column at or past kLine leaves the text out. long
// long keeps 2*level from overflowing.
std::string part_list_line(const char *text, int level, bool sqel1, bool hidden) {
  std::string line(kLine, ' ');
  if (sqel1) line[1] = hidden ? 'H' : 'S';
  // Levels are steps from the root; nothing below 0 comes from the tree.
  const long long column = 2LL * (level < 0 ? 0 : level) + (sqel1 ? 3 : 0);
  if (column < kLine) {
    const size_t at = static_cast<size_t>(column);
    // At most kText characters are copied, cut to the room left before kLine.
    line.replace(at, std::min<size_t>(kText, kLine - at), text,
                 std::min<size_t>(kText, kLine - at));
  }
  return line;
}

int ovmwli() {
  trace(kTrace, "OVMWLI", "START");
  int ier = 0;
  Calls c;
  // Each failed step returns from the lambda, so c.end always runs once and reports ier or the
  // CATIA error.
  [&] {
    // Lists left by an earlier opening in this command go, so that opening
    // the panel again and again takes nothing more.
    for (int *handle : {&edbovm.lstHandle, &edbovm.lstFlagsHandle}) {
      if (*handle >= 0) dyn_ele_free_f(handle);
      *handle = -1;
    }
    edbovm.lstHlModel = 0;
    edbovm.lstCount = 0;
    char main_part[kId];
    sys_field_clear(kId, main_part);
    int status = 0;
    docdesc_main_part_f(&kId, main_part, &status);
    if (status != 0) {
      ier = MODMSG_NO_MAIN_PART;
      report(ier);
      return;
    }
    // The dynamic list of assemblies under the main part is both counted and held in lstHandle for
    // fill.
    edbovm.lstCount = docdesc_all_ass_get_f(&kId, main_part, &edbovm.lstHandle);
    trace(kTrace, "OVMWLI", "DOCCOU = " + std::to_string(edbovm.lstCount));
    // A negative handle and a count of 0 or less both mean nothing to list.
    if (edbovm.lstHandle < 0 || edbovm.lstCount <= 0) {
      ier = MODMSG_NO_SESSION_MODEL;
      report(ier);
      return;
    }
    // The panel is built the first time and only reshown after that.
    if (edbovm.lstPanelBuilt == 0 ? !build_panel(c) : !c.reshow()) return;
    int partlist = 0, stoidlst = 0;
    if (!c.id("PARTLIST", &partlist) || !c.id("STOIDLST", &stoidlst)) return;
    // An all-blank filter is used for the first fill.
    const std::string filter(kText, ' ');
    if (!fill(c, &stoidlst, &partlist, filter.data(), &ier)) return;
    // The list counts as shown only when the fill reported nothing.
    if (ier == 0) edbovm.lstState = LST_SHOWN;
  }();
  c.end("OVMWLI", ier);
  return 0;
}

int ovmwlf(const int *stoidlst, const int *partlist, const char *filter, int *ier) {
  trace(kTrace, "OVMWLF", "START");
  *ier = 0;
  Calls c;
  fill(c, stoidlst, partlist, filter, ier);
  c.end("OVMWLF", *ier);
  return 0;
}

int ovmwsr() {
  trace(kTrace, "OVMWSR", "START");
  Calls c;
  int ier = 0;
  [&] {
    int search = 0, partlist = 0, stoidlst = 0;
    if (!c.id("PARTLIST", &partlist) || !c.id("SEARCH", &search)) return;
    const int one = 1, kind = 1;
    int values = 0, length = 0, work = 0, result = 0;
    char filter[kText];
    sys_field_clear(kText, filter);
    catia_quietly([&] {
      result = gmikey(&search, &one, &kind, &values, &length, &work, filter, &c.error, &one);
    });
    if (result != 0) return;
    // An empty entry becomes "*" followed by blanks. A shorter entry keeps its characters and has
    // the rest blanked; for example, length 3 blanks bytes 3 to kText-1.
    if (length <= 0) {
      sys_field_clear(kText, filter);
      filter[0] = '*';
    } else if (length < kText) {
      sys_field_clear(kText - length, filter + length);
    }
    if (!c.id("STOIDLST", &stoidlst)) return;
    fill(c, &stoidlst, &partlist, filter, &ier);
  }();
  c.end("OVMWSR", ier);
  return 0;
}

int ovmwls() {
  trace(kTrace, "OVMWLS", "START");
  int list = 0, error = 0, result = 1;
  char key[dialog_fields::kChoiceWidth];
  sys_field_clear(sizeof key, key);
  if (gmiqid("SELECTED", &list, &error) == 0) {
    const int one = 1;
    int index = 0;
    catia_quietly([&] { result = gmikch(&list, &one, &index, key, &error); });
  }
  // On any failure all three selection fields are cleared, so a later OK reports
  // MODMSG_NOTHING_CHOSEN.
  if (result != 0) {
    sys_field_clear(kLine, edbovm.lstSelLine);
    sys_field_clear(kId, edbovm.lstSelDocId);
    sys_field_clear(kId, edbovm.lstSelComId);
    trace(kTrace, "OVMWLS", "END WITH ERROR IN CATGEO, IER=" + std::to_string(error));
    return 0;
  }
  // The chosen key becomes the document id. The component id is blanked, and the choice is then
  // lit through wpshow.
  std::memcpy(edbovm.lstSelDocId, key, kId);
  sys_field_clear(kId, edbovm.lstSelComId);
  trace(kTrace, "OVMWLS", "Selected Descr=" + std::string(key, kId));
  wpshow(edbovm.lstSelDocId);
  return 0;
}

int ovmwok() {
  trace(kTrace, "OVMWOK", "START");
  const int one = 1;
  // The work plane mode is set before OK is handled, even when nothing has been chosen.
  cst_conf_wp_modus_opt_set_f(&one);
  Calls c;
  int ier = 0;
  [&] {
    if (!c.release("OK")) return;
    if (sys_field_is_blank(kId, edbovm.lstSelDocId, SYS_FIELD_ZERO_BLANK)) {
      ier = MODMSG_NOTHING_CHOSEN;
      report(ier);
      return;
    }
    // The state becomes LST_CONFIRMED only after the panel has been hidden. With nothing chosen
    // the panel stays open.
    if (!c.visible("PANEL", 0)) return;
    edbovm.lstState = LST_CONFIRMED;
  }();
  c.end("OVMWOK", ier);
  return 0;
}

int wpshow(const char *docid) {
  trace(kTrace, "WPSHOW", "START");
  cst_storage_rootdocdesc_f(&kId, edbglo.rootDocId);
  // The whole root tree goes off before docid's tree is lit, so only the last choice stays lit. A
  // failure is shown and ends the routine with 0.
  int ier = list_panel::light_tree(edbglo.rootDocId, 0);
  if (ier == 0) ier = list_panel::light_tree(docid, 1);
  if (ier != 0) {
    dialog_internal::show(ier);
    trace(kTrace, "WPSHOW", "END IER=" + std::to_string(ier));
    return 0;
  }
  const workplane::Message message = workplane::message(docid);
  // The workplane message is shown only when it names a component.
  if (message.component) {
    trace(kTrace, "WPSHOW", "MESSAGE= " + message.text);
    workplane::show(message.text, 1);
  }
  int error = 0;
  storwr(&error);
  trace(kTrace, "WPSHOW", "END IER=0");
  return 0;
}
