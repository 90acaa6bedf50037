// Dialog twins of the component operations (declared in docfile.h).

#include <string>

#include "store/dialog_field.h"
#include "store/docfile.h"

namespace {

// Turns the caller's id field and its length into an owned string with cst_field_id. Each wrapper
// below calls `.c_str()` on the returned temporary. That pointer stays valid only until the end of
// the full expression, which covers the component call it is passed to.
std::string id9(const int *len, const char *field) {
  return cst_field_id(len, field);
}

// Same as id9 for the free-text arguments of the setters, using cst_field_text instead of
// cst_field_id.
std::string text(const int *len, const char *field) {
  return cst_field_text(len, field);
}

// Writes an integer result back to the caller's out-parameter.
void put(int *out, int value) {
  // A null out pointer only drops the result; the component operation has still run and any side
  // effect it has still happens.
  if (out) *out = value;
}

}  // namespace

// --- Text out / text in / id only ----------------------------------------------

void cst_docfile_document_get_f(const int *idlen, const char *id, const int *len, char *field) {
  // Getter pattern used down to the id-only group: the id is converted, the component operation
  // runs, and its returned text goes to cst_field_put with the caller's length and field.
  cst_field_put(len, field, cst_docfile_document_get(id9(idlen, id).c_str()));
}
void cst_docfile_id_f(const int *idlen, const char *id, const int *len, char *field) {
  cst_field_put(len, field, cst_docfile_id(id9(idlen, id).c_str()));
}
void cst_docfile_desc_f(const int *idlen, const char *id, const int *len, char *field) {
  cst_field_put(len, field, cst_docfile_desc(id9(idlen, id).c_str()));
}
void cst_docfile_ddname_f(const int *idlen, const char *id, const int *len, char *field) {
  cst_field_put(len, field, cst_docfile_ddname(id9(idlen, id).c_str()));
}
void cst_docfile_dlname_f(const int *idlen, const char *id, const int *len, char *field) {
  cst_field_put(len, field, cst_docfile_dlname(id9(idlen, id).c_str()));
}
void cst_docfile_exlocation_f(const int *idlen, const char *id, const int *len, char *field) {
  cst_field_put(len, field, cst_docfile_exlocation(id9(idlen, id).c_str()));
}
void cst_docfile_project_f(const int *idlen, const char *id, const int *len, char *field) {
  cst_field_put(len, field, cst_docfile_project(id9(idlen, id).c_str()));
}
void cst_docfile_georel_id_f(const int *idlen, const char *id, const int *len, char *field) {
  cst_field_put(len, field, cst_docfile_georel_id(id9(idlen, id).c_str()));
}
void cst_docfile_georel_desc_f(const int *idlen, const char *id, const int *len, char *field) {
  cst_field_put(len, field, cst_docfile_georel_desc(id9(idlen, id).c_str()));
}
// Setter pattern: both the id and the new text are converted before the component setter runs. The
// two std::string temporaries live until the call returns.
void cst_docfile_document_set_f(const int *idlen, const char *id, const int *len, const char *t) {
  cst_docfile_document_set(id9(idlen, id).c_str(), text(len, t).c_str());
}
void cst_docfile_id_set_f(const int *idlen, const char *id, const int *len, const char *t) {
  cst_docfile_id_set(id9(idlen, id).c_str(), text(len, t).c_str());
}
void cst_docfile_desc_set_f(const int *idlen, const char *id, const int *len, const char *t) {
  cst_docfile_desc_set(id9(idlen, id).c_str(), text(len, t).c_str());
}
void cst_docfile_ddname_set_f(const int *idlen, const char *id, const int *len, const char *t) {
  cst_docfile_ddname_set(id9(idlen, id).c_str(), text(len, t).c_str());
}
void cst_docfile_dlname_set_f(const int *idlen, const char *id, const int *len, const char *t) {
  cst_docfile_dlname_set(id9(idlen, id).c_str(), text(len, t).c_str());
}
void cst_docfile_all_dlname_set_f(const int *idlen, const char *id, const int *len, const char *t) {
  cst_docfile_all_dlname_set(id9(idlen, id).c_str(), text(len, t).c_str());
}
void cst_docfile_exlocation_set_f(const int *idlen, const char *id, const int *len, const char *t) {
  cst_docfile_exlocation_set(id9(idlen, id).c_str(), text(len, t).c_str());
}
void cst_docfile_project_set_f(const int *idlen, const char *id, const int *len, const char *t) {
  cst_docfile_project_set(id9(idlen, id).c_str(), text(len, t).c_str());
}
void cst_docfile_georel_id_set_f(const int *idlen, const char *id, const int *len, const char *t) {
  cst_docfile_georel_id_set(id9(idlen, id).c_str(), text(len, t).c_str());
}
void cst_docfile_georel_desc_set_f(const int *idlen, const char *id, const int *len,
                                   const char *t) {
  cst_docfile_georel_desc_set(id9(idlen, id).c_str(), text(len, t).c_str());
}
void cst_docfile_plotfile_add_f(const int *idlen, const char *id, const int *len, const char *t) {
  cst_docfile_plotfile_add(id9(idlen, id).c_str(), text(len, t).c_str());
}
// Id-only operations: the id is the only argument, and nothing comes back to the caller.
void cst_docfile_delete_f(const int *idlen, const char *id) {
  cst_docfile_delete(id9(idlen, id).c_str());
}
void cst_docfile_remove_f(const int *idlen, const char *id) {
  cst_docfile_remove(id9(idlen, id).c_str());
}
void cst_docfile_jmdlo_rm_f(const int *idlen, const char *id) {
  cst_docfile_jmdlo_rm(id9(idlen, id).c_str());
}
void cst_docfile_jobj_rm_f(const int *idlen, const char *id) {
  cst_docfile_jobj_rm(id9(idlen, id).c_str());
}
void cst_docfile_no_drop_set_f(const int *idlen, const char *id) {
  cst_docfile_no_drop_set(id9(idlen, id).c_str());
}
void cst_docfile_no_drop_unset_f(const int *idlen, const char *id) {
  cst_docfile_no_drop_unset(id9(idlen, id).c_str());
}
void cst_docfile_all_sqelgeounset_f(const int *idlen, const char *id) {
  cst_docfile_all_sqelgeounset(id9(idlen, id).c_str());
}
void cst_docfile_matrix_backup_f(const int *idlen, const char *id) {
  cst_docfile_matrix_backup(id9(idlen, id).c_str());
}
void cst_docfile_matrix_recover_f(const int *idlen, const char *id) {
  cst_docfile_matrix_recover(id9(idlen, id).c_str());
}

