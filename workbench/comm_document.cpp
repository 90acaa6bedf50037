// The requests on single documents and models: creation and SAVE AS,
// update, the title-block attributes, multi-creation, model show, model
// information, E-PLOT and the failed-creation notice.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "base/field.h"
#include "base/file.h"
#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/strutil.h"
#include "catbind/catia_routines.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"
#include "store/storage_info.h"
#include "workbench/comm.h"
#include "workbench/comm_reread.h"
#include "workbench/comm_request_internal.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_comobj.h"
#include "workbench/docdesc_internal.h"
#include "workbench/session_models.h"

namespace {

namespace tree = docdesc_internal;
namespace req = comm_request;

std::string text(const char *t) {
  return t ? t : "";
}

// The component's Document under "ROOT" with that component only.
void document_write(sys_objset *set, const std::string &comid) {
  std::string doc = text(cst_docfile_document_get(comid.c_str()));
  docdesc_protocol_objset_create(doc.c_str(), set, "ROOT", 0, comid.c_str());
}

// COMMAND with DOCUMENT "ROOT" and the component's Document.
sys_objset *document_request(const char *verb, const std::string &comid, sys_obj **command) {
  sys_objset *set = sys_objset_create();
  sys_obj *c = req::command_create(set, verb);
  sys_obj_slot_set(c, "DOCUMENT", "ROOT");
  document_write(set, comid);
  if (command) *command = c;
  return set;
}

// The reply set, freed when it goes out of scope.
struct Reply {
  int code = 0;
  sys_objset *set = nullptr;
  ~Reply() { sys_objset_rm(&set); }
  bool receive() { return commReceive(&code, &set) == 1; }
  sys_obj *root() const { return sys_objset_obj_get(set, "ROOT"); }
};

int catia_int(const char *t) {
  return t ? std::atoi(t) : 0;
}

// rename(2), or copy and remove across file systems, as mv does; no shell
// sees the names.
bool move_file(const std::string &from, const std::string &to) {
  // A model is a file: a directory the workbench names is not moved into
  // the exchange directory.
  struct stat source {};
  if (from.empty() || lstat(from.c_str(), &source) != 0 || S_ISDIR(source.st_mode)) return false;
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  // The copy would take a leading double quote for shell quoting.
  if (errno != EXDEV || from[0] == '"') return false;
  // As rename(2) and mv do, the target name is replaced: a link planted there
  // is not written through, and a directory there does not take the file.
  struct stat target {};
  if (lstat(to.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode) || unlink(to.c_str()) != 0) return false;
  }
  if (sys_file_copy(from.c_str(), to.c_str()) != 1) return false;
  if (sys_file_remove(from.c_str()) != 1) {
    // Two copies are better than none; the new one is the model's now.
    sys_err_message(SYS_ERR_WARNING, "could not remove %s after copying it", from.c_str());
  }
  return true;
}

// Whether `to` names a file, other than a symbolic link (which a move
// replaces, not writing through it), that is not `from` itself.
bool other_file_at(const std::string &to, const std::string &from) {
  struct stat target {
  }, source{};
  if (lstat(to.c_str(), &target) != 0 || S_ISLNK(target.st_mode)) return false;
  return lstat(from.c_str(), &source) != 0 || source.st_dev != target.st_dev ||
         source.st_ino != target.st_ino;
}

