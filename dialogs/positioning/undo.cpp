// The undo of the last placement update.
#include "dialogs/positioning/undo.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/positioning/positioning_internal.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "workbench/docdesc_list.h"
#include "workbench/docdesc_matrix.h"
#include "workbench/session_models.h"

namespace {

using positioning::always;
using positioning::code_of;
using positioning::kId;
using positioning::model_of;
using positioning::move_model;
using positioning::OwnedList;
using positioning::Placement;
using positioning::then;
using positioning::trace;
using positioning::UndoLevel;
using positioning::UndoPath;

constexpr const char *kMe = "POSMON";
constexpr int kMoveBy = 1, kPlaceAt = 2;

// Where a component belongs: abs(relation above its document) x MATRIX,
// MATRIX alone in the root document.
Placement home_of(const std::string &comid, const std::string &root) {
  std::string doc = positioning::id_field();
  cst_docfile_document_get_f(&kId, comid.data(), &kId, doc.data());
  const Placement matrix = positioning::component_matrix(comid);
  return doc == root ? matrix : then(matrix, positioning::abs_above(doc));
}

int place_components(const std::string &docid, int swap) {
  const Placement at = positioning::abs_above(docid);
  for (const std::string &comid : positioning::components(docid))
    if (int code = move_model(model_of(comid), swap, then(positioning::component_matrix(comid), at),
                              kPlaceAt))
      return code;
  return 0;
}

// The relation above the document back with its update mark; a temporary
// document's mark was set only by a multiselection move, so the relation
// moves leave it as it is.
void relation_back(const std::string &docid, bool temporary_marked = false) {
  docdesc_matrix_recover_f(&kId, docid.data());
  if (!temporary_marked && cst_document_tmpflag_f(&kId, docid.data()) == 1) return;
  const std::string rel = positioning::higher(docid);
  if (!sys_field_is_blank(rel)) cst_docrel_updass_reset_f(&kId, rel.data());
}

// One updated document of a relation move: its relation back, the
// placements below it recomputed and every model there placed again.
int document_back(const std::string &docid, int swap) {
  OwnedList below;
  const int count = docdesc_all_descid_get_f(&kId, docid.data(), &below.handle);
  relation_back(docid);
  docdesc_abs_matrix_set_all_f(&kId, docid.data());
  for (int d = 0; d < count; ++d) {
    std::string each;
    if (!positioning::list_entry(below.handle, d, &each)) {
      always(kMe, "no DescId found");
      return MODMSG_UNREADABLE_ENTRY;
    }
    if (int code = place_components(each, swap)) return code;
  }
  return 0;
}

// The models moved by the transformation where the update stopped before
// their document: back home.
int moved_home(const UndoLevel &level, int swap, const std::string &root) {
  for (const std::string &comid : level.moved)
    if (int code = move_model(model_of(comid), swap, home_of(comid, root), kPlaceAt)) return code;
  return 0;
}

int relation_path(const UndoLevel &level, int swap, const std::string &root) {
  for (const UndoLevel::Entry &entry : level.entries)
    for (const std::string &docid : entry.documents)
      if (int code = document_back(docid, swap)) return code;
  return moved_home(level, swap, root);
}

int multi_position_path(const UndoLevel &level, int swap, const std::string &root) {
  positioning::WorkplaneKept workplane;
  int code = 0;
  for (const UndoLevel::Entry &entry : level.entries) {
    const std::string child = positioning::son(entry.relation);
    std::memcpy(edbglo.curDocId, child.data(), kId);
    workplane.move_to(positioning::father(entry.relation));
    for (const std::string &docid : entry.documents)
      if ((code = document_back(docid, swap)) != 0) break;
    if (code != 0) break;
  }
  if (edbglo.sameRelList >= 0) dyn_ele_free_f(&edbglo.sameRelList);
  edbglo.sameRelList = -1;
  edbglo.sameRelCount = 0;
  workplane.restore();
  return code != 0 ? code : moved_home(level, swap, root);
}

int geometry_path(const UndoLevel &level, int swap, const std::string &root) {
  const bool picked_moved =
      std::find(level.moved.begin(), level.moved.end(), level.picked) != level.moved.end();
  bool picked_back = false;
  for (const auto &[comid, updpos] : level.components) {
    cst_docfile_matrix_recover_f(&kId, comid.data());
    const int model = model_of(comid);
    if (comid == level.picked) {
      if (picked_moved && !picked_back) {
        if (int code = move_model(model, swap, positioning::from(trarue.undoTrafo), kMoveBy))
          return code;
        picked_back = true;
      }
    } else if (int code = move_model(model, swap, home_of(comid, root), kPlaceAt)) {
      return code;
    }
    cst_docfile_pos_changed_set_f(&kId, comid.data(), &updpos);
  }
  if (picked_moved && !picked_back)
    return move_model(model_of(level.picked), swap, positioning::from(trarue.undoTrafo), kMoveBy);
  return 0;
}

int multiselection_path(const UndoLevel &level, int swap, const std::string &root) {
  for (const UndoLevel::Entry &entry : level.entries)
    for (const std::string &docid : entry.documents) {
      relation_back(docid, true);
      if (int code = place_components(docid, swap)) return code;
    }
  if (edbovm.lstFlagsHandle >= 0) dyn_ele_free_f(&edbovm.lstFlagsHandle);
  edbovm.lstFlagsHandle = -1;
  return moved_home(level, swap, root);
}

int undo(int swap) {
  const std::string root = positioning::root_field();
  std::memcpy(edbglo.rootDocId, root.data(), kId);
  const UndoLevel &level = positioning::undo_level();
  switch (level.path) {
    case UndoPath::kRelation:
      return relation_path(level, swap, root);
    case UndoPath::kMultiPosition:
      return multi_position_path(level, swap, root);
    case UndoPath::kGeometry:
      return geometry_path(level, swap, root);
    case UndoPath::kMultiselection:
      return multiselection_path(level, swap, root);
    case UndoPath::kNone:
      break;
  }
  return 0;
}

void stacked_shown() {
  if (edbglo.stackId == 0) return;
  catia_quietly([] {
    for (;;) {
      int element = 0, end = 0, error = 0;
      if (guspop(&edbglo.stackId, &element, &end, &error) != 0 || end != 0) break;
      if (element <= 100) continue;
      const int one = 1, zero = 0;
      gicsho(&one, &element, &zero, &error);
    }
  });
}

// The geometry undo moves the picked model by the inverse of the move: an
// inverse of huge numbers can overflow there though the move did not.
// Refused with 51720 before anything changes, the undo level kept.
int picked_goes_back() {
  const UndoLevel &level = positioning::undo_level();
  if (level.path != UndoPath::kGeometry ||
      std::find(level.moved.begin(), level.moved.end(), level.picked) == level.moved.end())
    return 0;
  const int model = model_of(level.picked);
  Placement at{};
  int error = 0;
  if (g7mmat(&model, at.data(), &error) != 0) return code_of(error);
  const Placement back = positioning::from(trarue.undoTrafo);
  if (!positioning::finite(back) || !positioning::finite(then(at, back)))
    return MODMSG_NO_LINE_BASE;
  return 0;
}

// The level is taken back only on the store its update ran on: another
// store (read, reread, reloaded, cut or extended since) does not hold its
// saved copies, or holds others under the same ids. Such a level is
// dropped; with nothing to take back posmon changes nothing and writes
// nothing. Nor is it taken back by stepping back over a later
// confirmation that moved nothing: the level is an earlier move's, which
// the user confirmed and went on from; it stays as it is.
bool something_to_take_back() {
  UndoLevel &level = positioning::undo_level();
  if (level.empty()) {
    trace(kMe, "nothing to take back");
    return false;
  }
  if (level.confirmation != positioning::confirmation()) {
    trace(kMe, "nothing moved at the step taken back");
    return false;
  }
  if (level.store != positioning::store_mark()) {
    trace(kMe, "the move was made on another store");
    level = UndoLevel{};
    return false;
  }
  return true;
}

int run() {
  const int one = 1, zero = 0;
  int active = 0, unused = 0, error = 0;
  if (!something_to_take_back()) return 0;
  if (int code = picked_goes_back()) return code;
  if (g7mcjn(&one, &one, &active, &unused, &error) != 0) return code_of(error);
  edbglo.stackId = 0;
  int swap = 0;
  if (cst_storage_swap_model_f(&swap) == 0) {
    const int len = 4, a = 5, b = 2;
    int ignored = 0;
    catia_quietly(
        [&] { gumsel(&one, &len, "*AXS", &a, &b, &zero, &zero, &edbglo.stackId, &ignored); });
    if (g7mswa(&one, &swap, &one, &zero, &error) != 0) return code_of(error);
  } else {
    always(kMe, "WARNING: No swap model found");
  }
  if (int code = undo(swap)) return code;
  // Taken back once: a second NO has nothing of this move left to undo.
  positioning::undo_level() = UndoLevel{};
  storwr(&error);
  if (g7mswa(&one, &active, &one, &zero, &error) != 0) return code_of(error);
  stacked_shown();
  return 0;
}

}  // namespace

int posmon() {
  trace(kMe, "START");
  if (int code = run()) dialog_internal::show(code);
  return 0;
}