// --- Integers ---------------------------------------------------------------------

void cst_docfile_swap_f(const int *idlen, const char *id, int *value) {
  // The component getter gets nullptr as its second argument, and only its return value is passed
  // on through put. The same holds for the next seven getters.
  put(value, cst_docfile_swap(id9(idlen, id).c_str(), nullptr));
}
void cst_docfile_was_active_f(const int *idlen, const char *id, int *value) {
  put(value, cst_docfile_was_active(id9(idlen, id).c_str(), nullptr));
}
void cst_docfile_color_f(const int *idlen, const char *id, int *value) {
  put(value, cst_docfile_color(id9(idlen, id).c_str(), nullptr));
}
void cst_docfile_set_active_f(const int *idlen, const char *id, int *value) {
  put(value, cst_docfile_set_active(id9(idlen, id).c_str(), nullptr));
}
void cst_docfile_changeable_f(const int *idlen, const char *id, int *value) {
  put(value, cst_docfile_changeable(id9(idlen, id).c_str(), nullptr));
}
void cst_docfile_draw_f(const int *idlen, const char *id, int *value) {
  put(value, cst_docfile_draw(id9(idlen, id).c_str(), nullptr));
}
void cst_docfile_indexsize_f(const int *idlen, const char *id, int *value) {
  put(value, cst_docfile_indexsize(id9(idlen, id).c_str(), nullptr));
}
void cst_docfile_datasize_f(const int *idlen, const char *id, int *value) {
  put(value, cst_docfile_datasize(id9(idlen, id).c_str(), nullptr));
}
void cst_docfile_screate_f(const int *idlen, const char *id, int *value) {
  // Unlike the getters above, cst_docfile_screate takes the id alone, with no second argument.
  put(value, cst_docfile_screate(id9(idlen, id).c_str()));
}
void cst_docfile_screate_set_f(const int *idlen, const char *id, const int *ignoredlen,
                               const char *ignored, const int *versionlen, const char *version) {
  // Both extra fields are converted and passed on, even the one named ignored. Each is read with
  // its own length argument.
  cst_docfile_screate_set(id9(idlen, id).c_str(), text(ignoredlen, ignored).c_str(),
                          text(versionlen, version).c_str());
}
int cst_docfile_occnum_f(const int *idlen, const char *id, int *value) {
  // Inverts the component result into a status: a true (nonzero) return gives 0, a false one gives
  // 1. value is passed straight through, so the component fills it directly and put is not used.
  // The next two functions follow the same rule.
  return cst_docfile_occnum(id9(idlen, id).c_str(), value) ? 0 : 1;
}
int cst_docfile_jmdlo_f(const int *idlen, const char *id, int *value) {
  return cst_docfile_jmdlo(id9(idlen, id).c_str(), value) ? 0 : 1;
}
int cst_docfile_jobj_f(const int *idlen, const char *id, int *value) {
  return cst_docfile_jobj(id9(idlen, id).c_str(), value) ? 0 : 1;
}
void cst_docfile_swap_set_f(const int *idlen, const char *id, const int *value) {
  // A null value pointer skips the setter entirely, so nothing is written for that id. This is
  // unlike the getters, whose component call always runs.
  if (value) cst_docfile_swap_set(id9(idlen, id).c_str(), *value);
}
void cst_docfile_jmdlo_set_f(const int *idlen, const char *id, const int *value) {
  if (value) cst_docfile_jmdlo_set(id9(idlen, id).c_str(), *value);
}
void cst_docfile_jobj_set_f(const int *idlen, const char *id, const int *value) {
  if (value) cst_docfile_jobj_set(id9(idlen, id).c_str(), *value);
}
void cst_docfile_changeable_set_f(const int *idlen, const char *id, const int *value) {
  if (value) cst_docfile_changeable_set(id9(idlen, id).c_str(), *value);
}
void cst_docfile_pos_changed_set_f(const int *idlen, const char *id, const int *value) {
  if (value) cst_docfile_pos_changed_set(id9(idlen, id).c_str(), *value);
}
void cst_docfile_sqel_geo_set_f(const int *idlen, const char *id, const int *value) {
  if (value) cst_docfile_sqel_geo_set(id9(idlen, id).c_str(), *value);
}
void cst_docfile_mirrormodel_set_f(const int *idlen, const char *id, const int *value) {
  if (value) cst_docfile_mirrormodel_set(id9(idlen, id).c_str(), *value);
}
void cst_docfile_was_active_set_f(const int *idlen, const char *id, const int *value) {
  // For this setter and the next two, the component operation takes the value first and the id
  // second, the reverse of the setters above.
  if (value) cst_docfile_was_active_set(*value, id9(idlen, id).c_str());
}
void cst_docfile_color_set_f(const int *idlen, const char *id, const int *value) {
  if (value) cst_docfile_color_set(*value, id9(idlen, id).c_str());
}
void cst_docfile_set_active_set_f(const int *idlen, const char *id, const int *value) {
  if (value) cst_docfile_set_active_set(*value, id9(idlen, id).c_str());
}
void cst_docfile_active_f(const int *idlen, const char *id, int *value) {
  put(value, cst_docfile_active(id9(idlen, id).c_str()));
}
void cst_docfile_active_set_f(const int *idlen, const char *id, const int *value) {
  // Clamps to 0 or 1 before storing: 1 or 7 becomes 1, while 0 or -2 becomes 0.
  if (value) cst_docfile_active_set(*value >= 1 ? 1 : 0, id9(idlen, id).c_str());
}
void cst_docfile_draw_set_f(const int *idlen, const char *id, const int *value) {
  // Same clamp written the other way round: a value below 1 gives 0, anything else gives 1, so 3
  // becomes 1 and -1 becomes 0.
  if (value) cst_docfile_draw_set(*value < 1 ? 0 : 1, id9(idlen, id).c_str());
}
void cst_docfile_no_drop_f(const int *idlen, const char *id, int *value) {
  put(value, cst_docfile_no_drop(id9(idlen, id).c_str()));
}
void cst_docfile_pos_changed_f(const int *idlen, const char *id, int *value) {
  put(value, cst_docfile_pos_changed(id9(idlen, id).c_str()));
}
// Returns the component's integer unchanged, with no out-parameter and no status inversion.
int cst_docfile_act_in_sqel_f(const int *idlen, const char *id) {
  return cst_docfile_act_in_sqel(id9(idlen, id).c_str());
}
int cst_docfile_mirrormodel_f(const int *idlen, const char *id) {
  return cst_docfile_mirrormodel(id9(idlen, id).c_str());
}

