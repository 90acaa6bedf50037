#include "workbench/edb.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "base/field.h"
#include "base/message.h"
#include "base/objset_file.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_info.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/jobj.h"
#include "store/model_info.h"
#include "store/storage.h"
#include "workbench/comm.h"
#include "workbench/conf_configuration.h"
#include "workbench/connect.h"
#include "workbench/edb_internal.h"
#include "workbench/storage_helpers.h"

// The steps each entry point takes around its request:
//
//   entry point             copy          windows            swap back      raise CATIA
//   edb_cre_doc_f           first of all  yes                result not 0   yes
//   edb_upd_doc_f           yes           no                 no             no
//   edb_upd_wp_f            no            yes                no             yes
//   edb_upd_ass_f           no            "newupd" 0 only    no             "newupd" 0 only
//   edb_drp_ass_f           no            after sending      no             yes
//   edb_rpl_ass_f           after sending after the copy     result not 0   yes
//   edb_add_tmp_ass_f       no            yes                no             yes
//   edb_rrd_ass_f           yes           yes                mode 0 only    yes
//   edb_model_in_wb_show_f  no            yes                no             result not 0
//   edb_model_info_f        no            no                 no             no
//   edb_send_to_eplot       no            yes                no             yes
//   edb_multicre_doc_f      no            yes                no             yes
//
// The session is closed on every path, also when it could not be opened.

namespace {

edb_frame_steps steps = {};

void copy_store() {
  steps.copy ? steps.copy() : cst_storage_backup();
}
void swap_back() {
  steps.swap_back ? steps.swap_back() : cst_storage_reset();
}
bool open_session() {
  return (steps.session_open ? steps.session_open() : commInit()) == 1;
}
void close_session() {
  steps.session_close ? steps.session_close() : commEnd();
}
void raise_catia(int raise) {
  if (steps.catia_raise) {
    steps.catia_raise(raise);
  } else {
    connect_catiaapp_raise(raise, nullptr, nullptr);
  }
}
void raise_workbench(int raise) {
  if (steps.workbench_raise) {
    steps.workbench_raise(raise);
  } else {
    connect_workbench_raise(raise, nullptr);
  }
}
// The user sees the workbench while it asks him.
void move_windows() {
  raise_catia(0);
  raise_workbench(1);
}

// The request's code as the entry point's result: 0 and the codes the
// command knows pass, every other code is a failure.
int passed(int code, std::initializer_list<int> known) {
  if (code == 0) return 0;
  for (int k : known) {
    if (code == k) return code;
  }
  return 11;
}

std::string text(const char *t) {
  return t ? t : "";
}

// A store id from a dialog field: at most its first 9 characters.
std::string field_id(const int *len, const char *field) {
  char id[SYS_ID_BUFLEN];
  sys_id_copy(id, f2cset(field, len));
  return id;
}

std::string exchange_dir() {
  return text(cst_conf_edbexmap_opt());
}

// At debug level above 45, the whole store before an update or E-PLOT is
// sent; a link planted under the name in the shared directory is replaced.
void store_debug_dump() {
  if (cst_conf_debug_opt() <= 45) return;
  sys_objset_file_write1_new(cst_storage(), (exchange_dir() + "/storage_debug.txt").c_str());
}

// After a READ, REREAD or REPLACE: the reply's top Document is the root. A
// reply without a tree names none; the session's root stays the root.
void adopt_root(const char *root, const int *len, char *field) {
  if (!root[0]) {
    char current[CST_ID_BUFLEN];
    cst_storage_rootdocdesc(current);
    c2fset(field, current, len);
    return;
  }
  cst_document_tmpflag_set(root, 0);
  cst_storage_rootdocdesc_set(root);
  cst_document_desc_set(root, "virtual root");
  c2fset(field, root, len);
}

// The created model takes the name the workbench gave its document, mapped
// to a file name as every model file is (a blank and "/" become their
// substitutes), so that the next update finds it under that name. The id
// comes from outside: one that would still lead out of the exchange
// directory after the mapping is refused, and so is none at all, whose
// ".model" the next creation without an id would take over.
int rename_model(const char *id, const std::string &model, const int *comlen, char *comid) {
  std::string wbid = text(cst_docfile_id(id));
  char *mapped = catu_title_to_filename_create(wbid.c_str());
  const std::string name = text(mapped);
  sys_string_free(&mapped);
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    sys_err_message(SYS_ERR_ERROR, "model id <%s> names no file of the exchange directory",
                    wbid.c_str());
    return 11;
  }
  std::string target = exchange_dir() + "/" + name + ".model";
  struct stat st {};
  // Without a new model the old one of that name must not go: nothing would
  // take its place.
  if (lstat(model.c_str(), &st) != 0) {
    sys_err_message(SYS_ERR_ERROR, "unable to rename <%s> to <%s>", model.c_str(), target.c_str());
    return 11;
  }
  if (lstat(target.c_str(), &st) == 0 && unlink(target.c_str()) != 0) {
    sys_err_message(SYS_ERR_ERROR, "unable to remove old model <%s>", target.c_str());
    return 11;
  }
  if (std::rename(model.c_str(), target.c_str()) != 0) {
    sys_err_message(SYS_ERR_ERROR, "unable to rename <%s> to <%s>", model.c_str(), target.c_str());
    return 11;
  }
  cst_docfile_exlocation_set(id, target.c_str());
  c2fset(comid, id, comlen);
  return 0;
}

}  // namespace

