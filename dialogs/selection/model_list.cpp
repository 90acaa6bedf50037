// The model list: its panel, the fill through the filter, the choice and
// taking it back.
#include "dialogs/selection/model_list.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/selection/list_panel_internal.h"
#include "dialogs/selection/model_show.h"
#include "dialogs/selection/subassembly_select.h"
#include "store/custom.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "workbench/docdesc_list.h"
#include "workbench/docdesc_spart.h"

namespace {

using dialog_internal::trace;
using list_panel::Calls;
using list_panel::kTrace;
using list_panel::light;
using list_panel::model_number;
using list_panel::multiselection;
using list_panel::report;

// The widths the list works with: an id, a text field and a whole line (30, 80 and 170 in
// model_list.h and the tests).
constexpr int kId = dialog_fields::kIdWidth;
constexpr int kText = dialog_fields::kTitleWidth;
constexpr int kLine = dialog_fields::kPanelLineWidth;

void free_handle(int *handle) {
  // Frees only a taken handle (>= 0) and always leaves -1, so a second call or a never-taken
  // handle calls no free.
  if (*handle >= 0) dyn_ele_free_f(handle);
  *handle = -1;
}

// The list's own highlight off.
void unlight_chosen() {
  // A session number of 1 or more was lit by this list; 0 means none, and resetting it makes later
  // calls do nothing.
  if (edbovm.lstHlModel >= 1) light(edbovm.lstHlModel, 0);
  edbovm.lstHlModel = 0;
}

const char *list_name(bool multi) {
  // The same name serves build_panel, fill and the choice; SELECTED reads one line, MULTISEL
  // several.
  return multi ? "MULTISEL" : "SELECTED";
}

bool build_panel(Calls &c, bool multi) {
  const char *list = list_name(multi);
  // The && chain stops at the first failing call, c.error keeping its code. Each title call comes
  // before the create of the object it names. LSTSIZE depends on lstCount, so take_entries must
  // run first. FRSTLINE is skipped in mode 3 or under "HWBINI", because the || then is true
  // without the call, and the tests find no FRSTLINE on MULTISEL.
  const bool ok =
      c.create("", "SESSION", "SESSION") && c.title("PANEL", multi ? 20 : 30, "Select Model ...") &&
      c.create("SESSION", "PANEL", "PANEL") && c.attribute("DSPDIR", 0) && c.visible("PANEL", 1) &&
      c.title("SEARCH", multi ? 36 : 31, multi ? "Filter on Part :" : "Filter on Model :") &&
      c.create("PANEL", "VALUE", "SEARCH") &&
      c.title(list, multi ? 37 : 32, multi ? "List of Parts" : "List of Models") &&
      c.create("PANEL", "LIST", list) && c.attribute("SELPOL", multi ? 0 : 1) &&
      c.attribute("LSTSIZE", list_panel::list_size(edbovm.lstCount)) &&
      c.attribute("LSTWIDTH", 50) &&
      (list_panel::wp_mode() == 3 || list_panel::code_is("HWBINI") ||
       c.text_attribute("FRSTLINE", sys_field_padded(kLine, "FRSTLINE"))) &&
      c.text_attribute("INDEX", sys_field_padded(dialog_fields::kListIndexWidth, "STOIDLST")) &&
      c.create(list, "COLUMN", "MODELLST") && c.attribute("NOTITLE", 1) &&
      c.create("PANEL", "COMMAND", "COMMAND") && c.attribute("CENTER", 1) &&
      c.create("COMMAND", "CHOICE", "OK") && c.create("COMMAND", "CHOICE", "CANCEL");
  // Set only after every call worked, so a failed build is tried again at the next opening and not
  // merely reshown.
  if (ok) edbovm.lstPanelBuilt = 1;
  return ok;
}

// The entries: the same-part list of the root in multiselection, else the
// components below the workplane (the root in mode 2 and under "HWBINI").
// 0, or the error to report.
int take_entries(bool multi) {
  char root[kId];
  // Cleared first, so a failing store call leaves a blank id and not stack bytes.
  sys_field_clear(kId, root);
  if (multi) {
    cst_storage_rootdocdesc_f(&kId, root);
    // In multiselection the count is of same-part groups (3 in the tests), not of components.
    edbovm.lstCount = docdesc_spart_list_f(&kId, root, &edbovm.lstHandle);
    if (edbovm.lstHandle < 0 || edbovm.lstCount <= 0) return MODMSG_NO_PART;
    return 0;
  }
  if (list_panel::wp_mode() == 2 || list_panel::code_is("HWBINI"))
    cst_storage_rootdocdesc_f(&kId, root);
  else
    cst_storage_workplane_f(&kId, root);
  edbovm.lstCount = docdesc_all_comid_get_f(&kId, root, &edbovm.lstHandle);
  trace(kTrace, "OVMPLI", "LSTCOU = " + std::to_string(edbovm.lstCount));
  // A negative handle or no entries: 20633 in the tests, 20661 for parts.
  if (edbovm.lstHandle < 0 || edbovm.lstCount <= 0) return MODMSG_NO_SESSION_MODEL;
  return 0;
}

// One part line (multiselection): false ends the fill with *ier set, or
// with a CATIA failure in c.
bool fill_part(Calls &c, int i, const int *stoidlst, const int *modellst, int multisel,
               const char *filter, int *lines, int *ier) {
  // The loop counts from 1 and the store's lists from 0; group i's first document (index 0) stands
  // for the whole group.
  const int position = i - 1, zero = 0;
  int group = -1;
  docdesc_spart_sub_list_by_pos_f(&position, &edbovm.lstHandle, &group);
  char docid[kId];
  const bool read = docdesc_all_id_index_f(&group, &zero, &kId, docid) == 0;
  // The group handle is freed whether or not the read worked, before any return.
  free_handle(&group);
  if (!read) {
    *ier = MODMSG_WORKBENCH_FAILED;
    return false;
  }
  char text[kLine];
  sys_field_clear(kLine, text);
  // When the part-number option answers 0 the document's DESCRIPTION fills the text; the tests
  // show "PN 7" for one part and descriptions for the others.
  if (cst_custom_partnumber_opt_f(&kId, docid, &kText, text) == 0)
    cst_document_desc_f(&kId, docid, &kText, text);
  const int filter_length = kText;
  // namcmp answers 0 for no match; such a part is left out without an error.
  if (namcmp(&filter_length, filter, &kLine, text) <= 0) return true;
  // STOIDLST, MODELLST and MULTISEL get one line each, so line n of MULTISEL carries the docid
  // that choose_parts reads back.
  if (!c.add(*stoidlst, docid, kId) || !c.add(*modellst, text, kText) ||
      !c.add(multisel, docid, kId))
    return false;
  ++*lines;
  return true;
}

// One model line: as fill_part.
bool fill_model(Calls &c, int i, const int *stoidlst, const int *modellst, const char *filter,
                int *lines, int *ier) {
  // A component that cannot be read, or that has no handle, stops the fill with 20765; the lines
  // added before it stay.
  const int index = i - 1;
  char comid[kId];
  int handle = 0;
  if (docdesc_all_id_index_f(&edbovm.lstHandle, &index, &kId, comid) != 0 ||
      cst_docfile_jmdlo_f(&kId, comid, &handle) != 0) {
    *ier = MODMSG_WORKBENCH_FAILED;
    return false;
  }
  char desc[kText], rel[kText];
  // Both are cleared first, so a failed read counts as blank: a blank description gives no line, a
  // blank relation text only drops its part.
  sys_field_clear(kText, desc);
  sys_field_clear(kText, rel);
  cst_docfile_desc_f(&kId, comid, &kText, desc);
  cst_docfile_georel_desc_f(&kId, comid, &kText, rel);
  std::string line = model_list_line(rel, desc);
  // An empty line means no DESCRIPTION: the entry is skipped, not reported.
  if (line.empty()) return true;
  const int filter_length = kText;
  if (namcmp(&filter_length, filter, &kLine, line.data()) <= 0) return true;
  const std::string key = model_list_key(handle);
  // The key is the handle right-aligned in 30, which choose_model turns back into a handle.
  if (!c.add(*stoidlst, key.data(), kId) || !c.add(*modellst, line.data(), kLine)) return false;
  ++*lines;
  return true;
}

// The fill; false on a CATIA failure (c.error).
bool fill(Calls &c, const int *stoidlst, const int *modellst, const char *filter, int *ier) {
  const bool multi = multiselection();
  int list = 0, value = 0;
  // Both columns are emptied before refilling, so a filter replaces the old lines instead of
  // adding to them.
  if (!c.clear(*modellst) || !c.clear(*stoidlst) || !c.id(list_name(multi), &list)) return false;
  if (gmiqva(&list, &value, &c.error) != 0) return false;
  // When gmiqva answers 1, the list is cleared and highlighted.
  if (value == 1 && (!c.clear(list) || !c.highlight(list_name(multi)))) return false;
  // MULTISEL takes a line of its own for each part listed: without a marked
  // line it still holds the last fill's, and every refill would add to them.
  if (multi && value != 1 && !c.clear(list)) return false;
  int lines = 0;
  for (int i = 1; i <= edbovm.lstCount && *ier == 0; ++i) {
    const bool ok = multi ? fill_part(c, i, stoidlst, modellst, list, filter, &lines, ier)
                          : fill_model(c, i, stoidlst, modellst, filter, &lines, ier);
    // false with *ier still 0 means a CATIA call failed; with *ier set, the loop condition ends
    // the fill after the last good line.
    if (!ok && *ier == 0) return false;
  }
  if (*ier != 0) {
    // A read error is shown and the lines already added stay; true, because no CATIA call failed.
    report(*ier);
    return true;
  }
  if (!c.highlight_column(*modellst)) return false;
  // No line matched or listed: shown, but the panel stays; ovmpli then leaves lstState unset.
  if (lines == 0) {
    *ier = multi ? MODMSG_NO_PART_LINE : MODMSG_NOTHING_CHOSEN;
    report(*ier);
  }
  return true;
}

// The marked parts of the multiselection: their models lit, the first
// component met the choice. 0, or the code traced.
int choose_parts() {
  // gmiptr gives the count of MULTISEL's lines, which the loop walks through one by one.
  int list = 0, pointer = 0, lines = 0, error = 0;
  if (gmiqid("MULTISEL", &list, &error) != 0 || gmiptr(&list, &pointer, &lines, &error) != 0)
    return error;
  int ier = 0;
  dehlta(&ier);
  // The selection flags are rebuilt from scratch on each call, and the ids are cleared, so with
  // nothing marked they stay blank.
  free_handle(&edbovm.lstFlagsHandle);
  sys_field_clear(kId, edbovm.lstSelDocId);
  sys_field_clear(kId, edbovm.lstSelComId);
  bool first = true, any = false;
  for (int n = 1; n <= lines; ++n) {
    int value = 0;
    // gmoptr moves to line n and gmiqva answers its mark; 0 or less is unmarked.
    if (gmoptr(&list, &n, &error) != 0 || gmiqva(&list, &value, &error) != 0) return error;
    if (value <= 0) continue;
    any = true;
    const int one = 1;
    int index = 0, result = 0;
    char docid[dialog_fields::kChoiceWidth];
    sys_field_clear(sizeof docid, docid);
    // The marked line's text is the group's docid that fill_part added.
    catia_quietly([&] { result = gmikch(&list, &one, &index, docid, &error); });
    if (result != 0) return error;
    docdesc_spart_reg_sel_part_f(&kId, docid, &edbovm.lstHandle, &edbovm.lstFlagsHandle);
    int group = -1;
    // Every document of the marked group is taken, so P1 and P1b both light in the tests.
    const int count = docdesc_spart_sub_list_by_desc_f(&kId, docid, &edbovm.lstHandle, &group);
    for (int d = 0; d < count; ++d) {
      char member[kId];
      if (docdesc_all_id_index_f(&group, &d, &kId, member) != 0) {
        trace(kTrace, "OVMPLS", "no DescId found");
        free_handle(&group);
        return MODMSG_UNREADABLE_ENTRY;
      }
      for (const std::string &comid : list_panel::components(member)) {
        // The first component of all the marked parts becomes the selection, with its document.
        if (first) {
          std::memcpy(edbovm.lstSelComId, comid.data(), kId);
          std::memcpy(edbovm.lstSelDocId, member, kId);
          first = false;
        }
        const int number = model_number(comid.data());
        // A component whose model is not in the session answers 0 and is not lit.
        if (number >= 1) light(number, 1);
      }
    }
    free_handle(&group);
  }
  // The codes here are only traced by ovmpls, never shown.
  return any ? 0 : MODMSG_NOTHING_CHOSEN;
}

// The chosen line of the single selection.
void choose_model() {
  // result starts at 1, so a failed gmiqid counts as a failed read and clears all three fields.
  int list = 0, error = 0, result = 1;
  sys_field_clear(kLine, edbovm.lstSelLine);
  if (gmiqid("SELECTED", &list, &error) == 0) {
    const int one = 1;
    int index = 0;
    catia_quietly([&] { result = gmikch(&list, &one, &index, edbovm.lstSelLine, &error); });
  }
  if (result != 0) {
    sys_field_clear(kLine, edbovm.lstSelLine);
    sys_field_clear(kId, edbovm.lstSelDocId);
    sys_field_clear(kId, edbovm.lstSelComId);
    return;
  }
  sys_field_clear(kId, edbovm.lstSelDocId);
  sys_field_clear(kId, edbovm.lstSelComId);
  int handle = 0, ier = 0;
  // A key that is no number names no model: as a handle the store lacks.
  if (model_list_key_handle(edbovm.lstSelLine, &handle))
    seldid(&handle, edbovm.lstSelDocId, edbovm.lstSelComId, &ier);
  else
    ier = 1;
  if (ier != 0) {
    // An unknown handle or unreadable key shows 20940 in the tests; lstSelJmdlo keeps its old
    // value.
    trace(kTrace, "OVMPLS", "END IER=" + std::to_string(MODMSG_NOT_SELECTABLE));
    dialog_internal::show(MODMSG_NOT_SELECTABLE);
    return;
  }
  edbovm.lstSelJmdlo = handle;
  // The earlier line's light goes before the new one is lit.
  unlight_chosen();
  char comid[kId];
  sys_field_clear(kId, comid);
  // Without a component for the handle the choice stands but nothing is lit.
  if (cst_storage_descid_by_jmdlo_f(&handle, &kId, comid) != 0) return;
  edbovm.lstHlModel = model_number(comid);
  trace(kTrace, "OVMPLS", "NUMOVL = " + std::to_string(edbovm.lstHlModel));
  // Handle 15 is session model 5 in the tests.
  if (edbovm.lstHlModel >= 1) light(edbovm.lstHlModel, 1);
}

// The command's continuation after OK: HL IN WB's own, else the selection.
void continue_command() {
  if (list_panel::code_is("HWBINI"))
    hltwb();
  else
    ovhla();
}

}  // namespace

