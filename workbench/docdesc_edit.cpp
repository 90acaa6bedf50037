// Taking relations and whole sub-assemblies out of the tree, and adding a
// new model below a part.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_internal.h"
#include "workbench/session_models.h"

using namespace docdesc_internal;

namespace {

bool has_type(const std::string &id, const char *type) {
  const char *t = id.empty() ? nullptr : cst_storage_type(id.c_str());
  return t && std::strcmp(t, type) == 0;
}

// The relation above the Document; "" when higher names no relation.
std::string relation_above(const char *id) {
  std::string r = higher(cut(id));
  return has_type(r, "RelDescriptor") ? r : std::string();
}

void unlink_from_parent(const std::string &r) {
  std::string parent = upper(r);
  if (is_document(parent)) cst_document_docrel_rm(parent.c_str(), r.c_str());
}

// Drops the component's model from the session and deletes the component
// with its plot files and model information record.
void remove_component(const std::string &c) {
  if (!has_type(c, "DocComponent")) return;
  char field[30];
  std::fill_n(field, sizeof field, ' ');
  std::memcpy(field, c.data(), std::min(c.size(), sizeof field));
  int error = 0;
  comdrp(field, &error);
  int handle = 0;
  // A component without a loaded model has nothing to drop, and must not
  // wipe out the handle of one that could not be dropped.
  if (error != 0 && cst_docfile_jmdlo(c.c_str(), &handle) && handle > 0)
    cst_storage_model_to_drop_set(handle);
  for (const std::string &item : items(cst_docfile_get(c.c_str(), "PLOTFILES"))) {
    std::string plot = cut(item.c_str());
    if (has_type(plot, "PlotFile")) cst_storage_obj_rm_in_step(plot.c_str());
  }
  cst_docfile_model_info_rm(c.c_str());
  cst_docfile_delete(c.c_str());
}

}  // namespace

void docdesc_reldesc_entry_delete(const char *id) {
  std::string r = relation_above(id);
  if (r.empty()) return;
  unlink_from_parent(r);
  cst_storage_obj_rm_in_step(r.c_str());
}

void docdesc_reldesc_entry_cut(const char *id) {
  std::string r = relation_above(id);
  if (!r.empty()) unlink_from_parent(r);
}

void docdesc_reldesc_entry_remove(const char *id) {
  std::string r = relation_above(id);
  if (!r.empty()) cst_storage_obj_rm_in_step(r.c_str());
}

void docdesc_remove_subass(const char *id) {
  std::string start = cut(id);
  if (!is_document(start)) return;
  // Depth first with a stack of our own: a Document goes after everything
  // below it, and each is removed once however the store links it.
  struct Open {
    std::string doc;
    std::vector<Link> links;
    size_t next = 0;
  };
  std::unordered_set<std::string> seen;
  std::vector<Open> stack;
  auto enter = [&](const std::string &doc) {
    seen.insert(doc);
    count_objects();
    for (const std::string &c : components(doc)) remove_component(c);
    stack.push_back({doc, links(doc), 0});
  };
  enter(start);
  while (!stack.empty()) {
    Open &top = stack.back();
    if (top.next == top.links.size()) {
      cst_storage_obj_rm_in_step(top.doc.c_str());
      stack.pop_back();
      continue;
    }
    Link link = top.links[top.next++];
    // A relation listed here but another Document's (a damaged image) is
    // that Document's to keep.
    const std::string owner = upper(link.relation);
    if (has_type(link.relation, "RelDescriptor") && (owner.empty() || owner == top.doc))
      cst_storage_obj_rm_in_step(link.relation.c_str());
    // Only into a child that this relation holds: one owned elsewhere (the
    // root, say, named by a damaged relation) stays.
    if (!link.child.empty() && !seen.count(link.child) && higher(link.child) == link.relation)
      enter(link.child);
  }
}

int docdesc_model_insert_below_part(const char *part, char *relation, char *document,
                                    char *component) {
  for (char *buffer : {relation, document, component})
    if (buffer) buffer[0] = '\0';
  std::string p = cut(part);
  if (!is_document(p)) return 0;
  char doc[CST_ID_BUFLEN], rel[CST_ID_BUFLEN], com[CST_ID_BUFLEN];
  cst_document_create(doc);
  docdesc_reldesc_set_by_docdoc(p.c_str(), doc, rel);
  cst_docrel_updass_set(1, rel);
  cst_docfile_create(doc, com);
  cst_docfile_draw_set(0, com);
  cst_document_docfile_add(doc, com);
  cst_id_copy(relation, rel);
  cst_id_copy(document, doc);
  cst_id_copy(component, com);
  return 1;
}

// --- Dialog twin with steps of its own ---------------------------------------------------

void docdesc_model_ins_below_part_f(const int *idlen, const char *id, char *relation,
                                    char *document, char *component, int *error) {
  if (error) *error = 1;
  char rel[CST_ID_BUFLEN], doc[CST_ID_BUFLEN], com[CST_ID_BUFLEN];
  if (!idlen || !docdesc_model_insert_below_part(cst_field_id(idlen, id).c_str(), rel, doc, com))
    return;
  // Every field as long as the part id's, as the dialog routines declare them.
  cst_field_put_n(*idlen, relation, rel);
  cst_field_put_n(*idlen, document, doc);
  cst_field_put_n(*idlen, component, com);
  if (error) *error = 0;
}
