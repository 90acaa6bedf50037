// Test support: loading a tree into the stand-in CATIA session, with a root
// Document, the models directory (also the exchange directory) under DD
// name MODELS and a current model in CATIA; shared by the load's tests and
// their edges.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "catbind/catbind_state.h"
#include "dialogs/reading/assembly_load.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_geometry.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "tests/support/state_reset.h"
#include "workbench/ctest.h"

namespace kxload {

inline int count_of(const std::string &text, const std::string &what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class AssemblySession : public ::testing::Test {
 protected:
  // Also between the cases of a table: the state a fresh module has.
  void SetUp() override {
    for (auto reset : kxtest::kStateResets) reset();
    catbind_state_reset();
    catstand_reset();
    catstand_install();
    dir_ = catstand_directory("models");
    ASSERT_FALSE(dir_.empty());
    catstand_dd_add("MODELS", dir_.c_str(), "MODEL", 0);
    // The exchange directory, where the temporary axis model is written.
    cst_conf_edbexmap_opt_set(dir_.c_str());
    cst_conf_exmap_ddname_set("MODELS");
    cst_conf_tmp_axis_opt_set("0");
    ctest.trace_unit = 6;
    // CATIA always has a current model.
    catstand_model_add(99, 990, 99);
    catstand_active_set(99);
    catstand_applications_set({"KALVEXAP"});  // where frame texts are marked
    cst_conf_framedefredraw_opt_set(0);
    char id[CST_ID_BUFLEN];
    cst_document_create(id);
    root_ = id;
    cst_storage_rootdocdesc_set(root_.c_str());
  }
  void TearDown() override {
    catbind_state_reset();
    catstand_reset();
  }

  // A component of the Document for the file name; its model file is made
  // for a ".model" name unless `file` is false.
  std::string component(const std::string &doc, const std::string &name, bool file = true) {
    char com[CST_ID_BUFLEN];
    cst_docfile_create(doc.c_str(), com);
    cst_document_docfile_add(doc.c_str(), com);
    cst_docfile_exlocation_set(com, (dir_ + "/" + name).c_str());
    cst_docfile_ddname_set(com, "MODELS");
    cst_docfile_desc_set(com, ("desc " + name).c_str());
    cst_docfile_changeable_set(com, 1);
    const std::string title = name.substr(0, name.rfind('.'));
    if (file && name.size() > 6 && name.substr(name.size() - 6) == ".model") {
      EXPECT_EQ(1, catstand_model_file_make("MODELS", title.c_str(), 2, 100));
    }
    return com;
  }

  // dbrass, its output kept from the test's.
  static std::string run() {
    return kxtest::capture_stdout([] { EXPECT_EQ(0, dbrass()); });
  }

  std::string dir_, root_;
};

}  // namespace kxload
