// UPDATE ALL, POSITION and GEOMETRY: the init routines and the update step.
#include "dialogs/writing/update_commands.h"

#include <cstring>
#include <string>
#include <unordered_set>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/help.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/module/status_panel.h"
#include "dialogs/module/workbench_request.h"
#include "dialogs/writing/update_collect.h"
#include "dialogs/writing/update_internal.h"
#include "dialogs/writing/update_panel.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"
#include "workbench/ctest.h"
#include "workbench/docdesc.h"
#include "workbench/edb.h"
#include "workbench/session_models.h"

namespace {

using dialog_fields::kIdWidth;
using dialog_fields::kPanelLineWidth;
using dialog_internal::show;
using dialog_internal::trace;

// Copies the full funcCode width from code, so code must be at least that long, then resets the
// status record.
void start_command(const char *code) {
  std::memcpy(edbglo.funcCode, code, sizeof edbglo.funcCode);
  status_record_reset();
}

// Each key given is exactly ten characters, the length hlpper takes.
void help_key(const char *key) {
  const int length = 10;
  hlpper(key, &length);
}

// The panel's three stacks and counts; false when CATIA could not make one
// (its code shown).
bool new_panel_stacks(const char *me) {
  // Entry sizes: 30 for component ids, 170 for panel lines, 4 for selections.
  const struct {
    int size;
    int *stack;
    const char *trace;
  } stacks[] = {{30, &edbupd.upd_comp_stack, "COMSTK = "},
                {170, &edbupd.upd_line_stack, "PARSTK = "},
                {4, &edbupd.upd_select_stack, "SELSTK = "}};
  for (const auto &s : stacks) {
    int error = 0;
    // The stack the previous command made here is not used again: freed,
    // quietly, since CATIA may no longer know it.
    if (*s.stack != 0) {
      // Errors from gusend are ignored. The id is zeroed so that a gusini that fails next doesn't
      // leave a freed id behind.
      catia_quietly([&] {
        int ignored = 0;
        gusend(s.stack, &ignored);
      });
      *s.stack = 0;
    }
    // A failure returns at once, so the stacks after it keep their old ids and the counts below
    // are not reset.
    if (gusini(&s.size, s.stack, &error) != 0) {
      show(error);
      return false;
    }
    trace(45, me, s.trace + std::to_string(*s.stack));
    // upd_row_count counts entries of the component stack, so it restarts whenever that stack is
    // made anew.
    if (s.stack == &edbupd.upd_comp_stack) edbupd.upd_row_count = 0;
  }
  edbupd.upd_selected_count = 0;
  return true;
}

using update_internal::same_id;

// One run of the update step with the panel. Every step answers false when
// the run ends; ier then holds what is shown.
class PanelRun : update_internal::UpdateRun {
 public:
  int ier = 0;

  // If the session cannot be claimed, nothing is reset and dbuass shows nothing. The counts are
  // reset before the root check, so a run with no root also leaves them at 0.
  void run() {
    const Opened opened = open();
    if (opened == Opened::kNotClaimed) {
      claim_failed_ = true;
      return;
    }
    edbupd.upd_changed = 0;
    edbupd.upd_row_count = 0;
    edbupd.upd_last_rel_flag = 0;
    if (opened == Opened::kNoRoot) {
      ier = MODMSG_NO_ROOT_DOCUMENT;
      return;
    }
    if (!examine_documents(update_internal::Examination::kCollect, &ier)) return;
    // The panel is filled only for ALL and GEOMETRY when rows were collected. A failure there ends
    // the run with ier already set.
    if ((type_ == 0 || type_ == 2) && edbupd.upd_row_count > 0 && !fill_panel()) return;
    decide_and_send();
  }

  bool claim_failed() const { return claim_failed_; }

 private:
  bool claim_failed_ = false;

  // Hides the base lookup so every failure to read a list entry ends with MODMSG_UNREADABLE_ENTRY.
  bool document(int index, char *docid) {
    if (UpdateRun::document(index, docid)) return true;
    ier = MODMSG_UNREADABLE_ENTRY;
    return false;
  }

  void changed() override { edbupd.upd_changed = 1; }

