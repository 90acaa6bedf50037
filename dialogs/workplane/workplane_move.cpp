// MOVE WP: SET, IN WORKB, UP and DOWN.
#include "dialogs/workplane/workplane_move.h"

#include <cstring>
#include <string>

#include "base/field.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/help.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/selection/list_panel_internal.h"
#include "dialogs/selection/subassembly_select.h"
#include "dialogs/selection/workplane_internal.h"
#include "dialogs/selection/workplane_show.h"
#include "store/dialog_field.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_list.h"
#include "workbench/edb.h"

namespace {

using dialog_internal::trace;
using workplane::kTrace;

constexpr int kId = dialog_fields::kIdWidth;

bool same(const char *a, const char *b) {
  return std::memcmp(a, b, kId) == 0;
}
std::string id_text(const char *field) {
  return std::string(field, kId);
}

// Ends a routine: the number shown when there is one, the closing trace.
int end(const char *routine, int ier) {
  if (ier != 0) dialog_internal::show(ier);
  trace(kTrace, routine, "END IER=" + std::to_string(ier));
  return 0;
}

// A level list under a handle, freed when it goes.
struct LevelList {
  int handle = -1;
  int count = 0;
  explicit LevelList(const char *start) { count = docdesc_all_descid_get_f(&kId, start, &handle); }
  ~LevelList() {
    if (handle >= 0) dyn_ele_free_f(&handle);
  }
  LevelList(const LevelList &) = delete;
  LevelList &operator=(const LevelList &) = delete;
  bool read(int index, char *docid) {
    return docdesc_all_id_index_f(&handle, &index, &kId, docid) == 0;
  }
};

// The end of UP and DOWN: the new workplane's message (blank when it has no
// component) and the store written back.
int shown_and_written(const char *routine, const char *docid) {
  workplane::show(workplane::message(docid).text, 0);
  int error = 0;
  storwr(&error);
  return end(routine, 0);
}

}  // namespace

int wpmovi() {
  const int key_length = dialog_fields::kKeyWidth;
  hlpper("AS_MS_MVWP", &key_length);
  trace(kTrace, "WPMOVI", "START");
  // MOVE WP SET leaves the selection-flag handle as it found it; its part
  // list frees one when it fills.
  const int flags = edbovm.lstFlagsHandle;
  list_state_reset();
  edbovm.lstFlagsHandle = flags;
  int ier = 0;
  stlock(&ier);
  if (ier != 0) return 0;
  isaslo(&ier);
  if (ier != 0) return 0;
  std::memcpy(edbglo.funcCode, "WPMOVI", sizeof edbglo.funcCode);
  char wp[kId];
  if (!workplane::current(wp)) return end("WPMOVI", MODMSG_NO_MODEL_ENTRY);
  ier = workplane::highlight_pass("WPMOVI", wp, 1, false);
  trace(kTrace, "WPMOVI", "END IER=" + std::to_string(ier));
  return 0;
}

int wpsel() {
  trace(kTrace, "WPSEL", "START");
  char chosen[kId];
  if (edbovm.lstState == LST_CONFIRMED) {
    std::memcpy(chosen, edbovm.lstSelDocId, kId);
    trace(kTrace, "WPSEL", "WPNID=" + id_text(chosen));
  } else {
    int handle = 0, number = 0;
    if (int error = list_panel::picked_model(&handle, &number)) return end("WPSEL", error);
    cst_storage_rootdocdesc_f(&kId, edbglo.rootDocId);
    if (workplane::highlight_pass("WPSEL", edbglo.rootDocId, 0) != 0) return 0;
    char comid[kId];
    int ier = 0;
    seldid(&handle, chosen, comid, &ier);
    // A component the store holds outside every Document names no
    // workplane either.
    if (ier != 0 || !cst_document_exists(cst_field_id(&kId, chosen).c_str()))
      return end("WPSEL", MODMSG_NOT_SELECTABLE);
    if (workplane::highlight_pass("WPSEL", chosen, 1) != 0) return 0;
    const workplane::Message m = workplane::message(chosen);
    if (m.component) workplane::show(m.text, 0);
  }
  workplane::assembly_mode();
  char wp[kId];
  if (!workplane::current(wp)) return end("WPSEL", MODMSG_NO_MODEL_ENTRY);
  workplane::move("WPSEL", wp, chosen, nullptr);
  int error = 0;
  storwr(&error);
  return end("WPSEL", 0);
}

