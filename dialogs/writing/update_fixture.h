// Test support: the update commands against the stand-in CATIA host and the
// stand-in workbench, a session of models as read under the exchange map's
// DD name; shared by the commands' tests and their edges.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "tests/support/standin_workbench.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm.h"

namespace kxupdatecmd {

constexpr const char *kDd = "EXCHANGE";

// Each fixture's build() makes its tree after open_session().
class UpdateSession : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    ASSERT_NE(wb_.start(), 0) << "the stand-in workbench did not come up";
    build();
  }
  void TearDown() override {
    commEnd();
    Session::TearDown();
  }
  // A fresh session, store and configuration for the next case, with the
  // same stand-in workbench.
  void again() {
    TearDown();
    Session::SetUp();
    build();
  }
  virtual void build() = 0;

  // The configuration naming the stand-in workbench and the exchange map,
  // the update answered with 105, the panel's objects declared.
  void open_session() {
    dialog_state_reset();
    cst_conf_edbconnfile_opt_set(wb_.path("qellis.inf").c_str());
    cst_conf_edbconnect_opt_set("file");
    cst_conf_edbexmap_opt_set(wb_.dir().c_str());
    cst_conf_exmap_ddname_set(kDd);
    reply(105);
    for (const char *name : {"PANEL", "SELECTED", "PARTLIST", "STOIDLST", "UPD_CMD", "SAVE",
                             "CANCEL", "UPDOPT", "BBOXCHK"})
      catstand_dialog_declare(name, "");
  }

  // A component whose loaded model is as read: its CATIA title is its
  // description, its DD name the exchange map's, the component changeable.
  static std::string model(const std::string &document, int handle, int group,
                           const std::string &wbid, const std::string &title) {
    std::string id = loaded(document, handle, group, handle, wbid);
    cst_docfile_exlocation_set(id.c_str(), ("/wb/" + wbid + ".model").c_str());
    cst_docfile_desc_set(id.c_str(), title.c_str());
    cst_docfile_changeable_set(id.c_str(), 1);
    cst_docfile_was_active_set(0, id.c_str());
    cst_docfile_pos_changed_set(id.c_str(), 0);
    catstand_model_names_set(handle, kDd, title.c_str());
    return id;
  }

  // The workbench's answer to the update: a code, or 0 for none at all.
  void reply(int code) {
    wb_.write("ASSEMBLY_UPDATE.reply",
              code == 0 ? "misbehave close\n" : "code " + std::to_string(code) + "\n");
  }

  kxtest::StandinWorkbench wb_;
};

}  // namespace kxupdatecmd
