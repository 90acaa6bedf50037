// The positioning routines' shared helpers.
#include "dialogs/positioning/positioning_internal.h"

#include <cstdio>
#include <cstring>

#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/selection/list_panel_internal.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "workbench/ctest.h"
#include "workbench/docdesc_list.h"

namespace positioning {

Placement then(const Placement &first, const Placement &second) {
  Placement out{};
  gumat4(first.data(), second.data(), out.data());
  return out;
}

int invert(const Placement &placement, Placement *inverse) {
  const int zero = 0;
  int error = 0;
  Placement out = *inverse;
  gumin3(placement.data(), &zero, out.data(), &error);
  if (error != 0) return error;
  *inverse = out;
  return 0;
}

Placement from(const double *twelve) {
  Placement out{};
  std::memcpy(out.data(), twelve, sizeof(double) * 12);
  return out;
}

std::string id_field(const std::string &text) {
  return dialog_internal::padded(text, kId);
}

bool blank(const std::string &field) {
  return field.find_first_not_of(' ') == std::string::npos;
}

std::string higher(const std::string &docid) {
  std::string rel = id_field();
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
  if (blank(rel) || cst_docrel_abs_matrix_get_f(&kId, rel.data(), out.data()) != 0)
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
  return !blank(*field);
}

OwnedList::~OwnedList() {
  if (handle >= 0) dyn_ele_free_f(&handle);
}

void trace(const char *routine, const std::string &text) {
  dialog_internal::trace(kTrace, routine, text);
}

void always(const char *routine, const std::string &text) {
  std::printf("%-7s%s\n", routine, text.c_str());
  std::fflush(stdout);
}

void trace_placement(const char *routine, const std::string &title, const double *placement) {
  if (ctest.trace_level < kTrace) return;
  trace(routine, title);
  char number[40];
  for (int i = 0; i < 12; ++i) {
    std::snprintf(number, sizeof number, "%23.16e", placement[i]);
    trace(routine, number);
  }
}

int wp_mode() {
  int mode = 0;
  cst_conf_wp_modus_opt_f(&mode);
  return mode;
}

void set_wp_mode(int mode) {
  cst_conf_wp_modus_opt_set_f(&mode);
}

}  // namespace positioning