int wpset() {
  trace(kTrace, "WPSET", "START");
  const int result = edb_upd_wp_f();
  int ier = 0;
  if (result == 0) {
    wpset2();
  } else {
    trace(workplane::kAlways, "WPSET",
          " FEHLER IN edb_upd_wp_f, IER   = " + std::to_string(result));
    ier = MODMSG_WORKPLANE_NOT_SET;
  }
  return end("WPSET", ier);
}

int wpmovu() {
  trace(kTrace, "WPMOVU", "START");
  workplane::assembly_mode();
  char main_part[kId];
  int status = 0;
  docdesc_main_part_f(&kId, main_part, &status);
  if (status != 0) return end("WPMOVU", MODMSG_NO_SESSION_MODEL);
  char wp[kId];
  if (!workplane::current(wp)) return end("WPMOVU", MODMSG_NO_MODEL_ENTRY);
  // The parent: the father of the relation above. The root has none, and
  // stays the workplane as the main part does.
  char relation[kId], parent[kId];
  sys_field_clear(kId, relation);
  sys_field_clear(kId, parent);
  cst_document_docrel_higher_get_f(&kId, wp, &kId, relation);
  if (!sys_field_is_blank(kId, relation, SYS_FIELD_ZERO_BLANK))
    cst_docrel_document_father_get_f(&kId, relation, &kId, parent);
  if (same(wp, main_part) || sys_field_is_blank(kId, parent, SYS_FIELD_ZERO_BLANK)) {
    trace(kTrace, "WPMOVU", "nach oben ende");
    return end("WPMOVU", MODMSG_WORKPLANE_AT_END);
  }
  if (workplane::highlight_pass("WPMOVU", main_part, 0) != 0) return 0;
  workplane::move("WPMOVU", wp, parent, "nach oben");
  if (workplane::highlight_pass("WPMOVU", parent, 1) != 0) return 0;
  return shown_and_written("WPMOVU", parent);
}

int wpmovd() {
  trace(kTrace, "WPMOVD", "START");
  workplane::assembly_mode();
  cst_storage_rootdocdesc_f(&kId, edbglo.rootDocId);
  char wp[kId];
  if (!workplane::current(wp)) return end("WPMOVD", MODMSG_NO_MODEL_ENTRY);
  char next[kId];
  {
    LevelList list(edbglo.rootDocId);
    if (list.count <= 0) return end("WPMOVD", MODMSG_NO_MODEL_ENTRY);
    char id[kId];
    if (!list.read(list.count - 1, id)) return end("WPMOVD", MODMSG_UNREADABLE_ENTRY);
    if (same(id, wp)) {
      trace(kTrace, "WPMOVD", "nach unten ende");
      return end("WPMOVD", MODMSG_WORKPLANE_AT_END);
    }
    // The first equal one; the document after it exists, as the last is
    // not the workplane.
    int position = 0;
    for (int i = 0; i < list.count && position == 0; ++i) {
      if (!list.read(i, id)) return end("WPMOVD", MODMSG_UNREADABLE_ENTRY);
      if (same(id, wp)) position = i + 1;
    }
    // A workplane outside the root's tree: nowhere to go from.
    if (position == 0) return end("WPMOVD", MODMSG_NO_MODEL_ENTRY);
    if (!list.read(position, next)) return end("WPMOVD", MODMSG_UNREADABLE_ENTRY);
    trace(kTrace, "WPMOVD", "WP found in list");
    workplane::move("WPMOVD", wp, next, "nach unten");
  }
  if (workplane::highlight_pass("WPMOVD", wp, 0) != 0) return 0;
  if (workplane::highlight_pass("WPMOVD", next, 1) != 0) return 0;
  return shown_and_written("WPMOVD", next);
}
