// The update panel's selection, OK, CANCEL and exit.
#include "dialogs/writing/update_panel_steps.h"

#include <cstring>
#include <string>
#include <unordered_set>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/module/workbench_request.h"
#include "dialogs/writing/model_update.h"
#include "dialogs/writing/update_internal.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "workbench/ctest.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_list.h"
#include "workbench/edb.h"
#include "workbench/session_models.h"

namespace {

using dialog_internal::module_name_is;
using dialog_internal::show;
using dialog_internal::sqel1_mode;
using dialog_internal::trace;

using dialog_fields::kChoiceWidth;
using dialog_fields::kDdWidth;
using dialog_fields::kDlWidth;
using dialog_fields::kIdWidth;
using dialog_fields::kModuleNameWidth;
using dialog_fields::kStatusWidth;
using dialog_fields::kTitleWidth;
constexpr int kSelectSize = 4;
// Room for any entry the panel's stacks hold (ids of 30, lines of 170):
// guspop hands back the bytes as pushed.
constexpr int kEntryRoom = 256;
constexpr int kTrace = 45;

void flag_group(void (*set)(const int *, const int *), int group, int value) {
  set(&group, &value);
}

void dump_store() {
  if (ctest.trace_level < kTrace) return;
  const int none = 0;
  const std::string name = "storage3.dump";
  const int length = static_cast<int>(name.size());
  cst_storage_debug_f(&none, "", &length, name.data());
}

// Pops every entry of the stack; false when CATIA failed (code in *error).
bool pop_all(int stack, int *error) {
  for (;;) {
    char entry[kEntryRoom];
    int end = 0;
    if (guspop(&stack, entry, &end, error) != 0) return false;
    if (end != 0) return true;
  }
}

// The collected rows are no longer needed once the panel closes.
bool pop_rows(int *error) {
  return pop_all(edbupd.upd_line_stack, error) && pop_all(edbupd.upd_comp_stack, error);
}

// The next entry of the selection into comid; false at the end or when CATIA
// failed (*error then not 0).
bool next_selected(char *comid, int *error) {
  char entry[kEntryRoom];
  int end = 0;
  if (guspop(&edbupd.upd_select_stack, entry, &end, error) != 0 || end != 0) return false;
  std::memcpy(comid, entry, kIdWidth);
  return true;
}

// The three lists emptied and the pressed choice highlighted.
bool empty_lists(const char *choice, int *error) {
  for (const char *name : {"PARTLIST", "STOIDLST", "SELECTED"}) {
    int id = 0;
    if (gmiqid(name, &id, error) != 0 || gmoral(&id, error) != 0) return false;
  }
  return hmkhlt(choice, error) == 0;
}

// A choice still reading "YES" is reset and redrawn; the panel hidden and
// the command status lines removed.
bool close_panel(const char *choice, int *error) {
  int id = 0, index = 0;
  char text[kChoiceWidth];
  std::memset(text, ' ', sizeof text);
  const int one = 1;
  if (gmiqid(choice, &id, error) != 0 || gmikch(&id, &one, &index, text, error) != 0) return false;
  if (std::memcmp(text, "YES", 3) == 0 && (gmoraz(&id, error) != 0 || gmomdr(&id, error) != 0))
    return false;
  const int hidden = 0;
  if (hmkobv("PANEL   ", &hidden, error) != 0) return false;
  cst_storage_cmd_status_rm();
  return true;
}

// The model group of a component: its model handle (none: 20650) and
// CATIA's object for it (CATIA's code when it does not know the handle).
bool group_of(const char *me, const char *comid, int *group, int *error) {
  int handle = 0;
  if (cst_docfile_jmdlo_f(&kIdWidth, comid, &handle) != 0) {
    trace(kTrace, me, "JMDLO zu COMID=" + sys_field_trimmed(kIdWidth, comid) + " existiert nicht");
    *error = MODMSG_NO_MODEL_HANDLE;
    return false;
  }
  int failed = 0;
  catia_quietly([&] { g7mcjo(&handle, group, &failed); });
  *error = failed;
  return failed == 0;
}

// CATIA's last interface error under the code, then the code.
void show_catia(int code) {
  gilerr(&code);
  show(code);
}

using update_internal::Documents;

// How a pass over the model groups takes an entry it cannot mark.
enum class Unmarked {
  kEnd,          // the first error ends the pass
  kStoredGroup,  // a model CATIA no longer knows: the group its component records
  kPassOver,     // passed over; the first error is reported at the end
};

// Offered groups still LISTED were not written: "was_active" 1 so that the
// next update finds them changed; LISTED cleared for every group. False with
// the error when an entry could not be marked.
bool mark_offered(const char *me, Documents &docs, Unmarked unmarked, int *error) {
  int first = 0;
  for (int i = 0; i < docs.count(); ++i) {
    char docid[kIdWidth];
    int unreadable = 0;
    if (!docs.id(i, docid, &unreadable)) {
      if (first == 0) first = unreadable;
      break;
    }
    for (const std::string &comid : update_internal::components(docid)) {
      int group = 0, failed = 0;
      bool found = group_of(me, comid.data(), &group, &failed);
      if (!found && unmarked == Unmarked::kStoredGroup && failed != MODMSG_NO_MODEL_HANDLE)
        found = cst_docfile_jobj_f(&kIdWidth, comid.data(), &group) == 0;
      if (!found) {
        if (first == 0) first = failed;
        if (unmarked == Unmarked::kPassOver) continue;
        *error = first;
        return false;
      }
      int listed = 0;
      cst_jobj_listed_f(&group, &listed);
      if (listed != 0) {
        const int one = 1;
        docdesc_was_active_set_f(&group, &one);
      }
      flag_group(cst_jobj_listed_set_f, group, 0);
    }
  }
  *error = first;
  return first == 0;
}

// What is left of the selection gets SWAPED: the models stay changed in
// CATIA's eyes. A model CATIA cannot resolve is shown and passed over; a
// component without model handle ends it unless `unmarked` passes it over.
bool swap_selected(const char *me, Unmarked unmarked, int *error) {
  char comid[kIdWidth];
  int first = 0, failed = 0;
  while (next_selected(comid, &failed)) {
    int group = 0;
    if (group_of(me, comid, &group, &failed)) {
      flag_group(cst_jobj_swaped_set_f, group, 1);
    } else if (failed != MODMSG_NO_MODEL_HANDLE) {
      show_catia(failed);
    } else if (unmarked == Unmarked::kPassOver) {
      if (first == 0) first = failed;
    } else {
      first = failed;
      break;
    }
    failed = 0;
    dump_store();
  }
  if (first == 0) first = failed;
  *error = first;
  return first == 0;
}

// --- OK ----------------------------------------------------------------------------

class OkStep {
 public:
  int ier = 0;

