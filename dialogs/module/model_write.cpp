// Model write, rename and DD names.
#include "dialogs/module/model_write.h"

#include <cstring>
#include <string>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/declarations.h"
#include "dialogs/module/diagnostics.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/module_messages.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/fieldutil.h"
#include "store/storage.h"
#include "workbench/ctest.h"
#include "workbench/docdesc_list.h"
#include "workbench/soft_link.h"

namespace {

using dialog_internal::show;
using dialog_internal::Timing;
using dialog_internal::trace;

using dialog_fields::kDdWidth;
using dialog_fields::kDeclWidth;
using dialog_fields::kDirWidth;
using dialog_fields::kDlWidth;
using dialog_fields::kIdWidth;
using dialog_fields::kModelNameWidth;
using dialog_fields::kTitleWidth;
// Passed by address as the count argument of the CATIA routines, which take every argument by
// reference.
constexpr int kOne = 1;
constexpr int kCatpart = 2;  // the model type of a CATPart location
constexpr int kNoFile = 1994;
// Lines written whatever the trace level.
constexpr int kAlways = -2147483647 - 1;

// The component's directory (its 44-character field given) is the exchange
// directory. A directory longer than the field agrees with the exchange map
// on the first 44 characters only: then the whole texts must agree too.
bool in_exchange_directory(const char *comid, const char *path, const char *exmap) {
  // A blank path or any difference within the first 44 characters rules the exchange directory out
  // before the store is asked for the full texts.
  if (sys_field_is_blank(kDirWidth, path) || std::memcmp(path, exmap, kDirWidth) != 0) return false;
  const std::string id = sys_field_id(&kIdWidth, comid);
  const char *directory = cst_docfile_exloc_path(id.c_str());
  const char *map = cst_conf_edbexmap_opt();
  const std::string whole = directory ? directory : "", whole_map = map ? map : "";
  const size_t width = kDirWidth;
  // When both full texts fit in the field, the 44-character compare above has already decided.
  // With a 45-character exchange map, a sibling ending in "g" agrees on the first 44 characters
  // but fails the whole-text compare below.
  if (whole.size() <= width && whole_map.size() <= width) return true;
  return whole == whole_map;
}

// The name CATIA writes and renames by: the DD name and the title, each at
// full width with its blanks.
std::string model_name(const char *ddname, const char *title) {
  // Copies exactly kDdWidth bytes, trailing blanks included, then kTitleWidth bytes of the title,
  // so the name always has the fixed combined width CATIA expects.
  std::string name(ddname, kDdWidth);
  name.append(title, kTitleWidth);
  return name;
}

// Renames each loaded model of the tree to the title `title_of` gives for its
// component.
void rename_tree(const char *me, void (*title_of)(const int *, const char *, const int *, char *)) {
  trace(45, me, " START ");
  char root[kIdWidth];
  if (cst_storage_rootdocdesc_f(&kIdWidth, root) != 0 || sys_field_is_blank(kIdWidth, root)) {
    trace(45, me, "no Root found");
    return;
  }
  // A handle of -1 marks that no list was allocated, so the free at the end runs only after the
  // lookup has set one.
  int handle = -1, error = 0;
  int count = docdesc_all_descid_get_f(&kIdWidth, root, &handle);
  if (count <= 0) {
    // Here error is still 0, so a tree without descriptors ends without a message.
    show(error);
  } else {
    // Cleared when an entry cannot be read; that failure has already been shown, and the closing
    // show is then skipped.
    bool read = true;
    for (int i = 0; i < count; ++i) {
      char docid[kIdWidth];
      if (docdesc_all_id_index_f(&handle, &i, &kIdWidth, docid) != 0 ||
          sys_field_is_blank(kIdWidth, docid)) {
        trace(kAlways, me, "no DescId found");
        error = MODMSG_UNREADABLE_ENTRY;
        show(error);
        read = false;
        break;
      }
      int components = cst_document_docfile_count_get_f(&kIdWidth, docid);
      for (int k = 0; k < components; ++k) {
        char comid[kIdWidth], title[kTitleWidth], ddname[kDdWidth];
        cst_document_docfile_get_f(&kIdWidth, docid, &k, &kIdWidth, comid);
        title_of(&kIdWidth, comid, &kTitleWidth, title);
        cst_docfile_ddname_f(&kIdWidth, comid, &kDdWidth, ddname);
        // modren2 sets error to 0 or to its own failure code for each component, except a CATPart
        // one, which keeps the previous value. After the loop, error therefore holds the outcome
        // of the last component that was not a CATPart.
        modren2(ddname, title, comid, &error);
      }
    }
    // modren2 has shown a failed rename already; 0 shows nothing.
    if (read && error == 0) show(error);
  }
  // Freed on every path that got a handle, including an empty list and a walk broken off early.
  if (handle >= 0) dyn_ele_free_f(&handle);
  trace(45, me, "END IER= " + std::to_string(error));
}

}  // namespace

