// The placements of the store and the session's models after a move.
#include "dialogs/positioning/placement_update.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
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
#include "workbench/docdesc.h"
#include "workbench/docdesc_list.h"
#include "workbench/docdesc_matrix.h"
#include "workbench/docdesc_spart.h"
#include "workbench/session_models.h"

namespace {

using positioning::always;
using positioning::kId;
using positioning::OwnedList;
using positioning::Placement;
using positioning::then;
using positioning::trace;
using positioning::undo_level;
using positioning::UndoPath;
using positioning::WorkplaneKept;

constexpr int kMoveBy = 1, kPlaceAt = 2;

// CATIA's code of a call that took its error exit.
int code_of(int error) {
  return error != 0 ? error : 1;
}

int active_model(int *handle) {
  const int one = 1;
  int unused = 0, error = 0;
  if (g7mcjn(&one, &one, handle, &unused, &error) != 0) return code_of(error);
  return 0;
}

int model_of(const std::string &comid) {
  int jmdlo = 0, number = 0, ier = 0;
  comovl(comid.data(), &jmdlo, &number, &ier);
  return jmdlo;
}

int move_model(int model, int active, const Placement &placement, int mode) {
  int error = 0;
  if (g7mmov(&model, &active, placement.data(), &mode, &error) != 0) return code_of(error);
  return 0;
}

std::string root_into_edbglo() {
  const std::string root = positioning::root_field();
  std::memcpy(edbglo.rootDocId, root.data(), kId);
  return root;
}

void free_same_relation_list() {
  if (edbglo.sameRelList >= 0) dyn_ele_free_f(&edbglo.sameRelList);
  edbglo.sameRelList = -1;
  edbglo.sameRelCount = 0;
}

// The move of the selection in edbglo (the picked component and its
// same-relation list); 0 or the code to show.
int move_relation(const double *trafo) {
  const char *me = "UPDMAT";
  const std::string root = root_into_edbglo();
  int active = 0;
  if (int code = active_model(&active)) return code;
  const std::string picked(edbglo.curComId, kId), picked_doc(edbglo.curDocId, kId);
  const int model = model_of(picked);
  Placement inverse = positioning::kIdentity;
  if (int code = positioning::invert(positioning::component_matrix(picked), &inverse)) return code;

  if (int code = move_model(model, active, positioning::from(trafo), kMoveBy)) return code;
  undo_level().moved.push_back(picked);
  Placement now{};
  int error = 0;
  if (g7mmat(&model, now.data(), &error) != 0) return code_of(error);
  positioning::trace_placement(me, "- abs Lage des selektierten Parts -", now.data());
  const Placement document_at = then(inverse, now);
  Placement relative = document_at;
  const int status =
      docdesc_matrix_calc_by_abs2_f(&kId, picked_doc.data(), document_at.data(), relative.data());
  trace(me, "calc_by_abs2 IER=" + std::to_string(status));
  positioning::trace_placement(me, "- relative Lage der Assembly Relation -", relative.data());

  bool active_met = false;
  Placement active_at{};
  for (int i = 0; i < edbglo.sameRelCount; ++i) {
    std::string doc;
    if (!positioning::list_entry(edbglo.sameRelList, i, &doc)) {
      always(me, "no DescId found");
      return MODMSG_UNREADABLE_ENTRY;
    }
    const std::string rel = positioning::higher(doc), parent = positioning::father(rel);
    const Placement absolute = parent == root ? relative : then(relative, positioning::abs_above(parent));
    docdesc_matrix_update_f(&kId, doc.data(), relative.data());
    docdesc_abs_matrix_set_f(&kId, doc.data(), absolute.data());
    undo_level().entries.back().documents.push_back(doc);
    if (cst_document_tmpflag_f(&kId, doc.data()) != 1) cst_docrel_updass_add_f(&kId, rel.data());
    docdesc_abs_matrix_set_all_f(&kId, doc.data());

    OwnedList below;
    const int count = docdesc_all_descid_get_f(&kId, doc.data(), &below.handle);
    for (int d = 0; d < count; ++d) {
      std::string each;
      if (!positioning::list_entry(below.handle, d, &each)) {
        always(me, "no DescId found");
        return MODMSG_UNREADABLE_ENTRY;
      }
      const Placement at = positioning::abs_above(each);
      for (const std::string &comid : positioning::components(each)) {
        if (comid == picked) continue;
        const Placement placement = then(positioning::component_matrix(comid), at);
        const int handle = model_of(comid);
        if (handle == active) {
          // Placed last: CATIA works relative to the active model.
          trace(me, "move active model");
          active_met = true;
          active_at = placement;
          continue;
        }
        if (int code = move_model(handle, active, placement, kPlaceAt)) return code;
      }
    }
  }
  if (active_met) return move_model(active, active, active_at, kPlaceAt);
  return 0;
}

// The first document from the relation's child down (level order) that has
// a component becomes curDocId, its first component curComId; 0, 20999 when
// none has one, 20974 for an entry that cannot be read.
int select_below(const std::string &child) {
  OwnedList below;
  const int count = docdesc_all_descid_get_f(&kId, child.data(), &below.handle);
  for (int d = 0; d < count; ++d) {
    std::string doc;
    if (!positioning::list_entry(below.handle, d, &doc)) {
      always("UPDMAT", "no DescId found");
      return MODMSG_UNREADABLE_ENTRY;
    }
    const std::vector<std::string> components = positioning::components(doc);
    if (components.empty()) continue;
    std::memcpy(edbglo.curDocId, doc.data(), kId);
    std::memcpy(edbglo.curComId, components.front().data(), kId);
    return 0;
  }
  return MODMSG_NOTHING_TO_MOVE;
}

// The entries that another entry's move carries, whatever the order of
// the list: an entry below another listed one (or below a document
// standing for the same relation) moves with that one, and of two entries
// that carry each other (the same relation, or listed twice) the first
// moves. Moving such an entry on its own as well would apply the move
// twice: after it, before it in the list, its ancestor's move carries the
// already moved documents again.
std::vector<bool> carried_by_others(int handle, int count, WorkplaneKept *workplane) {
  std::vector<std::string> children(count);
  std::vector<std::unordered_set<std::string>> carries(count);
  for (int k = 0; k < count; ++k) {
    std::string rel;
    if (!positioning::list_entry(handle, k, &rel)) continue;  // reported by the loop
    children[k] = positioning::son(rel);
    if (positioning::blank(children[k])) continue;
    // The same-relation list as the loop builds it: the workplane on the
    // relation's father, mode 0.
    workplane->move_to(positioning::father(rel));
    OwnedList same;
    const int n = docdesc_all_docid_by_nha_get_f(&kId, children[k].data(), &same.handle);
    for (int i = 0; i < n; ++i) {
      std::string doc;
      if (!positioning::list_entry(same.handle, i, &doc)) continue;
      OwnedList below;
      const int m = docdesc_all_descid_get_f(&kId, doc.data(), &below.handle);
      for (int d = 0; d < m; ++d) {
        std::string each;
        if (positioning::list_entry(below.handle, d, &each)) carries[k].insert(each);
      }
    }
  }
  std::vector<bool> carried(count, false);
  for (int k = 0; k < count; ++k)
    for (int j = 0; j < count && !carried[k]; ++j)
      carried[k] = j != k && !positioning::blank(children[k]) && carries[j].count(children[k]) &&
                   (j < k || carries[k].count(children[j]) == 0);
  return carried;
}

// The multi-position loop: 0 or the code to show; *quiet_end when an empty
// same-relation list ended it.
int move_listed(const double *trafo, bool *quiet_end) {
  const char *me = "UPDMAT";
  // Every entry asks for its relation's sons, twice: one walk of the store
  // answers them all (the loop changes placements, never relations).
  struct SonsIndexed {
    SonsIndexed() { docdesc_sons_index_begin(); }
    ~SonsIndexed() { docdesc_sons_index_end(); }
  } indexed;
  WorkplaneKept workplane;
  OwnedList list;
  const int count = docdesc_modpos_list_f(&list.handle);
  const std::vector<bool> carried = carried_by_others(list.handle, count, &workplane);
  int code = 0;
  for (int k = 0; k < count && code == 0; ++k) {
    std::string rel;
    if (!positioning::list_entry(list.handle, k, &rel)) {
      always(me, "no DescId found");
      code = MODMSG_UNREADABLE_ENTRY;
      break;
    }
    const std::string parent = positioning::father(rel), child = positioning::son(rel);
    std::memcpy(edbglo.curDocId, child.data(), kId);
    if (carried[k]) {
      trace(me, "moved with another entry: " + dialog_internal::field_text(rel.data(), kId));
      continue;
    }
    workplane.move_to(parent);
    undo_level().entries.push_back({rel, {}});
    free_same_relation_list();
    edbglo.sameRelCount = docdesc_all_docid_by_nha_get_f(&kId, child.data(), &edbglo.sameRelList);
    if ((code = select_below(child)) != 0) break;
    if (edbglo.sameRelCount < 1) {
      *quiet_end = true;
      break;
    }
    code = move_relation(trafo);
  }
  free_same_relation_list();
  workplane.restore();
  return code;
}

// geomov's work: 0 or the code to show.
int move_geometry(const double *trafo) {
  const char *me = "GEOMOV";
  const std::string root = root_into_edbglo();
  int active = 0;
  if (int code = active_model(&active)) return code;
  const std::string picked(edbglo.curComId, kId), picked_doc(edbglo.curDocId, kId);
  const int model = model_of(picked);
  if (int code = move_model(model, active, positioning::from(trafo), kMoveBy)) return code;
  undo_level().moved.push_back(picked);
  Placement now{};
  int error = 0;
  if (g7mmat(&model, now.data(), &error) != 0) return code_of(error);
  // The picked component's new placement within its document.
  Placement within = now;
  if (picked_doc != root) {
    Placement inverse = positioning::kIdentity;
    if (int code = positioning::invert(positioning::abs_above(picked_doc), &inverse)) return code;
    within = then(now, inverse);
  }
  for (int i = 0; i < edbglo.sameGeoCount; ++i) {
    std::string comid;
    if (!positioning::list_entry(edbglo.sameGeoList, i, &comid)) {
      always(me, "no Component Id found");
      return MODMSG_UNREADABLE_ENTRY;
    }
    std::string doc = positioning::id_field();
    cst_docfile_document_get_f(&kId, comid.data(), &kId, doc.data());
    if (comid != picked) {
      const Placement at = doc == root ? within : then(within, positioning::abs_above(doc));
      if (int code = move_model(model_of(comid), active, at, kPlaceAt)) return code;
    }
    int updpos = 0;
    cst_docfile_pos_changed_f(&kId, comid.data(), &updpos);
    undo_level().components.emplace_back(comid, updpos);
    cst_docfile_matrix_backup_f(&kId, comid.data());
    cst_docfile_d12matrix_set_f(&kId, comid.data(), within.data());
    if (cst_document_tmpflag_f(&kId, doc.data()) != 1) {
      const int changed = 1;
      cst_docfile_pos_changed_set_f(&kId, comid.data(), &changed);
    }
  }
  return 0;
}

// mltmov's work: 0 or the code to show.
int move_parts(const double *trafo) {
  const char *me = "MLTMOV";
  const std::string root = root_into_edbglo();
  int active = 0;
  if (int code = active_model(&active)) return code;
  for (int line = 0; line < edbovm.lstCount; ++line) {
    int selected = 0;
    docdesc_spart_is_sel_f(&line, &edbovm.lstFlagsHandle, &selected);
    if (selected != 1) {
      always(me, "part id list nbr " + std::to_string(line) + " not selected");
      continue;
    }
    OwnedList occurrences;
    const int count = docdesc_spart_sub_list_by_pos_f(&line, &edbovm.lstHandle, &occurrences.handle);
    bool have_relative = false;
    Placement relative{};
    for (int k = 0; k < count; ++k) {
      std::string doc;
      if (!positioning::list_entry(occurrences.handle, k, &doc)) {
        always(me, "no DescId found");
        return MODMSG_UNREADABLE_ENTRY;
      }
      const std::string rel = positioning::higher(doc), parent = positioning::father(rel);
      const bool at_root = parent == root;
      const Placement parent_at = at_root ? positioning::kIdentity : positioning::abs_above(parent);
      const std::vector<std::string> components = positioning::components(doc);
      // The part's new placement comes from its first occurrence's first
      // model: without one there is nothing to take it from.
      if (k == 0 && components.empty()) {
        trace(me, "part id list nbr " + std::to_string(line) + " has no component");
        break;
      }
      Placement absolute{};
      if (have_relative) absolute = at_root ? relative : then(relative, parent_at);
      // Models placed before their relation is updated: should a later one
      // fail, the relation stays and these must go home with the undo.
      std::vector<std::string> placed;
      for (const std::string &comid : components) {
        const Placement matrix = positioning::component_matrix(comid);
        const int model = model_of(comid);
        if (have_relative) {
          if (int code = move_model(model, active, then(matrix, absolute), kPlaceAt)) {
            std::vector<std::string> &moved = undo_level().moved;
            moved.insert(moved.end(), placed.begin(), placed.end());
            return code;
          }
          placed.push_back(comid);
          continue;
        }
        if (int code = move_model(model, active, positioning::from(trafo), kMoveBy)) return code;
        undo_level().moved.push_back(comid);
        Placement now{};
        int error = 0;
        if (g7mmat(&model, now.data(), &error) != 0) return code_of(error);
        Placement inverse = positioning::kIdentity;
        if (int code = positioning::invert(matrix, &inverse)) return code;
        absolute = then(inverse, now);
        relative = absolute;
        if (!at_root) {
          Placement parent_inverse = positioning::kIdentity;
          if (int code = positioning::invert(parent_at, &parent_inverse)) return code;
          relative = then(absolute, parent_inverse);
        }
        have_relative = true;
      }
      docdesc_matrix_update_f(&kId, doc.data(), relative.data());
      docdesc_abs_matrix_set_f(&kId, doc.data(), absolute.data());
      undo_level().entries.back().documents.push_back(doc);
      cst_docrel_updass_add_f(&kId, rel.data());
    }
  }
  return 0;
}

}  // namespace