// --- Plot files and matrices --------------------------------------------------------

int cst_docfile_plotfile_count_get_f(const int *idlen, const char *id) {
  // Passes the count straight back as the function result.
  return cst_docfile_plotfile_count_get(id9(idlen, id).c_str());
}
void cst_docfile_plotfile_get_f(const int *idlen, const char *id, const int *index, const int *len,
                                char *field) {
  // Starts as empty text, so the field receives an empty value whenever the component operation
  // does not write into the buffer.
  char buffer[CST_ID_BUFLEN] = "";
  // A null index skips the lookup, and the empty buffer is still copied to the field.
  if (index) cst_docfile_plotfile_get(id9(idlen, id).c_str(), *index, buffer);
  // Runs on both paths, so the caller's field is always written.
  cst_field_put(len, field, buffer);
}
void cst_docfile_d12matrix_set_f(const int *idlen, const char *id, const double *m12) {
  // The lower-case d12 entry point forwards to cst_docfile_D12matrix_set with the caller's array
  // pointer unchanged.
  cst_docfile_D12matrix_set(id9(idlen, id).c_str(), m12);
}
void cst_docfile_matrix_set_f(const int *idlen, const char *id, const double *m16) {
  // Despite the generic name, this forwards to the 16-value matrix setter, while the getter below
  // reads through the 12-value one.
  cst_docfile_D16matrix_set(id9(idlen, id).c_str(), m16);
}
int cst_docfile_matrix_get_f(const int *idlen, const char *id, double *m12) {
  // Passes the component's result through cst_f_status and returns that, rather than inverting it
  // with ?: as the occnum group does.
  return cst_f_status(cst_docfile_D12matrix_get(id9(idlen, id).c_str(), m12));
}