int modwri(const char *ddname, const char *title, const int *object, int *index_size,
           int *data_size, int *error) {
  const char *me = "MODWRI";
  Timing whole(me);
  whole.mark();
  trace(45, me, " START ");
  trace(45, me, " DDNAME = " + sys_field_trimmed(kDdWidth, ddname));
  trace(45, me, " TITLE = " + sys_field_trimmed(kTitleWidth, title));
  *error = 0;
  // Must run before g7mwri, so the write creates a file instead of following the link.
  unlink_model_soft_link_f(&kTitleWidth, title);

  const std::string name = model_name(ddname, title);
  // Padded to the 4-character keyword field.
  const std::string file = sys_field_padded(4, "FILE");
  int err = 0;
  Timing write("G7MWRI ");
  write.mark();
  g7mwri(&kOne, object, file.data(), &kModelNameWidth, name.data(), &kOne, &err);
  write.mark();
  // Zero or negative codes count as success. The sizes are zeroed first, so a failing size query
  // leaves 0 in both.
  if (err <= 0) {
    *index_size = 0;
    *data_size = 0;
    Timing size("GIMSIZ ");
    size.mark();
    gimsiz(ddname, title, index_size, data_size, &err);
    size.mark();
    trace(45, me, " INDEX SIZE = " + std::to_string(*index_size));
    trace(45, me, " DATA SIZE = " + std::to_string(*data_size));
    // A write that reports success but leaves either size at 0 becomes MODMSG_MODEL_WRITE_FAILED,
    // as for an empty model.
    if (err <= 0) err = *index_size == 0 || *data_size == 0 ? MODMSG_MODEL_WRITE_FAILED : 0;
  }
  if (err > 0) {
    *error = err == kNoFile ? MODMSG_MODEL_WRITE_FAILED : err;
    show(*error);
  }
  trace(45, me, "END IER= " + std::to_string(*error));
  whole.mark();
  // The outcome is only in *error; the return value is always 0.
  return 0;
}

int modren2(const char *ddname, const char *title, const char *comid, int *error) {
  const char *me = "MODREN2";
  trace(45, me, " START ");
  // Returns before *error is reset, so a caller's incoming error survives untouched, and no CATIA
  // call is made.
  if (cst_docfile_getmodeltype_f(&kIdWidth, comid) == kCatpart) {
    trace(45, me, "CATPart: no rename");
    return 0;
  }
  *error = 0;
  // A blank component id means the current model is renamed.
  const bool current = sys_field_is_blank(kIdWidth, comid);
  int handle = 0, number = 0, object = 0, err = 0;
  int failed = 0;
  if (current) {
    trace(45, me, "COMID not defined!");
    const int direction = 1;
    failed = g7mcjn(&kOne, &direction, &handle, &number, &err);
    number = 0;
  } else {
    cst_docfile_jmdlo_f(&kIdWidth, comid, &handle);
    // A component that records no loaded model is left alone with error 0, without any CATIA call.
    if (handle == 0) {
      trace(45, me, "END IER= 0");
      return 0;
    }
    const int direction = 0;
    failed = g7mcjn(&kOne, &direction, &handle, &number, &err);
  }
  // Each step runs only if the previous one succeeded, so err holds the code of the first failing
  // routine.
  if (!failed) failed = g7mcjo(&handle, &object, &err);
  char present_dd[kDdWidth], present_title[kTitleWidth];
  // Blanked beforehand so the title compare below reads defined bytes.
  std::memset(present_dd, ' ', sizeof present_dd);
  std::memset(present_title, ' ', sizeof present_title);
  int unused = 0;
  if (!failed) failed = gionam(&kOne, &number, present_dd, present_title, &unused, &err);
  if (!failed) {
    // The DD name is not compared: a new DD name alone renames nothing.
    if (std::memcmp(title, present_title, kTitleWidth) == 0) {
      trace(45, me, "END IER= 0");
      return 0;
    }
    // A component keeps the DD name the model has now; only the current model takes the one passed
    // in.
    const std::string name = model_name(current ? ddname : present_dd, title);
    const std::string file = sys_field_padded(4, "FILE");
    failed = g7mren(&object, file.data(), &kModelNameWidth, name.data(), &err);
  }
  if (failed) {
    *error = err;
    show(*error);
  }
  trace(45, me, "END IER= " + std::to_string(*error));
  return 0;
}