  void run() {
    cst_conf_module_name_opt_f(&kModuleNameWidth, edbglo.module_name);
    type_ = edbupd.upd_type = update_internal::update_type(edbglo.funcCode, edbupd.upd_type);
    trace(kTrace, kMe, "UPDTYP = " + std::to_string(type_));
    if (!close() || !write_rows()) return;
    int result = 0;
    if (written_ || edbupd.upd_changed) {
      result = edb_upd_ass_f(&type_);
      number_ = update_internal::error_number(result);
      trace(kTrace, kMe, "edb_upd_ass_f IER = " + std::to_string(result));
      if (result != 0) trace(kTrace, kMe, "FEHLER IN edb_upd_ass_f  " + std::to_string(result));
    }
    if (!settle(result == 0) || !docs_.open(true, &ier) ||
        !mark_offered(kMe, docs_, Unmarked::kStoredGroup, &ier))
      return;
    edbsta.status_line_count = docdesc_status_lines_f(&edbsta.status_lines_handle);
    edbsta.status_show = edbsta.status_line_count > 0 ? 1 : 0;
    if (!clear_flags()) return;
    int error = 0;
    storwr(&error);
    if (number_ != 0 && result > 3) show_look_upon_workbench();
    ier = number_ != 0 ? number_ : MODMSG_ASSEMBLY_UPDATED;
    // Every selected model failed to write and nothing else changed: nothing
    // went to the workbench, so no "updated"; each error was shown already.
    if (!written_ && !edbupd.upd_changed && not_written_ > 0) ier = 0;
  }

 private:
  static constexpr const char *kMe = "UPDOK";
  int type_ = 0;
  int number_ = 0;
  bool written_ = false;
  int not_written_ = 0;
  // The rows written. Only they count as sent: a row the session no longer
  // holds stays offered, and one a failed selection event left on the stack
  // beyond the selected count was never written.
  std::unordered_set<std::string> written_ids_;
  Documents docs_;

  bool close() {
    if (!empty_lists("SAVE    ", &ier) || !pop_rows(&ier)) return false;
    int bbox = 0;
    cst_conf_bbox_support_opt_f(&bbox);
    if (bbox >= 2) {
      int id = 0, on = 0;
      if (gmiqid("BBOXCHK ", &id, &ier) != 0 || gmiqva(&id, &on, &ier) != 0) return false;
      const int kept = on == 1 ? 3 : 2;
      cst_conf_bbox_support_opt_set_f(&kept);
    }
    return close_panel("SAVE    ", &ier);
  }