  // A moved relation counts two or more levels below the root; a first-level
  // sub-assembly counts through its components' placements.
  void positions_of(const char *docid) override {
    // The root has no higher relation. A relation whose parent is the root, a first-level one, is
    // not read here.
    if (!same_id(docid, edbglo.rootDocId)) {
      char rel[kIdWidth], parent[kIdWidth];
      cst_document_docrel_higher_get_f(&kIdWidth, docid, &kIdWidth, rel);
      cst_docrel_document_father_get_f(&kIdWidth, rel, &kIdWidth, parent);
      if (!same_id(parent, edbglo.rootDocId)) {
        // upd_last_rel_flag keeps the value of the last relation read, not an accumulated one.
        edbupd.upd_last_rel_flag = cst_docrel_updass_f(&kIdWidth, rel);
        if (edbupd.upd_last_rel_flag != 0) edbupd.upd_changed = 1;
      }
    }
    for (const std::string &comid : update_internal::components(docid)) {
      int moved = 0;
      cst_docfile_pos_changed_f(&kIdWidth, comid.data(), &moved);
      if (moved != 0) edbupd.upd_changed = 1;
    }
  }

  // The rows onto the panel, last collected first. No model counts as
  // written for this update until the panel's OK writes it.
  bool fill_panel() {
    std::unordered_set<int> cleared;  // once per model group, not per member
    for (int i = 0; i < count_; ++i) {
      char docid[kIdWidth];
      if (!document(i, docid)) return false;
      for (const std::string &comid : update_internal::components(docid)) {
        int swap = 0, numovl = 0, jmdlo = 0, jobj = 0, error = 0;
        wasact(comid.data(), &swap, &numovl, &jmdlo, &jobj, &error);
        if (error != 0) {
          ier = error;
          return false;
        }
        // The insert fails for a group already cleared, so was_active is written once per group
        // however many components share it.
        if (cleared.insert(jobj).second) {
          const int zero = 0;
          docdesc_was_active_set_f(&jobj, &zero);
        }
      }
    }
    if (ctest.trace_level >= 45) cst_storage_dump();
    int partlist = 0, stoidlst = 0, selected = 0;
    // The three lists are looked up and emptied in order. The first failing call stops the rest
    // and leaves its code in ier.
    if (gmiqid("PARTLIST", &partlist, &ier) != 0 || gmoral(&partlist, &ier) != 0 ||
        gmiqid("STOIDLST", &stoidlst, &ier) != 0 || gmoral(&stoidlst, &ier) != 0 ||
        gmiqid("SELECTED", &selected, &ier) != 0 || gmoral(&selected, &ier) != 0)
      return false;
    const int one = 1;
    // Rows are read from upd_row_count down to 1, so with b1 pushed before r1 the panel shows
    // "screw" and then "root part".
    for (int i = edbupd.upd_row_count; i >= 1; --i) {
      char line[kPanelLineWidth], comid[kIdWidth];
      if (gusrea(&edbupd.upd_line_stack, &i, &kPanelLineWidth, line, &ier) != 0 ||
          gmokch(&partlist, &one, &kPanelLineWidth, line, &ier) != 0 ||
          gusrea(&edbupd.upd_comp_stack, &i, &kIdWidth, comid, &ier) != 0)
        return false;
      trace(45, "DBUASS", " COMID = " + sys_field_trimmed(kIdWidth, comid));
      if (gmokch(&stoidlst, &one, &kIdWidth, comid, &ier) != 0 ||
          gmokch(&selected, &one, &kIdWidth, comid, &ier) != 0)
        return false;
    }
    updpan();
    char name[8];
    // The part list is highlighted after updpan has shown the panel.
    return gminam(&partlist, name, &ier) == 0 && hmkhlt(name, &ier) == 0;
  }