int md2obj() {
  // Titles become the external location without directory and extension: "/wb/file3.model" gives
  // "file3".
  rename_tree("MD2OBJ", cst_docfile_exloc_no_path_ext_f);
  return 0;
}

int obj2md() {
  // Puts each component's DESCRIPTION back as its title.
  rename_tree("OBJ2MD", cst_docfile_desc_f);
  return 0;
}

int ddnset(const char *comid, int *error) {
  const char *me = "DDNSET";
  Timing whole(me);
  whole.mark();
  trace(45, me, " START ");
  *error = 0;
  char path[kDirWidth], dlname[kDlWidth], ddname[kDdWidth];
  cst_docfile_exloc_path_f(&kIdWidth, comid, &kDirWidth, path);
  cst_docfile_dlname_f(&kIdWidth, comid, &kDlWidth, dlname);
  cst_docfile_ddname_f(&kIdWidth, comid, &kDdWidth, ddname);
  // An existing DD name is kept, and nothing else is looked up.
  if (!sys_field_is_blank(kDdWidth, ddname)) {
    trace(45, me, "DDNAME  exists");
    whole.mark();
    return 0;
  }

  char exmap[kDirWidth], exmap_dl[kDlWidth];
  cst_conf_edbexmap_opt_f(&kDirWidth, exmap);
  cst_conf_edbexmap_dln_opt_f(&kDlWidth, exmap_dl);
  // The exchange directory takes the exchange map's DL name and DD name.
  if (in_exchange_directory(comid, path, exmap)) {
    std::memcpy(dlname, exmap_dl, kDlWidth);
    cst_conf_exmap_ddname_f(&kDdWidth, ddname);
  } else if (sys_field_is_blank(kDirWidth, path) && !sys_field_is_blank(kDlWidth, dlname) &&
             std::memcmp(dlname, exmap_dl, kDlWidth) == 0) {
    // A component known only by the exchange DL name gets the exchange directory as its path.
    std::memcpy(path, exmap, kDirWidth);
    cst_conf_exmap_ddname_f(&kDdWidth, ddname);
  }

  if (sys_field_is_blank(kDdWidth, ddname)) {
    const std::string declaration = sys_field_padded(kDeclWidth, "CATIA.MODEL");
    int err = 0;
    // dlncds looks up the DL name declared for this path: "/decl/dir" yields "DECLDL".
    if (sys_field_is_blank(kDlWidth, dlname)) dlncds(path, dlname, declaration.data(), &err);
    // vrumap upper-cases its argument: it gets a copy.
    char dataset[kDirWidth], dataset_out[kDirWidth];
    std::memset(dataset, ' ', sizeof dataset);
    // The DL name, when there is one, takes precedence over the path for the allocation lookup.
    if (!sys_field_is_blank(kDlWidth, dlname))
      std::memcpy(dataset, dlname, kDlWidth);
    else
      std::memcpy(dataset, path, kDirWidth);
    const std::string type = sys_field_padded(8, "MODEL");
    err = 0;
    vrumap(dataset, dataset_out, ddname, type.data(), &err);
    // A vrumap failure is only traced, and g7adec still gets its turn to declare a new name.
    if (err != 0) trace(kAlways, me, "ERROR " + std::to_string(err) + " IN VRUMAP");
    if (sys_field_is_blank(kDdWidth, ddname)) {
      const int flag = 0;
      err = 0;
      catia_quietly([&] { g7adec(&kOne, declaration.data(), path, dlname, &flag, ddname, &err); });
      // An error that still came with a DD name is traced only, and that name is stored.
      if (err != 0) {
        trace(kAlways, me, "ERROR " + std::to_string(err) + " IN G7ADEC");
        if (sys_field_is_blank(kDdWidth, ddname)) {
          *error = err;
          show(*error);
          trace(45, me, "END IER= " + std::to_string(*error));
          whole.mark();
          return 0;
        }
      }
    }
  }
  // Reached with the existing exchange, allocated or declared DD name; the early return above
  // skips this store.
  cst_docfile_ddname_set_f(&kIdWidth, comid, &kDdWidth, ddname);
  trace(45, me, " DDNAME = " + sys_field_trimmed(kDdWidth, ddname));
  trace(45, me, "END IER= " + std::to_string(*error));
  whole.mark();
  return 0;
}
