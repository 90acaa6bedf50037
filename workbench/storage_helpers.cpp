#include "workbench/storage_helpers.h"

#include <string>
#include <vector>

#include "base/message.h"
#include "base/strlist_reader.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_info.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/model_info.h"
#include "store/storage.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_internal.h"

namespace {

namespace tree = docdesc_internal;

std::string text(const char *t) {
  return t ? t : "";
}

// The relation's key as the path compares it.
std::string key_of(const std::string &relation, int mode) {
  std::string key = text(cst_docrel_nha_id(relation.c_str()));
  if (mode >= 1) key += text(cst_docrel_matrix_index(relation.c_str()));
  return key;
}

// The Document the keys lead to from t, "" when a key finds no relation.
std::string follow(std::string t, const std::vector<std::string> &keys, int mode) {
  for (const std::string &k : keys) {
    std::string next;
    for (const tree::Link &l : tree::links(t)) {
      if (key_of(l.relation, mode) == k) {
        next = l.child;
        break;
      }
    }
    if (next.empty()) return {};
    t = next;
  }
  return t;
}

// Whether a relation of the root has the key.
bool first_level_matches(const std::string &root, const std::string &key) {
  for (const tree::Link &l : tree::links(root))
    if (key_of(l.relation, 2) == key) return true;
  return false;
}

}  // namespace

int storage_document_by_path(const char *keys, const char *edesc, int mode, char *buffer) {
  if (buffer) buffer[0] = '\0';
  std::string root = tree::root_id();
  if (!tree::is_document(root)) {
    sys_err_message(SYS_ERR_ERROR, "No root desc id found");
    return 0;
  }
  std::vector<std::string> path = tree::items(keys);
  std::string e = text(edesc);
  std::string target;
  bool the_root = path.empty() && e == "ROOT";
  if (the_root) {
    target = root;
  } else if (mode == 2 && !path.empty() && first_level_matches(root, path.front())) {
    target = follow(root, path, mode);
  } else {
    // Mode 2 whose first key names no relation of the root (the workbench
    // gave the first-level relation a new nha_id): found as mode 1 finds it,
    // by the keys below the first level and, for a Document directly under
    // the root, by its edesc_id.
    if (mode == 2) {
      if (!path.empty()) path.erase(path.begin());
      mode = 1;
    }
    for (const tree::Link &l : tree::links(root)) {
      if (l.child.empty()) continue;
      if (path.empty()) {
        if (text(cst_document_exdesc_get(l.child.c_str())) == e) target = l.child;
      } else {
        target = follow(l.child, path, mode);
      }
      if (!target.empty()) break;
    }
  }
  if (target.empty()) {
    sys_err_message(SYS_ERR_ERROR, "No relation path found!");
    return 0;
  }
  if (!the_root && text(cst_document_exdesc_get(target.c_str())) != e) {
    sys_err_message(SYS_ERR_ERROR, "EDESC_ID sent differs from EDESC_ID found Part!");
    return 0;
  }
  cst_id_copy(buffer, target.c_str());
  return 1;
}

int storage_update_workplane(const char *keys, const char *edesc, int mode) {
  char target[CST_ID_BUFLEN];
  if (!storage_document_by_path(keys, edesc, mode, target)) return 0;
  // The previous mark goes first, so a workplane moved onto itself keeps it.
  char previous[CST_ID_BUFLEN];
  cst_storage_workplane(previous);
  cst_document_workplane_unset(previous);
  cst_document_workplane_set(target);
  cst_storage_workplane_set(target);
  return 1;
}

void storage_virual_root_create() {
  if (tree::is_document(tree::root_id())) return;
  char id[CST_ID_BUFLEN];
  cst_document_create(id);
  cst_document_tmpflag_set(id, 0);
  cst_document_desc_set(id, "virtual root");
  cst_document_exdesc_set(id, "ROOT");
  cst_storage_rootdocdesc_set(id);
}

void cst_storage_mulcre(const char *title, const char *exloc, int jobj, const char *info) {
  storage_virual_root_create();
  std::string root = tree::root_id();
  char id[CST_ID_BUFLEN];
  cst_docfile_create(root.c_str(), id);
  cst_document_docfile_add(root.c_str(), id);
  // The record is linked first: filling the component then gives the
  // project to this record instead of making one that nothing would name.
  cst_docfile_set(id, "MODEL_INFO", text(info).c_str());
  std::string version = std::to_string(cst_conf_catiaver_opt());
  cst_docfile_update(id, "", "", text(title).c_str(), "CATIA", text(exloc).c_str(),
                     version.c_str());
  std::string project = text(cst_conf_project_opt());
  cst_docfile_info_project_set(id, project.c_str());
  cst_model_info_project_set(text(info).c_str(), project.c_str());
  cst_docfile_jobj_set(id, jobj);
  // Every component with a group number stands in its group.
  if (jobj > 0) cst_jobj_jmdlo_append(jobj, id);
}

void storage_tree_temporary(const char *top, const char *workplane) {
  bool unmarked = false;
  sys_strlist_reader *below = sys_strlist_reader_create(docdesc_all_ass_get(top, nullptr));
  char *doc = nullptr;
  while (sys_strlist_reader_next(below, &doc) == 1) {
    if (!doc) continue;
    cst_document_tmpflag_set(doc, 1);
    if (cst_document_workplane_get(doc) != 0) {
      cst_document_workplane_unset(doc);
      unmarked = true;
    }
  }
  sys_strlist_reader_free(&below);
  if (unmarked) cst_storage_workplane_set(workplane);
}