  bool write_rows() {
    for (int i = 1; i <= edbupd.upd_selected_count; ++i) {
      char exchange_dd[kDdWidth], comid[kIdWidth];
      std::memset(exchange_dd, ' ', sizeof exchange_dd);
      cst_conf_exmap_ddname_f(&kDdWidth, exchange_dd);
      if (gusrea(&edbupd.upd_select_stack, &i, &kIdWidth, comid, &ier) != 0) return false;
      trace(kTrace, kMe, "COMID  =" + sys_field_trimmed(kIdWidth, comid));
      int swap = 0, numovl = 0, jmdlo = 0, jobj = -1, error = 0;
      wasact(comid, &swap, &numovl, &jmdlo, &jobj, &error);
      trace(kTrace, kMe,
            "WASACT IER = " + std::to_string(error) + " JOBJ = " + std::to_string(jobj));
      if (error != 0) {
        // wasact keeps quiet only about a handle CATIA no longer knows.
        if (jmdlo > 0 && jobj == -1) show_catia(error);
        continue;
      }
      const int one = 1;
      int value = 0;
      char ddname[kDdWidth], title[kTitleWidth];
      std::memset(ddname, ' ', sizeof ddname);
      std::memset(title, ' ', sizeof title);
      if (gionam(&one, &numovl, ddname, title, &value, &ier) != 0) return false;
      if (lastcr(title, kTitleWidth) == 0) std::memcpy(title, "CATIAMODELNAME", 14);
      trace(kTrace, kMe, "GIONAM TITLE = " + sys_field_trimmed(kTitleWidth, title));
      char description[kTitleWidth];
      cst_docfile_desc_f(&kIdWidth, comid, &kTitleWidth, description);
      if (!module_name_is("VYX_GII") && (std::memcmp(title, description, kTitleWidth) != 0 ||
                                         std::memcmp(ddname, exchange_dd, kDdWidth) != 0)) {
        cst_docfile_desc_set_f(&kIdWidth, comid, &kTitleWidth, title);
        cst_docfile_ddname_set_f(&kIdWidth, comid, &kDdWidth, exchange_dd);
        char dlname[kDlWidth];
        std::memset(dlname, ' ', sizeof dlname);
        cst_conf_edbexmap_dln_opt_f(&kDlWidth, dlname);
        cst_docfile_all_dlname_set_f(&kIdWidth, comid, &kDlWidth, dlname);
      }
      unsigned char updated = 0;
      modwrt(comid, &updated, &error);
      if (error != 0) {
        // modwrt has shown the error: the model is left out, named on the
        // status panel, and the others still go to the workbench.
        trace(kTrace, kMe, "FEHLER IN MODWRT: " + std::to_string(error));
        not_written(error, comid);
        ++not_written_;
        continue;
      }
      flag_group(cst_jobj_listed_set_f, jobj, 0);
      written_ = true;
      written_ids_.insert(std::string(comid, kIdWidth));
      const int mark = updated ? 1 : 0;
      docdesc_was_active_set_f(&jobj, &mark);
      flag_group(cst_jobj_saved_set_f, jobj, mark);
    }
    return true;
  }

  // The status line of a selected model whose write failed.
  static void not_written(int error, const char *comid) {
    char description[kTitleWidth];
    cst_docfile_desc_f(&kIdWidth, comid, &kTitleWidth, description);
    const std::string line =
        sys_field_padded(kStatusWidth, std::to_string(error) + ": model not written " +
                                           sys_field_trimmed(kTitleWidth, description));
    cst_storage_cmd_status_append_f(&kStatusWidth, line.data());
  }

  // The selection emptied: written groups count as sent, or stay SWAPED for
  // the next try when the workbench did not take them.
  bool settle(bool taken) {
    char comid[kIdWidth];
    int error = 0;
    while (next_selected(comid, &error)) {
      if (written_ids_.count(std::string(comid, kIdWidth)) == 0) continue;
      int handle = 0;
      if (cst_docfile_jmdlo_f(&kIdWidth, comid, &handle) != 0) {
        trace(kTrace, kMe,
              "JMDLO zu COMID=" + sys_field_trimmed(kIdWidth, comid) + " existiert nicht");
        ier = MODMSG_NO_MODEL_HANDLE;
        return false;
      }
      if (taken && !sqel1_mode()) cst_docfile_all_sqelgeounset_f(&kIdWidth, comid);
      int group = 0;
      if (!group_of(kMe, comid, &group, &error)) {
        show_catia(error);
        error = 0;
        dump_store();
        continue;
      }
      flag_group(cst_jobj_swaped_set_f, group, taken ? 0 : 1);
      if (taken) {
        const int zero = 0;
        docdesc_was_active_set_f(&group, &zero);
      }
      dump_store();
    }
    if (error == 0) return true;
    ier = error;
    return false;
  }

