// The requests on the assembly as a whole: the update (and its file mode,
// which writes the request into files instead of sending it), the read and
// rereads, ADD TMP, the workplane the workbench chooses, and the requests on
// one relation.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "base/path.h"
#include "base/strlist_builder.h"
#include "base/strlist_reader.h"
#include "base/strutil.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"
#include "store/storage_info.h"
#include "workbench/comm.h"
#include "workbench/comm_request_internal.h"
#include "workbench/comm_reread.h"
#include "workbench/conf_configuration.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_comobj.h"
#include "workbench/storage_helpers.h"

namespace {

bool equals(const char *a, const char *b) {
  return a && std::strcmp(a, b) == 0;
}

bool has_tree(const sys_objset *reply) {
  return reply && sys_objset_obj_exists(reply, "ROOT");
}

// Calls fn on every object of the set, in walk order.
void each_obj(const sys_objset *set, const std::function<void(sys_obj *)> &fn) {
  sys_objset_cursor *cursor = nullptr;
  while (sys_objset_cursor_next(set, &cursor) == 1) fn(sys_objset_obj_cget(cursor));
}

bool is_one(const sys_obj *obj, const char *slot) {
  return sys_obj_slot_exists(obj, slot) && sys_obj_slotvalue_get_int(obj, slot) == 1;
}

// The change marks the file mode's reader on the other side goes by; they
// stay in the store. An INFO copy holding an answer's "UPDPOS" or
// "was_active" describes no change: it keeps the answer as it came.
void file_mode_marks(bool expall) {
  sys_objset_cursor *cursor = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &cursor) == 1) {
    if (cst_storage_info_is_copy(sys_objset_key_cget(cursor))) continue;
    sys_obj *obj = sys_objset_obj_cget(cursor);
    if (expall && is_one(obj, "was_active")) sys_obj_slot_set_int(obj, "S_QEL_CHANGED_GEO", 1);
    if (is_one(obj, "UPDPOS")) sys_obj_slot_set_int(obj, "S_QEL_CHANGED_POS", 1);
    if (is_one(obj, "updass")) sys_obj_slot_set_int(obj, "S_QEL_CHANGED_POS", 1);
  }
}

// The file in the directory; "" without a directory, so that nothing is
// written at the top of the file system instead.
std::string dir_file(const char *dir, const char *name) {
  if (!dir || !*dir) return "";
  return std::string(dir) + "/" + name;
}

int write_to(const sys_objset *set, const std::string &path) {
  if (path.empty() || !sys_objset_file_write1_new(set, path.c_str())) {
    sys_err_message(SYS_ERR_ERROR, "can't write %s", path.c_str());
    return 0;
  }
  return 1;
}

// Writes the request set (prepared as for the workbench) into the files of
// the file mode; 0 when both were written, 11 when one could not be.
int file_mode_write(sys_objset *set, bool expall) {
  each_obj(set, [](sys_obj *obj) {
    for (const char *slot : {"UPDASS", "UPDPOS"}) {
      if (is_one(obj, slot)) {
        sys_obj_slot_set(obj, "S_QEL_CHANGED_POS", "1");
        sys_obj_slot_rm(obj, slot);
      }
    }
    sys_obj_slot_rm(obj, "DDNAME");
  });
  std::string exmap = dir_file(cst_conf_edbexmap_opt(), "S-QEL-EXMAP.str");
  int written = 0;
  if (expall) {
    each_obj(set, [](sys_obj *obj) {
      if (is_one(obj, "was_active")) {
        sys_obj_slot_rm(obj, "was_active");
        sys_obj_slot_set(obj, "S_QEL_CHANGED_GEO", "1");
        sys_obj_slot_rm(obj, "DLNAME");
      }
      if (const char *location = sys_obj_slotvalue_get(obj, "EXTERNAL_LOCATION")) {
        const char *name = sys_pathfile_file_name(location);
        sys_obj_slot_set(obj, "EXTERNAL_LOCATION", std::string(name ? name : "").c_str());
      }
    });
    written = write_to(set, exmap);
    each_obj(set, [](sys_obj *obj) { sys_obj_slot_rm(obj, "DLNAME"); });
    written = write_to(set, dir_file(cst_conf_edbtransmap_opt(), "sQELstructure")) && written;
  } else {
    each_obj(set, [](sys_obj *obj) { sys_obj_slot_rm(obj, "was_active"); });
    written = write_to(set, exmap);
  }
  return written ? 0 : 11;
}

