// Test support for DROP, REPLACE and ADD TMP: the module's catalogue
// declared to the stand-in CATIA host, whose dialog engine runs the
// commands; the stand-in workbench as a process of its own; a fresh store,
// session and dialog state for each case of a table.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catbind/catbind_state.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_image.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_engine.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/document.h"
#include "store/storage.h"
#include "tests/support/appdata_image.h"
#include "tests/support/capture.h"
#include "workbench/ctest.h"
#include "workbench/entry_test_util.h"

namespace kxediting {

using namespace catstand_user;
using Trace = std::vector<std::string>;

class Editing : public kxentry::EntrySession {
 protected:
  void SetUp() override {
    EntrySession::SetUp();
    fresh();
  }

  // A new session before the command: empty store and CATIA, the dialog
  // records as at load, the catalogue declared, a current model (90) in
  // CATIA, the exchange directory under DD name "EXMAP".
  void fresh() {
    kxtree::Tree::reset();
    catbind_state_reset();
    catstand_reset();
    catstand_install();
    dialog_state_reset();
    ctest.trace_unit = 6;
    ctest.trace_level = 0;
    cst_conf_edbexmap_opt_set(exchange_.c_str());
    cst_conf_edbconnect_opt_set("catiacomm");
    cst_conf_tmp_axis_opt_set("0");
    cst_conf_framedefredraw_opt_set(0);
    catstand_dd_add("EXMAP", exchange_.c_str(), "MODEL", 0);
    cst_conf_exmap_ddname_set("EXMAP");
    kxtest::capture_stdout([] { mtgii(); });
    ASSERT_EQ(catstand_engine_refusal(), "");
    catstand_model_add(90, 900, 90);
    catstand_active_set(90);
    cst_storage_active_model_set(90);
    kxentry::record_frame();
  }

  // Runs the command with the script; the routines the engine called.
  Trace command(const char *code, const catstand_script &script) {
    const size_t before = catstand_engine_trace().size();
    std::string failure;
    int ran = 0;
    kxtest::capture_stdout([&] { ran = catstand_engine_command(code, script, &failure); });
    EXPECT_EQ(ran, 1) << failure;
    const Trace &all = catstand_engine_trace();
    return Trace(all.begin() + static_cast<long>(before), all.end());
  }

  // The store image in CATIA application data; "<none>" when not written.
  static std::string written_image() {
    std::string bytes;
    return catstand_area("EDMSTORA", &bytes) ? bytes : "<none>";
  }

  static bool exists(const std::string &id) { return cst_document_exists(id.c_str()) != 0; }
  static int wp_mode() {
    int mode = -1;
    cst_conf_wp_modus_opt_f(&mode);
    return mode;
  }
  // How often the routine was called with exactly these arguments.
  static int calls_with(const char *routine, const std::string &args) {
    int n = 0;
    for (const catstand_call &c : catstand_calls()) n += c.routine == routine && c.args == args;
    return n;
  }
};

}  // namespace kxediting
