// Relations made between two Documents, and the was-active mark of a model
// group.
#include <string>
#include <vector>

#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/jobj.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_internal.h"
#include "workbench/reldesc.h"

using namespace docdesc_internal;

// Links both ways: the relation's "lower" slot names the Document and the Document's "higher" slot
// names the relation. Each side is written only when its own id is non-empty after cut, so an
// empty id leaves the other side unchanged.
void reldesc_docdesc_son_set(const char *relation, const char *document) {
  std::string rel = cut(relation), doc = cut(document);
  if (!rel.empty()) cst_docrel_set(rel.c_str(), "lower", doc.c_str());
  if (!doc.empty()) cst_document_set(doc.c_str(), "higher", rel.c_str());
}

void docdesc_reldesc_set_by_docdoc(const char *parent, const char *child, char *buffer) {
  // The buffer is emptied first, so a caller sees an empty id when either id is not a Document and
  // nothing is created.
  if (buffer) buffer[0] = '\0';
  std::string p = cut(parent), c = cut(child);
  if (!is_document(p) || !is_document(c)) return;
  // Copies: the relation's slots are set one by one from these texts.
  auto text = [](const std::string &id, const char *name) {
    const char *t = slot(id, name);
    return std::string(t ? t : "");
  };
  std::string p_node = text(p, "node_id"), p_item = text(p, "item_id"),
              p_version = text(p, "version_id"), p_ddid = text(p, "ddid_in_context"),
              c_node = text(c, "node_id"), c_item = text(c, "item_id"),
              c_version = text(c, "version_id");
  char rel[CST_ID_BUFLEN];
  cst_docrel_create(rel);
  // The new relation gets the parent's node, item, version and ddid_in_context texts, then the
  // child's node, item and version, in that argument order.
  cst_docrel_update(rel, "nha_id", p_node.c_str(), p_item.c_str(), p_version.c_str(),
                    p_ddid.c_str(), c_node.c_str(), c_item.c_str(), c_version.c_str());
  cst_docrel_E_matrix_set(rel);
  // The relation is filed on the parent's "rels" and then linked down to the child, which is what
  // docdesc_reldesc_get_by_docdoc walks and matches.
  cst_document_docrel_add(p.c_str(), rel);
  reldesc_docdesc_son_set(rel, c.c_str());
  cst_id_copy(buffer, rel);
}

// Does the same linking as the end of docdesc_reldesc_set_by_docdoc, but for a relation that
// already exists; neither id is checked to be a Document.
void docdesc_reldesc_set_docdoc(const char *parent, const char *child, const char *relation) {
  std::string p = cut(parent), c = cut(child), rel = cut(relation);
  cst_document_docrel_add(p.c_str(), rel.c_str());
  reldesc_docdesc_son_set(rel.c_str(), c.c_str());
}

int docdesc_reldesc_get_by_docdoc(const char *parent, const char *child, char *buffer) {
  if (buffer) buffer[0] = '\0';
  std::string p = cut(parent), c = cut(child);
  // Scans the parent's relations in list order, and the first whose "lower" equals the child wins.
  // An empty child id never matches, so the result is then 0 with the buffer emptied.
  for (const std::string &item : items(slot(p, "rels"))) {
    count_objects();
    std::string rel = cut(item.c_str());
    if (slot_id(rel, "lower") == c && !c.empty()) {
      cst_id_copy(buffer, rel.c_str());
      return 1;
    }
  }
  return 0;
}

void docdesc_was_active_set(const int *group, int value) {
  // Does nothing when the group pointer is null or the object is not found.
  if (!group || !cst_jobj_obj_find(*group)) return;
  std::vector<std::string> members = items(cst_jobj_doccoms(*group));
  for (size_t i = 0; i < members.size(); ++i) {
    count_objects();
    // Only the first member gets value and every later member gets 0, so at most one member of the
    // group stays marked.
    cst_docfile_was_active_set(i == 0 ? value : 0, cut(members[i].c_str()).c_str());
  }
}
