// The selection step: pick or confirmed line to selection, its highlights,
// the hidden axis systems, and taking all of it back.
#include "dialogs/selection/subassembly_select.h"

#include <cstring>
#include <string>
#include <utility>

#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/selection/list_panel_internal.h"
#include "dialogs/selection/model_list.h"
#include "dialogs/selection/part_list.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_list.h"
#include "workbench/docdesc_spart.h"
#include "workbench/session_models.h"

namespace {

using dialog_internal::show;
using dialog_internal::trace;

constexpr int kId = dialog_fields::kIdWidth;
constexpr int kTrace = 45;

bool code_is(const char *code) {
  return std::memcmp(edbglo.funcCode, code, sizeof edbglo.funcCode) == 0;
}
bool drop_or_replace() {
  return code_is("OVDINI") || code_is("ASRPIN");
}
int wp_mode() {
  int mode = 0;
  cst_conf_wp_modus_opt_f(&mode);
  return mode;
}
void set_wp_mode(int mode) {
  cst_conf_wp_modus_opt_set_f(&mode);
}
// The root into edbglo; false when the store has none.
bool read_root() {
  return cst_storage_rootdocdesc_f(&kId, edbglo.rootDocId) == 0;
}

// A list under a handle, freed when it goes.
struct OwnedList {
  int handle = -1;
  ~OwnedList() {
    if (handle >= 0) dyn_ele_free_f(&handle);
  }
};

// Lights or unlights the component's model when CATIA has it in the
// session; giohlt's code, or 0.
int light(const char *comid, int on) {
  int jmdlo = 0, number = 0, ier = 0;
  comovl(comid, &jmdlo, &number, &ier);
  if (number < 1) return 0;
  const int one = 1;
  int error = 0;
  if (giohlt(&one, &number, &on, &error) != 0) return error != 0 ? error : 1;
  return 0;
}

// Each component of the document, lit or unlit; the first failing code.
int light_document(const char *docid, int on) {
  for (const std::string &comid : list_panel::components(docid))
    if (int error = light(comid.data(), on)) return error;
  return 0;
}

// The documents from docid down (level order), each one's models lit or
// unlit; 20974 for an unreadable entry, else giohlt's code or 0.
int light_tree(const char *docid, int on) {
  OwnedList all;
  const int n = docdesc_all_descid_get_f(&kId, docid, &all.handle);
  for (int i = 0; i < n; ++i) {
    char id[kId];
    if (docdesc_all_id_index_f(&all.handle, &i, &kId, id) != 0) {
      trace(kTrace, "OVHLA", "no DescId found");
      return MODMSG_UNREADABLE_ENTRY;
    }
    if (int error = light_document(id, on)) return error;
  }
  return 0;
}

// The lines of the multiselection list and their marks.
struct Marked {
  int count, entries, flags;
};
Marked list_marks() {
  return {edbovm.lstCount, edbovm.lstHandle, edbovm.lstFlagsHandle};
}

// The selection's models by the branch of the workplane mode, lit or
// unlit. Assembly branch: the sub-assembly list with everything below.
int light_selection(int mode, int on, const Marked &marked) {
  if (mode == 2 && !drop_or_replace()) {
    for (int i = 0; i < edbglo.sameGeoCount; ++i) {
      char comid[kId];
      if (docdesc_all_id_index_f(&edbglo.sameGeoList, &i, &kId, comid) != 0) {
        trace(kTrace, "OVHLA", "no Component Id found");
        return MODMSG_UNREADABLE_ENTRY;
      }
      if (int error = light(comid, on)) return error;
    }
    return 0;
  }
  if (mode == 3 && !drop_or_replace()) {
    for (int line = 0; line < marked.count; ++line) {
      int selected = 0;
      docdesc_spart_is_sel_f(&line, &marked.flags, &selected);
      if (!selected) continue;
      OwnedList group;
      const int n = docdesc_spart_sub_list_by_pos_f(&line, &marked.entries, &group.handle);
      for (int i = 0; i < n; ++i) {
        char id[kId];
        if (docdesc_all_id_index_f(&group.handle, &i, &kId, id) != 0)
          return MODMSG_UNREADABLE_ENTRY;
        if (int error = light_document(id, on)) return error;
      }
    }
    return 0;
  }
  for (int i = 0; i < edbglo.sameRelCount; ++i) {
    char id[kId];
    if (docdesc_all_id_index_f(&edbglo.sameRelList, &i, &kId, id) != 0) {
      trace(kTrace, "OVHLA", "no DescId found");
      return MODMSG_UNREADABLE_ENTRY;
    }
    if (int error = light_tree(id, on)) return error;
  }
  return 0;
}

// The active model as CATIA's: the store's handle when it has one.
int activate(int handle) {
  const int one = 1, zero = 0;
  int error = 0;
  if (g7mswa(&one, &handle, &one, &zero, &error) != 0) return error != 0 ? error : 1;
  return 0;
}

// ovhla's work; the code to report, or 0.
int select_step() {
  if (!read_root()) return MODMSG_NO_ROOT_DOCUMENT;
  if (edbovm.lstState == LST_CONFIRMED) {
    std::memcpy(edbglo.curDocId, edbovm.lstSelDocId, kId);
    std::memcpy(edbglo.curComId, edbovm.lstSelComId, kId);
  } else {
    int number = 0, handle = 0;
    if (int error = list_panel::picked_model(&handle, &number)) return error;
    int ier = 0;
    seldid(&handle, edbglo.curDocId, edbglo.curComId, &ier);
    if (ier != 0) return MODMSG_NOT_SELECTABLE;
    dialog_internal::message_line(list_panel::pick_message(edbglo.curComId));
  }

  // A stack still held comes from a selection not taken back (a refused
  // one, or one DROP or REPLACE went on from): its axis systems are shown
  // again before the session's are collected anew, so that none stays
  // hidden with a stack nobody holds.
  dialog_internal::held_axes_show();
  {
    const int one = 1, len = 4, a = 5, b = 2, zero = 0;
    int error = 0;
    catia_quietly(
        [&] { gumsel(&one, &len, "*AXS", &a, &b, &zero, &zero, &edbglo.stackId, &error); });
    if (ctest.trace_level >= kTrace && edbglo.stackId != 0) {
      int count = 0;
      gusinf(&edbglo.stackId, &count, &error);
      trace(kTrace, "OVHLA",
            "NSSTK = " + std::to_string(edbglo.stackId) + " contains " + std::to_string(count) +
                " elements");
    }
  }
  int swap = 0;
  if (cst_storage_swap_model_f(&swap) == 0) {
    if (int error = activate(swap)) return error;
  } else {
    trace(kTrace, "OVHLA", "WARNING: No swap model found");
  }

  const int mode = wp_mode();
  if (mode == 2 && !drop_or_replace()) {
    if (edbglo.sameGeoList >= 0) dyn_ele_free_f(&edbglo.sameGeoList);
    edbglo.sameGeoList = -1;
    edbglo.sameGeoCount =
        cst_docfile_all_by_geo_id_get_f(&kId, edbglo.curComId, &edbglo.sameGeoList);
    if (int error = light_selection(mode, 1, list_marks())) return error;
  } else if (mode == 3 && !drop_or_replace()) {
    if (int error = light_selection(mode, 1, list_marks())) return error;
  } else {
    if (std::memcmp(edbglo.curDocId, edbglo.rootDocId, kId) == 0) return MODMSG_NOT_SELECTABLE;
    if (edbovm.lstState == LST_CONFIRMED && code_is("OVDINI")) set_wp_mode(1);
    if (edbglo.sameRelList >= 0) dyn_ele_free_f(&edbglo.sameRelList);
    edbglo.sameRelList = -1;
    edbglo.sameRelCount =
        docdesc_all_docid_by_nha_get_f(&kId, edbglo.curDocId, &edbglo.sameRelList);
    set_wp_mode(mode);
    if (edbglo.sameRelCount == 0) return MODMSG_EMPTY_SUB_ASSEMBLY;
    if (int error = light_selection(mode, 1, list_marks())) return error;
  }

  if (edbovm.lstState == LST_SHOWN) {
    const int hide = 0;
    int error = 0;
    if (hmkobv("PANEL   ", &hide, &error) != 0) return error != 0 ? error : 1;
    if (edbovm.lstHandle >= 0) dyn_ele_free_f(&edbovm.lstHandle);
    edbovm.lstHandle = -1;
  }
  return 0;
}

}  // namespace