namespace edb_internal {

void reset() {
  steps = {};
}

}  // namespace edb_internal

void edb_frame_steps_set(const edb_frame_steps *given) {
  steps = given ? *given : edb_frame_steps{};
}

int edb_cre_doc_f(const int *namelen, const char *name, const char * /*name2*/, const int *saveas,
                  const int *jmdlo, const int *jobj, const int *infolen, const char *info,
                  const int *comlen, char *comid) {
  std::string title = f2cset(name, namelen);
  std::string info_id = field_id(infolen, info);
  std::string given = field_id(comlen, comid);
  copy_store();

  storage_virual_root_create();
  char root[CST_ID_BUFLEN];
  cst_storage_rootdocdesc(root);
  char id[CST_ID_BUFLEN];
  cst_docfile_create(root, id);
  cst_docfile_active_set(1, id);
  cst_document_docfile_add(root, id);
  // The record is named first: filling the component then gives the project
  // to this record instead of making one that nothing would name.
  cst_docfile_set(id, "MODEL_INFO", info_id.c_str());

  std::string model = exchange_dir() + "/QELMODELNAME.model";
  std::string version = std::to_string(cst_conf_catiaver_opt());
  int result = 0;
  if (!given.empty()) {
    std::string wbid = text(cst_docfile_id(given.c_str()));
    std::string desc = text(cst_docfile_desc(given.c_str()));
    std::string format = text(cst_docfile_sformat(given.c_str()));
    cst_docfile_update(id, wbid.c_str(), "", desc.c_str(), format.c_str(), model.c_str(),
                       version.c_str());
  } else if (title.empty()) {
    result = 11;
  } else {
    cst_docfile_update(id, "", "", title.c_str(), "CATIA", model.c_str(), version.c_str());
    int group = jobj ? *jobj : 0;
    cst_docfile_jmdlo_set(id, jmdlo ? *jmdlo : 0);
    cst_docfile_jobj_set(id, group);
    // A component with a group number stands in its group, or the group's
    // setters would pass it by.
    if (group > 0) cst_jobj_jmdlo_append(group, id);
  }

  if (result == 0) {
    std::string project = text(cst_conf_project_opt());
    cst_docfile_info_project_set(id, project.c_str());
    cst_model_info_project_set(info_id.c_str(), project.c_str());
    if (!open_session()) {
      result = 3;
    } else {
      move_windows();
      int save_as = saveas && *saveas > 0 ? 1 : 0;
      result = passed(commRequestDocumentCreate(id, save_as), {1, 10});
      if (result == 0) result = rename_model(id, model, comlen, comid);
    }
  }
  close_session();
  if (result != 0) swap_back();
  raise_catia(1);
  return result;
}

int edb_upd_doc_f(const int *comlen, const char *comid) {
  std::string id = field_id(comlen, comid);
  copy_store();
  int result = 3;
  if (open_session()) result = passed(commRequestDocumentUpdate(id.c_str()), {1, 12});
  close_session();
  return result;
}

int edb_upd_wp_f() {
  int result = 3;
  if (open_session()) {
    move_windows();
    result = passed(commRequestWorkplaneSet(), {1, 11, 99});
  }
  close_session();
  raise_catia(1);
  return result;
}

int edb_upd_ass_f(const int *type) {
  // "S_QEL1" writes its request into files: no workbench to talk to.
  bool file_mode = conf_configuration_sqel1_mode();
  bool windows = cst_conf_update_opt() == 0;
  int result = 3;
  if (file_mode || open_session()) {
    if (!file_mode && windows) move_windows();
    store_debug_dump();
    result = passed(commRequestAssemblyUpdate(type ? *type : 0), {1, 12});
  }
  close_session();
  if (windows) raise_catia(1);
  return result;
}