// The request of a relation verb: the parent under ROOT, the relation under
// REL, the child under DOC2, none with the tree below.
sys_objset *relation_request(const char *verb, const char *relid, bool memory) {
  sys_obj *command = nullptr;
  sys_objset *set = comm_request::create(verb, &command);
  sys_obj_slot_set(command, "DOCUMENT1", "ROOT");
  sys_obj_slot_set(command, "RELATIONSHIP", "REL");
  sys_obj_slot_set(command, "DOCUMENT2", "DOC2");
  if (memory) comm_request::memory_block_add(command);
  std::string rel = relid ? relid : "";
  char parent[CST_ID_BUFLEN], child[CST_ID_BUFLEN];
  cst_docrel_document_father_get(rel.c_str(), parent);
  cst_docrel_document_son_get(rel.c_str(), child);
  docdesc_protocol_objset_create(parent, set, "ROOT", 0, nullptr);
  reldesc_protocol_objset_create(rel.c_str(), set, "REL", 0);
  docdesc_protocol_objset_create(child, set, "DOC2", 0, nullptr);
  return set;
}

// The reply of a drop or update: only 105 is done.
int relation_result(int received, int code) {
  if (!received) return 11;
  if (code == COMM_CANCELLED_NODATA) return 1;
  if (code == COMM_DONE_NODATA) return 0;
  return 11;
}

}  // namespace

int commRequestAssemblyUpdate(int type) {
  char root[CST_ID_BUFLEN];
  if (!cst_storage_rootdocdesc(root) || !cst_document_exists(root)) return 11;
  bool file_mode = conf_configuration_sqel1_mode();
  bool expall = equals(cst_conf_function_name_opt(), "EXPALL");

  sys_objset *set = nullptr;
  if (file_mode) {
    set = sys_objset_create();
    file_mode_marks(expall);
  } else {
    sys_obj *command = nullptr;
    set = comm_request::create("ASSEMBLY_UPDATE", &command);
    sys_obj_slot_set(command, "DOCUMENT", "ROOT");
  }
  docdesc_protocol_objset_create(root, set, "ROOT", 1, nullptr);
  if (const sys_obj *ticket = sys_objset_obj_get(cst_storage(), "TICKET")) {
    sys_objset_obj_ins(set, "TICKET", sys_obj_copy(ticket));
  }
  if (type == 1) {
    each_obj(set, [](sys_obj *obj) {
      if (sys_obj_slot_exists(obj, "was_active")) sys_obj_slot_set_int(obj, "was_active", 0);
    });
  } else if (type == 2) {
    each_obj(set, [](sys_obj *obj) {
      for (const char *slot : {"UPDASS", "UPDPOS"}) {
        if (sys_obj_slot_exists(obj, slot)) sys_obj_slot_set_int(obj, slot, 0);
      }
    });
  }

  if (file_mode) {
    int result = file_mode_write(set, expall);
    sys_objset_rm(&set);
    return result;
  }

  comm_request::send(&set);
  int code = 0;
  sys_objset *reply = nullptr;
  if (!commReceive(&code, &reply)) return 11;
  if (has_tree(reply)) {
    if (cst_conf_normpart_support_opt()) commAssForUpdateNormpart(reply);
    comm_request::stats_add(reply);
  }
  sys_objset_rm(&reply);
  return comm_request::result_of(code);
}

int commRequestAssemblySelection(char *rootbuf, int mode) {
  char scratch[CST_ID_BUFLEN];
  if (!rootbuf) rootbuf = scratch;
  rootbuf[0] = '\0';
  sys_obj *command = nullptr;
  sys_objset *set = comm_request::create(mode == 5 ? "CREATE_REREAD" : "ASSEMBLY_REREAD", &command);
  comm_request::memory_block_add(command);
  comm_request::send(&set);
  int code = 0;
  sys_objset *reply = nullptr;
  if (!commReceive(&code, &reply)) return 11;
  if (code == COMM_CANCELLED_NODATA) return 1;
  if (code == COMM_FAILED_NODATA) return 11;
  // Whatever a reply with a tree says of itself, the tree is the workbench's
  // answer and is taken.
  if (has_tree(reply)) {
    commRereadAssembly(reply, rootbuf, mode == 5 ? 3 : mode);
    // After the merge, which starts the store afresh: the status panel of
    // the command shows what the workbench said.
    comm_request::stats_add(reply);
  }
  sys_objset_rm(&reply);
  return 0;
}