  bool clear_flags() {
    edbupd.upd_last_rel_flag = 0;
    const bool placements = type_ == 0 && number_ == 0;
    for (int i = 0; i < docs_.count(); ++i) {
      char docid[kIdWidth];
      if (!docs_.id(i, docid, &ier)) return false;
      if (placements && !docs_.is_root(docid)) {
        char rel[kIdWidth];
        cst_document_docrel_higher_get_f(&kIdWidth, docid, &kIdWidth, rel);
        cst_docrel_updass_set_f(&edbupd.upd_last_rel_flag, &kIdWidth, rel);
      }
      for (const std::string &comid : update_internal::components(docid)) {
        int swap = 0, numovl = 0, jmdlo = 0, jobj = 0, error = 0;
        wasact(comid.data(), &swap, &numovl, &jmdlo, &jobj, &error);
        if (error == 0) {
          flag_group(cst_jobj_saved_set_f, jobj, 0);
          trace(kTrace, kMe, "jobj_saved unset: " + std::to_string(jobj));
        }
        const int zero = 0;
        if (placements) cst_docfile_pos_changed_set_f(&kIdWidth, comid.data(), &zero);
      }
    }
    return true;
  }
};

}  // namespace

int updlist() {
  trace(kTrace, "UPDLIST", "START");
  int ier = 0;
  [&] {
    if (edbupd.upd_select_stack != 0 && gusend(&edbupd.upd_select_stack, &ier) != 0) return;
    // Freed: not kept when no new one comes, or every later event would
    // free it again and fail, and OK would read a selection that is gone.
    edbupd.upd_select_stack = 0;
    edbupd.upd_selected_count = 0;
    if (gusini(&kSelectSize, &edbupd.upd_select_stack, &ier) != 0) return;
    int list = 0, pointer = 0, lines = 0;
    if (gmiqid("SELECTED", &list, &ier) != 0 || gmiptr(&list, &pointer, &lines, &ier) != 0) return;
    const int one = 1;
    for (int k = lines; k >= 1; --k) {
      int selected = 0;
      if (gmoptr(&list, &k, &ier) != 0 || gmiqva(&list, &selected, &ier) != 0) return;
      if (selected <= 0) continue;
      int index = 0;
      char text[kTitleWidth];
      std::memset(text, ' ', sizeof text);
      catia_quietly([&] { gmikch(&list, &one, &index, text, &ier); });
      if (ier != 0) return;
      int count = 0;
      if (guspus(&edbupd.upd_select_stack, &kIdWidth, text, &count, &ier) != 0) return;
    }
    gusinf(&edbupd.upd_select_stack, &edbupd.upd_selected_count, &ier);
  }();
  show(ier);
  trace(
      kTrace, "UPDLIST",
      "END IER=" + std::to_string(ier) + " SELECTED=" + std::to_string(edbupd.upd_selected_count));
  return 0;
}

int updok() {
  trace(kTrace, "UPDOK", "START");
  int ier = 0;
  {
    OkStep step;
    step.run();
    ier = step.ier;
  }
  show(ier);
  trace(kTrace, "UPDOK", "END IER = " + std::to_string(ier));
  return 0;
}

int updcan() {
  trace(kTrace, "UPDCAN", "START");
  int ier = 0;
  {
    Documents docs;
    const bool done = empty_lists("CANCEL  ", &ier) && close_panel("CANCEL  ", &ier) &&
                      swap_selected("UPDCAN", Unmarked::kEnd, &ier) && docs.open(false, &ier) &&
                      mark_offered("UPDCAN", docs, Unmarked::kEnd, &ier) && pop_rows(&ier);
    if (!done) show_catia(ier);
  }
  trace(kTrace, "UPDCAN", "END IER=" + std::to_string(ier));
  return 0;
}

int updexi() {
  trace(kTrace, "UPDEXI", "START");
  edbglo.sameRelList = -1;
  edbglo.sameRelCount = 0;
  edbovm.lstHandle = -1;
  edbovm.lstFlagsHandle = -1;
  int ier = 0;
  {
    // The exit clears what it can: each pass runs whatever the one before
    // met, and the first error is the one shown.
    int error = 0;
    swap_selected("UPDEXI", Unmarked::kPassOver, &ier);
    Documents docs;
    docs.open(false, &error);
    mark_offered("UPDEXI", docs, Unmarked::kPassOver, ier == 0 ? &ier : &error);
    pop_all(edbupd.upd_line_stack, &error);
    pop_all(edbupd.upd_comp_stack, &error);
  }
  show(ier);
  dyn_vlist_all_rm();
  // The status lines OK read went with the lists: a kept handle would name
  // whatever list is made next under that number.
  edbsta.status_lines_handle = -1;
  edbsta.status_line_count = 0;
  trace(kTrace, "UPDEXI", "END, IER = " + std::to_string(ier));
  return 0;
}
