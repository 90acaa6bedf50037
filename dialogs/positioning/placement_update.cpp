// The placements of the store and the session's models after a move.
#include "dialogs/positioning/placement_update.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/field.h"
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
using positioning::code_of;
using positioning::kId;
using positioning::model_of;
using positioning::move_model;
using positioning::OwnedList;
using positioning::Placement;
using positioning::then;
using positioning::trace;
using positioning::undo_level;
using positioning::UndoLevel;
using positioning::UndoPath;
using positioning::WorkplaneKept;

constexpr int kMoveBy = 1, kPlaceAt = 2;

int active_model(int *handle) {
  const int one = 1;
  int unused = 0, error = 0;
  if (g7mcjn(&one, &one, handle, &unused, &error) != 0) return code_of(error);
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

// A move is worked out in full before its first write: CATIA moves the
// picked model by T (its answer gives the new placements), then every
// placement the move would store or give a model is computed and kept. One
// that is not a finite number (a transformation finite in itself can still
// overflow composed with the placements) refuses the move as the apply step
// refuses a transformation that is not finite: the models CATIA moved by T
// go back where they sat and nothing is written.
constexpr int kOverflow = MODMSG_NO_LINE_BASE;

struct Plan {
  // One updated document of a relation move.
  struct Document {
    std::string doc, rel;
    Placement relative{}, absolute{};
    std::vector<DocdescAbsAt> below;
    std::vector<std::pair<int, Placement>> models;
  };
  // The documents of one selection; the active model placed after them.
  struct Selection {
    size_t entry = 0;  // its entry of the undo level
    std::vector<Document> documents;
    bool active_met = false;
    Placement active_at{};
  };
  int active = 0;
  std::vector<Selection> selections;
  // The placements as the writes planned so far leave them, by relation
  // id: a later document of the same move reads these, as it would read
  // the store after the earlier writes.
  DocdescRelatives relatives;
  std::unordered_map<std::string, Placement> absolutes;
  // The models moved by T, with where each sat before.
  std::vector<std::pair<int, Placement>> moved_by;

  Placement absolute_above(const std::string &docid) const {
    const auto it = absolutes.find(sys_field_trimmed(positioning::higher(docid)));
    return it != absolutes.end() ? it->second : positioning::abs_above(docid);
  }
};

// A component's model moved by T in CATIA, its new placement read back.
int move_picked(const std::string &comid, int model, const double *trafo, Plan *plan,
                Placement *now) {
  Placement before{};
  int error = 0;
  if (g7mmat(&model, before.data(), &error) != 0) return code_of(error);
  if (int code = move_model(model, plan->active, positioning::from(trafo), kMoveBy)) return code;
  plan->moved_by.emplace_back(model, before);
  undo_level().moved.push_back(comid);
  if (g7mmat(&model, now->data(), &error) != 0) return code_of(error);
  return 0;
}

// A refused move: the models moved by T back where they sat, the undo
// level as it was.
void refuse(const Plan &plan, const positioning::UndoLevel &kept) {
  for (auto it = plan.moved_by.rbegin(); it != plan.moved_by.rend(); ++it)
    move_model(it->first, plan.active, it->second, kPlaceAt);
  undo_level() = kept;
}

// The plan of the move of the selection in edbglo (the picked component
// and its same-relation list); 0 or the code to show. The selection joins
// the plan only when all of it is planned.
int plan_relation(const double *trafo, Plan *plan) {
  const char *me = "UPDMAT";
  const std::string root = root_into_edbglo();
  if (int code = active_model(&plan->active)) return code;
  const int active = plan->active;
  const std::string picked(edbglo.curComId, kId), picked_doc(edbglo.curDocId, kId);
  const int model = model_of(picked);
  Placement inverse = positioning::kIdentity;
  if (int code = positioning::invert(positioning::component_matrix(picked), &inverse)) return code;

  Placement now{};
  if (int code = move_picked(picked, model, trafo, plan, &now)) return code;
  positioning::trace_placement(me, "- abs Lage des selektierten Parts -", now.data());
  const Placement document_at = then(inverse, now);
  Placement relative = document_at;
  const int status =
      docdesc_matrix_calc_by_abs2_f(&kId, picked_doc.data(), document_at.data(), relative.data());
  trace(me, "calc_by_abs2 IER=" + std::to_string(status));
  positioning::trace_placement(me, "- relative Lage der Assembly Relation -", relative.data());
  if (!positioning::finite(relative)) return kOverflow;

  Plan::Selection selection;
  selection.entry = undo_level().entries.size() - 1;
  for (int i = 0; i < edbglo.sameRelCount; ++i) {
    std::string doc;
    if (!positioning::list_entry(edbglo.sameRelList, i, &doc)) {
      always(me, "no DescId found");
      return MODMSG_UNREADABLE_ENTRY;
    }
    Plan::Document planned;
    planned.doc = doc;
    planned.rel = positioning::higher(doc);
    const std::string parent = positioning::father(planned.rel),
                      rel = sys_field_trimmed(planned.rel);
    planned.relative = relative;
    planned.absolute = parent == root ? relative : then(relative, plan->absolute_above(parent));
    if (!positioning::finite(planned.absolute)) return kOverflow;
    plan->relatives[rel] = relative;
    plan->absolutes[rel] = planned.absolute;
    planned.below = docdesc_abs_matrix_plan(sys_field_trimmed(doc).c_str(), planned.absolute.data(),
                                            &plan->relatives);
    for (const DocdescAbsAt &at : planned.below) {
      if (!positioning::finite(at.abs)) return kOverflow;
      plan->absolutes[at.relation] = at.abs;
    }

    OwnedList below;
    const int count = docdesc_all_descid_get_f(&kId, doc.data(), &below.handle);
    for (int d = 0; d < count; ++d) {
      std::string each;
      if (!positioning::list_entry(below.handle, d, &each)) {
        always(me, "no DescId found");
        return MODMSG_UNREADABLE_ENTRY;
      }
      const Placement at = plan->absolute_above(each);
      for (const std::string &comid : positioning::components(each)) {
        if (comid == picked) continue;
        const Placement placement = then(positioning::component_matrix(comid), at);
        if (!positioning::finite(placement)) return kOverflow;
        const int handle = model_of(comid);
        if (handle == active) {
          // Placed last: CATIA works relative to the active model.
          trace(me, "move active model");
          selection.active_met = true;
          selection.active_at = placement;
          continue;
        }
        planned.models.emplace_back(handle, placement);
      }
    }
    selection.documents.push_back(std::move(planned));
  }
  plan->selections.push_back(std::move(selection));
  return 0;
}

// The planned relation moves written in order; 0 or CATIA's code.
int write_relations(const Plan &plan) {
  for (const Plan::Selection &selection : plan.selections) {
    for (const Plan::Document &d : selection.documents) {
      docdesc_matrix_update_f(&kId, d.doc.data(), d.relative.data());
      docdesc_abs_matrix_set_f(&kId, d.doc.data(), d.absolute.data());
      undo_level().entries[selection.entry].documents.push_back(d.doc);
      if (cst_document_tmpflag_f(&kId, d.doc.data()) != 1)
        cst_docrel_updass_add_f(&kId, d.rel.data());
      docdesc_abs_matrix_plan_store(d.below);
      for (const auto &[handle, at] : d.models)
        if (int code = move_model(handle, plan.active, at, kPlaceAt)) return code;
    }
    if (selection.active_met)
      if (int code = move_model(plan.active, plan.active, selection.active_at, kPlaceAt))
        return code;
  }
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
    if (sys_field_is_blank(children[k])) continue;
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
      carried[k] = j != k && !sys_field_is_blank(children[k]) && carries[j].count(children[k]) &&
                   (j < k || carries[k].count(children[j]) == 0);
  return carried;
}

// The plan of the multi-position loop: 0 or the code to show; *quiet_end
// when an empty same-relation list ended it.
int plan_listed(const double *trafo, Plan *plan, bool *quiet_end) {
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
      trace(me, "moved with another entry: " + sys_field_trimmed(kId, rel.data()));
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
    code = plan_relation(trafo, plan);
  }
  free_same_relation_list();
  workplane.restore();
  return code;
}

