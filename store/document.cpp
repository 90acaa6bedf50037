/*
 * Document records built on cst_record. Besides plain slot access, a Document keeps two id lists
 * as string lists: "doccoms" for its components and "rels" for the relations to its children. A
 * relation names its parent in "upper" and its child in "lower", and the child names that relation
 * in "higher". Deletion and the subassembly search walk the tree through these links with work
 * lists instead of recursion, visiting each Document once.
 */
#include "store/document.h"

#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/obj.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/member_list.h"
#include "store/storage_search.h"
#include "store/store_record_internal.h"

namespace rec = cst_record;

namespace {

constexpr const char *kDocument = "Document";
constexpr const char *kRelation = "RelDescriptor";
constexpr const char *kComponent = "DocComponent";

// The text of a slot as an owned string ("" when absent), for ids that must
// outlive changes to the object they were read from.
std::string text_of(const char *id, const char *slot) {
  const char *t = rec::get(id, slot);
  return t ? t : "";
}

// An empty id is refused before any type lookup.
bool is_document(const std::string &id) {
  return !id.empty() && rec::is_type(id.c_str(), kDocument);
}

bool same(const std::string &a, const char *b) {
  // True when sys_string_compare returns 1, the result this file treats as a match.
  return sys_string_compare(a.c_str(), b) == 1;
}

// The list element at the index into the buffer; "" when there is none.
void list_element(const char *id, const char *slot, int index, char *buffer) {
  const char *list = rec::get(id, slot);
  // An absent list passes null to cst_id_copy, giving an empty id just as a missing index does.
  cst_id_copy(buffer, list ? sys_strlist_index(list, index) : nullptr);
}

void remove_components(const std::string &doc) {
  // The list is split into owned ids first. Each id that still names a DocComponent is deleted,
  // ids of other types are skipped, and then the slot is dropped.
  std::vector<std::string> ids = cst_member_list_split(rec::get(doc.c_str(), "doccoms"));
  rec::RemovalScope scope;
  for (const std::string &c : ids)
    if (rec::is_type(c.c_str(), kComponent)) cst_docfile_delete(c.c_str());
  rec::rm_slot(doc.c_str(), "doccoms");
}

}  // namespace

const char *cst_document_get(const char *id, const char *slot) {
  return rec::get(id, slot);
}
void cst_document_set(const char *id, const char *slot, const char *text) {
  rec::set(id, slot, text);
}

sys_obj *cst_document_create(char *idbuf) {
  sys_obj *obj = nullptr;
  // The object is made with Kind::document, and its type slot is then set directly on the returned
  // object.
  const char *key = rec::create(nullptr, &obj, rec::Kind::document);
  sys_obj_slot_set(obj, "type", kDocument);
  sys_obj_slot_set(obj, "edesc_id", "");  // empty: nothing to index
  cst_id_copy(idbuf, key);
  return obj;
}

void cst_document_update(const char *id, const char *node_id, const char *item_id,
                         const char *version_id, const char *ddid_in_context, const char *edesc_id,
                         const char *edesc_rev_id) {
  // An unknown id returns before any slot is written.
  if (!rec::find(id)) return;
  std::string key = id;
  const char *k = key.c_str();
  rec::set(k, "node_id", node_id);
  rec::set(k, "item_id", item_id);
  rec::set(k, "version_id", version_id);
  rec::set(k, "ddid_in_context", ddid_in_context);
  rec::set(k, "edesc_id", edesc_id);
  rec::set(k, "edesc_rev_id", edesc_rev_id);
}

int cst_document_exists(const char *id) {
  // 1 only for an existing object whose type is Document.
  return rec::is_type(id, kDocument) ? 1 : 0;
}

const char *cst_document_item_id_get(const char *id) {
  return rec::get(id, "item_id");
}
const char *cst_document_node_id_get(const char *id) {
  return rec::get(id, "node_id");
}
const char *cst_document_version_id_get(const char *id) {
  return rec::get(id, "version_id");
}
const char *cst_document_ddid_id_get(const char *id) {
  return rec::get(id, "ddid_in_context");
}
const char *cst_document_exdesc_rev_get(const char *id) {
  return rec::get(id, "edesc_rev_id");
}
const char *cst_document_exdesc_get(const char *id) {
  return rec::get(id, "edesc_id");
}
void cst_document_exdesc_set(const char *id, const char *text) {
  rec::set(id, "edesc_id", text);
}
void cst_document_desc_set(const char *id, const char *text) {
  rec::set(id, "DESCRIPTION", text);
}
const char *cst_document_desc(const char *id) {
  return rec::get(id, "DESCRIPTION");
}