std::string model_list_key(int handle) {
  char key[kId + 1];
  // "%30d" right-aligns into 30 characters plus the terminator; an int needs at most 11, so it
  // always fits, and the terminator is dropped.
  std::snprintf(key, sizeof key, "%30d", handle);
  return std::string(key, kId);
}

bool model_list_key_handle(const char *line, int *handle) {
  // Only the key's 30 characters count; the text after them is not read.
  std::string_view key(line, kId);
  size_t at = key.find_first_not_of(' ');
  if (at == std::string_view::npos) return false;
  bool negative = false;
  // Example: "-2147483648" reaches exactly the negative limit and casts to the smallest int, while
  // "2147483648" exceeds the positive one and is refused.
  if (key[at] == '-' || key[at] == '+') negative = key[at++] == '-';
  // The most negative handle has one more than the most positive.
  const long long most = negative ? 2147483648LL : 2147483647LL;
  long long value = 0;
  size_t digits = 0;
  for (; at < key.size() && key[at] >= '0' && key[at] <= '9'; ++at, ++digits) {
    value = value * 10 + (key[at] - '0');
    // Checked after each digit, so value stays within a long long.
    if (value > most) return false;
  }
  // A lone sign, inner text as in "4 2", or "0x10" and "12abc" fail here.
  if (digits == 0 || key.find_first_not_of(' ', at) != std::string_view::npos) return false;
  *handle = static_cast<int>(negative ? -value : value);
  return true;
}

