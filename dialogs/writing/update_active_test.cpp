// UPDATE ACTIVE: the refusals before the write, called as the dialog calls
// the step; then the whole command run by the stand-in's dialog engine in
// the loaded module against the stand-in workbench, with the test build of
// the exit library.
#include "dialogs/writing/update_active.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/module/dialog_state.h"
#include "dialogs/writing/command_fixture.h"
#include "userexit/exit_test_util.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_engine.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "store/state.h"
#include "store/storage_added_id.h"
#include "dialogs/module/module_test_util.h"
#include "tests/support/appdata_image.h"
#include "tests/support/capture.h"
#include "tests/support/model_info_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/standin_workbench.h"

namespace {

using Shown = std::vector<int>;
using namespace catstand_user;

constexpr int kHandle = 7, kObject = 70;

// The active model's component in a fresh store: a changeable component of
// a Document, its model loaded under kHandle in group kObject.
std::string active_component() {
  char doc[CST_ID_BUFLEN], com[CST_ID_BUFLEN];
  cst_document_create(doc);
  cst_docfile_create(doc, com);
  cst_document_docfile_add(doc, com);
  cst_storage_rootdocdesc_set(doc);
  cst_docfile_exlocation_set(com, "/vault/W-ACT.model");
  cst_docfile_set(com, "ID", "W-ACT");
  cst_docfile_set(com, "DESCRIPTION", "the active part");
  cst_docfile_jmdlo_set(com, kHandle);
  cst_docfile_jobj_set(com, kObject);
  cst_jobj_jmdlo_append(kObject, com);
  cst_docfile_changeable_set(com, 1);
  return com;
}

// The session: the active model, swapped or not.
void active_model(int swap) {
  catstand_model_add(kHandle, kObject, 3);
  catstand_active_set(kHandle);
  catstand_model_swap_set(kHandle, swap);
}

class UpdateActiveStates : public ModelInfoTest {};

// Refused before anything is written: the number shown, and the marks the
// step leaves on the component and its model group.
TEST_F(UpdateActiveStates, RefusalsBeforeTheWrite) {
  struct Case {
    const char *what;
    int swap, changeable;
    bool added;
    int shown;
    const char *was_active;  // "7": not touched
    int swaped;
  } cases[] = {
      {"not swapped", 0, 1, false, 20508, "0", 0},
      {"not changeable", 1, 0, false, 20942, "1", 1},
      {"added in this session", 1, 1, true, 20648, "7", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    active_model(c.swap);
    const std::string com = active_component();
    cst_docfile_changeable_set(com.c_str(), c.changeable);
    // Marks that the step would have to change, so that one it leaves shows.
    cst_docfile_set(com.c_str(), "was_active", "7");
    if (c.swap == 0) cst_jobj_swaped_set(kObject);
    if (c.added) cst_storage_added_id_set(com.c_str());
    ASSERT_EQ(0, dbupdt());
    EXPECT_EQ(Shown{c.shown}, catstand_shown());
    EXPECT_EQ(c.was_active, std::string(cst_docfile_get(com.c_str(), "was_active")));
    EXPECT_EQ(c.swaped, cst_jobj_swaped(kObject));
    EXPECT_EQ(0, catstand_call_count("G7MWRI"));
  }
}

TEST_F(UpdateActiveStates, NoComponentOrNoWalk) {
  // The active model belongs to no component.
  active_model(1);
  ASSERT_EQ(0, dbupdt());
  EXPECT_EQ(Shown{20648}, catstand_shown());
  EXPECT_EQ(0, catstand_call_count("G7MLSO"));

  // CATIA cannot list the session's models: its error, nothing marked.
  reset();
  active_model(1);
  const std::string com = active_component();
  catstand_fail("G7MLSO", 4714);
  ASSERT_EQ(0, dbupdt());
  EXPECT_EQ(Shown{4714}, catstand_shown());
  EXPECT_EQ(nullptr, cst_docfile_get(com.c_str(), "was_active"));
}

// The built module, started as in CATIA, with the session store of the test
// handed over in application data as another module would leave it.
class UpdateActiveCommand : public kxupdate::CommandSession {
 protected:
  // Loads and starts the module with the active model swapped, then hands
  // it the store holding the model's component.
  void start(int swap = 1, void (*adjust)(const std::string &component) = nullptr) {
    active_model(swap);
    load_copy("wbsync" + std::to_string(++copies_) + ".so", menu_dir("data", nullptr));
    std::string failure;
    kxtest::capture_stdout([&] { ASSERT_EQ(1, catstand_engine_start(&failure)) << failure; });
    cst_state_reset();
    const std::string com = active_component();
    if (adjust) adjust(com);
    const std::string image = kxtest::image_of_store();
    catstand_area_set("STORDLEN", kxtest::length_bytes(static_cast<int>(image.size())));
    catstand_area_set("EDMSTORA", image);
    catstand_area_set("MODULEID", "CUSTOLIB");
    catstand_log_clear();
  }
  // The document update is answered with the code and, for 100, the status
  // text.
  void reply(int code, const std::string &stats = "") {
    wb_.write("DOCUMENT_UPDATE.set", "@ROOT\n{STATS} {" + stats + "}\n");
    wb_.write("DOCUMENT_UPDATE.reply",
              "code " + std::to_string(code) + "\nset DOCUMENT_UPDATE.set\n");
  }
  std::string run(const catstand_script &script) {
    std::string failure;
    std::string out = kxtest::capture_stdout(
        [&] { EXPECT_EQ(1, catstand_engine_command("DBUEXE", script, &failure)) << failure; });
    return out;
  }
  static std::vector<std::string> panel() {
    std::vector<std::string> lines;
    if (const catstand_object *o = catstand_dialog_object("STATCOL"))
      for (const catstand_line &l : o->lines) lines.push_back(l.text);
    return lines;
  }
  bool written() const { return access((exchange_ + "/W-ACT.model").c_str(), F_OK) == 0; }

  int copies_ = 0;
};

TEST_F(UpdateActiveCommand, RequestResults) {
  struct Case {
    const char *what;
    int code;  // the workbench's reply; 0: no workbench (the last case)
    int shown;
  } cases[] = {
      {"done", 105, 20503},    {"cancelled", 110, 20760},   {"failed", 120, 20645},
      {"warning", 130, 20762}, {"no connection", 0, 20764},
  };
  int requests = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_reset();
    catstand_install();
    control_ = std::make_unique<kxexit::Control>();
    std::filesystem::remove(exchange_ + "/W-ACT.model");
    start();
    if (c.code)
      reply(c.code);
    else
      wb_.stop();
    run({Yes()});
    EXPECT_EQ(Shown{c.shown}, catstand_shown());
    EXPECT_TRUE(written());
    if (c.code) {
      const std::string request = wb_.read("request-" + std::to_string(++requests) + ".obj");
      EXPECT_NE(std::string::npos, request.find("REQUEST_DOCUMENT_UPDATE"));
    }
  }
}

TEST_F(UpdateActiveCommand, RefusedStates) {
  struct Case {
    const char *what;
    int swap;
    void (*adjust)(const std::string &component);
    int shown;
  } cases[] = {
      {"not swapped", 0, nullptr, 20508},
      {"not changeable", 1, [](const std::string &c) { cst_docfile_changeable_set(c.c_str(), 0); },
       20942},
      {"added in this session", 1,
       [](const std::string &c) { cst_storage_added_id_set(c.c_str()); }, 20648},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_reset();
    catstand_install();
    start(c.swap, c.adjust);
    run({Yes()});
    EXPECT_EQ(Shown{c.shown}, catstand_shown());
    EXPECT_FALSE(written());
    EXPECT_TRUE(wb_.read("request-1.obj").empty());
  }
}

// The stand-in workbench takes the model over and says so in the reply.
TEST_F(UpdateActiveCommand, ReplyStatusLinesInThePanel) {
  start();
  run({Yes(), Button("STATCNL")});
  EXPECT_EQ(Shown{20503}, catstand_shown());
  EXPECT_EQ(std::vector<std::string>{"Document W-ACT updated"}, panel());
  EXPECT_EQ(0, control_->calls("update"));
}

TEST_F(UpdateActiveCommand, RefusalShownInThePanelWithoutModuleError) {
  env("KALVEX_CUSUPD", "1");
  start();
  control_->say("update refuse 3\n");
  reply(100, "never sent");
  run({Yes(), Button("STATCNL")});
  EXPECT_EQ(1, control_->calls("update"));
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(std::vector<std::string>{"ERROR in qel_custom_update. Not Updated :the active part"},
            panel());
  EXPECT_FALSE(written());
  EXPECT_TRUE(wb_.read("request-1.obj").empty());
}

}  // namespace