int commRequestAssemblyAddTmp(char **ids) {
  char *scratch = nullptr;
  if (!ids) ids = &scratch;
  *ids = sys_string_dup("");
  char workplane[CST_ID_BUFLEN];
  if (!cst_storage_workplane(workplane) || !cst_document_exists(workplane)) {
    sys_err_message(SYS_ERR_ERROR, "keine RootDocDescriptorId uergeben!");
    sys_string_free(&scratch);
    return 11;
  }
  // The instances of the workplane's document, taken before the copies are
  // added: a copy may bring Documents of the same description.
  const char *instances = docdesc_partlist_cr_by_edesc(workplane);
  std::vector<std::string> targets;
  if (instances) {
    sys_strlist_reader *reader = sys_strlist_reader_create(instances);
    char *item = nullptr;
    while (sys_strlist_reader_next(reader, &item) == 1) {
      if (item && cst_document_exists(item)) targets.push_back(item);
    }
    sys_strlist_reader_free(&reader);
  } else {
    targets.push_back(workplane);
  }

  sys_obj *command = nullptr;
  sys_objset *set = comm_request::create("ASSEMBLY_TMP_SELECTION", &command);
  comm_request::memory_block_add(command);
  comm_request::send(&set);
  int code = 0;
  sys_objset *reply = nullptr;
  if (!commReceive(&code, &reply)) {
    sys_string_free(&scratch);
    return 11;
  }
  int result = 0;
  if (code == COMM_CANCELLED_NODATA) {
    result = 1;
  } else if (code == COMM_FAILED_NODATA) {
    result = 11;
  } else if (has_tree(reply)) {
    sys_strlist_builder *added = sys_strlist_builder_create(nullptr);
    sys_obj *top = sys_objset_obj_get(reply, "ROOT");
    for (const std::string &target : targets) {
      char id[CST_ID_BUFLEN], rel[CST_ID_BUFLEN];
      docdesc_create_from_comobj(reply, top, nullptr, id);
      if (!id[0]) continue;
      sys_strlist_builder_item_append(added, id);
      docdesc_reldesc_set_by_docdoc(target.c_str(), id, rel);
      storage_tree_temporary(id, workplane);
    }
    const char *list = sys_strlist_builder_finish(&added);
    sys_string_free(ids);
    *ids = sys_string_dup(list ? list : "");
  }
  sys_objset_rm(&reply);
  sys_string_free(&scratch);
  return result;
}

int commRequestWorkplaneSet() {
  sys_objset *set = comm_request::create("ASSEMBLY_WP_CHANGE", nullptr);
  comm_request::send(&set);
  int code = 0;
  sys_objset *reply = nullptr;
  if (!commReceive(&code, &reply)) return 11;
  if (code == COMM_CANCELLED_NODATA) return 1;
  if (code == COMM_FAILED_NODATA) return 11;
  int result = 99;
  if (has_tree(reply)) {
    const sys_obj *root = sys_objset_obj_get(reply, "ROOT");
    if (storage_update_workplane(sys_obj_slotvalue_get(root, "NHA_ID_LIST"),
                                 sys_obj_slotvalue_get(root, "EDESC_ID"), 0)) {
      result = 0;
    }
  }
  sys_objset_rm(&reply);
  return result;
}

int commRequestRelationshipDrop(const char *relid) {
  sys_objset *set = relation_request("ASSEMBLY_RELATIONSHIP_DROP", relid, false);
  return comm_request::send(&set) ? 0 : 11;
}

int commRequestRelationshipReplace(const char *relid) {
  sys_objset *set = relation_request("ASSEMBLY_RELATIONSHIP_REPLACE", relid, true);
  return comm_request::send(&set) ? 0 : 11;
}

int commRequestRelationshipUpdate(const char *relid) {
  sys_objset *set = relation_request("ASSEMBLY_RELATIONSHIP_UPDATE", relid, false);
  comm_request::send(&set);
  int code = 0;
  sys_objset *reply = nullptr;
  int received = commReceive(&code, &reply);
  sys_objset_rm(&reply);
  return relation_result(received, code);
}

int commReturnRelationship(const char *) {
  int code = 0;
  sys_objset *reply = nullptr;
  int received = commReceive(&code, &reply);
  sys_objset_rm(&reply);
  return relation_result(received, code);
}

int commReturnDocumentData(char *rootbuf) {
  char scratch[CST_ID_BUFLEN];
  if (!rootbuf) rootbuf = scratch;
  rootbuf[0] = '\0';
  int code = 0;
  sys_objset *reply = nullptr;
  if (!commReceive(&code, &reply)) return 11;
  if (code == COMM_CANCELLED_NODATA) return 1;
  if (code == COMM_FAILED_NODATA) return 11;
  if (has_tree(reply)) commRereadAssembly(reply, rootbuf, 3);
  sys_objset_rm(&reply);
  return code == COMM_WARNING_NODATA ? 12 : 0;
}