void cst_document_workplane_set(const char *id) {
  // WORKPLANE is kept as the integer 1 or 0.
  rec::set_int(id, "WORKPLANE", 1);
}
void cst_document_workplane_unset(const char *id) {
  rec::set_int(id, "WORKPLANE", 0);
}
int cst_document_workplane_get(const char *id) {
  return rec::get_int(id, "WORKPLANE");
}
void cst_document_tmpflag_set(const char *id, int value) {
  rec::set_int(id, "tmpflag", value);
}
int cst_document_tmpflag(const char *id) {
  return rec::get_int(id, "tmpflag");
}
void cst_documet_showstat_set(const char *id, int value) {
  rec::set_int(id, "showmode", value);
}
int cst_documet_showstat(const char *id) {
  return rec::get_int(id, "showmode");
}
void cst_documet_loadmode_set(const char *id, int value) {
  rec::set_int(id, "loadmode", value);
}
int cst_documet_loadmode(const char *id) {
  return rec::get_int(id, "loadmode");
}

// --- Components --------------------------------------------------------------

int cst_document_docfile_count_get(const char *id) {
  return sys_strlist_len(rec::get(id, "doccoms"));
}
void cst_document_docfile_get(const char *id, int index, char *buffer) {
  list_element(id, "doccoms", index, buffer);
}
void cst_document_docfile_add(const char *id, const char *component_id) {
  rec::append(id, "doccoms", component_id);
}
void cst_document_all_doccoms_remove(const char *id) {
  // An unknown id changes nothing.
  if (rec::find(id)) remove_components(id);
}

// --- Relations -----------------------------------------------------------------

void cst_document_docrel_higher_get(const char *id, char *buffer) {
  cst_id_copy(buffer, rec::get(id, "higher"));
}

void cst_document_docrel_add(const char *id, const char *relation_id) {
  // Both objects must exist; otherwise an error line is printed and flushed to stdout and nothing
  // changes.
  if (!rec::find(id) || !rec::find(relation_id)) {
    std::fputs("FEHLER in cst_document_docrel_add\n", stdout);
    std::fflush(stdout);
    return;
  }
  std::string doc = id, rel = relation_id;
  // Only the parent side is linked here, as rels and upper; the relation's lower and the child's
  // higher are set by the caller.
  rec::append(doc.c_str(), "rels", rel.c_str());
  rec::set(rel.c_str(), "upper", doc.c_str());
}

void cst_document_docrel_rm(const char *id, const char *relation_id) {
  const char *list = rec::get(id, "rels");
  // An absent list or a null relation id leaves the document as it is.
  if (!list || !relation_id) return;
  std::string rest;
  // A negative result means the relation was not listed, so the slot stays unchanged.
  if (cst_member_list_rm(list, relation_id, rest) < 0) return;
  // An emptied list drops the slot instead of storing an empty text.
  if (rest.empty())
    rec::rm_slot(id, "rels");
  else
    rec::set(id, "rels", rest.c_str());
}

int cst_document_docrel_count_get(const char *id) {
  return sys_strlist_len(rec::get(id, "rels"));
}
void cst_document_docrel_get(const char *id, int index, char *buffer) {
  list_element(id, "rels", index, buffer);
}

int cst_document_delete(const char *id, int flag) {
  // Returns 0 for anything that is not a Document. A Document with relations in its rels is
  // deleted only when flag is 1, together with its whole subtree, and then the result is 1.
  if (!id || !is_document(id)) return 0;
  const std::string top = id;
  if (cst_document_docrel_count_get(top.c_str()) > 0 && flag != 1) return 0;

  // The subtree: each Document once, entered only through a relation of its
  // parent's that it names as its own higher.
  std::vector<std::string> docs{top};
  std::unordered_set<std::string> in_tree{top};
  std::vector<std::string> rels;
  std::unordered_set<std::string> rel_seen;
  std::vector<std::string> foreign;  // listed here, owned by another Document
  // Breadth first: docs grows while it is walked, so children found here are visited in later
  // iterations.
  for (size_t i = 0; i < docs.size(); ++i) {
    const std::string doc = docs[i];
    for (const std::string &rel : cst_member_list_split(rec::get(doc.c_str(), "rels"))) {
      if (!rec::is_type(rel.c_str(), kRelation) || rel_seen.count(rel)) continue;
      std::string owner = text_of(rel.c_str(), "upper");
      // A relation whose upper names another existing Document is set aside, not followed; one
      // with an empty or non-Document upper counts as owned by this Document.
      if (owner != doc && is_document(owner)) {
        foreign.push_back(rel);
        continue;
      }
      rel_seen.insert(rel);
      rels.push_back(rel);
      std::string child = text_of(rel.c_str(), "lower");
      // A child joins the subtree only when its own higher names this relation. A child C reached
      // through R1 but with higher naming R2 under another parent is kept, and only R1 goes.
      if (is_document(child) && !in_tree.count(child) &&
          same(rel, rec::get(child.c_str(), "higher"))) {
        in_tree.insert(child);
        docs.push_back(child);
      }
    }
  }

  // A relation owned by a Document that turned out to be in the subtree too
  // goes with it.
  for (const std::string &rel : foreign)
    if (in_tree.count(text_of(rel.c_str(), "upper")) && rel_seen.insert(rel).second)
      rels.push_back(rel);

  rec::RemovalScope scope;
  // The relation above the top: out of the parent's rels, then gone.
  std::string above = text_of(top.c_str(), "higher");
  // Only a higher that is a relation naming top as its lower is handled. A parent outside the
  // subtree loses it from its rels before it is removed.
  if (rec::is_type(above.c_str(), kRelation) && same(top, rec::get(above.c_str(), "lower"))) {
    std::string parent = text_of(above.c_str(), "upper");
    if (!in_tree.count(parent) && is_document(parent))
      cst_document_docrel_rm(parent.c_str(), above.c_str());
    if (rel_seen.insert(above).second) rels.push_back(above);
  }
  // Relations go first, then each Document after its components.
  for (const std::string &rel : rels) rec::remove(rel.c_str());
  for (const std::string &doc : docs) {
    remove_components(doc);
    rec::remove(doc.c_str());
  }
  return 1;
}