  void decide_and_send() {
    if (count_ < 1) {
      ier = MODMSG_NO_DOCUMENT;
      return;
    }
    const bool geometry = type_ == 0 || type_ == 2;
    if (geometry && !edbupd.upd_changed) {
      // With nothing changed, not_allowed_ decides whether the message says models may not change
      // or nothing changed.
      ier = not_allowed_ ? MODMSG_NOT_CHANGEABLE : MODMSG_NOTHING_CHANGED;
      return;
    }
    // Without rows nothing is left to write: only placements go.
    int type = edbupd.upd_row_count == 0 ? 1 : type_;
    // Example: ALL with only b3 moved has no rows, so type 1 is used, upd_changed is 1, and the
    // update is sent as positions only.
    if (type == 1 && !edbupd.upd_changed) {
      ier = MODMSG_NO_POSITION_CHANGED;
      return;
    }
    // For ALL or GEOMETRY with rows, ier stays 0 and the panel's OK sends later.
    if (type != 1) return;  // the panel's choices decide
    send(type);
  }

  void send(int type) {
    int number = 0;
    const int result = send_request(type, &number);
    edbupd.upd_last_rel_flag = 0;
    // Placement flags are cleared only when number is 0. After a refusal, updass and pos_changed
    // stay set for the next try.
    if (number == 0) {
      for (int i = 0; i < count_; ++i) {
        char docid[kIdWidth];
        if (!document(i, docid)) return;
        if (!same_id(docid, edbglo.rootDocId)) {
          char rel[kIdWidth];
          cst_document_docrel_higher_get_f(&kIdWidth, docid, &kIdWidth, rel);
          cst_docrel_updass_set_f(&edbupd.upd_last_rel_flag, &kIdWidth, rel);
        }
        const int zero = 0;
        for (const std::string &comid : update_internal::components(docid))
          cst_docfile_pos_changed_set_f(&kIdWidth, comid.data(), &zero);
      }
    }
    ier = outcome(result, number);
  }
};

}  // namespace

namespace update_internal {

int error_number(int result) {
  // Result 12 is shown as a workbench warning. Every other result is translated by
  // request_error_number.
  return result == 12 ? MODMSG_WORKBENCH_WARNING : request_error_number(result, 0);
}

bool same_id(const char *a, const char *b) {
  // Ids are fixed-width fields and are compared over all kIdWidth bytes.
  return std::memcmp(a, b, kIdWidth) == 0;
}

}  // namespace update_internal

int updini() {
  start_command("UPDALL");
  const int length = 6;
  // Only ALL writes the "function-name" option; its length of 6 matches "UPDALL".
  cst_conf_function_name_opt_set_f(&length, "UPDALL");
  edbupd.upd_panel_built = 0;
  edbupd.upd_last_rel_flag = 0;
  edbupd.upd_changed = 0;
  // The help key is recorded only after all three stacks are made, so a stack failure leaves no
  // help key.
  if (new_panel_stacks("UPDINI")) help_key("UPDATE_ALL");
  return 0;
}

int upgini() {
  start_command("UPDGEO");
  edbupd.upd_panel_built = 0;
  // GEOMETRY records its help key before making the stacks, so a stack failure still keeps it. It
  // resets neither upd_changed nor the relation flag.
  help_key("UPDATE_GEO");
  new_panel_stacks("UPGINI");
  return 0;
}

// POSITION makes and frees no panel stacks, so those made by an earlier ALL or GEOMETRY are left
// alone.
int uppini() {
  start_command("UPDPOS");
  help_key("UPDATE_POS");
  return 0;
}

int dbuass() {
  trace(45, "DBUASS", "START");
  int ier = 0;
  const int four = 4;
  // The work stack of reported objects is made anew on every run, and dbupdt2 and dbupdt3 read it
  // and push to it.
  const bool made = gusini(&four, &edbupd.upd_work_stack, &ier) == 0;
  int newupd = 1;
  // newupd stays 1 unless the option sets it, so the panel path is the one taken by default.
  cst_conf_update_opt_f(&newupd);
  if (made && newupd == 0) {
    dbuasso();
  } else if (made) {
    PanelRun run;
    run.run();
    ier = run.ier;
    // A failed claim has already been handled, so its ier is not shown.
    if (!run.claim_failed()) show(ier);
  } else {
    show(ier);
  }
  // Made anew at every run, so freed at the end of every run.
  if (made) {
    int error = 0;
    gusend(&edbupd.upd_work_stack, &error);
  }
  trace(45, "DBUASS", "END IER = " + std::to_string(ier));
  return 0;
}