int isaslo(int *ier) {
  trace(kTrace, "ISASLO", "START");
  int code = 0;
  if (!read_root())
    code = MODMSG_NO_ROOT_DOCUMENT;
  else if (docdesc_all_sub_descid_count_f(&kId, edbglo.rootDocId) != 0)
    code = 0;
  else if (wp_mode() == 2)
    code =
        cst_document_docfile_count_get_f(&kId, edbglo.rootDocId) != 0 ? 0 : MODMSG_NO_MODEL_ENTRY;
  else
    code = MODMSG_NO_SUB_ASSEMBLY;
  if (ier) *ier = code;
  if (code != 0) show(code);
  return 0;
}

int ovhla() {
  trace(kTrace, "OVHLA", "START");
  if (int code = select_step()) show(code);
  return 0;
}

int ovtpop() {
  tracom.dirFlag = 0;
  tracom.axis1Set = 0;
  return 0;
}

int ovhln() {
  trace(kTrace, "OVHLN", "START");
  // A choice from a list opens that list again; otherwise no list is in use.
  // The list opened again starts with lists of its own, so the marked lines
  // of multiselection are taken from it first: they name the models to
  // switch off, and are freed after.
  const Marked marked = list_marks();
  OwnedList entries, flags;
  if (edbovm.lstState >= LST_SHOWN) {
    entries.handle = std::exchange(edbovm.lstHandle, -1);
    flags.handle = std::exchange(edbovm.lstFlagsHandle, -1);
    if (drop_or_replace())
      ovmwli();
    else
      ovmpli();
  } else {
    edbovm.lstState = LST_NONE;
  }
  const int mode = wp_mode();
  if (int error = light_selection(mode, 0, marked)) {
    show(error);
    return 0;
  }
  int active = 0;
  if (cst_storage_active_model_f(&active) == 0) {
    if (int error = activate(active)) {
      show(error);
      return 0;
    }
  }
  dialog_internal::held_axes_show();
  if (drop_or_replace()) set_wp_mode(edbovm.savedWpMode);
  return 0;
}