// --- Searches --------------------------------------------------------------------

int cst_document_find_by_edesc_id(const char *edesc_id, char *buffer) {
  // The first Document found by the edesc_id search index; a miss leaves an empty id and returns
  // 0.
  const char *key = cst_storage_search_first(CST_SEARCH_EDESC_ID, edesc_id);
  cst_id_copy(buffer, key);
  return key ? 1 : 0;
}

// Returns the nonzero JMDLO handle of the first component whose ID matches component_wbid,
// searching depth first from id. A match whose handle is 0 does not stop the search, and seen
// keeps each Document from being entered twice even when the links form a cycle.
int cst_document_model_in_subass_search(const char *id, const char *component_wbid) {
  if (!id || !rec::find(id)) return 0;
  // Depth first without recursion: a frame per Document on the way down,
  // with the position reached in its rels.
  struct Frame {
    std::vector<std::string> rels;
    size_t next;
  };
  std::vector<Frame> path;
  std::unordered_set<std::string> seen;
  auto enter = [&](const std::string &doc) {
    seen.insert(doc);
    for (const std::string &c : cst_member_list_split(rec::get(doc.c_str(), "doccoms"))) {
      if (sys_string_compare(rec::get(c.c_str(), "ID"), component_wbid) != 1) continue;
      int handle = rec::get_int(c.c_str(), "JMDLO");
      if (handle != 0) return handle;
    }
    path.push_back({cst_member_list_split(rec::get(doc.c_str(), "rels")), 0});
    return 0;
  };
  if (int handle = enter(id)) return handle;
  while (!path.empty()) {
    Frame &f = path.back();
    // A frame with all its relations tried is popped, and the walk returns to its parent.
    if (f.next == f.rels.size()) {
      path.pop_back();
      continue;
    }
    // f.next is advanced before enter is called, because enter's push_back can move the frames and
    // leave f dangling.
    std::string child = text_of(f.rels[f.next++].c_str(), "lower");
    // Empty, already seen or unknown children are passed over.
    if (child.empty() || seen.count(child) || !rec::find(child.c_str())) continue;
    if (int handle = enter(child)) return handle;
  }
  return 0;
}

// --- Dialog twins with steps of their own (the others are rows of twins.def) ---------

int cst_document_item_id_get_f(const int *idlen, const char *id) {
  const char *item = cst_document_item_id_get(cst_field_text(idlen, id).c_str());
  // 1 only when item_id is present and not empty.
  return item && *item ? 1 : 0;
}
void cst_document_workplane_set_f(const int *flag, const int *idlen, const char *id) {
  std::string key = cst_field_id(idlen, id);
  // A null flag or 0 unsets the workplane.
  if (flag && *flag != 0)
    cst_document_workplane_set(key.c_str());
  else
    cst_document_workplane_unset(key.c_str());
}
void cst_document_model_in_subass_search_f(const int *doclen, const char *docid, const int *complen,
                                           const char *compid, int *handle) {
  std::string component = cst_field_id(complen, compid);
  // The component named by the field gives the ID that is searched for, read as an owned copy.
  std::string wbid = text_of(component.c_str(), "ID");
  int h = cst_document_model_in_subass_search(cst_field_id(doclen, docid).c_str(), wbid.c_str());
  // The handle is written only through a non-null pointer; 0 means not found.
  if (handle) *handle = h;
}