// geomov's work: 0 or the code to show.
int move_geometry(const double *trafo, Plan *plan) {
  const char *me = "GEOMOV";
  const std::string root = root_into_edbglo();
  if (int code = active_model(&plan->active)) return code;
  const std::string picked(edbglo.curComId, kId), picked_doc(edbglo.curDocId, kId);
  const int model = model_of(picked);
  Placement now{};
  if (int code = move_picked(picked, model, trafo, plan, &now)) return code;
  // The picked component's new placement within its document.
  Placement within = now;
  if (picked_doc != root) {
    Placement inverse = positioning::kIdentity;
    if (int code = positioning::invert(positioning::abs_above(picked_doc), &inverse)) return code;
    within = then(now, inverse);
  }
  if (!positioning::finite(within)) return kOverflow;
  struct Target {
    std::string comid, doc;
    Placement at;
  };
  std::vector<Target> targets;
  int stopped = 0;
  for (int i = 0; i < edbglo.sameGeoCount; ++i) {
    Target target{positioning::id_field(), positioning::id_field(), within};
    if (!positioning::list_entry(edbglo.sameGeoList, i, &target.comid)) {
      always(me, "no Component Id found");
      stopped = MODMSG_UNREADABLE_ENTRY;
      break;
    }
    cst_docfile_document_get_f(&kId, target.comid.data(), &kId, target.doc.data());
    if (target.doc != root) target.at = then(within, positioning::abs_above(target.doc));
    if (!positioning::finite(target.at)) return kOverflow;
    targets.push_back(std::move(target));
  }
  for (const Target &target : targets) {
    const std::string &comid = target.comid;
    if (comid != picked)
      if (int code = move_model(model_of(comid), plan->active, target.at, kPlaceAt)) return code;
    int updpos = 0;
    cst_docfile_pos_changed_f(&kId, comid.data(), &updpos);
    undo_level().components.emplace_back(comid, updpos);
    cst_docfile_matrix_backup_f(&kId, comid.data());
    cst_docfile_d12matrix_set_f(&kId, comid.data(), within.data());
    if (cst_document_tmpflag_f(&kId, target.doc.data()) != 1) {
      const int changed = 1;
      cst_docfile_pos_changed_set_f(&kId, comid.data(), &changed);
    }
  }
  return stopped;
}

