// DOCUMENT > CREATE and SAVE AS.
#include "dialogs/writing/document_create.h"

#include <cstring>
#include <string>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/drawings/drawing_frames.h"
#include "dialogs/info/info_record.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/help.h"
#include "dialogs/module/model_read.h"
#include "dialogs/module/model_write.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/module/status_panel.h"
#include "dialogs/writing/model_update.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/model_info.h"
#include "store/storage.h"
#include "userexit/userexit.h"
#include "workbench/ctest.h"
#include "workbench/docdesc_list.h"
#include "workbench/edb.h"
#include "workbench/session_models.h"
#include "workbench/soft_link.h"

namespace {

using dialog_internal::message_field;
using dialog_internal::message_line;
using dialog_internal::show;
using dialog_internal::Timing;
using dialog_internal::trace;

using dialog_fields::kDdWidth;
using dialog_fields::kIdWidth;
using dialog_fields::kKeyWidth;
using dialog_fields::kMessageWidth;
using dialog_fields::kTitleWidth;
constexpr int kExitRefusedMessage = 102;

// The model goes to the workbench under this title; the entry point finds it
// by it in the exchange directory.
const char kTemporaryTitle[] = "QELMODELNAME";

const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

void init(const char *key, const char *code) {
  const int length = kKeyWidth;
  hlpper(key, &length);
  std::memcpy(edbglo.funcCode, code, sizeof edbglo.funcCode);
  status_record_reset();
}

// The entry point's result as the number the user sees.
int request_error(int result) {
  switch (result) {
    case 1:
      return MODMSG_WORKBENCH_CANCELLED;
    case 3:
      return MODMSG_NO_CONNECTION;
    case 10:
      return MODMSG_DOCUMENT_CREATED;  // the document exists: the reply's status lines say more
    default:
      return MODMSG_CREATE_FAILED;
  }
}

// The customer create exit: called for "qel-custom-update" 1 and 3, unless
// "newupd" is 0.
bool create_exit_wanted() {
  int newupd = 0, cusupd = 0;
  cst_conf_update_opt_f(&newupd);
  cst_conf_cusupd_support_opt_f(&cusupd);
  return newupd != 0 && cusupd > 0 && cusupd != 2;
}

// Message 102 in CATIA's message line; `error` is giistp's error argument.
void show_exit_refusal(int *error) {
  message_line(message_field(kExitRefusedMessage, "ERROR in qel_custom_update.", kMessageWidth),
               error);
}

// The placement of a component's instance: the identity in the root
// Document, else the absolute placement of the relation above its Document.
void instance_placement(const char *comid, double *placement) {
  std::memcpy(placement, kIdentity, sizeof kIdentity);
  char doc[kIdWidth];
  std::memset(doc, ' ', sizeof doc);
  cst_docfile_document_get_f(&kIdWidth, comid, &kIdWidth, doc);
  if (std::memcmp(doc, edbglo.rootDocId, kIdWidth) == 0) return;
  char relation[kIdWidth];
  std::memset(relation, ' ', sizeof relation);
  cst_document_docrel_higher_get_f(&kIdWidth, doc, &kIdWidth, relation);
  if (!sys_field_is_blank(kIdWidth, relation))
    cst_docrel_abs_matrix_get_f(&kIdWidth, relation, placement);
}

// Step state of one run of dbwrit; nothing is carried to the next run.
struct Run {
  int error = 0;
  char title[kTitleWidth];
  char catia_title[kTitleWidth];
  char file_name[kTitleWidth];
  char ddname[kDdWidth];
  char docid[kIdWidth];
  char comid[kIdWidth];
  char info_id[kIdWidth];
  int jmdlo = 0;
  int jobj = 0;
  int reread = 1;

