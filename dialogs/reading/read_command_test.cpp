// READ's request step against the stand-in workbench (a process of its own)
// and the stand-in CATIA session: what each outcome of the request shows,
// what it leaves for the load step, the swap to the swap model, and the
// exchange directory's backups.
#include "dialogs/reading/read_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catbind/catbind_state.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/reading/assembly_load.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "tests/support/standin_workbench.h"
#include "tests/support/state_reset.h"
#include "workbench/comm.h"
#include "workbench/edb.h"

namespace read_command_test {

namespace {

namespace fs = std::filesystem;

// The sessions the request opened, and the exchange directory as the
// workbench found it then.
int sessions_opened = 0;
std::string exchange_dir;
std::vector<std::string> listing_at_request;
int counting_session_open() {
  ++sessions_opened;
  listing_at_request.clear();
  for (const auto &e : std::filesystem::directory_iterator(exchange_dir))
    listing_at_request.push_back(e.path().filename().string());
  std::sort(listing_at_request.begin(), listing_at_request.end());
  return commInit();
}

std::string file_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string root_doc_id() {
  return std::string(edbglo.rootDocId, sizeof edbglo.rootDocId);
}

// The calls of a routine, each as its logged arguments.
std::vector<std::string> calls(const char *routine) {
  std::vector<std::string> out;
  for (const catstand_call &c : catstand_calls())
    if (c.routine == routine) out.push_back(c.args);
  return out;
}

const char *const kTree =
    "@ROOT\n{EDESC_ID} ER2\n{DOCCOMS} {K1}\n{STATS} {line one@EOL@}\n\n"
    "@K1\n{ID} W1\n{DESCRIPTION} New\n{EXTERNAL_LOCATION} /vault/W1.model\n\n";

class ReadCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto reset : kxtest::kStateResets) reset();
    catbind_state_reset();
    catstand_reset();
    catstand_install();
    // One stand-in for all cases of a table.
    if (port_ == 0) port_ = wb_.start();
    ASSERT_NE(port_, 0) << "the stand-in workbench did not come up";
    wb_.write("tree.set", kTree);
    exchange_ = catstand_directory("exchange");
    ASSERT_FALSE(exchange_.empty());
    cst_conf_edbconnfile_opt_set(wb_.path("qellis.inf").c_str());
    cst_conf_edbconnect_opt_set("file");
    cst_conf_edbexmap_opt_set(exchange_.c_str());
    catstand_model_add(99, 990, 99);
    catstand_active_set(99);
    sessions_opened = 0;
    exchange_dir = exchange_;
    edb_frame_steps steps = {};
    steps.session_open = counting_session_open;
    edb_frame_steps_set(&steps);
    // The tree of an earlier READ, with one model to load.
    catstand_dd_add("EXMAP", exchange_.c_str(), "MODEL", 0);
    catstand_model_file_make("EXMAP", "Old", 1, 10);
    char doc[CST_ID_BUFLEN], com[CST_ID_BUFLEN];
    cst_document_create(doc);
    cst_storage_rootdocdesc_set(doc);
    cst_docfile_create(doc, com);
    cst_document_docfile_add(doc, com);
    cst_docfile_exlocation_set(com, (exchange_ + "/Old.model").c_str());
    cst_docfile_ddname_set(com, "EXMAP");
    old_root_ = doc;
    cst_storage_cmd_status_append("a line of the last command");
  }
  void TearDown() override {
    edb_frame_steps_set(nullptr);
    commEnd();
    catbind_state_reset();
    catstand_reset();
  }

  void reply(const std::string &text) { wb_.write("ASSEMBLY_REREAD.reply", text); }

  // dbrakt, then the load step the dialog runs after it whatever it showed.
  static void read_and_load() {
    kxtest::capture_stdout([] {
      EXPECT_EQ(0, dbrakt());
      EXPECT_EQ(0, dbrass());
    });
  }

  kxtest::StandinWorkbench wb_;
  int port_ = 0;
  std::string exchange_, old_root_;
};

