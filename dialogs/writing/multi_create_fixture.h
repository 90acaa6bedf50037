// Test support: MULT CRE against the stand-in CATIA session and the
// stand-in workbench, with the test build of the customer exit library;
// shared by the command's tests and their edges.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/objset.h"
#include "base/objset_file.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/writing/multi_create.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "tests/support/model_info_fixture.h"
#include "tests/support/objset_content.h"
#include "userexit/exit_test_util.h"
#include "tests/support/standin_workbench.h"
#include "tests/support/multi_create_setup.h"

namespace kxmulticreate {

using Lines = std::vector<std::string>;
using Shown = std::vector<int>;

// The session's models: the active one and one more that the store does not
// know, a model the store holds, and the temporary axis model.
constexpr int kActive = 1, kLoose = 2, kKnown = 3, kAxis = 4;

// Each test's SetUp calls its own session() after this one's.
class MultiCreateSession : public ModelInfoTest {
 public:
  void exit_on() { cst_conf_edb_opt_set("qel-custom-update", "1"); }

 protected:
  void SetUp() override {
    ModelInfoTest::SetUp();
    ASSERT_TRUE(kxexit::connect()) << "the exit library loaded is not the test build";
    ASSERT_NE(wb_.start(), 0) << "the stand-in workbench did not come up";
  }
  void TearDown() override {
    control_.reset();
    ModelInfoTest::TearDown();
  }

  // A fresh stand-in session, store and options, with no model loaded: the
  // root holds the known component (W-KNOWN, model 3 in group 30, with the
  // description when given). The workbench stays.
  void open_session(const char *known_description) {
    control_.reset();
    reset();
    control_ = std::make_unique<kxexit::Control>();
    exchange_ = catstand_directory("exchange");
    catstand_dd_add("EXCH", exchange_.c_str(), "MODEL", 0);
    cst_conf_edbexmap_opt_set(exchange_.c_str());
    cst_conf_exmap_ddname_set("EXCH");
    cst_conf_edbconnfile_opt_set(wb_.path("qellis.inf").c_str());
    cst_conf_edbconnect_opt_set("file");
    kxtest::multi_create_setup();
    char doc[CST_ID_BUFLEN], com[CST_ID_BUFLEN];
    cst_document_create(doc);
    cst_docfile_create(doc, com);
    cst_document_docfile_add(doc, com);
    cst_storage_rootdocdesc_set(doc);
    cst_docfile_set(com, "ID", "W-KNOWN");
    if (known_description) cst_docfile_set(com, "DESCRIPTION", known_description);
    cst_docfile_jmdlo_set(com, kKnown);
    cst_docfile_jobj_set(com, 30);
    cst_jobj_jmdlo_append(30, com);
    root_ = doc;
    known_ = com;
    // As the last registration leaves it, so that the one after the
    // command changes nothing.
    cst_storage_swap_model_set(0);
  }
  static void model(int handle, int object, int overlay, const char *title) {
    catstand_model_add(handle, object, overlay);
    catstand_model_names_set(handle, "EXCH", title);
  }

  static void save() {
    catstand_log_clear();
    mucrok();
  }

  static const catstand_object &object(const char *name) {
    static const catstand_object none;
    const catstand_object *o = catstand_dialog_object(name);
    return o ? *o : none;
  }
  static Lines lines(const char *name) {
    Lines out;
    for (const catstand_line &l : object(name).lines) out.push_back(l.text);
    return out;
  }
  static std::vector<int> keys(const char *name) {
    std::vector<int> out;
    for (const catstand_line &l : object(name).lines) out.push_back(l.key);
    return out;
  }

  // The request the stand-in workbench received, as key -> slots.
  kxtest::Content request(int n = 1) const {
    sys_objset *set = sys_objset_create();
    sys_objset_file_read1(set, wb_.path("request-" + std::to_string(n) + ".obj").c_str());
    kxtest::Content c = kxtest::content(set);
    sys_objset_rm(&set);
    return c;
  }

  // The action at the n-th call of the routine (n from 1).
  static void at_call(const char *routine, int n, std::function<void()> action) {
    if (n <= 1) {
      catstand_on_call(routine, std::move(action));
      return;
    }
    catstand_on_call(routine, [routine, n, action] { at_call(routine, n - 1, action); });
  }

 public:
  kxtest::StandinWorkbench wb_;
  std::unique_ptr<kxexit::Control> control_;
  std::string exchange_, root_, known_;
};

}  // namespace kxmulticreate
