// Test support for the workbench link against the stand-in CATIA host: a
// clean store, configuration, layer state and CATIA session per test, with
// the stand-in's binder installed as the module loader will install it, and
// the checks every test makes of CATIA's error display mode.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "catbind/catbind_state.h"
#include "standins/catia/catstand.h"
#include "store/docfile.h"
#include "store/jobj.h"
#include "tests/support/log_capture.h"
#include "workbench/ctest.h"
#include "workbench/docdesc_state.h"
#include "workbench/docdesc_test_util.h"

namespace kxcatia {

class Session : public kxtree::Tree {
 protected:
  void SetUp() override {
    kxtree::Tree::SetUp();
    catbind_state_reset();
    catstand_reset();
    catstand_install();
  }
  void TearDown() override {
    // Every path of every routine leaves CATIA's error display as it was.
    EXPECT_EQ(1, catstand_error_mode());
    EXPECT_EQ(0, catstand_call_count("GUEACT") % 2);
    catbind_state_reset();
    catstand_reset();
    kxtree::Tree::TearDown();
  }

  // An id in a 30-character field.
  static std::string field30(const std::string &id = "") {
    std::string f = id.substr(0, 30);
    f.resize(30, ' ');
    return f;
  }

  // A component of the Document whose model is loaded in CATIA: handle,
  // model group (JOBJ, with membership) and overlay number.
  static std::string loaded(const std::string &document, int handle, int group, int overlay,
                            const std::string &wbid = "") {
    std::string id = component(document, wbid);
    load(id, handle, group, overlay);
    return id;
  }
  // The same for a component made before.
  static void load(const std::string &id, int handle, int group, int overlay) {
    cst_docfile_jmdlo_set(id.c_str(), handle);
    cst_docfile_jobj_set(id.c_str(), group);
    cst_jobj_jmdlo_append(group, id.c_str());
    if (!catstand_model_loaded(handle)) catstand_model_add(handle, group, overlay);
  }

  static std::string members(int group) {
    const char *list = cst_jobj_doccoms(group);
    return list ? list : "<none>";
  }
};

}  // namespace kxcatia
