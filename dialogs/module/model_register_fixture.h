// Test support: registration of the CATIA session's models against a store
// with a root Document and a models directory under DD name MODELS; shared
// by the registration's tests and their edges.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/model_register.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_models.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/storage.h"

namespace kxregister {

using Shown = std::vector<int>;

inline std::string text(const char *s) {
  return s ? s : "";
}

class RegistrationSession : public ::testing::Test {
 protected:
  void SetUp() override {
    catstand_reset();
    catstand_install();
    cst_storage_clear();
    dir_ = catstand_directory("models");
    ASSERT_FALSE(dir_.empty());
    catstand_dd_add("MODELS", dir_.c_str(), "MODEL", 0);
    catstand_declare_values("CATIA.MODEL", {"\"" + dir_ + "\" \"MODELS.LIB\""});
    std::memcpy(edbglo.tmp_axis_name, (std::string("TMPAXIS") + std::string(73, ' ')).data(), 80);
    root_ = document("ROOT", "");
    cst_storage_rootdocdesc_set(root_.c_str());
  }
  void TearDown() override { catstand_reset(); }

  // A Document with the edesc_id, below the parent (none: "") at the shift.
  std::string document(const char *edesc, const std::string &parent, double shift = 0.0) {
    char id[CST_ID_BUFLEN];
    cst_document_create(id);
    cst_document_set(id, "edesc_id", edesc);
    if (!parent.empty()) {
      char rel[CST_ID_BUFLEN];
      cst_docrel_create(rel);
      cst_docrel_nha_id_set(rel, "N");
      const double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, shift, 0, 0};
      cst_docrel_D12matrix_set(rel, m);
      cst_docrel_D12abs_matrix_set(rel, m);
      cst_document_docrel_add(parent.c_str(), rel);
      cst_docrel_set(rel, "upper", parent.c_str());
      cst_docrel_set(rel, "lower", id);
      cst_document_set(id, "higher", rel);
    }
    return id;
  }
  // A component of the document holding the session model (handle, group);
  // loaded: CATIA reports it swapped in.
  std::string component(const std::string &doc, int handle, int group, const char *desc = "") {
    char com[CST_ID_BUFLEN];
    cst_docfile_create(doc.c_str(), com);
    cst_document_docfile_add(doc.c_str(), com);
    cst_docfile_desc_set(com, desc);
    cst_docfile_jmdlo_set(com, handle);
    cst_docfile_jobj_set(com, group);
    cst_jobj_jmdlo_append(group, com);
    return com;
  }
  // A model the user loaded through CATIA; with_file: its file exists in
  // the models directory.
  void user_model(int handle, int group, const char *title, bool with_file = true) {
    catstand_model_add(handle, group, handle);
    catstand_model_names_set(handle, "MODELS", title);
    if (with_file) catstand_model_file_make("MODELS", title, 2, 100);
  }
  // The registration run; what it showed.
  Shown run() {
    catstand_log_clear();
    int error = -1;
    nmofnd(&error);
    return catstand_shown();
  }
  // The components holding the text in the slot, in store order.
  static std::vector<std::string> components_with(const char *slot, const std::string &value) {
    std::vector<std::string> found;
    for (const std::string &id : all_components())
      if (text(cst_docfile_get(id.c_str(), slot)) == value) found.push_back(id);
    return found;
  }
  static std::vector<std::string> all_components() {
    std::vector<std::string> ids;
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(cst_storage(), &c)) {
      if (text(sys_obj_slotvalue_get(sys_objset_obj_cget(c), "type")) == "DocComponent")
        ids.push_back(sys_objset_key_cget(c));
    }
    return ids;
  }

  std::string dir_, root_;
};

}  // namespace kxregister
