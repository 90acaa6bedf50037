// Test support: DOCUMENT > CREATE and SAVE AS against the stand-in CATIA
// host and the stand-in workbench, with the model the user made in CATIA
// active; shared by the command's tests and their edges.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "dialogs/module/dialog_state.h"
#include "dialogs/writing/document_create.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "workbench/entry_test_util.h"

namespace kxcreate {

inline std::string or_empty(const char *t) {
  return t ? t : "";
}

// The creation reply: one component with the workbench id and, when given,
// its description, and one status line.
inline std::string created(const std::string &wbid, const std::string &description = "") {
  std::string set = "@ROOT\n{DOCCOMS} {1}\n{STATS} {{STATS document " + wbid + " created}}\n\n";
  set += "@1\n{ID} " + wbid + "\n";
  if (!description.empty()) set += "{DESCRIPTION} " + description + "\n";
  return set;
}

class CreateSession : public kxentry::EntrySession {
 protected:
  void SetUp() override {
    EntrySession::SetUp();
    catstand_dd_add("EXMAP", exchange_.c_str(), "MODEL", 0);
    cst_conf_exmap_ddname_set("EXMAP");
    root_ = doc("ER");
    cst_storage_rootdocdesc_set(root_.c_str());
    // The model the user made in CATIA, active.
    catstand_model_add(1, 1, 1);
    catstand_model_names_set(1, "EXMAP", "bracket");
    catstand_active_set(1);
    cst_storage_active_model_set(1);
    cst_conf_framedefredraw_opt_set(0);  // no drawings here
    dialog_state_reset();
  }

  // The active model known to the store as W1, with one more instance in
  // the root Document; the model file of W1 lies in the exchange directory.
  void known_pair() {
    active_ = instance(root_, 1);
    second_ = instance(root_, 2);
    ASSERT_EQ(catstand_model_file_make("EXMAP", "W1", 1, 100), 1);
  }
  // An instance of W1 in the Document, its model loaded under the handle.
  std::string instance(const std::string &document, int handle) {
    std::string id = loaded(document, handle, handle, handle, "W1");
    cst_docfile_exlocation_set(id.c_str(), in_exchange("W1.model").c_str());
    cst_docfile_ddname_set(id.c_str(), "EXMAP");
    cst_docfile_desc_set(id.c_str(), "bracket");
    if (handle != 1) catstand_model_names_set(handle, "EXMAP", "bracket");
    return id;
  }

  // A drawing sheet framed "ZR DIN A3 Q", its title block filled by the data
  // directory's frame script with the drawing number, plots as IBM-GL under
  // DD name PLOTMAP; the frame's view.
  int framed_drawing() {
    std::string data = in_exchange("../data");
    mkdir(data.c_str(), 0755);
    std::ofstream(data + "/rhvdrawingframe.sh")
        << "#!/bin/sh\necho '{string {No. @DRAWNO}} {xpos 300} {ypos 20}'\n";
    chmod((data + "/rhvdrawingframe.sh").c_str(), 0755);
    std::ofstream(data + "/cleanbox.conf") << "@CLEANBOX\n\n";
    cst_conf_datadir_opt_set(data.c_str());
    cst_conf_framefrnames_opt_set("{ZR DIN A3 Q}");
    cst_conf_frameupdpubmod_opt_set(1);
    cst_conf_plottyp_opt_set("IBM-GL");
    cst_conf_plotmap_ddname_set("PLOTMAP");
    const int view = catstand_view_add(catstand_draft_add(1, "BLATT 1"), "RAHMEN A", 0, 0);
    catstand_ditto_add(view, catstand_detail_add(1, "ZR DIN A3 Q"));
    return view;
  }

  // Runs the step as CREATE (or SAVE AS) does; what gueror showed.
  std::vector<int> run(bool save_as = false) {
    save_as ? dbsini() : dbcini();
    catstand_log_clear();
    kxtest::capture_stdout([] { dbwrit(); });
    return catstand_shown();
  }

  // The root's components holding the workbench id, in order.
  std::vector<std::string> holding(const std::string &wbid) const {
    std::vector<std::string> out;
    for (int i = 0; i < cst_document_docfile_count_get(root_.c_str()); ++i) {
      char id[CST_ID_BUFLEN];
      cst_document_docfile_get(root_.c_str(), i, id);
      if (or_empty(cst_docfile_id(id)) == wbid) out.push_back(id);
    }
    return out;
  }
  // The component the creation made: the root's component holding the
  // workbench id that is not one of the fixture's.
  std::string made(const std::string &wbid) const {
    for (const std::string &id : holding(wbid))
      if (id != active_ && id != second_) return id;
    return "";
  }
  // The store as text without what every run leaves: the new ModelInfo and
  // its key in ROOT.
  static kxtest::Content store_but_info() {
    kxtest::Content c = kxtest::content(cst_storage());
    c.erase(or_empty(cst_storage_cusinfo_infoid()));
    c["ROOT"].erase("CUSTOM_INFO_ID");
    return c;
  }

  std::string root_, active_, second_;
};

}  // namespace kxcreate
