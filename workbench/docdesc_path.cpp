// Ways up the tree and searches across it: the sub-assembly below the
// workplane, the way to a part, parts by description, sons by relation id,
// the stored matrix of a relation, and the main part.
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/tmpstr.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docrel.h"
#include "store/storage.h"
#include "store/storage_info.h"
#include "store/storage_search.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_internal.h"

using namespace docdesc_internal;

namespace {

// The Document directly below the workplane on the way up from doc (doc
// itself when it is the workplane); "" when the way reaches the root first
// or breaks off. The caller has checked that there is a root.
std::string below_workplane(const std::string &doc, const std::string &root) {
  if (!is_document(doc)) return "";
  char wp[CST_ID_BUFLEN];
  cst_storage_workplane(wp);
  std::unordered_set<std::string> seen;
  std::string cur = doc, candidate = doc;
  while (cur != wp) {
    candidate = cur;
    if (cur == root || !seen.insert(cur).second) return "";
    count_objects();
    cur = upper(higher(cur));
    if (cur.empty()) return "";
  }
  return candidate;
}

std::string text_of(const char *text) {
  return text ? text : "";
}

}  // namespace

int docdesc_subass_id_get(const char *id, char *buffer) {
  if (buffer) buffer[0] = '\0';
  std::string root = root_id();
  if (root.empty()) {
    sys_err_log(SYS_ERR_ERROR, "docdesc_subass_id_get: No Root!");
    return 0;
  }
  std::string top = below_workplane(cut(id), root);
  if (top.empty()) return 0;
  cst_id_copy(buffer, top.c_str());
  return 1;
}

int docdesc_docdesc_by_workplane_get(const char *id, char **list) {
  std::string root = root_id();
  if (root.empty()) {
    sys_err_log(SYS_ERR_ERROR, "docdesc_docdesc_by_workplane_get: No Root!");
    return 0;
  }
  std::string top = below_workplane(cut(id), root);
  if (top.empty()) return 0;
  char *found = docdesc_all_ass_get(top.c_str(), nullptr);
  if (list) *list = found;
  return 1;
}

namespace {

// The store's objects with a slot nha_id, filed by it in walk order: the
// answer to every relation id from one walk, for a command that asks for
// the sons of many relations (docdesc_sons_index_begin).
struct SonsIndex {
  struct Son {
    std::string matrix_index;
    std::string child;  // cut; "" when the relation names none
  };
  int depth = 0;
  bool built = false;
  const sys_objset *store = nullptr;
  unsigned long generation = 0;
  int objects = 0;
  std::unordered_map<std::string, std::vector<Son>> by_nha;
};
SonsIndex *g_sons = nullptr;

// The sons filed under the relation id (null: none), walking the store
// again when it was cleared, swapped, grown or shrunk since the last walk.
const std::vector<SonsIndex::Son> *sons_filed(const char *nha_id) {
  const std::string wanted = nha_id;  // may be a temporary string
  SonsIndex &idx = *g_sons;
  sys_objset *store = cst_storage();
  if (!idx.built || idx.store != store || idx.generation != cst_storage_generation() ||
      idx.objects != sys_objset_obj_count(store)) {
    idx.by_nha.clear();
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(store, &c)) {
      const sys_obj *obj = sys_objset_obj_cget(c);
      count_objects();
      const char *nha = sys_obj_slotvalue_get(obj, "nha_id");
      if (!nha || cst_storage_info_is_copy(sys_objset_key_cget(c))) continue;
      idx.by_nha[nha].push_back({text_of(sys_obj_slotvalue_get(obj, "MATRIX_INDEX")),
                                 cut(sys_obj_slotvalue_get(obj, "lower"))});
    }
    idx.built = true;
    idx.store = store;
    idx.generation = cst_storage_generation();
    idx.objects = sys_objset_obj_count(store);
  }
  auto it = idx.by_nha.find(wanted);
  return it == idx.by_nha.end() ? nullptr : &it->second;
}

}  // namespace

void docdesc_sons_index_begin() {
  if (!g_sons) g_sons = new SonsIndex;
  ++g_sons->depth;
}

void docdesc_sons_index_end() {
  if (!g_sons || --g_sons->depth > 0) return;
  delete g_sons;
  g_sons = nullptr;
}

void docdesc_internal::sons_index_forget() {
  delete g_sons;
  g_sons = nullptr;
}

char *docdesc_internal::sons_by_nha(const char *nha_id, const char *matrix_index, int *appended) {
  if (appended) *appended = 0;
  if (!nha_id) return nullptr;
  std::string index = text_of(matrix_index);
  ListBuilder out;
  if (g_sons) {
    const std::vector<SonsIndex::Son> *sons = sons_filed(nha_id);
    for (size_t i = 0; sons && i < sons->size(); ++i) {
      const SonsIndex::Son &son = (*sons)[i];
      count_objects();
      if (!index.empty() && index != son.matrix_index) continue;
      if (!son.child.empty()) out.append(son.child);
    }
  } else {
    sys_objset *store = cst_storage();
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(store, &c)) {
      const sys_obj *obj = sys_objset_obj_cget(c);
      count_objects();
      const char *nha = sys_obj_slotvalue_get(obj, "nha_id");
      if (!nha || std::strcmp(nha, nha_id) != 0) continue;
      if (cst_storage_info_is_copy(sys_objset_key_cget(c))) continue;
      if (!index.empty() && index != text_of(sys_obj_slotvalue_get(obj, "MATRIX_INDEX"))) continue;
      std::string child = cut(sys_obj_slotvalue_get(obj, "lower"));
      if (!child.empty()) out.append(child);
    }
  }
  if (appended) *appended = out.appended();
  char *list = out.finish();
  return list ? list : sys_tmpstr_create("");
}

