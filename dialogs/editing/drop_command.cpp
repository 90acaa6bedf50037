// DROP: the check, the models dropped, the drop panel and what its answers
// do to the workbench and the tree.
#include "dialogs/editing/drop_command.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/field.h"
#include "dialogs/editing/editing_internal.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/help.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/selection/list_panel_internal.h"
#include "dialogs/selection/subassembly_select.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_list.h"
#include "workbench/edb.h"
#include "workbench/session_models.h"

namespace {

using dialog_internal::message_field;
using dialog_internal::message_line;
using dialog_internal::show;
using dialog_internal::trace;
using editing::kId;
using editing::kTrace;

int wp_mode() {
  int mode = 0;
  cst_conf_wp_modus_opt_f(&mode);
  return mode;
}

// The workplane mark moves from the document to the root.
void workplane_to_root(const char *docid) {
  message_line(message_field(2, "MOVE WP TO ROOT", dialog_fields::kMessageWidth));
  const int off = 0, on = 1;
  cst_document_workplane_set_f(&off, &kId, docid);
  cst_storage_workplane_set_f(&kId, edbglo.rootDocId);
  cst_document_workplane_set_f(&on, &kId, edbglo.rootDocId);
}

// What keeps one document from being dropped: 20950, or 0.
int refusal(const char *docid) {
  char relation[kId];
  std::memset(relation, ' ', kId);
  cst_document_docrel_higher_get_f(&kId, docid, &kId, relation);
  if (!sys_field_is_blank(kId, relation, SYS_FIELD_ZERO_BLANK) &&
      cst_docrel_updass_f(&kId, relation) != 0)
    return MODMSG_NOT_DROPPABLE;
  const int components = cst_document_docfile_count_get_f(&kId, docid);
  for (int k = 0; k < components; ++k) {
    char comid[kId];
    std::memset(comid, ' ', kId);
    cst_document_docfile_get_f(&kId, docid, &k, &kId, comid);
    int changeable = 0;
    cst_docfile_changeable_f(&kId, comid, &changeable);
    if (changeable == 0) continue;
    // Per component: a failed question leaves no flag of the one before.
    int swap = 0, number = 0, handle = 0, object = 0, ier = 0;
    wasact(comid, &swap, &number, &handle, &object, &ier);
    if (swap == 1) return MODMSG_NOT_DROPPABLE;
  }
  return 0;
}

// The check's work; the number to show, or 0.
int check() {
  cst_storage_rootdocdesc_f(&kId, edbglo.rootDocId);
  int result = 0;
  editing::each_listed(
      "CHKDR",
      [&](const char *sub) {
        return editing::each_below(
            "CHKDR", sub,
            [&](const char *docid) {
              if (cst_document_workplane_get_f(&kId, docid) == 1) workplane_to_root(docid);
              result = refusal(docid);
              return result == 0;
            },
            &result);
      },
      &result);
  return result;
}

// Whether the check passed the current selection; traced when not.
bool passed(const char *routine) {
  if (edbovm.drop_check_passed == 1) return true;
  trace(kTrace, routine, "the check did not pass the selection");
  return false;
}

// Every model of the listed sub-assemblies out of the session; false when
// a list entry could not be read (shown).
bool drop_models() {
  int error = 0;
  editing::each_listed(
      "ASSDRP",
      [&](const char *sub) {
        return editing::each_below(
            "ASSDRP", sub,
            [&](const char *docid) {
              for (const std::string &comid : list_panel::components(docid)) {
                int ier = 0;
                comdrp(comid.data(), &ier);
                cst_docfile_jmdlo_rm_f(&kId, comid.data());
                cst_docfile_jobj_rm_f(&kId, comid.data());
              }
              return true;
            },
            &error);
      },
      &error);
  if (error != 0) show(error);
  return error == 0;
}

// The drop panel's objects made and labelled; false at the first failing
// CATIA call.
bool build_panel() {
  list_panel::Calls c;
  const bool ok = (edbovm.lstPanelBuilt != 0 || c.create("", "SESSION", "SESSION")) &&
                  c.title("DRPPANEL", 38, "Update Drop in EDM") &&
                  c.create("SESSION", "PANEL", "DRPPANEL") &&
                  c.title("INFO", 39, "Do you want register the drop in EDB system?") &&
                  c.create("DRPPANEL", "INFO", "INFO") &&
                  c.create("DRPPANEL", "COMMAND", "DRPCMD") && c.attribute("CENTER", 1) &&
                  c.create("DRPCMD", "CHOICE", "YES") && c.create("DRPCMD", "CHOICE", "NO");
  c.end("OPTDLG", 0);
  return ok;
}

// A choice of the panel pressed: released and the panel hidden.
void answer(const char *routine, const char *choice) {
  list_panel::Calls c;
  if (c.release(choice)) c.visible("DRPPANEL", 0);
  c.end(routine, 0);
}

}  // namespace