// Each outcome of the request: what the user sees, and that a failed
// request is not followed by a load of the tree it left.
TEST_F(ReadCommand, OutcomeOfTheRequest) {
  struct Case {
    const char *what;
    const char *reply;  // null: the workbench is not listening
    std::vector<int> shown;
    bool look_upon;
  } cases[] = {
      {"cancelled", "code 110\n", {20760}, false},
      {"failure", "code 120\n", {20765}, true},
      {"no connection", nullptr, {20764}, false},  // last: the stand-in stays down
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.reply) {
      reply(c.reply);
    } else {
      wb_.stop();
    }
    read_and_load();
    EXPECT_EQ(c.shown, catstand_shown());
    const std::vector<std::string> look = {"Look upon your workbench !"};
    EXPECT_EQ(c.look_upon ? look : std::vector<std::string>{}, catstand_message_line());
    EXPECT_EQ(std::string(30, ' '), root_doc_id());
    EXPECT_TRUE(catstand_reads().empty());
    // The status lines of the last command are gone all the same.
    EXPECT_EQ(nullptr, cst_storage_cmd_status());
    TearDown();
  }
}

TEST_F(ReadCommand, ATreeReplacesTheStoreAndIsLoaded) {
  reply("code 100\nset tree.set\n");
  kxtest::capture_stdout([] { EXPECT_EQ(0, dbrakt()); });
  EXPECT_TRUE(catstand_shown().empty());
  char root[CST_ID_BUFLEN];
  ASSERT_EQ(1, cst_storage_rootdocdesc(root));
  EXPECT_NE(old_root_, root);
  EXPECT_EQ(std::string(root) + std::string(30 - std::strlen(root), ' '), root_doc_id());
  EXPECT_EQ(0, edbglo.read_failed);
}

// A store that cannot be claimed: the claim shows its error, nothing is
// sent, and the load step does nothing either.
TEST_F(ReadCommand, AFailedClaimSendsNothing) {
  reply("code 100\nset tree.set\n");
  catstand_area_fail("GIAWRI", "MODULEID", 4721);
  read_and_load();
  EXPECT_EQ(0, sessions_opened);
  EXPECT_EQ(std::vector<int>{4721}, catstand_shown());
  EXPECT_TRUE(catstand_reads().empty());
}

// The store's swap model becomes CATIA's current model before the request,
// only when CATIA could name its active model.
TEST_F(ReadCommand, SwapModelBeforeTheRequest) {
  struct Case {
    const char *what;
    int swap;
    bool catia_active;
    std::vector<std::string> swaps;
  } cases[] = {
      {"swap model", 77, true, {"1 77 1 0"}},
      {"no swap model", 0, true, {}},
      {"no active model in CATIA", 77, false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    reply("code 110\n");
    catstand_model_add(77, 770, 7);
    if (!c.catia_active) catstand_active_set(0);
    cst_storage_swap_model_set(c.swap);
    kxtest::capture_stdout([] { EXPECT_EQ(0, dbrakt()); });
    EXPECT_EQ(c.swaps, calls("G7MSWA"));
    EXPECT_EQ(1, sessions_opened);  // sent in every case
    TearDown();
  }
}

// "remove-models" 2 moves the model files aside for the request: a file the
// workbench delivers again replaces its backup, one it does not comes back.
// Below 2 nothing is moved.
TEST_F(ReadCommand, ModelBackupsAroundTheRequest) {
  const std::vector<std::string> aside = {"Gone.model.bak", "Kept.model.bak", "Old.model.bak",
                                          "notes.txt"};
  const std::vector<std::string> kept = {"Gone.model", "Kept.model", "Old.model", "notes.txt"};
  struct Case {
    int remove_models;
    const char *reply;
    std::vector<std::string> at_request;
  } cases[] = {{2, "code 100\nset tree.set\ndeliver Kept.model\n", aside},
               {2, "code 120\ndeliver Kept.model\n", aside},
               {1, "code 100\nset tree.set\ndeliver Kept.model\n", kept}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.remove_models) + " " + c.reply);
    SetUp();
    cst_conf_models_rm_opt_set(std::to_string(c.remove_models).c_str());
    for (const char *name : {"Kept.model", "Gone.model", "notes.txt"})
      std::ofstream(exchange_ + "/" + name) << "old " << name;
    wb_.write("Kept.model", "new Kept.model");
    reply(c.reply);
    kxtest::capture_stdout([] { EXPECT_EQ(0, dbrakt()); });
    EXPECT_EQ(c.at_request, listing_at_request);
    EXPECT_EQ("new Kept.model", file_text(exchange_ + "/Kept.model"));
    EXPECT_EQ("old Gone.model", file_text(exchange_ + "/Gone.model"));
    EXPECT_EQ("old notes.txt", file_text(exchange_ + "/notes.txt"));
    for (const char *name : {"Kept.model.bak", "Gone.model.bak", "notes.txt.bak"})
      EXPECT_FALSE(fs::exists(exchange_ + "/" + name)) << name;
    TearDown();
  }
}

}  // namespace

}  // namespace read_command_test
