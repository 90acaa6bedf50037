// The positioning routines' shared helpers.
#include "dialogs/positioning/positioning_internal.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/field.h"
#include "base/obj.h"
#include "base/objset.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/positioning/multi_position.h"
#include "dialogs/selection/list_panel_internal.h"
#include "dialogs/selection/subassembly_select.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "workbench/ctest.h"
#include "workbench/docdesc_list.h"
#include "workbench/session_models.h"

namespace positioning {

Placement then(const Placement &first, const Placement &second) {
  Placement out{};
  // gumat4 writes into a zeroed result, and which placement acts first depends only on the order
  // in which first and second are passed.
  gumat4(first.data(), second.data(), out.data());
  return out;
}

int invert(const Placement &placement, Placement *inverse) {
  const int zero = 0;
  int error = 0;
  // The inverse is built in a copy of *inverse and copied back only when gumin3 reports 0, so on
  // an error the caller's placement stays exactly as it was.
  Placement out = *inverse;
  gumin3(placement.data(), &zero, out.data(), &error);
  if (error != 0) return error;
  *inverse = out;
  return 0;
}

Placement from(const double *twelve) {
  Placement out{};
  // Exactly 12 doubles are read, so twelve must point at a full placement: the three axis images,
  // then the origin.
  std::memcpy(out.data(), twelve, sizeof(double) * 12);
  return out;
}

bool finite(const Placement &placement) {
  for (double v : placement)
    if (!std::isfinite(v)) return false;
  return true;
}

std::string id_field(const std::string &text) {
  return sys_field_padded(kId, text);
}

std::string higher(const std::string &docid) {
  std::string rel = id_field();
  // The routine fills a blank field of kId characters in place, so the result keeps its padded
  // width; father, son and root_field below work the same way.
  cst_document_docrel_higher_get_f(&kId, docid.data(), &kId, rel.data());
  return rel;
}

std::string father(const std::string &relid) {
  std::string doc = id_field();
  cst_docrel_document_father_get_f(&kId, relid.data(), &kId, doc.data());
  return doc;
}

std::string son(const std::string &relid) {
  std::string doc = id_field();
  cst_docrel_document_son_get_f(&kId, relid.data(), &kId, doc.data());
  return doc;
}

std::string root_field() {
  std::string root = id_field();
  cst_storage_rootdocdesc_f(&kId, root.data());
  return root;
}

Placement abs_above(const std::string &docid) {
  Placement out = kIdentity;
  const std::string rel = higher(docid);
  // On failure the identity is returned instead of out, so nothing a failed read left in out is
  // passed on; a blank relation skips the read altogether.
  if (sys_field_is_blank(rel) || cst_docrel_abs_matrix_get_f(&kId, rel.data(), out.data()) != 0)
    return kIdentity;
  return out;
}

Placement component_matrix(const std::string &comid) {
  Placement out = kIdentity;
  if (cst_docfile_matrix_get_f(&kId, comid.data(), out.data()) != 0) return kIdentity;
  return out;
}

std::vector<std::string> components(const std::string &docid) {
  return list_panel::components(docid.data());
}

bool list_entry(int handle, int index, std::string *field) {
  *field = id_field();
  if (docdesc_all_id_index_f(&handle, &index, &kId, field->data()) != 0) return false;
  return !sys_field_is_blank(*field);
}

OwnedList::~OwnedList() {
  // Only handles of 0 or more are freed; the default -1 marks a list that was never registered, so
  // an unused OwnedList frees nothing.
  if (handle >= 0) dyn_ele_free_f(&handle);
}

void trace(const char *routine, const std::string &text) {
  dialog_internal::trace(kTrace, routine, text);
}

void always(const char *routine, const std::string &text) {
  // The routine's name is left-aligned in 7 columns, and the flush makes the line appear at once
  // even when standard output is buffered.
  std::printf("%-7s%s\n", routine, text.c_str());
  std::fflush(stdout);
}

void trace_placement(const char *routine, const std::string &title, const double *placement) {
  // Returning before any formatting saves the twelve snprintf calls when tracing is below level
  // 45.
  if (ctest.trace_level < kTrace) return;
  trace(routine, title);
  char number[40];
  for (int i = 0; i < 12; ++i) {
    // Each number takes 23 characters: 1.0 prints as a blank followed by 1.0000000000000000e+00.
    std::snprintf(number, sizeof number, "%23.16e", placement[i]);
    trace(routine, number);
  }
}

std::string numbers_line(const double *values, int count, int width, int gap) {
  std::string out;
  char number[64];
  for (int i = 0; i < count; ++i) {
    // Example: values 1 and 2.5 with width 5 and gap 1 give "    1" and "  2.5" joined by one
    // blank, which makes "    1   2.5".
    std::snprintf(number, sizeof number, "%*.14g", width, values[i]);
    if (i > 0) out.append(static_cast<size_t>(gap), ' ');
    out += number;
  }
  return out;
}

void trace_rows(const char *routine, const std::string &title, const double *twelve) {
  if (ctest.trace_level < kTrace) return;
  trace(routine, title);
  // Row r starts at twelve + 3r, so the lines are the x, y and z axis images and then the origin,
  // in the order of Placement.
  for (int row = 0; row < 4; ++row) trace(routine, numbers_line(twelve + 3 * row, 3, 23, 1));
}

void quiet_delete(int *element) {
  if (*element == 0) return;
  const int one = 1;
  int ignored = 0;
  // Whatever gidelt reports, the field is zeroed afterwards, so a later call on the same field
  // does nothing.
  catia_quietly([&] { gidelt(&one, element, &ignored); });
  *element = 0;
}

void message(int number, const char *builtin, int width) {
  dialog_internal::message_line(dialog_internal::message_field(number, builtin, width));
}

int wp_mode() {
  int mode = 0;
  cst_conf_wp_modus_opt_f(&mode);
  return mode;
}

void set_wp_mode(int mode) {
  cst_conf_wp_modus_opt_set_f(&mode);
}

// --- The workplane kept ------------------------------------------------------------------

SlotKept::SlotKept(sys_obj *obj, const char *name) : obj_(obj), name_(name) {
  if (!obj_) return;
  // The slot counts as existing only when the routine answers exactly 1; a null value leaves text_
  // empty.
  existed_ = sys_obj_slot_exists(obj_, name) == 1;
  if (const char *v = sys_obj_slotvalue_get(obj_, name)) text_ = v;
}

void SlotKept::restore() const {
  // A record built on a null object does nothing. A slot that was absent at construction is
  // removed rather than set to an empty text.
  if (!obj_) return;
  if (existed_)
    sys_obj_slot_set(obj_, name_.c_str(), text_.c_str());
  else
    sys_obj_slot_rm(obj_, name_.c_str());
}

sys_obj *store_object(const std::string &id) {
  const std::string key = sys_field_trimmed(kId, id.data());
  // The padding is trimmed off the id first; a blank id yields null, and a SlotKept built on null
  // restores nothing.
  return key.empty() ? nullptr : sys_objset_obj_get(cst_storage(), key.c_str());
}

WorkplaneKept::WorkplaneKept()
    : mode_(cst_root_obj(), "wp_modus"), slot_(cst_root_obj(), "workplane_desc_id") {
  // The mode must be read before it is forced to 0; read afterwards, it would save 0.
  saved_mode_ = wp_mode();
  set_wp_mode(0);
  saved_ = id_field();
  cst_storage_workplane_f(&kId, saved_.data());
  // The starting workplane's own WORKPLANE slot is recorded before any move can change it.
  keep_mark(saved_);
  current_ = saved_;
}

WorkplaneKept::~WorkplaneKept() {
  restore();
}

void WorkplaneKept::move_to(const std::string &docid) {
  // The target's WORKPLANE slot is recorded before the target is switched on, so restore can bring
  // back its earlier state.
  keep_mark(docid);
  const int off = 0, on = 1;
  // The current workplane is switched off before the store points at the new one, which is then
  // switched on.
  cst_document_workplane_set_f(&off, &kId, current_.data());
  cst_storage_workplane_set_f(&kId, docid.data());
  cst_document_workplane_set_f(&on, &kId, docid.data());
  current_ = docid;
}

void WorkplaneKept::restore() {
  if (restored_) return;
  restored_ = true;
  const int off = 0, on = 1;
  // The workplane goes back first, then every recorded WORKPLANE slot, the ROOT slot and the mode;
  // ROOT's wp_modus slot is restored last, so the recorded texts are what remain after the set
  // calls.
  cst_document_workplane_set_f(&off, &kId, current_.data());
  cst_storage_workplane_set_f(&kId, saved_.data());
  cst_document_workplane_set_f(&on, &kId, saved_.data());
  for (const SlotKept &mark : marks_) mark.restore();
  slot_.restore();
  set_wp_mode(saved_mode_);
  mode_.restore();
}

void WorkplaneKept::keep_mark(const std::string &docid) {
  // The set of id texts keeps only the first record for each document, taken before its first
  // switch, so later moves back to that document cannot overwrite it.
  if (marked_.insert(docid).second) marks_.emplace_back(store_object(docid), "WORKPLANE");
}

// --- The moves' shared steps ---------------------------------------------------------------

void selection_back() {
  if (edbglo.multiPosFlag == MULTI_POS_USED)
    modhln();
  else
    ovhln();
}

int picked_vector(const char *routine) {
  const int zero = 0;
  int ier = 0, element = 0, kind = 0;
  // A failed pick is shown here and its code returned, so callers need not show it again.
  if (gmisel(&zero, &element, &kind, &ier) != 0) {
    dialog_internal::show(ier);
    return ier;
  }
  trace(routine, "JELVEC1=" + std::to_string(tracom.tmpVector));
  trace(routine, "JELE_VEC=" + std::to_string(element));
  if (element == tracom.tmpVector) return 0;
  dialog_internal::show(MODMSG_NOT_THE_VECTOR);
  return MODMSG_NOT_THE_VECTOR;
}

bool vector_reversed(const char *routine, const double *a, const double *b, int *ier) {
  const int zero = 0, one = 1;
  const bool back = tracom.dirFlag != 0;  // now from b to a
  const double *from = back ? b : a, *to = back ? a : b;
  // Example: a at (0,0,0), b at (1,0,0), dirFlag 0: v is (1,0,0) drawn from tmpPoint1 and dirFlag
  // becomes 1; the next call draws (-1,0,0) from tmpPoint2 and sets dirFlag back to 0.
  const double v[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
  int start = back ? tracom.tmpPoint2 : tracom.tmpPoint1, made = 0;
  if (gcwtve(&one, &one, &zero, &start, v, &made, ier) != 0) return false;
  // Only now: the move must follow the vector shown.
  tracom.dirFlag = back ? 0 : 1;
  trace(routine, "after GCWTVE");
  // The old vector is deleted only after the new one exists, and only when there is one (0 means
  // none); the new vector then takes its place in tmpVector and is lit.
  if (tracom.tmpVector != 0 && gidelt(&one, &tracom.tmpVector, ier) != 0) return false;
  tracom.tmpVector = made;
  return giihlt(&one, &tracom.tmpVector, &one, ier) == 0;
}

// --- The undo level ----------------------------------------------------------------------

StoreMark store_mark() {
  return {cst_storage_generation(), sys_objset_obj_count(cst_storage())};
}

UndoLevel &undo_level_begin(UndoPath path, const std::string &picked) {
  UndoLevel &level = undo_level();
  // The shared level is reset to its defaults before the new values go in, so nothing from an
  // earlier update carries over.
  level = UndoLevel{};
  level.path = path;
  level.picked = picked;
  // "ROOT" made first: the update records its transformation there, and a
  // "ROOT" made only then would count as an object added after the mark.
  cst_root_obj();
  level.store = store_mark();
  level.confirmation = confirmation();
  return level;
}

// Example: 0 gives 1 and 7 gives 7, so a call that failed never maps to success.
int code_of(int error) {
  return error != 0 ? error : 1;
}

int model_of(const std::string &comid) {
  int jmdlo = 0, number = 0, ier = 0;
  // Only the model is kept, and the number and error comovl fills are dropped; jmdlo starts at 0,
  // so it stays 0 unless comovl writes it.
  comovl(comid.data(), &jmdlo, &number, &ier);
  return jmdlo;
}

int move_model(int model, int active, const Placement &placement, int mode) {
  int error = 0;
  if (g7mmov(&model, &active, placement.data(), &mode, &error) != 0) return code_of(error);
  return 0;
}

}  // namespace positioning
