// Reading workbench model files into the CATIA session.
#include "dialogs/module/model_read.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/diagnostics.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/model_write.h"
#include "dialogs/module/module_messages.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/fieldutil.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "workbench/docdesc_list.h"
#include "workbench/get_catv5_envir.h"
#include "workbench/soft_link.h"

namespace {

using dialog_internal::Timing;
using dialog_internal::trace;

using dialog_fields::kDdWidth;
using dialog_fields::kDlWidth;
using dialog_fields::kIdWidth;
using dialog_fields::kModelNameWidth;
using dialog_fields::kModuleNameWidth;
using dialog_fields::kStatusWidth;
using dialog_fields::kTitleWidth;
// Widths of the blank-padded fields filled here: the CATPart path, the version and release from
// the model header, and its user, date and time. A location longer than kPathWidth is refused
// rather than read cut short.
constexpr int kPathWidth = 512, kVersionWidth = 20, kHeaderWidth = 8;
// Model types as cst_docfile_getmodeltype_f returns them; any other value makes the component
// unreadable before CATIA is called.
constexpr int kModel = 1, kCatpart = 2;
// CATIA code that comrea turns into MODMSG_MODEL_NOT_READABLE, so the callers see it like any
// other unreadable component.
constexpr int kNoFile = 1994;
// Lowest "catiaversion" option at which a CATPart is read; the check comes only after the
// component's fields have been changed.
constexpr int kFirstCatv5 = 424;
// Rows of the message's text parameters; later failures are still counted and get their status
// lines.
constexpr int kMaxReported = 5;
// Message number looked up for the status line; the built-in text is written first, so whatever
// the lookup leaves in the field stays.
constexpr int kFailedToLoad = 61;
// Lines written whatever the trace level.
constexpr int kAlways = -2147483647 - 1;
// Nine numbers of a three-by-three rotation followed by a translation of three, as the test
// placements show; this one leaves a model where it is.
constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// comrea takes the module name from the option anew.
bool sqel_mode() {
  // The global module name must be refreshed before sqel1_mode is asked, or a changed option would
  // take effect one read late.
  cst_conf_module_name_opt_f(&kModuleNameWidth, edbglo.module_name);
  return dialog_internal::sqel1_mode();
}

// The DD name the model is found under; in S_QEL1 mode chosen by the
// component's DL name and stored in the component.
void ddname_of(const char *comid, bool sqel, char *ddname) {
  // Outside S_QEL1 the DD name is the one ddnset stored on the component earlier.
  if (!sqel) {
    cst_docfile_ddname_f(&kIdWidth, comid, &kDdWidth, ddname);
    return;
  }
  char exchange[kDlWidth], dlname[kDlWidth];
  cst_conf_edbexmap_dln_opt_f(&kDlWidth, exchange);
  cst_docfile_dlname_f(&kIdWidth, comid, &kDlWidth, dlname);
  // Both names are compared over the whole padded field, so "EXDL" picks the exchange map and any
  // other DL name, such as "OTHERDL", picks the transfer map.
  if (std::memcmp(exchange, dlname, kDlWidth) == 0)
    cst_conf_exmap_ddname_f(&kDdWidth, ddname);
  else
    cst_conf_transmap_ddname_f(&kDdWidth, ddname);
  // Written back so that "DDNAME" on the component names the map actually used for this read.
  cst_docfile_ddname_set_f(&kIdWidth, comid, &kDdWidth, ddname);
}

// Trace text only; %.6g keeps each number short, so the identity prints as " 1 0 0 0 1 0 0 0 1 0 0
// 0".
std::string numbers(const double *m, int count) {
  std::string line;
  char buf[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(buf, sizeof buf, " %.6g", m[i]);
    line += buf;
  }
  return line;
}

// Takes a model read but not recorded out of the session again. CATIA's
// current model has no overlay (element 0) and cannot be dropped, nor can a
// model whose element is unknown: the store then keeps it as the model to
// drop, unless it already names one.
void drop_quietly(int handle, bool known, int element) {
  const int one = 1;
  // Starts nonzero so that when giodrp is not called the handle always goes to the store.
  int dropped = 1;
  if (known && element != 0) catia_quietly([&] { giodrp(&one, &element, &dropped); });
  // The store keeps only one model to drop; a handle already there is not overwritten.
  if (dropped != 0 && cst_storage_model_to_drop() == 0) cst_storage_model_to_drop_set(handle);
}

// comrea's road up to its error; the error replacement of its end is the
// caller's.
int read_component(const char *comid, int *read_mode, const int *image, const double *placement,
                   const unsigned char *swap_mode, unsigned char *size_flag) {
  const char *me = "COMREA";
  const bool sqel = sqel_mode();
  char ddname[kDdWidth];
  // Blank-filled first so a DD name the lookups leave untouched traces and passes to CATIA as
  // blanks.
  std::memset(ddname, ' ', sizeof ddname);
  ddname_of(comid, sqel, ddname);
  trace(45, me, " DDNAME   = " + sys_field_trimmed(kDdWidth, ddname));

  int draw_value = 0;
  cst_docfile_draw_f(&kIdWidth, comid, &draw_value);
  // Any nonzero "DRAW" is passed to g7mrea as 1.
  int draw = draw_value != 0 ? 1 : 0;

  // In S_QEL1 every component counts as a model file, whatever its location's extension.
  const int type = sqel ? kModel : cst_docfile_getmodeltype_f(&kIdWidth, comid);
  trace(45, me, " MODELTYP = " + std::to_string(type));
  if (type != kModel && type != kCatpart) return MODMSG_MODEL_NOT_READABLE;

  char path[kPathWidth], title[kTitleWidth], description[kTitleWidth];
  std::memset(path, ' ', sizeof path);
  std::memset(title, ' ', sizeof title);
  int path_length = 0;
  // These changes are made before the version check, so even a refused CATPart leaves read mode 2
  // and size flag true, which assadd then hands on to its next component.
  if (type == kCatpart) {
    int version = 0;
    cst_conf_catiaver_opt_f(&version);
    *read_mode = 2;
    *size_flag = 1;
    draw = 0;
    const int zero = 0;
    cst_docfile_draw_set_f(&kIdWidth, comid, &zero);
    cst_docfile_swap_set_f(&kIdWidth, comid, &zero);
    cst_docfile_exlocation_f(&kIdWidth, comid, &kPathWidth, path);
    // lastcr's result becomes the reference length; the tests expect it to equal the path's own
    // length, so the field's padding is not passed.
    path_length = lastcr(path, kPathWidth);
    char name[kTitleWidth];
    cst_docfile_exloc_without_path_f(&kIdWidth, comid, &kTitleWidth, name);
    // The description is the file name cut to a title's width; a 140-character name keeps its
    // first 80.
    cst_docfile_desc_set_f(&kIdWidth, comid, &kTitleWidth, name);
    if (version < kFirstCatv5 || get_catv5_envir_f() == 0) return MODMSG_MODEL_NOT_READABLE;
    // A path cut to its field would name another file.
    const std::string id = sys_field_trimmed(kIdWidth, comid);
    // Checked on the unpadded location, since the copy in path was already cut to its field
    // without notice.
    const char *location = cst_docfile_exlocation(id.c_str());
    if (location && std::strlen(location) > static_cast<size_t>(kPathWidth))
      return MODMSG_MODEL_NOT_READABLE;
  } else {
    if (sqel)
      cst_docfile_id_f(&kIdWidth, comid, &kTitleWidth, title);
    else
      cst_docfile_exloc_no_path_ext_f(&kIdWidth, comid, &kTitleWidth, title);
    // A file name cut to the title's field would name another model.
    const std::string id = sys_field_trimmed(kIdWidth, comid);
    // In S_QEL1 the title comes from the component's ID, so there is no file name to measure.
    const char *name = sqel ? nullptr : cst_docfile_exlocation_without_path_ext(id.c_str());
    if (name && std::strlen(name) > static_cast<size_t>(kTitleWidth))
      return MODMSG_MODEL_NOT_READABLE;
    catu_filename_to_title_f(&kTitleWidth, title);
    trace(45, me, " TITLE    = " + sys_field_trimmed(kTitleWidth, title));
  }
  // Read after the CATPart branch, so a CATPart's description is its file name.
  cst_docfile_desc_f(&kIdWidth, comid, &kTitleWidth, description);

  // sizes[0] of 1 passes no sizes; 2 passes the index size in sizes[1] and the data size in
  // sizes[2].
  int sizes[3] = {1, 0, 0};
  bool give = false;
  if (*swap_mode) {
    // Starts at 1 so a component without "SWAP" counts as 1. Example: swap mode true, "SWAP" "0",
    // read mode 1 gives no sizes and the read mode becomes 2.
    int swap = 1;
    cst_docfile_swap_f(&kIdWidth, comid, &swap);
    give = swap == 1 || *read_mode == -1;
  } else {
    give = *size_flag || *read_mode == -1;
  }
  if (give) {
    sizes[0] = 2;
    cst_docfile_indexsize_f(&kIdWidth, comid, &sizes[1]);
    cst_docfile_datasize_f(&kIdWidth, comid, &sizes[2]);
  } else {
    *read_mode = 2;
  }
  trace(45, me, " SIZE(1) = " + std::to_string(sizes[0]));

  // A MATRIX the store cannot read places the model at its document's
  // placement.
  double own[12], placed[12];
  // Reset after a failed lookup or any non-finite number, since the lookup may have filled part of
  // own.
  std::memcpy(own, kIdentity, sizeof own);
  // A number that is none (nan, inf) would reach CATIA as a placement.
  if (cst_docfile_matrix_get_f(&kIdWidth, comid, own) != 0 ||
      !std::all_of(own, own + 12, [](double v) { return std::isfinite(v); }))
    std::memcpy(own, kIdentity, sizeof own);
  // The component's own placement is applied first, then the one given; the test traces a worked
  // case.
  gumat4(own, placement, placed);
  trace(45, me, " MATRIX for G7MREA:" + numbers(placed, 12));

  int ignored = 0;
  const int zero = 0;
  catia_quietly([&] { giistp(description, &zero, &zero, &zero, &ignored, &ignored); });

  const int one = 1;
  int handle = 0, unused = 0, error = 0;
  char returned[kTitleWidth];
  std::memset(returned, ' ', sizeof returned);
  const std::string storage = type == kCatpart ? "PART" : "FILE";
  std::string reference;
  // The tests expect 88 here, the DD name of 8 followed by the title of 80.
  int length = kModelNameWidth;
  if (type == kCatpart) {
    // Only path_length bytes, so the path's padding is not part of the reference.
    reference.assign(path, static_cast<size_t>(path_length));
    length = path_length;
  } else {
    reference = std::string(ddname, kDdWidth) + std::string(title, kTitleWidth);
  }
  Timing reading("G7MREA ");
  reading.mark();
  catia_quietly([&] {
    g7mrea(&one, storage.data(), &length, reference.data(), &one, sizes, placed, &draw, read_mode,
           image, &handle, &unused, returned, &error);
  });
  reading.mark();
  // Returns before anything is recorded, so the component keeps no handle and the active model is
  // unchanged.
  if (error != 0) return error;

  int element = 0;
  // A return of 1 is taken as failure; the overlay element is not known then, so drop_quietly
  // cannot call giodrp and hands the handle to the store.
  if (g7mcjn(&one, &zero, &handle, &element, &error) == 1) {
    drop_quietly(handle, false, 0);
    return error;
  }
  trace(45, me, " JMDLO  = " + std::to_string(handle));
  trace(45, me, " NUMOVL = " + std::to_string(element));

  // Only model files carry a header here; a CATPart's "SCREATE" stays unset.
  if (type != kCatpart) {
    char user[kHeaderWidth], date[kHeaderWidth], time[kHeaderWidth];
    char version[kVersionWidth], release[kVersionWidth];
    for (char *f : {user, date, time}) std::memset(f, ' ', kHeaderWidth);
    std::memset(version, ' ', sizeof version);
    std::memset(release, ' ', sizeof release);
    int header_error = 0;
    catia_quietly(
        [&] { giover(&one, &element, user, date, time, version, release, &header_error); });
    // A header that cannot be read is not an error; the version is simply not recorded.
    if (header_error == 0) {
      trace(45, me,
            " VERSION = " + sys_field_trimmed(kVersionWidth, version) +
                " RELEASE = " + sys_field_trimmed(kVersionWidth, release));
      cst_docfile_screate_set_f(&kIdWidth, comid, &kVersionWidth, version, &kVersionWidth, release);
    }
  }

  int object = 0;
  // Reset so that only what g7mcjo reports is returned.
  error = 0;
  if (g7mcjo(&handle, &object, &error) == 1) {
    // The element is known now, so giodrp is tried unless it is 0.
    drop_quietly(handle, true, element);
    return error;
  }
  // Recorded only once both the handle and the object exist, so a failed read never leaves a
  // half-recorded component.
  cst_docfile_jmdlo_set_f(&kIdWidth, comid, &handle);
  cst_docfile_jobj_set_f(&kIdWidth, comid, &object);
  cst_jobj_jmdlo_append_f(&object, &kIdWidth, comid);
  // Together with the read mode becoming 2 when no sizes are given, a read without sizes never
  // changes the active model.
  if (*read_mode != 2) cst_storage_active_model_set_f(&handle);

  if (type != kCatpart && !sqel) {
    int links = 0;
    cst_conf_model_links_opt_f(&links);
    if (links > 0) {
      // The link result is not checked; a failing link does not fail the read.
      int link_error = 0;
      soft_link_to_model_create_f(&kIdWidth, comid, &link_error);
    }
  }
  return 0;
}

}  // namespace