// The components of one created document: one per model CATIA holds loaded
// in the object's group, under the session's root Document. Their ids go to
// `doccoms`, which the caller stores once at the end, so creating many
// documents stays linear.
// False when the model file could not be moved: the components then keep
// the file where the request wrote it.
bool multicreate_object(sys_obj *o, const std::string &root, const std::string &exmap,
                        tree::ListBuilder &doccoms) {
  std::string wbid = text(sys_obj_slotvalue_get(o, "ID"));
  int group = catia_int(sys_obj_slotvalue_get(o, "JOBJ"));
  // The workbench id names a file of the exchange directory. The file-name
  // mapping turns a slash into its substitute and the extension follows, so
  // no id leads out of the directory; the check stands guard should the
  // mapping ever change.
  char *mapped = catu_title_to_filename_create(wbid.c_str());
  std::string name = text(mapped) + ".model";
  sys_string_free(&mapped);
  if (name.find('/') != std::string::npos || name == "." || name == "..") {
    sys_err_message(SYS_ERR_ERROR, "workbench id %s is no file name, document not taken",
                    wbid.c_str());
    return false;
  }
  std::string path = exmap + "/" + name;
  std::string from = text(sys_obj_slotvalue_get(o, "EXTERNAL_LOCATION"));
  // Without an exchange directory the path would name the top of the file
  // system. A file already there under the id's name (another component's
  // model) is not replaced: only the written file itself may be the target.
  bool moved = !exmap.empty() && !other_file_at(path, from) && move_file(from, path);
  if (!moved) {
    sys_err_message(SYS_ERR_ERROR, "failed to move the model file %s -> %s", from.c_str(),
                    path.c_str());
  }

  int stack = 0, count = 0, error = 0;
  g7mlom(&group, &stack, &count, &error);
  if (error != 0) count = 0;
  const std::string description = text(sys_obj_slotvalue_get(o, "DESCRIPTION"));
  // The component maker takes the first model of the lists: it must be the
  // one CATIA just named, not one the reply brought along.
  sys_obj_slot_rm(o, "JMDLO_LIST");
  sys_obj_slot_rm(o, "JOBJ_LIST");
  for (int i = 0; i < count; ++i) {
    int handle = 0, unused = 0;
    error = 0;
    guspop(&stack, &handle, &unused, &error);
    // A handle CATIA did not give would name the previous model again.
    if (error != 0) break;
    sys_obj_slot_append(o, "JMDLO_LIST", std::to_string(handle).c_str());
    sys_obj_slot_append(o, "JOBJ_LIST", std::to_string(group).c_str());
    sys_obj_slot_set(o, "CHANGEABLE", "1");
    char id[CST_ID_BUFLEN];
    docfile_create_from_comobj(o, root.c_str(), id);
    doccoms.append(id);

    int one = 1, zero = 0, element = 0;
    error = 0;
    g7mcjn(&one, &zero, &handle, &element, &error);
    char ddname[8], title[80];
    std::memset(ddname, ' ', sizeof ddname);
    std::memset(title, ' ', sizeof title);
    error = 0;
    gionam(&one, &element, ddname, title, &unused, &error);
    if (moved) cst_docfile_exlocation_set(id, path.c_str());
    std::string newname = std::string(ddname, sizeof ddname) + description;
    int len = static_cast<int>(newname.size());
    error = 0;
    g7mren(&group, "FILE", &len, newname.c_str(), &error);
  }
  return moved;
}

// The model files the request sent, by model object (JOBJ): each lies in
// the exchange directory, where the dialog wrote it.
std::unordered_map<std::string, std::string> sent_models(const sys_objset *set,
                                                         const std::string &exmap) {
  std::unordered_map<std::string, std::string> out;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    const sys_obj *o = sys_objset_obj_cget(c);
    const std::string jobj = text(sys_obj_slotvalue_get(o, "JOBJ"));
    const std::string location = text(sys_obj_slotvalue_get(o, "EXTERNAL_LOCATION"));
    if (jobj.empty() || exmap.empty() || location.size() <= exmap.size() + 1 ||
        location.compare(0, exmap.size() + 1, exmap + "/") != 0)
      continue;
    const std::string name = location.substr(exmap.size() + 1);
    if (name.find('/') != std::string::npos || name == "." || name == "..") continue;
    out.emplace(jobj, location);
  }
  return out;
}

}  // namespace

int commRequestDocumentCreate(const char *comid, int saveas) {
  std::string id = tree::cut(comid);
  sys_objset *set = document_request(saveas ? "DOCUMENT_SAVE_AS" : "DOCUMENT_CREATE", id, nullptr);
  req::send(&set);
  Reply reply;
  if (!reply.receive()) return 11;
  if (reply.code == COMM_DONE) {
    sys_obj *component = nullptr;
    for (const std::string &k : tree::split_items(sys_obj_slotvalue_get(reply.root(), "DOCCOMS"))) {
      component = sys_objset_obj_get(reply.set, k.c_str());
      break;
    }
    if (!component) {
      sys_err_message(SYS_ERR_ERROR, "no model component found!");
      return 11;
    }
    docfile_update_from_comobj(component, id.c_str());
    req::stats_add(reply.set);
  }
  if (reply.code == COMM_DONE_NODATA) return 10;
  return req::result_of(reply.code);
}

int commRequestDocumentUpdate(const char *comid) {
  sys_objset *set = document_request("DOCUMENT_UPDATE", tree::cut(comid), nullptr);
  req::send(&set);
  Reply reply;
  if (!reply.receive()) return 11;
  if (reply.code == COMM_CANCELLED_NODATA) return 1;
  if (reply.code == COMM_FAILED_NODATA) return 11;
  if (reply.set) req::stats_add(reply.set);
  return reply.code == COMM_WARNING_NODATA ? 12 : 0;
}

