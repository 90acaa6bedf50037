/*
 * Relation records built on the shared record helpers of cst_record. Most operations are a single
 * get or set of one named slot on the object the id names, so unknown ids are handled as that
 * layer handles them. Creation fixes the type and an empty nha_id, and update writes the eight
 * workbench ids and then resets matrix to the identity. Matrices are kept as text and turned into
 * reals and back through the matrix_text functions, while backup and recover copy that text
 * between the current and old slots. The update mark is an integer slot that add and reset step
 * between 0, 1 and 2.
 */
#include "store/docrel.h"

#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/dialog_field.h"
#include "store/matrix_text.h"
#include "store/storage.h"
#include "store/store_record_internal.h"

namespace {

namespace rec = cst_record;

using rec::find;
using rec::get;
using rec::set;

// An absent slot or unknown id reaches cst_id_copy as null; the tests expect an empty id in the
// buffer then.
void get_id(const char *id, const char *slot, char *buffer) {
  cst_id_copy(buffer, get(id, slot));
}

// Lets a std::string be built from a possibly null pointer, which constructing from null directly
// would not allow.
std::string or_empty(const char *text) {
  return text ? text : "";
}

}  // namespace

const char *cst_docrel_get(const char *id, const char *slot) {
  return get(id, slot);
}

void cst_docrel_set(const char *id, const char *slot, const char *text) {
  set(id, slot, text);
}

sys_obj *cst_docrel_create(char *idbuf) {
  sys_obj *obj = nullptr;
  // A null result from rec::create becomes an empty key instead of a string built from null.
  std::string key = or_empty(rec::create(nullptr, &obj, rec::Kind::relation));
  set(key.c_str(), "type", "RelDescriptor");
  set(key.c_str(), "nha_id", "");
  cst_id_copy(idbuf, key.c_str());
  return obj;
}

void cst_docrel_update(const char *id, const char *nha_id, const char *assembly_node_id,
                       const char *assembly_id, const char *assembly_version_id,
                       const char *ddid_in_context, const char *component_node_id,
                       const char *component_id, const char *component_version_id) {
  // An unknown id returns before anything is written, so update never creates a relation.
  if (!find(id)) return;
  // Copied first: a text may be one of the slots set here.
  const char *slots[] = {
      "nha_id",          "assembly_node_id",  "assembly_id",  "assembly_version_id",
      "ddid_in_context", "component_node_id", "component_id", "component_version_id"};
  const char *texts[] = {nha_id,          assembly_node_id,  assembly_id,  assembly_version_id,
                         ddid_in_context, component_node_id, component_id, component_version_id};
  std::string values[8];
  // Null texts become empty strings, so all eight slots are always written; a null
  // component_version_id is stored as "".
  for (int i = 0; i < 8; ++i) values[i] = texts[i] ? texts[i] : "";
  std::string key = id;
  for (int i = 0; i < 8; ++i) set(key.c_str(), slots[i], values[i].c_str());
  set(key.c_str(), "matrix", CST_RELMAT_IDENTITY);
}

const char *cst_docrel_nha_id(const char *id) {
  return get(id, "nha_id");
}
void cst_docrel_nha_id_set(const char *id, const char *text) {
  set(id, "nha_id", text);
}
const char *cst_docrel_matrix_index(const char *id) {
  return get(id, "MATRIX_INDEX");
}
void cst_docrel_matrix_index_set(const char *id, const char *text) {
  set(id, "MATRIX_INDEX", text);
}

const char *cst_docrel_matrix(const char *id) {
  return get(id, "matrix");
}
void cst_docrel_matrix_set(const char *id, const char *text) {
  set(id, "matrix", text);
}
// A null array leaves matrix as it was; the same holds for the 16-real and absolute setters below.
void cst_docrel_D12matrix_set(const char *id, const double *m12) {
  if (m12) set(id, "matrix", cst_matrix_text_d12(m12).c_str());
}
void cst_docrel_D16matrix_set(const char *id, const double *m16) {
  if (m16) set(id, "matrix", cst_matrix_text_d16(m16).c_str());
}
int cst_docrel_D12matrix_get(const char *id, double *m12) {
  // The text must hold 16 numbers, and 12 come back with every fourth dropped: 1..16 gives 1 2 3 5
  // 6 7 9 10 11 13 14 15.
  return cst_matrix_text_read16(get(id, "matrix"), m12);
}
void cst_docrel_E_matrix_set(const char *id) {
  set(id, "matrix", CST_RELMAT_IDENTITY);
}
void cst_docrel_D12abs_matrix_set(const char *id, const double *m12) {
  if (m12) set(id, "abs_matrix", cst_matrix_text_abs(m12).c_str());
}
int cst_docrel_D12abs_matrix_get(const char *id, double *m12) {
  // Reads exactly 12 numbers, so a relative text of 16 numbers stored here fails and returns 0.
  return cst_matrix_text_read12(get(id, "abs_matrix"), m12);
}
int cst_docrel_D12old_abs_matrix_get(const char *id, double *m12) {
  return cst_matrix_text_read12(get(id, "old_abs_matrix"), m12);
}
void cst_docrel_E_abs_matrix_set(const char *id) {
  set(id, "abs_matrix", CST_ABSMAT_IDENTITY);
}
void cst_docrel_matrix_backup(const char *id) {
  // Copies slot text between current and old; the other three copies work the same way in their
  // own directions.
  rec::copy(id, "matrix", "old_matrix");
}
void cst_docrel_matrix_recover(const char *id) {
  rec::copy(id, "old_matrix", "matrix");
}
void cst_docrel_abs_matrix_backup(const char *id) {
  rec::copy(id, "abs_matrix", "old_abs_matrix");
}
void cst_docrel_abs_matrix_recover(const char *id) {
  rec::copy(id, "old_abs_matrix", "abs_matrix");
}

void cst_docrel_document_son_get(const char *id, char *buffer) {
  get_id(id, "lower", buffer);
}
void cst_docrel_document_father_get(const char *id, char *buffer) {
  get_id(id, "upper", buffer);
}
void cst_docrel_document_father_set(const char *id, const char *father_id) {
  set(id, "upper", father_id);
}

void cst_docrel_updass_set(int value, const char *id) {
  rec::set_int(id, "updass", value);
}
int cst_docrel_updass(const char *id) {
  return rec::get_int(id, "updass");
}
void cst_docrel_updass_add(const char *id) {
  if (!find(id)) return;
  // Raises the mark, stopping at 2: 0 becomes 1, and 1 or 7 becomes 2. The find check keeps an
  // unknown id from being written.
  cst_docrel_updass_set(cst_docrel_updass(id) < 1 ? 1 : 2, id);
}
void cst_docrel_updass_reset(const char *id) {
  if (!find(id)) return;
  // Lowers the mark: 2 or more (7 too) becomes 1, and 1 or 0 becomes 0.
  cst_docrel_updass_set(cst_docrel_updass(id) >= 2 ? 1 : 0, id);
}