std::string model_list_line(const char *docrel_desc, const char *description) {
  // lastcr gives the length up to the last non-blank; leading blanks stay.
  const int desc = lastcr(description, kText);
  if (desc == 0) return {};
  const int rel = lastcr(docrel_desc, kText);
  std::string line;
  // Example: "REL 1" and "gear" give "REL 1 gear", padded to 170; at most 80 + 1 + 80 = 161
  // characters.
  if (rel > 0) line.append(docrel_desc, static_cast<size_t>(rel)).push_back(' ');
  line.append(description, static_cast<size_t>(desc));
  return sys_field_padded(kLine, line);
}

int vmsel() {
  // The flag is tested before the store is asked. A stored list counts only while the flag is
  // still at "not asked", so with the flag at 0 (declined) the answer falls through to the
  // multiselection test.
  if (edbglo.multiPosFlag == MULTI_POS_USED) return 1;
  int exists = 0;
  cst_storage_mulpos_exists_f(&exists);
  if (exists != 0 && edbglo.multiPosFlag == MULTI_POS_NOT_ASKED) return 1;
  return multiselection() ? 1 : 0;
}

int namcmp(const int *filter_length, const char *filter, const int *line_length, const char *line) {
  const int lf = lastcr(filter, *filter_length);
  // An all-blank filter, or "*" alone, matches everything; "*a" is an ordinary substring.
  if (lf == 0 || (lf == 1 && filter[0] == '*')) return 1;
  const int lt = lastcr(line, *line_length);
  if (lt < lf) return 0;
  // Example: "ge" in "a gear" is found at 0-based 2, giving 3; a match at the start also answers
  // 1, and callers only test for 0.
  const size_t at = std::string_view(line, static_cast<size_t>(lt))
                        .find(std::string_view(filter, static_cast<size_t>(lf)));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

int ovmpli() {
  trace(kTrace, "OVMPLI", "START");
  int ier = 0;
  Calls c;
  // The lambda allows early returns while c.end still runs once for every outcome.
  [&] {
    unlight_chosen();
    sys_field_clear(kId, edbovm.lstSelDocId);
    sys_field_clear(kId, edbovm.lstSelComId);
    // Lists left by an earlier opening in this command go, so that opening
    // the panel again and again takes nothing more.
    free_handle(&edbovm.lstHandle);
    free_handle(&edbovm.lstFlagsHandle);
    edbovm.lstCount = 0;
    const bool multi = multiselection();
    if ((ier = take_entries(multi)) != 0) {
      report(ier);
      return;
    }
    if (edbovm.lstPanelBuilt == 0 ? !build_panel(c, multi) : !c.reshow()) return;
    int modellst = 0, stoidlst = 0;
    if (!c.id("MODELLST", &modellst) || !c.id("STOIDLST", &stoidlst)) return;
    // An all-blank filter matches every line.
    const std::string filter(kText, ' ');
    if (!fill(c, &stoidlst, &modellst, filter.data(), &ier)) return;
    // State 1 only if the entries and fill left no list error.
    if (ier == 0) edbovm.lstState = LST_SHOWN;
  }();
  c.end("OVMPLI", ier);
  return 0;
}

int ovmplf(const int *stoidlst, const int *modellst, const char *filter, int *ier) {
  trace(kTrace, "OVMPLF", "START");
  *ier = 0;
  Calls c;
  fill(c, stoidlst, modellst, filter, ier);
  c.end("OVMPLF", *ier);
  return 0;
}

int ovmpsr() {
  trace(kTrace, "OVMPSR", "START");
  unlight_chosen();
  Calls c;
  int ier = 0;
  [&] {
    int search = 0, modellst = 0, stoidlst = 0;
    if (!c.id("MODELLST", &modellst) || !c.id("SEARCH", &search)) return;
    const int one = 1, kind = 1;
    int values = 0, length = 0, work = 0, result = 0;
    char filter[kText];
    sys_field_clear(kText, filter);
    catia_quietly([&] {
      // Reads the text typed in SEARCH and its length.
      result = gmikey(&search, &one, &kind, &values, &length, &work, filter, &c.error, &one);
    });
    if (result != 0) return;
    // An empty entry becomes "*", the match-all filter.
    if (length <= 0) {
      sys_field_clear(kText, filter);
      filter[0] = '*';
    } else if (length < kText) {
      // Blanks the tail after the typed text, so only the typed characters count; "1 g" (3)
      // matches "REL 1 gear" at 5.
      sys_field_clear(kText - length, filter + length);
    }
    trace(kTrace, "OVMPSR", "FILTER = " + std::string(filter, kText));
    if (!c.id("STOIDLST", &stoidlst)) return;
    fill(c, &stoidlst, &modellst, filter, &ier);
  }();
  c.end("OVMPSR", ier);
  return 0;
}

int ovmpls() {
  trace(kTrace, "OVMPLS", "START");
  if (multiselection()) {
    // A failed choice is traced, not shown.
    const int code = choose_parts();
    trace(kTrace, "OVMPLS", "END IER=" + std::to_string(code));
  } else {
    choose_model();
  }
  return 0;
}

int ovmpok() {
  trace(kTrace, "OVMPOK", "START");
  Calls c;
  int ier = 0;
  [&] {
    if (!c.release("OK")) return;
    // Nothing chosen: 20638, or 20662 in multiselection; the panel stays up and lstState keeps its
    // value.
    if (sys_field_is_blank(kId, edbovm.lstSelComId, SYS_FIELD_ZERO_BLANK)) {
      ier = multiselection() ? MODMSG_NO_PART_CHOSEN : MODMSG_NOTHING_CHOSEN;
      report(ier);
      return;
    }
    if (!c.visible("PANEL", 0)) return;
    edbovm.lstState = LST_CONFIRMED;
    continue_command();
  }();
  c.end("OVMPOK", ier);
  return 0;
}

int ovmpcn() {
  trace(kTrace, "OVMPCN", "START");
  // A model lit by the list is switched off alone; otherwise dehlta runs.
  if (edbovm.lstHlModel >= 1) {
    unlight_chosen();
  } else {
    int ier = 0;
    dehlta(&ier);
  }
  Calls c;
  [&] {
    if (!c.release("CANCEL") || !c.visible("PANEL", 0)) return;
    // Both the entry list and the flags list are freed, once the panel is hidden.
    free_handle(&edbovm.lstHandle);
    free_handle(&edbovm.lstFlagsHandle);
    edbovm.lstState = LST_NONE;
    sys_field_clear(kLine, edbovm.lstSelLine);
    sys_field_clear(kId, edbovm.lstSelDocId);
  }();
  c.end("OVMPCN", 0);
  return 0;
}

int ovmpno() {
  trace(kTrace, "OVMPNO", "START");
  if (multiselection()) {
    cst_storage_rootdocdesc_f(&kId, edbglo.rootDocId);
    // Unlights every model from the root down; a failure is only traced.
    if (int code = list_panel::light_tree(edbglo.rootDocId, 0))
      trace(kTrace, "OVMPNO", "IER=" + std::to_string(code));
  } else {
    unlight_chosen();
  }
  Calls c;
  if (c.visible("PANEL", 0)) {
    // Only the entry list is freed here: the flags list stays, as the tests expect.
    free_handle(&edbovm.lstHandle);
    edbovm.lstState = LST_NONE;
    sys_field_clear(kLine, edbovm.lstSelLine);
    sys_field_clear(kId, edbovm.lstSelComId);
    sys_field_clear(kId, edbovm.lstSelDocId);
  }
  c.end("OVMPNO", 0);
  return 0;
}