int commRequestDocumentAttrs(const char *comid, const sys_obj *attrs) {
  sys_obj *command = nullptr;
  sys_objset *set = document_request("DOCUMENT_ATTRS", tree::cut(comid), &command);
  sys_obj_slot_set(command, "ATTRIBUTES", "ATTRS");
  sys_obj *copy = sys_obj_copy(attrs);
  sys_obj_slot_set(copy, "DF_UPDATE", "");
  sys_objset_obj_ins(set, "ATTRS", copy);
  return req::send(&set) ? 0 : 11;
}

int commReturnDocumentAttrs(sys_obj **copy, int *update) {
  sys_obj *dummy = nullptr;
  int unused = 0;
  if (!copy) copy = &dummy;
  if (!update) update = &unused;
  *copy = nullptr;
  *update = 1;
  Reply reply;
  if (!reply.receive()) return 11;
  if (reply.code == COMM_CANCELLED_NODATA) return 1;
  if (reply.code == COMM_FAILED_NODATA) return 11;
  *copy = sys_obj_copy(reply.root());
  if (const char *flag = sys_obj_slotvalue_get(*copy, "DF_UPDATE")) {
    if (std::strcmp(flag, "FALSE") == 0) *update = 0;
    sys_obj_slot_rm(*copy, "DF_UPDATE");
  }
  sys_obj_rm(&dummy);
  return 0;
}

int commRequestDocumentMultiCreate() {
  char root[CST_ID_BUFLEN];
  if (!cst_storage_rootdocdesc(root) || !cst_document_exists(root)) {
    // The session's store waits as the backup: it comes back on this path
    // too, or the caller, who cannot tell this 11 from a failed request,
    // would go on in the working store.
    cst_storage_reset();
    return 11;
  }
  sys_objset *set = sys_objset_create();
  req::command_create(set, "DOCUMENT_MULTICREATE");
  docdesc_protocol_objset_create(root, set, "ROOT", 1, nullptr);
  const std::string exmap = text(cst_conf_edbexmap_opt());
  // The reply may bind and rename only the models the request sent, and
  // move only the files written for them.
  std::unordered_map<std::string, std::string> sent = sent_models(set, exmap);
  cst_storage_dump();
  req::send(&set);
  cst_storage_reset();

  Reply reply;
  if (!reply.receive()) return 11;
  const char *doccoms = sys_obj_slotvalue_get(reply.root(), "DOCCOMS");
  bool failed = false;
  if (reply.code == COMM_DONE && doccoms) {
    std::string session_root = tree::root_id();
    tree::ListBuilder added(cst_document_get(session_root.c_str(), "doccoms"));
    for (const std::string &k : tree::split_items(doccoms)) {
      sys_obj *o = sys_objset_obj_get(reply.set, k.c_str());
      if (!o) continue;
      const std::string wbid = text(sys_obj_slotvalue_get(o, "ID"));
      const std::string jobj = text(sys_obj_slotvalue_get(o, "JOBJ"));
      if (wbid.empty() || jobj.empty()) continue;
      if (!tree::is_document(session_root)) {
        sys_err_message(SYS_ERR_ERROR, "No root desc id found");
        break;
      }
      // Each model sent is taken once, from the file written for it.
      auto model = sent.find(jobj);
      if (model == sent.end()) {
        sys_err_message(SYS_ERR_ERROR, "document %s: model %s was not sent, not taken",
                        wbid.c_str(), jobj.c_str());
        failed = true;
        continue;
      }
      const std::string from = text(sys_obj_slotvalue_get(o, "EXTERNAL_LOCATION"));
      if (from != model->second) {
        sys_err_message(SYS_ERR_ERROR, "document %s: model file %s is not the one sent, not taken",
                        wbid.c_str(), from.c_str());
        failed = true;
        continue;
      }
      sent.erase(model);
      if (!multicreate_object(o, session_root, exmap, added)) failed = true;
    }
    if (added.appended() > 0) cst_document_set(session_root.c_str(), "doccoms", added.finish());
  }
  if (reply.code == COMM_DONE_NODATA) return 10;
  const int result = req::result_of(reply.code);
  return failed && result == 0 ? 11 : result;
}

int commRequestModelInWBShow(const char *comid) {
  std::string id = tree::cut(comid);
  std::string doc = text(cst_docfile_document_get(id.c_str()));
  sys_objset *set = sys_objset_create();
  req::command_create(set, "MODEL_SHOW");
  sys_obj *root = nullptr;
  sys_objset_obj_create(set, "ROOT", &root);
  sys_obj_slot_set(root, "QELVER", req::qelver());
  sys_obj *item = nullptr;
  const char *key = sys_objset_obj_create(set, nullptr, &item);
  sys_obj_slot_append(root, "ITEMLIST", key);
  sys_obj_slot_set(item, "ID", cst_docfile_id(id.c_str()));
  sys_obj_slot_set(item, "EDESC_ID", cst_document_exdesc_get(doc.c_str()));
  sys_obj_slot_set(item, "NHA_ID_LIST", docdesc_way_to_part_get(doc.c_str(), 0));
  const char *georel = cst_docfile_georel_id(id.c_str());
  if (georel && *georel) sys_obj_slot_set(item, "DOCREL_ID", georel);
  req::send(&set);
  Reply reply;
  return reply.receive() && reply.code != COMM_FAILED_NODATA ? 0 : 11;
}

