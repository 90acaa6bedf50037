// The Documents' list of the update steps, and the opening and the request
// that the panel's update run and the direct one share.
#include <cstring>
#include <string>

#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/module/workbench_request.h"
#include "dialogs/writing/update_internal.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "workbench/docdesc_list.h"
#include "workbench/edb.h"

namespace update_internal {

using dialog_internal::trace;

// handle_ stays below zero until open() fills it, so only a list that was actually read is freed.
Documents::~Documents() {
  if (handle_ >= 0) dyn_ele_free_f(&handle_);
}

// A missing root document fails the open only when root_needed. Otherwise the list is still read
// from edbglo.rootDocId, and count_ takes whatever docdesc_all_descid_get_f reports.
bool Documents::open(bool root_needed, int *error) {
  if (cst_storage_rootdocdesc_f(&kIdWidth, edbglo.rootDocId) != 0 && root_needed) {
    *error = MODMSG_NO_ROOT_DOCUMENT;
    return false;
  }
  count_ = docdesc_all_descid_get_f(&kIdWidth, edbglo.rootDocId, &handle_);
  return true;
}

// docid receives kIdWidth bytes for entry index, with no terminator added. A failed read sets
// MODMSG_UNREADABLE_ENTRY.
bool Documents::id(int index, char *docid, int *error) const {
  if (docdesc_all_id_index_f(&handle_, &index, &kIdWidth, docid) == 0) return true;
  *error = MODMSG_UNREADABLE_ENTRY;
  return false;
}

bool Documents::is_root(const char *docid) const {
  return std::memcmp(docid, edbglo.rootDocId, kIdWidth) == 0;
}

UpdateRun::Opened UpdateRun::open() {
  // The type is derived once from the function code and written to both type_ and edbupd.upd_type.
  // Storage is claimed before the document list is read, and the command status is removed only
  // after both succeeded.
  type_ = edbupd.upd_type = update_type(edbglo.funcCode, edbupd.upd_type);
  trace(45, "DBUASS", "UPDTYP =" + std::to_string(type_));
  int error = 0;
  stlock(&error);
  if (error != 0) return Opened::kNotClaimed;
  if (!docs_.open(true, &error)) return Opened::kNoRoot;
  count_ = docs_.count();
  trace(45, "DBUASS", "ASACOU=" + std::to_string(count_));
  cst_storage_cmd_status_rm();
  return Opened::kOpen;
}

bool UpdateRun::document(int index, char *docid) const {
  int error = 0;
  return docs_.id(index, docid, &error);
}

// Documents whose temporary flag is 1 are skipped. Type 0 runs both parts, 1 only positions_of,
// and 2 only the collect or write pass, so type 1 never sets not_allowed_. The first error stops
// the loop.
bool UpdateRun::examine_documents(Examination kind, int *error) {
  for (int i = 0; i < count_; ++i) {
    char docid[kIdWidth];
    if (!docs_.id(i, docid, error)) return false;
    if (cst_document_tmpflag_f(&kIdWidth, docid) == 1) continue;
    if (type_ == 0 || type_ == 2) {
      int result = 0;
      if (kind == Examination::kCollect)
        collect_rows(docid, &title_flag_, &result, error, seen_);
      else
        write_models(docid, &title_flag_, &result, error, seen_);
      if (*error != 0) return false;
      // Result 1 marks a change and 2 a document that may not be changed. Both can occur across
      // different documents of one run.
      if (result == 1) changed();
      if (result == 2) not_allowed_ = true;
    }
    if (type_ == 0 || type_ == 1) positions_of(docid);
  }
  return true;
}

int UpdateRun::send_request(int type, int *number) {
  trace(45, "DBUASS", "vor edb_upd_ass_f");
  const int result = edb_upd_ass_f(&type);
  if (result != 0) trace(45, "DBUASS", "FEHLER IN edb_upd_ass_f  " + std::to_string(result));
  // The status lines are fetched whether or not the request failed, and status_show is 1 exactly
  // when there is at least one line.
  edbsta.status_line_count = docdesc_status_lines_f(&edbsta.status_lines_handle);
  edbsta.status_show = edbsta.status_line_count > 0 ? 1 : 0;
  *number = error_number(result);
  return result;
}

int UpdateRun::outcome(int result, int number) const {
  int error = 0;
  storwr(&error);
  // Storage is written before the message is chosen. With no error number the run reports not
  // changeable when any document refused, otherwise updated. Results above 3 also show the
  // workbench.
  if (number == 0) return not_allowed_ ? MODMSG_NOT_CHANGEABLE : MODMSG_ASSEMBLY_UPDATED;
  if (result > 3) show_look_upon_workbench();
  return number;
}

}  // namespace update_internal
