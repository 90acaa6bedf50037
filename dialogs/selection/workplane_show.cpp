// wpset2 and the pieces every MOVE WP routine shares.
#include "dialogs/selection/workplane_show.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/selection/list_panel_internal.h"
#include "dialogs/selection/workplane_internal.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/fieldutil.h"
#include "store/storage.h"
#include "workbench/docdesc_list.h"
#include "workbench/session_models.h"

namespace {

using dialog_internal::trace;
using workplane::kTrace;

// Ids and titles are fixed-width fields, so every store and list call takes its width by pointer,
// and id_text copies exactly kId characters.
constexpr int kId = dialog_fields::kIdWidth;
constexpr int kText = dialog_fields::kTitleWidth;
constexpr int kMessage = dialog_fields::kMessageWidth;

std::string id_text(const char *field) {
  return std::string(field, kId);
}

// The models of one document lit or unlit; 0 or giohlt's code.
int pass_document(const char *routine, const char *docid, int on) {
  // Each component id is mapped to its session model number; numbers below 1 are skipped without
  // being reported.
  const std::vector<std::string> comids = list_panel::components(docid);
  trace(kTrace, routine, "COMCOU = " + std::to_string(comids.size()));
  for (const std::string &comid : comids) {
    const int number = list_panel::model_number(comid.data());
    trace(kTrace, routine, "COMID = " + comid);
    trace(kTrace, routine, "NUMOVL = " + std::to_string(number));
    if (number < 1) continue;
    // The first nonzero code from light ends this document's pass and, through highlight_pass, the
    // whole level list.
    if (int error = list_panel::light(number, on)) return error;
  }
  return 0;
}

}  // namespace

namespace workplane {

int highlight_pass(const char *routine, const char *start, int on, bool descids) {
  // Starting at -1 means the free below runs only when the list call handed back a handle of 0 or
  // more.
  int handle = -1;
  const int n = docdesc_all_descid_get_f(&kId, start, &handle);
  trace(kTrace, routine, "DOCCOU=" + std::to_string(n));
  trace(kTrace, routine, "IDENT =" + std::to_string(handle));
  int error = 0;
  // The loop stops at the first error; an unreadable entry is traced at kAlways, so it is written
  // whatever the trace level.
  for (int i = 0; i < n && error == 0; ++i) {
    char docid[kId];
    if (docdesc_all_id_index_f(&handle, &i, &kId, docid) != 0) {
      trace(workplane::kAlways, routine, "no DescId found");
      error = MODMSG_UNREADABLE_ENTRY;
      break;
    }
    if (descids) trace(kTrace, routine, "DESCID=" + id_text(docid));
    error = pass_document(routine, docid, on);
  }
  // The list is freed on both paths, before any error is reported.
  if (handle >= 0) dyn_ele_free_f(&handle);
  // The code is already shown here, so callers only test for nonzero and return.
  if (error != 0) dialog_internal::show(error);
  return error;
}

Message message(const char *docid) {
  Message m;
  // The blank start means a document without a DocComponent keeps an all-blank title, and its text
  // becomes 35 blanks.
  m.title.assign(kText, ' ');
  if (cst_document_docfile_count_get_f(&kId, docid) > 0) {
    m.component = true;
    char comid[kId];
    std::memset(comid, ' ', kId);
    // Index 0: only the first DocComponent's description is read.
    const int first = 0;
    cst_document_docfile_get_f(&kId, docid, &first, &kId, comid);
    cst_docfile_desc_f(&kId, comid, &kText, m.title.data());
  }
  cst_conf_mnametype_opt_f(&m.from);
  if (m.from < 1) m.from = 1;
  const int last = lastcr(m.title.data(), kText);
  // Example with a 40-character title: P=38 gives substr(37,3), padded to 35; P=41 lies past the
  // last non-blank and gives the first 35.
  if (m.from <= last)
    m.text = sys_field_padded(kMessage, m.title.substr(static_cast<size_t>(m.from - 1),
                                                       static_cast<size_t>(last - m.from + 1)));
  else
    m.text = m.title.substr(0, kMessage);
  return m;
}

void show(const std::string &text, int first) {
  const int zero = 0;
  int work = 0, error = 0;
  // The result of giistp is discarded; catia_quietly keeps CATIA's own error display off for this
  // call.
  catia_quietly([&] { giistp(text.data(), &first, &zero, &zero, &work, &error); });
}

void assembly_mode() {
  const int zero = 0;
  cst_conf_wp_modus_opt_set_f(&zero);
}

bool current(char *docid) {
  std::memset(docid, ' ', kId);
  return cst_storage_workplane_f(&kId, docid) == 0;
}

void move(const char *routine, const char *from, const char *to, const char *cleared) {
  const int off = 0, on = 1;
  // Clearing `from` before marking `to` keeps the mark when both name the same document.
  cst_document_workplane_set_f(&off, &kId, from);
  if (cleared) trace(kTrace, routine, cleared);
  cst_storage_workplane_set_f(&kId, to);
  cst_document_workplane_set_f(&on, &kId, to);
  if (cleared) trace(kTrace, routine, "WPNID=" + id_text(to));
}

}  // namespace workplane

// Each failing step returns early, so storwr runs only after both highlight passes succeed.
int wpset2() {
  trace(kTrace, "WPSET2", "START");
  workplane::assembly_mode();
  // The root is fetched first so that the unlight pass covers the whole tree.
  cst_storage_rootdocdesc_f(&kId, edbglo.rootDocId);
  if (workplane::highlight_pass("WPSET2", edbglo.rootDocId, 0) != 0) return 0;
  char wp[kId];
  if (!workplane::current(wp)) {
    dialog_internal::show(MODMSG_NO_MODEL_ENTRY);
    trace(kTrace, "WPSET2", "END IER=" + std::to_string(MODMSG_NO_MODEL_ENTRY));
    return 0;
  }
  if (workplane::highlight_pass("WPSET2", wp, 1) != 0) return 0;
  const workplane::Message m = workplane::message(wp);
  // Without a component the message is skipped, but the store is still written.
  if (m.component) {
    trace(kTrace, "WPSET2", "MPOS= " + std::to_string(m.from));
    trace(kTrace, "WPSET2", "TITLE= " + m.title);
    trace(kTrace, "WPSET2", "MESSAGE= " + m.text);
    workplane::show(m.text, 1);
  }
  int error = 0;
  // The error from storwr is not checked; the trace reports IER=0 either way.
  storwr(&error);
  trace(kTrace, "WPSET2", "END IER=0");
  return 0;
}