int commRequestModelInfo(const char *comid) {
  std::string id = tree::cut(comid);
  std::string doc = text(cst_docfile_document_get(id.c_str()));
  sys_objset *set = sys_objset_create();
  sys_obj *command = req::command_create(set, "MODEL_INFO");
  sys_obj_slot_set(command, "DOCUMENT", "ROOT");
  sys_obj *root = nullptr;
  sys_objset_obj_create(set, "ROOT", &root);
  sys_obj_slot_set(root, "ID", cst_docfile_id(id.c_str()));
  sys_obj_slot_set(root, "QELVER", req::qelver());
  const char *georel = cst_docfile_georel_id(id.c_str());
  if (georel && *georel) sys_obj_slot_set(root, "DOCREL_ID", georel);
  sys_obj_slot_set(root, "EDESC_ID", cst_document_exdesc_get(doc.c_str()));
  if (!doc.empty() && doc != tree::root_id()) {
    std::string rel = tree::higher(doc);
    sys_obj_slot_set(root, "NHA_ID", rel.empty() ? "" : cst_docrel_nha_id(rel.c_str()));
  }
  req::send(&set);
  Reply reply;
  if (!reply.receive() || reply.code != COMM_DONE) return 11;
  if (sys_obj_slot_count(reply.root()) == 0) {
    sys_err_message(SYS_ERR_ERROR, "root obj is empty!");
    return 11;
  }
  cst_storage_info_set(id.c_str(), reply.root());
  return 0;
}

int commRequestEPlotSend() {
  char rootdoc[CST_ID_BUFLEN];
  if (!cst_storage_rootdocdesc(rootdoc) || !cst_document_exists(rootdoc)) return 11;
  sys_objset *set = sys_objset_create();
  sys_obj *command = req::command_create(set, "MODEL_EPLOT");
  // The lists are used up whatever comes of the request.
  sys_obj *state = cst_root_obj();
  for (const char *list : {"DRAFTS", "FRAMES", "VIEWS"}) {
    sys_obj_slot_copy(state, list, command);
    sys_obj_slot_rm(state, list);
  }
  char descid[30], comid[30];
  std::memset(comid, ' ', sizeof comid);
  int handle = 0, error = 0;
  aktmod(descid, comid, &handle, &error);
  std::string doc = sys_field_trimmed(30, descid).substr(0, 9),
              com = sys_field_trimmed(30, comid).substr(0, 9);
  sys_obj_slot_set(command, "ID", cst_docfile_id(com.c_str()));
  sys_obj_slot_set(command, "EDESC_ID", cst_document_exdesc_get(doc.c_str()));
  sys_obj_slot_set(command, "NHA_ID_LIST", docdesc_way_to_part_get(doc.c_str(), 1));
  req::send(&set);
  Reply reply;
  if (!reply.receive()) return 11;
  if (reply.set) {
    if (cst_conf_normpart_support_opt() != 0) commAssForUpdateNormpart(reply.set);
    req::stats_add(reply.set);
  }
  return req::result_of(reply.code);
}

void commCreateFailed() {
  sys_objset *set = sys_objset_create();
  req::command_create(set, "CREATE_FAILED");
  req::send(&set);
  Reply reply;
  reply.receive();
}

namespace {

void not_implemented(const char *name) {
  sys_err_message(SYS_ERR_ERROR, "FUNKTION %s NOT IMPLEMENTED", name);
}

}  // namespace

void commRequestFileCheckIn() {
  not_implemented("commRequestFileCheckIn");
}
void commRequestFileCheckOut() {
  not_implemented("commRequestFileCheckOut");
}
void commRequestFileCreate() {
  not_implemented("commRequestFileCreate");
}
void commRequestDocumentData() {
  not_implemented("commRequestDocumentData");
}
void commRequestSuccessorRelationships() {
  not_implemented("commRequestSuccessorRelationships");
}
int commReturnFileCreate() {
  not_implemented("commReturnFileCreate");
  return 11;
}
int commReturnFileCheckOut() {
  not_implemented("commReturnFileCheckOut");
  return 11;
}
int commReturnFileCheckIn() {
  not_implemented("commReturnFileCheckIn");
  return 11;
}