  Run() {
    for (char *f : {title, catia_title, file_name}) std::memset(f, ' ', kTitleWidth);
    std::memset(ddname, ' ', sizeof ddname);
    for (char *f : {docid, comid, info_id}) std::memset(f, ' ', kIdWidth);
  }
};

// Steps up to the write; false when the command ends (the error is set, or
// was shown already when `shown` is set).
bool prepare(Run &r, bool &shown) {
  stlock(&r.error);
  std::memset(edbglo.rootDocId, ' ', kIdWidth);
  if (cst_storage_rootdocdesc_f(&kIdWidth, edbglo.rootDocId) != 0 ||
      sys_field_is_blank(kIdWidth, edbglo.rootDocId)) {
    r.error = MODMSG_NO_ROOT_DOCUMENT;
    return false;
  }
  trace(45, "DBWRIT", " ROOT = " + sys_field_trimmed(kIdWidth, edbglo.rootDocId));

  int stack = 0, models = 0;
  r.error = 0;
  int failed = 0;
  catia_quietly([&] { failed = g7mlso(&stack, &models, &r.error); });
  if (failed == 1 || r.error != 0) return false;
  if (gusend(&stack, &r.error) == 1) return false;
  if (models < 1) {
    r.error = MODMSG_NO_SESSION_MODEL;
    return false;
  }

  cst_conf_exmap_ddname_f(&kDdWidth, r.ddname);
  aktmod(r.docid, r.comid, &r.jmdlo, &r.error);
  if (r.error != 0) {
    shown = true;  // aktmod has shown it
    return false;
  }
  std::memcpy(r.title, sys_field_padded(kTitleWidth, kTemporaryTitle).data(), kTitleWidth);
  int replace = 0;
  cst_conf_replace_model_f(&replace);
  if (sys_field_is_blank(kIdWidth, r.comid) && replace == 1) r.reread = 0;
  trace(45, "DBWRIT",
        " COMID = " + sys_field_trimmed(kIdWidth, r.comid) + " JMDLO = " + std::to_string(r.jmdlo) +
            " REREAD = " + std::to_string(r.reread));

  const int one = 1;
  char unused_dd[kDdWidth], name[kTitleWidth];
  std::memset(unused_dd, ' ', sizeof unused_dd);
  std::memset(name, ' ', sizeof name);
  if (gimnam(&one, unused_dd, name, &r.error) == 0 && r.error == 0) {
    std::memcpy(r.catia_title, name, kTitleWidth);
    std::memcpy(r.file_name, name, kTitleWidth);
    catu_title_to_filename_f(&kTitleWidth, r.file_name);
  } else {
    std::memcpy(r.catia_title, r.title, kTitleWidth);
    std::memcpy(r.file_name, r.title, kTitleWidth);
    r.error = 0;
  }
  trace(45, "DBWRIT", " TITLE = " + sys_field_trimmed(kTitleWidth, r.catia_title));

  // Made before the exit, so that an exit finds it under CUSTOM_INFO_ID.
  cst_model_info_create_f(&kIdWidth, r.info_id);
  cst_storage_cusinfo_infoid_set_f(r.info_id, &kIdWidth);

  if (create_exit_wanted()) {
    int store_error = 0;
    storwr(&store_error);
    r.error = 0;
    qel_custom_create(&r.error);
    stlock(&store_error);
    if (r.error != 0) {
      trace(45, "DBWRIT", " QEL_CUSTOM_CREATE IER = " + std::to_string(r.error));
      show_exit_refusal(&r.error);
      return false;
    }
  }
  return true;
}

// The new component's model in the session: read again from its file, or
// the session's model kept and linked to the file. False when the read
// failed (error set).
bool bind_model(Run &r) {
  if (r.reread == 1) {
    int mode = 1;
    const int image = 0;
    const unsigned char swap = 0;
    unsigned char size = 1;
    comrea(r.comid, &mode, &image, kIdentity, &swap, &size, &r.error);
    return r.error == 0;
  }
  int links = 0;
  cst_conf_model_links_opt_f(&links);
  if (links > 0) {
    int ignored = 0;
    soft_link_to_model_create_f(&kIdWidth, r.comid, &ignored);
  }
  return true;
}

// The title blocks of the model's drawings, and the document update that
// carries them to the workbench. False when the model write for the update
// failed (error set); every other outcome has been shown and the command
// goes on.
bool fill_title_blocks(Run &r) {
  int redraw = 0;
  cst_conf_framedefredraw_opt_f(&redraw);
  if (redraw != 1) return true;
  int ier = 0;
  unsigned char detected = 0;
  strfrm(&ier, &detected);
  // strfrm has shown its error; the document stands, so the command goes on.
  if (ier != 0 || !detected) return true;
  const int one = 1;
  cst_docfile_was_active_set_f(&kIdWidth, r.comid, &one);
  // Written again with its title blocks, for the update.
  unsigned char updated = 0;
  modwrt(r.comid, &updated, &r.error);
  if (r.error != 0) return false;
  int result = edb_upd_doc_f(&kIdWidth, r.comid);
  show(result == 0 ? MODMSG_DOCUMENT_UPDATED : MODMSG_DOCUMENT_NOT_UPDATED);
  return true;
}

// Every other instance of the new component is dropped and read from the
// new file at its own placement; then all of them take the new DD name and
// title. False when a read failed (error set).
bool replace_instances(Run &r) {
  int handle = -1;
  const int count = docdesc_all_comid_by_id_f(&kIdWidth, r.comid, &handle);
  trace(45, "DBWRIT", " INSTANCES = " + std::to_string(count));
  bool read = true;
  for (int i = 0; i < count && read; ++i) {
    char item[kIdWidth];
    std::memset(item, ' ', sizeof item);
    docdesc_all_id_index_f(&handle, &i, &kIdWidth, item);
    if (std::memcmp(item, r.comid, kIdWidth) == 0) continue;
    double placement[12];
    instance_placement(item, placement);
    int dropped = 0;
    comdrp(item, &dropped);
    // A model CATIA would not drop (the active one) stays as it is: reading
    // the file again would load the same model twice.
    if (dropped != 0) {
      trace(45, "DBWRIT", " NOT DROPPED " + sys_field_trimmed(kIdWidth, item));
      continue;
    }
    int mode = 2;
    const int image = 0;
    const unsigned char swap = 1;
    unsigned char size = 0;
    comrea(item, &mode, &image, placement, &swap, &size, &r.error);
    if (r.error != 0) read = false;
  }
  if (read) {
    for (int i = 0; i < count; ++i) {
      char item[kIdWidth];
      std::memset(item, ' ', sizeof item);
      docdesc_all_id_index_f(&handle, &i, &kIdWidth, item);
      cst_docfile_ddname_set_f(&kIdWidth, item, &kDdWidth, r.ddname);
      cst_docfile_desc_set_f(&kIdWidth, item, &kTitleWidth, r.title);
      modren2(r.ddname, r.title, item, &r.error);
    }
  }
  if (handle >= 0) dyn_ele_free_f(&handle);
  return read;
}

// Everything after the write; false when the command ends with the error
// set.
bool create_document(Run &r) {
  int sizes[2] = {0, 0};
  modwri(r.ddname, r.title, &r.jobj, &sizes[0], &sizes[1], &r.error);
  if (r.error != 0) return false;
  info(r.info_id, &sizes[0], &sizes[1]);
  int ignored = 0;
  modren2(r.ddname, r.catia_title, r.comid, &ignored);

  const int saveas = std::memcmp(edbglo.funcCode, "SAVEAS", sizeof edbglo.funcCode) == 0 ? 1 : 0;
  trace(45, "DBWRIT", " JOBJ= " + std::to_string(r.jobj));
  const int result = edb_cre_doc_f(&kTitleWidth, r.catia_title, r.file_name, &saveas, &r.jmdlo,
                                   &r.jobj, &kIdWidth, r.info_id, &kIdWidth, r.comid);
  trace(45, "DBWRIT", " EDB_CRE_DOC_F = " + std::to_string(result));
  edbsta.status_line_count = docdesc_status_lines_f(&edbsta.status_lines_handle);
  edbsta.status_show = edbsta.status_line_count > 0 ? 1 : 0;
  if (result != 0) {
    r.error = request_error(result);
    return false;
  }

  ddnset(r.comid, &r.error);
  r.error = 0;
  cst_docfile_ddname_f(&kIdWidth, r.comid, &kDdWidth, r.ddname);
  cst_docfile_desc_f(&kIdWidth, r.comid, &kTitleWidth, r.title);
  return bind_model(r) && fill_title_blocks(r) && replace_instances(r);
}

}  // namespace

int dbcini() {
  init("DOCU_CREAT", "CREATE");
  return 0;
}

int dbsini() {
  init("DO_SAVE_AS", "SAVEAS");
  return 0;
}

int dbwrit() {
  Timing whole("DBWRIT ");
  whole.mark();
  trace(45, "DBWRIT", "START");
  Run r;
  bool shown = false;
  if (prepare(r, shown) && create_document(r) && r.error == 0) r.error = MODMSG_DOCUMENT_CREATED;
  if (!shown) show(r.error);
  trace(45, "DBWRIT", "END IER = " + std::to_string(r.error));
  whole.mark();
  return 0;
}
