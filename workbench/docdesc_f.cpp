// Dialog twins of the tree walks that hand no list over.
#include <algorithm>
#include <string>

#include "store/dialog_field.h"
#include "workbench/docdesc.h"

int docdesc_all_sub_descid_count_f(const int *idlen, const char *id) {
  return docdesc_all_sub_descid_count(cst_field_id(idlen, id).c_str());
}

int docdesc_all_sub_comid_count_f(const int *idlen, const char *id) {
  return docdesc_all_sub_comid_count(cst_field_id(idlen, id).c_str());
}

int docdesc_subass_id_get_f(const int *idlen, const char *id, const int *len, char *field) {
  char top[CST_ID_BUFLEN];
  int found = docdesc_subass_id_get(cst_field_id(idlen, id).c_str(), top);
  // Written as long as the id field, as the system does, but never past the
  // result field's own end.
  if (idlen && len) cst_field_put_n(std::min(*idlen, *len), field, top);
  return found ? 0 : 11;
}

void docdesc_descid_level_get_f(const int *idlen, const char *id, int *level) {
  int n = docdesc_descid_level_get(cst_field_id(idlen, id).c_str());
  if (level) *level = n;
}

void docdesc_main_part_f(const int *len, char *field, int *status) {
  char main[CST_ID_BUFLEN];
  int found = docdesc_main_part(main);
  cst_field_put(len, field, main);
  if (status) *status = found ? 0 : 1;
}

void docdesc_was_active_set_f(const int *group, const int *value) {
  docdesc_was_active_set(group, value ? *value : 0);
}

void docdesc_reldesc_set_by_docdoc_f(const int *parentlen, const char *parent, const int *childlen,
                                     const char *child, const int *len, char *relation) {
  char rel[CST_ID_BUFLEN];
  docdesc_reldesc_set_by_docdoc(cst_field_id(parentlen, parent).c_str(),
                                cst_field_id(childlen, child).c_str(), rel);
  cst_field_put(len, relation, rel);
}

void docdesc_reldesc_set_docdoc_f(const int *parentlen, const char *parent, const int *childlen,
                                  const char *child, const int *rellen, const char *relation) {
  docdesc_reldesc_set_docdoc(cst_field_id(parentlen, parent).c_str(),
                             cst_field_id(childlen, child).c_str(),
                             cst_field_id(rellen, relation).c_str());
}