int seldid(const int *handle, char *docid, char *comid, int *ier) {
  trace(kTrace, "SELDID", "START");
  std::memset(docid, ' ', kId);
  std::memset(comid, ' ', kId);
  int found = cst_storage_descid_by_jmdlo_f(handle, &kId, comid);
  // Only a component holds a model for the selection; another store object
  // with the handle (the temporary axis model) is none.
  if (found == 0) {
    char type[16];
    const int len = sizeof type;
    cst_storage_type_f(&kId, comid, &len, type);
    if (std::string(type, sizeof type).rfind("DocComponent ", 0) != 0) {
      found = 1;
      std::memset(comid, ' ', kId);
    }
  }
  *ier = found;
  if (found != 0) return 0;
  cst_docfile_document_get_f(&kId, comid, &kId, docid);
  if (wp_mode() == 2 || code_is("HWBINI") || code_is("INFINI")) return 0;
  if (!read_root()) {
    *ier = MODMSG_NO_ROOT_DOCUMENT;
  } else if (std::memcmp(docid, edbglo.rootDocId, kId) == 0) {
    *ier = MODMSG_ROOT_MODEL_PICKED;
  }
  if (*ier != 0) show(*ier);
  return 0;
}

int dehlta(int *ier) {
  trace(kTrace, "DEHLTA", "START");
  *ier = read_root() ? 0 : 1;
  int error = light_tree(edbglo.rootDocId, 0);
  if (error != 0) show(error);
  *ier = error;
  return 0;
}
