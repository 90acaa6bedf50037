// The direct update (option "newupd" 0): no panel, every changed model
// written at once, the tree sent, the outcome shown.
#include <string>

#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/writing/update_collect.h"
#include "dialogs/writing/update_internal.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "workbench/edb.h"
#include "workbench/session_models.h"

namespace {

using dialog_fields::kIdWidth;
using dialog_internal::show;
using dialog_internal::trace;

using update_internal::same_id;

class DirectUpdate : update_internal::UpdateRun {
 public:
  int ier = 0;

  // Order matters: open() claims the store and lists the Documents, and examine() sets changed_
  // through changed() and positions_of() before the checks read it. Types 0 (ALL) and 2 (GEOMETRY)
  // with no change end as not changeable when a model was refused, else as nothing changed. Type 1
  // (POSITION) ends as no position changed. kNotClaimed returns with ier still 0 and nothing
  // shown.
  void run() {
    const Opened opened = open();
    if (opened == Opened::kNotClaimed) return;
    if (opened == Opened::kNoRoot) return end(MODMSG_NO_ROOT_DOCUMENT);
    if (!examine()) return;
    if (count_ < 1) return end(MODMSG_NO_DOCUMENT);
    if ((type_ == 0 || type_ == 2) && !changed_)
      return end(not_allowed_ ? MODMSG_NOT_CHANGEABLE : MODMSG_NOTHING_CHANGED);
    if (type_ == 1 && !changed_) return end(MODMSG_NO_POSITION_CHANGED);
    send();
  }

 private:
  bool changed_ = false;

  // Every outcome of the run ends here, so ier always holds the number that was shown.
  void end(int number) {
    ier = number;
    show(number);
  }

  // Hides the base lookup so that an unreadable list entry is shown and kept in ier.
  bool document(int index, char *docid) {
    if (UpdateRun::document(index, docid)) return true;
    end(MODMSG_UNREADABLE_ENTRY);
    return false;
  }

  bool examine() {
    int error = 0;
    if (examine_documents(update_internal::Examination::kWrite, &error)) return true;
    end(error);
    return false;
  }
  void changed() override { changed_ = true; }

  // A moved relation counts two or more levels below the root.
  void positions_of(const char *docid) override {
    if (!same_id(docid, edbglo.rootDocId)) {
      char rel[kIdWidth], parent[kIdWidth];
      cst_document_docrel_higher_get_f(&kIdWidth, docid, &kIdWidth, rel);
      cst_docrel_document_father_get_f(&kIdWidth, rel, &kIdWidth, parent);
      if (!same_id(parent, edbglo.rootDocId) && cst_docrel_updass_f(&kIdWidth, rel) != 0)
        changed_ = true;
    }
    for (const std::string &comid : update_internal::components(docid)) {
      int moved = 0;
      cst_docfile_pos_changed_f(&kIdWidth, comid.data(), &moved);
      if (moved != 0) changed_ = true;
    }
  }

  void send() {
    int number = 0;
    const int result = send_request(type_, &number);
    // The flags are cleared only after a done send (number 0) and not for GEOMETRY. These are the
    // relation's updass flag and each component's moved flag. For ALL and GEOMETRY, a model's
    // saved flag is reset whenever wasact finds it, whatever the result.
    for (int i = 0; i < count_; ++i) {
      char docid[kIdWidth];
      if (!document(i, docid)) return;
      if (number == 0 && type_ != 2 && !same_id(docid, edbglo.rootDocId)) {
        char rel[kIdWidth];
        const int zero = 0;
        cst_document_docrel_higher_get_f(&kIdWidth, docid, &kIdWidth, rel);
        cst_docrel_updass_set_f(&zero, &kIdWidth, rel);
      }
      for (const std::string &comid : update_internal::components(docid)) {
        const int zero = 0;
        if (type_ == 0 || type_ == 2) {
          int swap = 0, numovl = 0, jmdlo = 0, jobj = 0, error = 0;
          wasact(comid.data(), &swap, &numovl, &jmdlo, &jobj, &error);
          if (error == 0) cst_jobj_saved_set_f(&jobj, &zero);
        }
        if (number == 0 && type_ != 2)
          cst_docfile_pos_changed_set_f(&kIdWidth, comid.data(), &zero);
      }
    }
    // outcome() writes the store back to CATIA before the number is chosen and shown.
    end(outcome(result, number));
  }
};

}  // namespace

int dbuasso() {
  trace(45, "DBUASS", "START");
  int ier = 0;
  {
    DirectUpdate update;
    update.run();
    ier = update.ier;
  }
  trace(45, "DBUASS", "END IER = " + std::to_string(ier));
  // Returns 0 whatever ier holds; ier only reaches the trace.
  return 0;
}