void updmat(const double *trafo, int *ier) {
  const char *me = "UPDMAT";
  trace(me, "START");
  *ier = 0;
  cst_storage_last_trafo_set_f(trafo);
  if (edbglo.multiPosFlag == 1) {
    positioning::undo_level_begin(UndoPath::kMultiPosition, positioning::id_field());
  } else {
    positioning::undo_level_begin(UndoPath::kRelation, std::string(edbglo.curComId, kId));
    undo_level().entries.push_back({positioning::id_field(), {}});
  }
  bool quiet_end = false;
  int code = 0;
  if (edbglo.multiPosFlag == 1)
    code = move_listed(trafo, &quiet_end);
  else if (edbglo.sameRelCount < 1)
    quiet_end = true;
  else
    code = move_relation(trafo);
  if (code != 0) {
    dialog_internal::show(code);
    *ier = code;
  } else if (!quiet_end) {
    storwr(ier);
  }
  trace(me, "END IER =" + std::to_string(*ier));
}

void geomov(const double *trafo) {
  trace("GEOMOV", "START");
  cst_storage_last_trafo_set_f(trafo);
  positioning::undo_level_begin(UndoPath::kGeometry, std::string(edbglo.curComId, kId));
  if (edbglo.sameGeoCount < 1) return;
  if (int code = move_geometry(trafo)) {
    dialog_internal::show(code);
    return;
  }
  int error = 0;
  storwr(&error);
}

void mltmov(const double *trafo) {
  trace("MLTMOV", "START");
  cst_storage_last_trafo_set_f(trafo);
  positioning::undo_level_begin(UndoPath::kMultiselection, positioning::id_field());
  undo_level().entries.push_back({positioning::id_field(), {}});
  if (int code = move_parts(trafo)) {
    dialog_internal::show(code);
    return;
  }
  std::memset(edbglo.curComId, ' ', kId);
  std::memset(edbglo.curDocId, ' ', kId);
  std::memset(edbovm.lstSelDocId, ' ', kId);
  std::memset(edbovm.lstSelComId, ' ', kId);
  int error = 0;
  storwr(&error);
}
