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

// A slot as it was, put back as it was: its text, or its absence.
class SlotKept {
 public:
  SlotKept(sys_obj *obj, const char *name) : obj_(obj), name_(name) {
    if (!obj_) return;
    existed_ = sys_obj_slot_exists(obj_, name) == 1;
    if (const char *v = sys_obj_slotvalue_get(obj_, name)) text_ = v;
  }
  void restore() const {
    if (!obj_) return;
    if (existed_)
      sys_obj_slot_set(obj_, name_.c_str(), text_.c_str());
    else
      sys_obj_slot_rm(obj_, name_.c_str());
  }

 private:
  sys_obj *obj_;
  std::string name_, text_;
  bool existed_ = false;
};

sys_obj *store_object(const std::string &id) {
  const std::string key = dialog_internal::field_text(id.data(), kId);
  return key.empty() ? nullptr : sys_objset_obj_get(cst_storage(), key.c_str());
}

// The workplane of the multi-position loop: mode 0 while it runs, moved to
// the father of each listed relation in turn, and afterwards the workplane,
// the marks and the mode exactly as they were, however the loop ended
// (an early end would leave later commands on a listed father in mode 0).
class WorkplaneKept {
 public:
  WorkplaneKept() : mode_(cst_root_obj(), "wp_modus"), slot_(cst_root_obj(), "workplane_desc_id") {
    saved_mode_ = positioning::wp_mode();
    positioning::set_wp_mode(0);
    saved_ = positioning::id_field();
    cst_storage_workplane_f(&kId, saved_.data());
    keep_mark(saved_);
    current_ = saved_;
  }
  WorkplaneKept(const WorkplaneKept &) = delete;
  WorkplaneKept &operator=(const WorkplaneKept &) = delete;
  ~WorkplaneKept() { restore(); }

  void move_to(const std::string &docid) {
    keep_mark(docid);
    const int off = 0, on = 1;
    cst_document_workplane_set_f(&off, &kId, current_.data());
    cst_storage_workplane_set_f(&kId, docid.data());
    cst_document_workplane_set_f(&on, &kId, docid.data());
    current_ = docid;
  }
  void restore() {
    if (restored_) return;
    restored_ = true;
    const int off = 0, on = 1;
    cst_document_workplane_set_f(&off, &kId, current_.data());
    cst_storage_workplane_set_f(&kId, saved_.data());
    cst_document_workplane_set_f(&on, &kId, saved_.data());
    for (const SlotKept &mark : marks_) mark.restore();
    slot_.restore();
    positioning::set_wp_mode(saved_mode_);
    mode_.restore();
  }

 private:
  void keep_mark(const std::string &docid) {
    if (marked_.insert(docid).second) marks_.emplace_back(store_object(docid), "WORKPLANE");
  }

  SlotKept mode_, slot_;
  int saved_mode_ = 0;
  std::string saved_, current_;
  std::unordered_set<std::string> marked_;
  std::vector<SlotKept> marks_;
  bool restored_ = false;
};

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
      for (const std::string &comid : components) {
        const Placement matrix = positioning::component_matrix(comid);
        const int model = model_of(comid);
        if (have_relative) {
          if (int code = move_model(model, active, then(matrix, absolute), kPlaceAt)) return code;
          continue;
        }
        if (int code = move_model(model, active, positioning::from(trafo), kMoveBy)) return code;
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