std::string dialog_internal::failed_model_line(int error, const char *description) {
  char message[kStatusWidth];
  std::memset(message, ' ', sizeof message);
  const char builtin[] = "failed to load model";
  std::memcpy(message, builtin, sizeof builtin - 1);
  // Sets the global message number as a side effect before the lookup reads it.
  edbglo.nextMsgNo = kFailedToLoad;
  cst_conf_message_f(&edbglo.nextMsgNo, &kStatusWidth, message);
  // Example: error 20643 and description "desc Missing0.model" give "20643: failed to load model
  // desc Missing0.model", then padded or cut to the status width.
  std::string line = std::to_string(error) + ": " + sys_field_trimmed(kStatusWidth, message) + " " +
                     sys_field_trimmed(kTitleWidth, description);
  return sys_field_padded(kStatusWidth, line);
}

// The return is always 0; the outcome is only in *error.
int comrea(const char *comid, int *read_mode, const int *image, const double *placement,
           const unsigned char *swap_mode, unsigned char *size_flag, int *error) {
  const char *me = "COMREA";
  Timing whole("COMREA ");
  whole.mark();
  trace(45, me, " START ");
  trace(45, me, " COMID    = " + sys_field_trimmed(kIdWidth, comid));
  trace(45, me, " IMODE    = " + std::to_string(*read_mode));
  trace(45, me, " IMAGE    = " + std::to_string(*image));
  trace(45, me, std::string(" SWAPMODE = ") + (*swap_mode ? "T" : "F"));
  *error = read_component(comid, read_mode, image, placement, swap_mode, size_flag);
  // Mapped here, after read_component, so 1994 from the read or from either later CATIA call
  // becomes MODMSG_MODEL_NOT_READABLE.
  if (*error == kNoFile) *error = MODMSG_MODEL_NOT_READABLE;
  trace(45, me, "END IER= " + std::to_string(*error));
  whole.mark();
  return 0;
}

