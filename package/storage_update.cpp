// The received tree read into the store, the workplane moved, and the
// document of a drop request.
#include "package/storage_update.h"

#include <string>

#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/strlist.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"
#include "store/storage_info.h"
#include "workbench/comm_reread.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_comobj.h"
#include "workbench/storage_helpers.h"

namespace {

std::string text(const char *t) {
  return t ? t : "";
}

// The first element of the object's list slot; "" when there is none.
std::string first_item(const sys_obj *object, const char *slot) {
  const char *list = object ? sys_obj_slotvalue_get(object, slot) : nullptr;
  if (!list || sys_strlist_len(list) < 1) return {};
  return text(sys_strlist_index(list, 0));
}

// Empties the backup and keeps the store: the backup an empty store would
// leave.
void backup_emptied() {
  cst_storage_reset();
  cst_storage_clear();
  cst_storage_reset();
}

// Type 4: the set's tree below the root, temporary.
int add_temporary(sys_objset *set, char *rootid) {
  sys_err_message(SYS_ERR_INFO, "entered the ASSEMBLY_ADD_TMP-case");
  char workplane[CST_ID_BUFLEN], root[CST_ID_BUFLEN];
  if (!cst_storage_workplane(workplane)) {
    sys_err_message(SYS_ERR_ERROR, "No workplane found");
    return 0;
  }
  // A root id naming no Document has nothing to hang the sub-tree on.
  if (!cst_storage_rootdocdesc(root) || !cst_document_exists(root)) {
    sys_err_message(SYS_ERR_ERROR, "No root desc id found");
    return 0;
  }
  char top[CST_ID_BUFLEN], relation[CST_ID_BUFLEN];
  docdesc_create_from_comobj(set, sys_objset_obj_get(set, "ROOT"), nullptr, top);
  // No top Document (the tree was too large to start): nothing was added.
  if (!cst_document_exists(top)) return 0;
  cst_storage_read_modus_set(2);
  storage_tree_temporary(top, workplane);
  docdesc_reldesc_set_by_docdoc(root, top, relation);
  cst_id_copy(rootid, top);
  return 1;
}

}  // namespace

int gii_storage_update(int type, sys_objset *set, char *rootid) {
  cst_id_copy(rootid, "");
  if (type == 4) return add_temporary(set, rootid);
  if (type < 1 || type > 3) return 1;
  const bool read = type != 3;
  // The merge sets the workplane mode option from the store it finds.
  const int wp_modus = cst_conf_wp_modus_opt();
  if (read) {
    // The store before the READ stays in the backup until the tree is
    // known to give a root.
    cst_storage_backup();
    cst_storage_clear();
    sys_err_message(SYS_ERR_INFO, "CATIA-storage cleared");
  }
  sys_err_message(SYS_ERR_INFO, "entered the ASSEMBLY READ/REREAD-case");
  if (!read) cst_storage_backup();
  char root[CST_ID_BUFLEN];
  commRereadAssembly(set, root, read ? 4 : 3);
  if (!cst_document_exists(root)) {
    // An empty store is no result of a READ: the one before comes back.
    // A REREAD has already dropped the models the tree did not name, so
    // the store before would name models CATIA no longer holds; it stays
    // as the merge left it, and the failure keeps it from being loaded.
    if (read) {
      cst_storage_reset();
      backup_emptied();
      cst_conf_edb_opt_set("wpmodus", std::to_string(wp_modus).c_str());
    }
    return 0;
  }
  if (read) {
    // What the backup of the emptied store would hold.
    backup_emptied();
    cst_storage_read_modus_set(0);
    const char *exchange = cst_conf_edbexmap_opt();
    catu_files_remove_by_apdx("sheet", exchange ? exchange : "");
  } else {
    cst_storage_read_modus_set(1);
  }
  cst_document_tmpflag_set(root, 0);
  cst_storage_rootdocdesc_set(root);
  cst_document_desc_set(root, "virtual root");
  cst_id_copy(rootid, root);
  return 1;
}

int gii_wp_set(sys_objset *set) {
  const sys_obj *root = sys_objset_obj_get(set, "ROOT");
  const std::string path = text(root ? sys_obj_slotvalue_get(root, "NHA_ID_LIST") : nullptr);
  const std::string edesc = text(root ? sys_obj_slotvalue_get(root, "EDESC_ID") : nullptr);
  return storage_update_workplane(path.c_str(), edesc.c_str(), 0);
}

int gii_subass_drp(sys_objset *set, char *id) {
  cst_id_copy(id, "");
  const sys_obj *relation = sys_objset_obj_get(
      set, first_item(sys_objset_obj_get(set, "ROOT"), "SUBASSRELATIONS").c_str());
  const sys_obj *document =
      sys_objset_obj_get(set, first_item(relation, "SUBASSRELATIONS").c_str());
  if (!relation || !document) return 0;
  const std::string edesc = text(sys_obj_slotvalue_get(document, "EDESC_ID"));
  const std::string nha_id = text(sys_obj_slotvalue_get(relation, "NHA_ID"));
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const sys_obj *o = sys_objset_obj_cget(c);
    if (text(sys_obj_slotvalue_get(o, "type")) != "Document") continue;
    const char *key = sys_objset_key_cget(c);
    if (cst_storage_info_is_copy(key)) continue;
    if (text(cst_document_exdesc_get(key)) != edesc) continue;
    char higher[CST_ID_BUFLEN];
    cst_document_docrel_higher_get(key, higher);
    if (higher[0] == '\0' || text(cst_docrel_nha_id(higher)) != nha_id) continue;
    cst_id_copy(id, key);
    sys_objset_cursor_rm(&c);
    return 1;
  }
  return 0;
}
