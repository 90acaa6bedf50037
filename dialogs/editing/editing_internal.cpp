// The sub-assembly walks and state shared by DROP, REPLACE and ADD TMP.
#include "dialogs/editing/editing_internal.h"

#include <cstring>
#include <string>

#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/module/workbench_request.h"
#include "store/dialog_field.h"
#include "store/document.h"
#include "store/dyn.h"
#include "workbench/docdesc_list.h"

namespace editing {

namespace {

// Sets *error to the unreadable-entry number for the caller to show; each walk that calls this
// stops right after.
void unreadable(const char *routine, int *error) {
  dialog_internal::trace(kTrace, routine, "no DescId found");
  *error = MODMSG_UNREADABLE_ENTRY;
}

}  // namespace

// The field is blanked first, so on every false return it holds blanks, not a part of an earlier
// entry.
bool listed(int index, char *field) {
  std::memset(field, ' ', kId);
  if (index < 0 || index >= edbglo.sameRelCount) return false;
  if (docdesc_all_id_index_f(&edbglo.sameRelList, &index, &kId, field) != 0) return false;
  // A list of an earlier selection may name documents removed since.
  const std::string id = cst_field_id(&kId, field);
  return cst_document_exists(id.c_str()) != 0;
}

// A false from `each` ends the walk with *error untouched, so a caller tells a stop from a failure
// only by *error.
void each_listed(const char *routine, const std::function<bool(const char *)> &each, int *error) {
  for (int i = 0; i < edbglo.sameRelCount; ++i) {
    char sub[kId];
    if (!listed(i, sub)) {
      unreadable(routine, error);
      return;
    }
    if (!each(sub)) return;
  }
}

bool each_below(const char *routine, const char *docid,
                const std::function<bool(const char *)> &each, int *error) {
  int handle = -1;
  // The n entries are then read by index from the list that handle names.
  const int n = docdesc_all_descid_get_f(&kId, docid, &handle);
  bool go_on = true;
  for (int i = 0; i < n && go_on; ++i) {
    char id[kId];
    std::memset(id, ' ', kId);
    if (docdesc_all_id_index_f(&handle, &i, &kId, id) != 0) {
      unreadable(routine, error);
      go_on = false;
    } else {
      go_on = each(id);
    }
  }
  // handle stays -1 unless a list was made, so only a made list is freed, after a stop or failure
  // too.
  if (handle >= 0) dyn_ele_free_f(&handle);
  return go_on;
}

// A new DROP or REPLACE run therefore builds the drop panel again and refuses its drop or replace
// until chkdr passes.
void drop_panel_state_reset() {
  ::list_state_reset();
  edbovm.dropPanelBuilt = 0;
  edbovm.drop_check_passed = 0;
}

int failed_request(int result) {
  if (result == 1) return MODMSG_WORKBENCH_CANCELLED;
  if (result == 3) return MODMSG_NO_CONNECTION;
  show_look_upon_workbench();
  return MODMSG_WORKBENCH_FAILED;
}

}  // namespace editing