int edb_drp_ass_f(const int *doclen, const char *docid) {
  std::string doc = field_id(doclen, docid);
  char rel[CST_ID_BUFLEN];
  cst_document_docrel_higher_get(doc.c_str(), rel);
  int result = 3;
  if (!rel[0]) {
    // The root (or no Document): nothing above it to drop it from.
    sys_err_message(SYS_ERR_ERROR, "document <%s> has no relation above it, nothing to drop",
                    doc.c_str());
    result = 11;
  } else if (open_session()) {
    commRequestRelationshipDrop(rel);
    move_windows();
    result = passed(commReturnRelationship(rel), {1});
  }
  close_session();
  raise_catia(1);
  return result;
}

int edb_rpl_ass_f(const int *doclen, char *docid) {
  std::string doc = field_id(doclen, docid);
  char rel[CST_ID_BUFLEN];
  cst_document_docrel_higher_get(doc.c_str(), rel);
  bool copied = false;
  int result = 3;
  if (!rel[0]) {
    // Without a relation no request goes out, and a reply read then would
    // wait for ever on a workbench that waits for the request.
    sys_err_message(SYS_ERR_ERROR, "document <%s> has no relation above it, nothing to replace",
                    doc.c_str());
    result = 11;
  } else if (open_session()) {
    commRequestRelationshipReplace(rel);
    copy_store();
    copied = true;
    move_windows();
    char root[CST_ID_BUFLEN] = "";
    result = passed(commReturnDocumentData(root), {1});
    // A reply without a tree replaces nothing: the sub-assembly is still
    // the old one, so the request failed.
    if (result == 0 && !root[0]) {
      sys_err_message(SYS_ERR_ERROR, "replace of <%s>: the reply holds no tree", doc.c_str());
      result = 11;
    }
    if (result == 0) {
      cst_storage_read_modus_set(1);
      adopt_root(root, doclen, docid);
    }
  }
  close_session();
  if (copied && result != 0) swap_back();
  raise_catia(1);
  return result;
}

int edb_add_tmp_ass_f(int *count, int *handle) {
  int result = 3;
  if (open_session()) {
    move_windows();
    char workplane[CST_ID_BUFLEN];
    cst_storage_workplane(workplane);
    char *ids = nullptr;
    result = passed(commRequestAssemblyAddTmp(&ids), {1});
    if (result == 0) {
      cst_storage_read_modus_set(2);
      const char *list = ids ? ids : "";
      if (count) *count = sys_strlist_len(list);
      int h = dyn_databl_register(static_cast<int>(std::strlen(list)), list);
      if (handle) *handle = h;
      cst_storage_workplane_set(workplane);
    }
    sys_string_free(&ids);
  }
  close_session();
  raise_catia(1);
  return result;
}

int edb_rrd_ass_f(const int *rootlen, char *rootid, const int *mode) {
  int m = mode ? *mode : 0;
  copy_store();
  int result = 3;
  if (open_session()) {
    move_windows();
    char root[CST_ID_BUFLEN] = "";
    result = passed(commRequestAssemblySelection(root, m), {1});
    if (result == 0) {
      if (m == 4) {
        cst_storage_read_modus_set(0);
        catu_files_remove_by_apdx("sheet", exchange_dir().c_str());
      } else if (m >= 0 && m <= 3) {
        cst_storage_read_modus_set(1);
      }
      adopt_root(root, rootlen, rootid);
    }
  }
  close_session();
  // Only REREAD ALL puts the store back; the others keep what the request
  // left.
  if (m == 0 && result != 0) swap_back();
  raise_catia(1);
  return result;
}

int edb_model_in_wb_show_f(const int *comlen, const char *comid) {
  std::string id = field_id(comlen, comid);
  int result = 3;
  if (open_session()) {
    move_windows();
    result = passed(commRequestModelInWBShow(id.c_str()), {});
  }
  close_session();
  // After success the workbench stays in front with the model shown.
  if (result != 0) raise_catia(1);
  return result;
}

int edb_model_info_f(const int *comlen, const char *comid) {
  std::string id = field_id(comlen, comid);
  int result = 3;
  if (open_session()) result = passed(commRequestModelInfo(id.c_str()), {});
  close_session();
  return result;
}

int edb_send_to_eplot() {
  int result = 3;
  if (open_session()) {
    move_windows();
    store_debug_dump();
    result = passed(commRequestEPlotSend(), {1, 12});
  }
  close_session();
  raise_catia(1);
  return result;
}

int edb_multicre_doc_f() {
  int result = 3;
  if (open_session()) {
    move_windows();
    result = passed(commRequestDocumentMultiCreate(), {1, 10, 12});
  }
  close_session();
  raise_catia(1);
  return result;
}