// mltmov's work: 0 or the code to show.
int move_parts(const double *trafo, Plan *plan) {
  const char *me = "MLTMOV";
  const std::string root = root_into_edbglo();
  if (int code = active_model(&plan->active)) return code;
  // Each occurrence of a marked part: its models placed, then its relation.
  struct Occurrence {
    std::string doc, rel;
    Placement relative{}, absolute{};
    std::vector<std::pair<std::string, Placement>> placed;
  };
  std::vector<Occurrence> occurrences;
  const int stopped = [&] {
    for (int line = 0; line < edbovm.lstCount; ++line) {
      int selected = 0;
      docdesc_spart_is_sel_f(&line, &edbovm.lstFlagsHandle, &selected);
      if (selected != 1) {
        always(me, "part id list nbr " + std::to_string(line) + " not selected");
        continue;
      }
      OwnedList listed;
      const int count = docdesc_spart_sub_list_by_pos_f(&line, &edbovm.lstHandle, &listed.handle);
      bool have_relative = false;
      Placement relative{};
      for (int k = 0; k < count; ++k) {
        Occurrence occurrence;
        if (!positioning::list_entry(listed.handle, k, &occurrence.doc)) {
          always(me, "no DescId found");
          return MODMSG_UNREADABLE_ENTRY;
        }
        occurrence.rel = positioning::higher(occurrence.doc);
        const std::string parent = positioning::father(occurrence.rel);
        const bool at_root = parent == root;
        // A parent that is an occurrence planned before: where its update
        // puts it.
        const Placement parent_at = at_root ? positioning::kIdentity : plan->absolute_above(parent);
        const std::vector<std::string> components = positioning::components(occurrence.doc);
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
          if (have_relative) {
            const Placement at = then(matrix, absolute);
            if (!positioning::finite(at)) return kOverflow;
            occurrence.placed.emplace_back(comid, at);
            continue;
          }
          Placement now{};
          if (int code = move_picked(comid, model_of(comid), trafo, plan, &now)) return code;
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
        if (!positioning::finite(relative) || !positioning::finite(absolute)) return kOverflow;
        occurrence.relative = relative;
        occurrence.absolute = absolute;
        plan->absolutes[sys_field_trimmed(occurrence.rel)] = absolute;
        occurrences.push_back(std::move(occurrence));
      }
    }
    return 0;
  }();
  if (stopped == kOverflow) return stopped;
  // What was planned before a failure is carried out, as far as CATIA goes.
  for (const Occurrence &occurrence : occurrences) {
    // Models placed before their relation is updated: should a later one
    // fail, the relation stays and these must go home with the undo.
    std::vector<std::string> placed;
    for (const auto &[comid, at] : occurrence.placed) {
      if (int code = move_model(model_of(comid), plan->active, at, kPlaceAt)) {
        std::vector<std::string> &moved = undo_level().moved;
        moved.insert(moved.end(), placed.begin(), placed.end());
        return code;
      }
      placed.push_back(comid);
    }
    docdesc_matrix_update_f(&kId, occurrence.doc.data(), occurrence.relative.data());
    docdesc_abs_matrix_set_f(&kId, occurrence.doc.data(), occurrence.absolute.data());
    undo_level().entries.back().documents.push_back(occurrence.doc);
    cst_docrel_updass_add_f(&kId, occurrence.rel.data());
  }
  return stopped;
}

