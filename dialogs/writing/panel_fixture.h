// Test support: the update panel's session against the stand-in CATIA host
// and the stand-in workbench, shared by the panel's tests and their edges.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/module/dialog_state.h"
#include "dialogs/writing/update_commands.h"
#include "dialogs/writing/update_panel_steps.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/storage.h"
#include "tests/support/standin_workbench.h"
#include "userexit/exit_test_util.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm.h"

namespace kxpanel {

using Lines = std::vector<std::string>;
using Shown = std::vector<int>;

constexpr const char *kDd = "EXCH";
constexpr int kActive = 9;

inline std::string trimmed(std::string t) {
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

inline Lines lines_of(const char *object) {
  Lines out;
  if (const catstand_object *o = catstand_dialog_object(object))
    for (const catstand_line &l : o->lines) out.push_back(trimmed(l.text));
  return out;
}

inline int visible(const char *object) {
  const catstand_object *o = catstand_dialog_object(object);
  return o ? o->visible : -1;
}

inline int was_active(const std::string &id) {
  int v = -1;
  cst_docfile_was_active(id.c_str(), &v);
  return v;
}

// The session: root R with c1, c2, c3 (models 1, 2, 3 in groups 10, 20, 30,
// each changed in CATIA) and, below relation N1, A with a1 (model 4, group
// 40, unchanged). Titles are the descriptions, DD names the exchange map's.
// The panel offers c3, c2, c1 (last collected first).
class PanelSession : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    ASSERT_TRUE(kxexit::connect()) << "the exit library loaded is not the test build";
    ASSERT_NE(wb_.start(), 0) << "the stand-in workbench did not come up";
    build();
  }
  void TearDown() override {
    commEnd();
    control_.reset();
    Session::TearDown();
  }
  void again() {
    TearDown();
    Session::SetUp();
    build();
  }
  void build() {
    control_ = std::make_unique<kxexit::Control>();
    dialog_state_reset();
    cst_conf_edbconnfile_opt_set(wb_.path("qellis.inf").c_str());
    cst_conf_edbconnect_opt_set("file");
    exchange_ = catstand_directory("exchange");
    catstand_dd_add(kDd, exchange_.c_str(), "MODEL", 0);
    cst_conf_edbexmap_opt_set(exchange_.c_str());
    cst_conf_exmap_ddname_set(kDd);
    for (const char *option : {"smd-weight-support", "comment-support", "qel-custom-update"})
      cst_conf_edb_opt_set(option, "0");
    reply(100);
    for (const char *name : {"PANEL", "SELECTED", "PARTLIST", "STOIDLST", "UPD_CMD", "SAVE",
                             "CANCEL", "UPDOPT", "BBOXCHK"})
      catstand_dialog_declare(name, "");
    catstand_model_add(kActive, 90, 0);
    catstand_active_set(kActive);
    R = doc("ER");
    A = doc("EA");
    rA = link(R, A, "N1");
    cst_storage_rootdocdesc_set(R.c_str());
    c1 = model(R, 1, 10, "W-C1", "first");
    c2 = model(R, 2, 20, "W-C2", "second");
    c3 = model(R, 3, 30, "W-C3", "third");
    a1 = model(A, 4, 40, "W-A1", "fourth");
    for (int handle : {1, 2, 3}) catstand_model_swap_set(handle, 1);
    requests_before_ = requests();
  }
  static std::string model(const std::string &document, int handle, int group,
                           const std::string &wbid, const std::string &title) {
    std::string id = loaded(document, handle, group, handle, wbid);
    cst_docfile_exlocation_set(id.c_str(), ("/wb/" + wbid + ".model").c_str());
    cst_docfile_desc_set(id.c_str(), title.c_str());
    cst_docfile_ddname_set(id.c_str(), kDd);
    cst_docfile_changeable_set(id.c_str(), 1);
    cst_docfile_was_active_set(0, id.c_str());
    cst_docfile_pos_changed_set(id.c_str(), 0);
    catstand_model_names_set(handle, kDd, title.c_str());
    return id;
  }
  // The workbench's answer: its code, with a status line for 100.
  void reply(int code) {
    wb_.write("ASSEMBLY_UPDATE.set", "@ROOT\n{STATS} {Assembly updated}\n");
    wb_.write("ASSEMBLY_UPDATE.reply",
              "code " + std::to_string(code) + "\nset ASSEMBLY_UPDATE.set\n");
  }

  // UPDATE ALL up to the panel.
  static void offer() {
    updini();
    dbuass();
    catstand_log_clear();
  }
  // A selection event: the rows (from 1) marked, then the list's routine.
  static void select(std::vector<int> rows) {
    for (int row : rows) catstand_dialog_select("SELECTED", row, 1);
    updlist();
  }
  static Lines selection() {
    Lines out;
    for (const std::string &e : catstand_stack_entries(edbupd.upd_select_stack))
      out.push_back(trimmed(e));
    return out;
  }

  int requests() const {
    int n = 0;
    while (!wb_.read("request-" + std::to_string(n + 1) + ".obj").empty()) ++n;
    return n;
  }
  int sent() const { return requests() - requests_before_; }
  std::string wire() const { return wb_.read("request-" + std::to_string(requests()) + ".update"); }
  bool written(const char *wbid) const {
    return access((exchange_ + "/" + wbid + ".model").c_str(), F_OK) == 0;
  }
  // The store as written back into CATIA's application data, "" for none.
  static std::string written_back() {
    std::string image;
    return catstand_area("EDMSTORA", &image) ? image : "";
  }

  kxtest::StandinWorkbench wb_;
  std::unique_ptr<kxexit::Control> control_;
  std::string exchange_;
  int requests_before_ = 0;

 public:
  std::string R, A, rA, c1, c2, c3, a1;
};

}  // namespace kxpanel