int assadd(const char *docid, int *error) {
  const char *me = "ASSADD";
  trace(45, me, " START ");
  *error = 0;
  // Blank-filled so rows without a failure pass as empty texts.
  char reported[kMaxReported][kTitleWidth];
  std::memset(reported, ' ', sizeof reported);
  int count = 0, pending = 0;
  // Cleared only when a document id cannot be taken; that skips writing the store back.
  bool listed = true;

  // -1 marks no list made, so the list is freed only when docdesc_all_descid_get_f set a handle.
  int handle = -1;
  const int documents = docdesc_all_descid_get_f(&kIdWidth, docid, &handle);
  // One read mode and size flag shared by every component, so changes a CATPart makes reach all
  // later reads.
  int read_mode = 2;
  unsigned char size_flag = 0;
  const unsigned char swap_mode = 0;
  const int image = 0;
  for (int i = 0; i < documents; ++i) {
    char doc[kIdWidth];
    if (docdesc_all_id_index_f(&handle, &i, &kIdWidth, doc) != 0 ||
        sys_field_is_blank(kIdWidth, doc)) {
      trace(kAlways, me, "no DescId found");
      *error = MODMSG_UNREADABLE_ENTRY;
      listed = false;
      // Stops the walk over all documents, not only the current one; the list is still freed
      // below.
      break;
    }
    char relation[kIdWidth];
    std::memset(relation, ' ', sizeof relation);
    cst_document_docrel_higher_get_f(&kIdWidth, doc, &kIdWidth, relation);
    double placement[12];
    std::memcpy(placement, kIdentity, sizeof placement);
    // A blank relation is taken as no document above, which leaves the identity placement.
    if (!sys_field_is_blank(kIdWidth, relation))
      cst_docrel_abs_matrix_get_f(&kIdWidth, relation, placement);
    const int components = cst_document_docfile_count_get_f(&kIdWidth, doc);
    trace(45, me,
          " DOCID = " + sys_field_trimmed(kIdWidth, doc) +
              " RELID = " + sys_field_trimmed(kIdWidth, relation) +
              " COMPONENTS = " + std::to_string(components));
    // The component ids are copied at full field width before any read, so the list walked is the
    // one the document had at the start.
    std::vector<std::string> ids;
    for (int k = 0; k < components; ++k) {
      char comid[kIdWidth];
      cst_document_docfile_get_f(&kIdWidth, doc, &k, &kIdWidth, comid);
      ids.emplace_back(comid, kIdWidth);
    }
    std::vector<std::string> failed;
    for (const std::string &comid : ids) {
      int ignored = 0, err = 0;
      // Sets the component's "DDNAME", which comrea needs set beforehand.
      ddnset(comid.data(), &ignored);
      comrea(comid.data(), &read_mode, &image, placement, &swap_mode, &size_flag, &err);
      if (err == 0) continue;
      char description[kTitleWidth];
      cst_docfile_desc_f(&kIdWidth, comid.data(), &kTitleWidth, description);
      // Every failure is reported and removed; the message keeps the first
      // five descriptions.
      if (count < kMaxReported) std::memcpy(reported[count], description, kTitleWidth);
      ++count;
      pending = MODMSG_MODELS_NOT_LOADED;
      const std::string line = dialog_internal::failed_model_line(err, description);
      cst_storage_cmd_status_append_f(&kStatusWidth, line.data());
      failed.push_back(comid);
    }
    // Removed only now, so that the document's list is walked whole.
    for (const std::string &comid : failed) {
      const std::string id = sys_field_trimmed(kIdWidth, comid.data());
      cst_docfile_remove(id.c_str());
    }
  }

  // The list is freed on every path: a handle left behind would be lost.
  if (handle >= 0) dyn_ele_free_f(&handle);
  // *error is cleared here only to be set again below when any component failed.
  if (listed) {
    int ignored = 0;
    storwr(&ignored);
    *error = 0;
  }
  if (pending == MODMSG_MODELS_NOT_LOADED) {
    *error = MODMSG_MODELS_NOT_LOADED;
    const int zero = 0, texts = kMaxReported, width = kTitleWidth;
    // Passes the five rows of title width as text parameters.
    vgiler(error, &zero, nullptr, &zero, nullptr, &texts, &reported[0][0], &width);
    gueror(error);
  } else if (!listed) {
    gueror(error);
  }
  trace(45, me, "END IER= " + std::to_string(*error));
  return 0;
}