char *docdesc_sons_by_nha_get(const char *nha_id, const char *matrix_index) {
  return sons_by_nha(nha_id, matrix_index, nullptr);
}

char *docdesc_internal::subass_docs(const std::string &doc, int *appended) {
  if (appended) *appended = 0;
  std::string relation;
  int mode = cst_conf_wp_modus_opt();
  if (mode == 0) {
    char top[CST_ID_BUFLEN];
    if (!docdesc_subass_id_get(doc.c_str(), top)) return nullptr;
    relation = higher(top);
  } else if (mode == 1) {
    if (!is_document(doc)) return nullptr;
    relation = higher(doc);
  } else {
    sys_err_message(SYS_ERR_INFO, "WP Modus = %d, this should not happen", mode);
    return nullptr;
  }
  return sons_by_nha(slot(relation, "nha_id"), slot(relation, "MATRIX_INDEX"), appended);
}

char *docdesc_subass_docs_get(const char *id) {
  return subass_docs(cut(id), nullptr);
}

char *docdesc_way_to_part_get(const char *id, int with_index) {
  std::string doc = cut(id);
  if (!is_document(doc)) return nullptr;
  std::string rel = higher(doc);
  std::string parent = upper(rel);
  if (rel.empty() || parent.empty()) return nullptr;
  std::unordered_set<std::string> seen{doc};
  ListBuilder out;
  while (!higher(parent).empty()) {
    if (!seen.insert(parent).second) return nullptr;
    count_objects();
    const char *nha = slot(rel, "nha_id");
    if (!nha || !*nha) return nullptr;
    std::string key = nha;
    const char *index = slot(rel, "MATRIX_INDEX");
    if (with_index && index && *index) key += index;
    out.append(key);
    rel = higher(parent);
    parent = upper(rel);
    if (parent.empty()) return nullptr;
  }
  char *list = out.finish();
  return list ? list : sys_tmpstr_create("");
}

char *docdesc_internal::partlist_by_edesc(const std::string &doc, int *appended) {
  if (appended) *appended = 0;
  if (!is_document(doc)) return nullptr;
  const char *edesc = slot(doc, "edesc_id");
  if (!edesc || !*edesc) return nullptr;
  ListBuilder out;
  for (const std::string &key : cst_storage_search_all(CST_SEARCH_EDESC_ID, edesc)) {
    count_objects();
    out.append(cut(key.c_str()));
  }
  if (appended) *appended = out.appended();
  return out.finish();
}

char *docdesc_partlist_cr_by_edesc(const char *id) {
  return partlist_by_edesc(cut(id), nullptr);
}

const char *docdesc_nha_id_found_in_tree(const char *id, const char *nha_id,
                                         const char *matrix_index) {
  std::string start = cut(id);
  if (!nha_id || !is_document(start)) return nullptr;
  // Copies: reading the rels lists takes temporary strings, and either text
  // may be one.
  const std::string wanted = nha_id;
  const bool any_index = !matrix_index;
  const std::string wanted_index = text_of(matrix_index);
  // One frame per Document on the way down: its relations and the next one
  // to look at.
  struct Frame {
    std::vector<Link> rels;
    size_t next = 0;
  };
  std::unordered_set<std::string> seen{start};
  std::vector<Frame> stack;
  stack.push_back({links(start)});
  while (!stack.empty()) {
    Frame &f = stack.back();
    if (f.next >= f.rels.size()) {
      stack.pop_back();
      continue;
    }
    const Link &r = f.rels[f.next++];
    const char *nha = slot(r.relation, "nha_id");
    const char *index = slot(r.relation, "MATRIX_INDEX");
    if (nha && wanted == nha && (any_index || text_of(index) == wanted_index)) {
      const char *matrix = slot(r.relation, "matrix");
      if (cst_docrel_updass(r.relation.c_str()) != 0) return matrix;
      stack.pop_back();  // a matching relation not marked ends this Document's search
      continue;
    }
    if (r.child.empty() || !seen.insert(r.child).second) continue;
    count_objects();
    Frame below{links(r.child)};
    stack.push_back(std::move(below));
  }
  return nullptr;
}

int docdesc_main_part(char *buffer) {
  if (buffer) buffer[0] = '\0';
  std::string root = root_id();
  if (!is_document(root)) return 0;
  std::vector<Link> below = links(root);
  if (below.empty()) return 0;
  std::string main = root;
  if (below.size() == 1 && count_items(slot(root, "doccoms")) == 0) {
    main = below[0].child;
    if (main.empty()) return 0;
  }
  cst_id_copy(buffer, main.c_str());
  return 1;
}