int ovdini() {
  trace(kTrace, "OVDINI", "START");
  std::memcpy(edbglo.funcCode, "OVDINI", sizeof edbglo.funcCode);
  editing::drop_panel_state_reset();
  const int key_length = dialog_fields::kKeyWidth;
  hlpper("AS_MS_DROP", &key_length);
  edbovm.savedWpMode = wp_mode();
  int error = 0;
  stlock(&error);
  if (error == 0) isaslo(&error);
  return 0;
}

int chkdr() {
  trace(kTrace, "CHKDR", "START");
  const int error = check();
  edbovm.drop_check_passed = error == 0 ? 1 : 0;
  if (error != 0) show(error);
  trace(kTrace, "CHKDR", "END IER=" + std::to_string(error));
  return 0;
}

int assdrp() {
  trace(kTrace, "ASSDRP", "START");
  if (!passed("ASSDRP")) {
    show(MODMSG_NOT_DROPPABLE);
    return 0;
  }
  if (!drop_models()) return 0;
  int error = 0;
  storwr(&error);
  show(MODMSG_SUB_ASSEMBLY_DROPPED);
  return 0;
}

int optdlg() {
  trace(kTrace, "OPTDLG", "START");
  if (edbovm.dropPanelBuilt != 0) {
    list_panel::Calls c;
    c.visible("DRPPANEL", 1);
    c.end("OPTDLG", 0);
    return 0;
  }
  if (build_panel()) edbovm.dropPanelBuilt = 1;
  return 0;
}

int optdel() {
  answer("OPTDEL", "YES");
  return 0;
}

int optdln() {
  answer("OPTDLN", "NO");
  return 0;
}

int artdel() {
  trace(kTrace, "ARTDEL", "START");
  if (!passed("ARTDEL")) return 0;
  char sub[kId];
  if (edbglo.sameRelCount < 1 || !editing::listed(0, sub)) {
    trace(kTrace, "ARTDEL", "no DescId found");
    show(MODMSG_NOTHING_CHOSEN);
    return 0;
  }
  // The workbench does not know a temporary sub-assembly: nothing to
  // register, and its documents, whose models are gone, leave the tree.
  if (cst_document_tmpflag_f(&kId, sub) == 1) {
    trace(kTrace, "ARTDEL", "SUBASS IS TEMPORARY! ");
    assrem();
    return 0;
  }
  const int rc = edb_drp_ass_f(&kId, sub);
  assrem();
  if (rc != 0) {
    trace(kTrace, "ARTDEL", " FEHLER IN edb_drp_ass_f, IER   = " + std::to_string(rc));
    show(editing::failed_request(rc));
  }
  return 0;
}

int assrem() {
  trace(kTrace, "ASSREM", "START");
  if (!passed("ASSREM")) return 0;
  // All entries read before any goes: a listed document below an earlier
  // one (the same nha id deeper down) leaves with that one.
  std::vector<std::string> subs;
  int error = 0;
  editing::each_listed(
      "ASSREM",
      [&](const char *sub) {
        subs.emplace_back(sub, kId);
        return true;
      },
      &error);
  if (error != 0) {
    show(error);
    return 0;
  }
  for (const std::string &sub : subs) {
    if (cst_document_exists(cst_field_id(&kId, sub.data()).c_str()) == 0) continue;
    docdesc_reldesc_entry_delete_f(&kId, sub.data());
    docdesc_remove_subass_f(&kId, sub.data());
  }
  storwr(&error);
  return 0;
}
