// HL MODEL and HLMODSET.
#include "package/highlight.h"

#include <string>
#include <vector>

#include "base/field.h"
#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/strlist_reader.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/selection/subassembly_select.h"
#include "package/package_internal.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/storage.h"
#include "workbench/ctest.h"
#include "workbench/session_models.h"
#include "workbench/storage_helpers.h"

namespace {

using package_internal::show;

// Maps null to "", so the comparisons and string copies below never receive a null pointer.
std::string text(const char *t) {
  return t ? t : "";
}

// The elements of a list text in order (an empty one as "").
std::vector<std::string> items(const char *list) {
  std::vector<std::string> out;
  // Items are read until next stops answering 1. The reader is freed through its address, which
  // lets the free routine reach the caller's pointer.
  sys_strlist_reader *r = sys_strlist_reader_create(list);
  char *item = nullptr;
  while (sys_strlist_reader_next(r, &item) == 1) out.push_back(text(item));
  sys_strlist_reader_free(&r);
  return out;
}

// The components of the Document, in doccoms order.
std::vector<std::string> components(const char *doc) {
  // Each element of the document's "doccoms" list is a component id, later looked up with
  // cst_docfile_get.
  return items(cst_document_get(doc, "doccoms"));
}

}  // namespace

int gii_highlight_model(sys_obj *object, int flag) {
  char root[CST_ID_BUFLEN];
  // The root document must exist before any object is read.
  if (!cst_storage_rootdocdesc(root) || !cst_document_exists(root)) {
    sys_err_message(SYS_ERR_ERROR, "No root desc id found");
    return 0;
  }
  if (!object) {
    sys_err_message(SYS_ERR_ERROR, "No communication storage found");
    return 0;
  }
  const char *ids = sys_obj_slotvalue_get(object, "ID");
  // An absent or empty "ID" ends the call silently with 0.
  if (!ids || *ids == '\0') return 0;
  const std::string path = text(sys_obj_slotvalue_get(object, "NHA_ID_LIST"));
  const std::string edesc = text(sys_obj_slotvalue_get(object, "EDESC_ID"));
  char doc[CST_ID_BUFLEN];
  if (!storage_document_by_path(path.c_str(), edesc.c_str(), 0, doc)) return 0;

  const std::vector<std::string> comids = components(doc);
  // found is cleared only here, once before every id. After "r" is found, an unknown "zz" still
  // returns 1, while "zz r" stops at zz with 0.
  int found = 0;
  for (const std::string &id : items(ids)) {
    for (const std::string &comid : comids) {
      if (text(cst_docfile_get(comid.c_str(), "ID")) != id) continue;
      found = 1;
      // comovl takes the component id as a blank-padded field of kIdWidth.
      const std::string field = sys_field_padded(dialog_fields::kIdWidth, comid);
      int handle = 0, number = 0, error = 0;
      comovl(field.c_str(), &handle, &number, &error);
      // With flag 1, hltjmd switches every highlight off before each model, so of "r r2" only r2
      // stays lit. With flag 0 both stay lit. A later failing match clears found even if an
      // earlier component of the id succeeded.
      hltjmd(&handle, &flag, &error);
      if (error != 0) found = 0;
    }
    if (!found) {
      sys_err_message(SYS_ERR_ERROR, "No model with id %s found!", id.c_str());
      break;
    }
  }
  return found;
}

int gii_highlight_set_of_models(sys_objset *set) {
  const sys_obj *root = sys_objset_obj_get(set, "ROOT");
  if (!sys_obj_slot_exists(root, "ITEMLIST")) {
    sys_err_message(SYS_ERR_ERROR, "ITEMLIST not found!");
    return 0;
  }
  int error = 0;
  // The off-switch's error code is not looked at.
  dehlta(&error);
  int result = 0;
  for (const std::string &key : items(sys_obj_slotvalue_get(root, "ITEMLIST"))) {
    // Flag 0, so each item adds to the lit set. result is overwritten each time, making the last
    // item's outcome the answer, and an empty list gives 0.
    result = gii_highlight_model(sys_objset_obj_get(set, key.c_str()), 0);
    if (result == 0) sys_err_message(SYS_ERR_ERROR, "A Model couldn't be found");
  }
  return result;
}

int hltjmd(const int *handle, const int *flag, int *ier) {
  const char *me = "HLTJMD";
  ctest_trace(45, me, "START");
  ctest_trace(45, me, "JMDLO= " + std::to_string(*handle));
  *ier = 0;
  // If switching off fails, ier stays nonzero and nothing is looked up or lit.
  if (*flag > 0) dehlta(ier);
  if (*ier == 0) {
    const int one = 1, zero = 0;
    int model = *handle, number = 0;
    if (g7mcjn(&one, &zero, &model, &number, ier) != 0) {
      show(*ier);
    } else {
      ctest_trace(45, me, "NUMOVL = " + std::to_string(number));
      *ier = 0;
      // A model outside the session has nothing to highlight.
      if (number >= 1 && giohlt(&one, &number, &one, ier) != 0)
        show(*ier);
      else
        *ier = 0;
    }
  }
  ctest_trace(45, me, "END IER=" + std::to_string(*ier));
  return 0;
}