// The end of a planned geometry or multiselection move: a refused one is
// put back, any other records T as the last transformation; a failure is
// shown. True when the move went through.
bool settled(int code, const Plan &plan, const UndoLevel &kept, const double *trafo) {
  if (code == kOverflow)
    refuse(plan, kept);
  else
    cst_storage_last_trafo_set_f(trafo);
  if (code != 0) dialog_internal::show(code);
  return code == 0;
}

}  // namespace

void updmat(const double *trafo, int *ier) {
  const char *me = "UPDMAT";
  trace(me, "START");
  *ier = 0;
  const UndoLevel kept = undo_level();
  if (edbglo.multiPosFlag == MULTI_POS_USED) {
    positioning::undo_level_begin(UndoPath::kMultiPosition, positioning::id_field());
  } else {
    positioning::undo_level_begin(UndoPath::kRelation, std::string(edbglo.curComId, kId));
    undo_level().entries.push_back({positioning::id_field(), {}});
  }
  Plan plan;
  bool quiet_end = false;
  int code = 0;
  if (edbglo.multiPosFlag == MULTI_POS_USED)
    code = plan_listed(trafo, &plan, &quiet_end);
  else if (edbglo.sameRelCount < 1)
    quiet_end = true;
  else
    code = plan_relation(trafo, &plan);
  if (code == kOverflow) {
    refuse(plan, kept);
  } else {
    cst_storage_last_trafo_set_f(trafo);
    // What was planned before a failure is carried out, as far as CATIA
    // goes.
    if (int written = write_relations(plan); code == 0) code = written;
  }
  if (code != 0) {
    dialog_internal::show(code);
    *ier = code;
  } else if (!quiet_end) {
    storwr(ier);
  }
  trace(me, "END IER =" + std::to_string(*ier));
}

int geomov(const double *trafo) {
  trace("GEOMOV", "START");
  const UndoLevel kept = undo_level();
  positioning::undo_level_begin(UndoPath::kGeometry, std::string(edbglo.curComId, kId));
  if (edbglo.sameGeoCount < 1) {
    cst_storage_last_trafo_set_f(trafo);
    return 0;
  }
  Plan plan;
  const int code = move_geometry(trafo, &plan);
  if (!settled(code, plan, kept, trafo)) return code == kOverflow ? code : 0;
  int error = 0;
  storwr(&error);
  return 0;
}

int mltmov(const double *trafo) {
  trace("MLTMOV", "START");
  const UndoLevel kept = undo_level();
  positioning::undo_level_begin(UndoPath::kMultiselection, positioning::id_field());
  undo_level().entries.push_back({positioning::id_field(), {}});
  Plan plan;
  const int code = move_parts(trafo, &plan);
  if (!settled(code, plan, kept, trafo)) return code == kOverflow ? code : 0;
  std::memset(edbglo.curComId, ' ', kId);
  std::memset(edbglo.curDocId, ' ', kId);
  std::memset(edbovm.lstSelDocId, ' ', kId);
  std::memset(edbovm.lstSelComId, ' ', kId);
  int error = 0;
  storwr(&error);
  return 0;
}
