// MULT CRE at its edges: CATIA failing in the middle of SAVE, replies and
// exit images the other tests do not use, odd titles, and a second run of
// the command in the same session.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/objset.h"
#include "base/objset_file.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/writing/multi_create.h"
#include "dialogs/writing/multi_create_fixture.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/member_list.h"
#include "store/storage.h"
#include "tests/support/appdata_image.h"
#include "tests/support/model_info_fixture.h"
#include "tests/support/objset_content.h"
#include "tests/support/standin_workbench.h"
#include "userexit/exit_test_util.h"

namespace {

using namespace kxupdate;

class MultiCreateEdges : public MultiCreateSession {
 protected:
  void SetUp() override {
    MultiCreateSession::SetUp();
    if (HasFatalFailure()) return;
    session();
  }
  void TearDown() override {
    MultiCreateSession::TearDown();
    std::remove(wb_.path("DOCUMENT_MULTICREATE.reply").c_str());
  }

  // The active model and one more unknown to the store, and a known one.
  void session(const char *active = "active part", const char *loose = "loose part") {
    open_session(nullptr);
    model(kActive, 10, 1, active);
    model(kLoose, 20, 2, loose);
    model(kKnown, 30, 3, "known part");
    catstand_active_set(kActive);
  }

  static void offer_all() {
    mucini();
    mulcre();
    musela();
  }
};

// Whatever ends SAVE after the store was emptied, the session store is
// current again as it was, no model stays current in its place, and with
// the exit on the image the next module claims holds the session tree.
TEST_F(MultiCreateEdges, SessionStoreComesBackOnEveryPath) {
  struct Case {
    const char *what;
    std::function<void(MultiCreateEdges &)> setup;  // after the rows are selected
    Shown shown;
    bool created;  // the request went through before the failure
  } cases[] = {
      // SELECTED's pointer for the second row: after the index column's
      // two and the first row's two.
      {"the second row's pointer", [](MultiCreateEdges &) {
         at_call("GMOPTR", 5, [] { catstand_fail("GMOPTR", 61); });
       }, {61}, false},
      // The second row's title: after SAVE's choice and the first title.
      {"the second row's title", [](MultiCreateEdges &) {
         at_call("GMIKCH", 3, [] { catstand_fail("GMIKCH", 62); });
       }, {62}, false},
      {"the active model's handle for the second row", [](MultiCreateEdges &) {
         at_call("G7MCJN", 2, [] { catstand_fail("G7MCJN", 63); });
       }, {63}, false},
      {"the lists emptied at the end", [](MultiCreateEdges &) {
         at_call("GMORAL", 1, [] { catstand_fail("GMORAL", 64); });
       }, {64}, true},
      {"no reply", [](MultiCreateEdges &t) {
         t.wb_.write("DOCUMENT_MULTICREATE.reply", "close\n");
       }, {20765}, false},
      {"an empty image under CUSTOLIB", [](MultiCreateEdges &t) {
         t.control_->say("create custolib " + t.control_->file("empty", "") + "\n");
       }, {20974, 20974, 20998}, true},  // the unreadable image shown at each exit
      {"a truncated image under CUSTOLIB", [](MultiCreateEdges &t) {
         std::string image = kxtest::image_of_store();
         image.resize(image.size() / 2);
         t.control_->say("create custolib " + t.control_->file("cut", image) + "\n");
       }, {20998}, true},
      {"every model refused", [](MultiCreateEdges &t) {
         t.control_->say("create refuse 5\n");
       }, {20998}, false},
      // Last: the workbench stays down.
      {"no connection", [](MultiCreateEdges &t) { t.wb_.stop(); }, {20764}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    session();
    exit_on();
    std::remove(wb_.path("DOCUMENT_MULTICREATE.reply").c_str());
    cst_storage_cmd_status_rm();
    const kxtest::Content before = kxtest::content(cst_storage());
    offer_all();
    c.setup(*this);
    save();
    EXPECT_EQ(c.shown, catstand_shown());
    EXPECT_EQ(kActive, catstand_active());
    EXPECT_EQ(0, edbglo.sel_stack_id);
    const kxtest::Content after = kxtest::content(cst_storage());
    if (c.created) {
      // Created: the session tree and the reply's documents.
      for (const auto &[key, slots] : before) {
        ASSERT_TRUE(after.count(key)) << key;
        if (key != "ROOT" && slots.count("ID")) {
          EXPECT_EQ(slots.at("ID"), after.at(key).at("ID"));
        }
      }
    } else {
      EXPECT_EQ(before, after);
    }
    const std::string image = kxtest::area("EDMSTORA");
    EXPECT_NE(std::string::npos, image.find("W-KNOWN"));
  }
}

// Titles that would lead a path elsewhere, or fill the whole field: each
// model file is written, and registered, inside the exchange directory.
TEST_F(MultiCreateEdges, TitlesStayInsideTheExchangeDirectory) {
  const std::string full(80, 'T');
  struct Case {
    const char *active, *loose;
    Shown shown = {20998};
    size_t made = 2;
  } cases[] = {{"../up", "a/b/../../c"},
               {"..", "."},
               {full.c_str(), "/abs"},
               // A blank title is no model name: its write fails, the other goes on.
               {"", "x", {7001, 20998}, 1}};
  int requests = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.active) + " | " + c.loose);
    session(c.active, c.loose);
    const std::string parent = std::filesystem::path(exchange_).parent_path();
    size_t outside = 0;
    for (auto &e : std::filesystem::directory_iterator(parent)) (void)e, ++outside;
    offer_all();
    save();
    EXPECT_EQ(c.shown, catstand_shown());
    kxtest::Content sent = request(++requests);
    Lines made = cst_member_list_split(sent["ROOT"]["DOCCOMS"].c_str());
    EXPECT_EQ(c.made, made.size());
    for (const std::string &k : made) {
      int paths = 0;
      for (const auto &[name, location] : sent[k]) {
        if (location.find(".model") == std::string::npos) continue;
        ++paths;
        EXPECT_EQ(exchange_ + "/", location.substr(0, exchange_.size() + 1)) << name;
        EXPECT_EQ(std::string::npos, location.find('/', exchange_.size() + 1)) << location;
      }
      EXPECT_GT(paths, 0) << "no model file named for " << k;
    }
    size_t now = 0;
    for (auto &e : std::filesystem::directory_iterator(parent)) (void)e, ++now;
    EXPECT_EQ(outside, now);
  }
}

// The command run twice: the second SAVE works from its own selection,
// with no status line, row or axis stack left over from the first.
TEST_F(MultiCreateEdges, SecondRunStartsClean) {
  exit_on();
  offer_all();
  at_call("G7MLOM", 2, [this] { control_->say("create refuse 5\n"); });
  save();
  ASSERT_EQ(Shown{20998}, catstand_shown());
  ASSERT_EQ(1u, lines("STATCOL").size());
  mucexi();

  control_->say("");
  mucini();
  mulcre();
  EXPECT_EQ(std::vector<int>{20}, keys("STOIDLST"));  // only the refused model
  musela();
  save();
  EXPECT_EQ(Shown{20998}, catstand_shown());
  EXPECT_EQ(0, edbsta.status_show);  // no status line this time
  kxtest::Content sent = request(2);
  Lines made = cst_member_list_split(sent["ROOT"]["DOCCOMS"].c_str());
  ASSERT_EQ(1u, made.size());
  EXPECT_EQ("loose part", sent[made[0]]["DESCRIPTION"]);
  EXPECT_EQ(0, edbglo.sel_stack_id);
  mucexi();

  mucini();
  mulcre();
  EXPECT_EQ(std::vector<int>{}, keys("STOIDLST"));
  EXPECT_EQ(Lines{"No Models to Create"}, catstand_message_line());
}

// CATIA failing while the rows are gathered, and while a model is made
// current with the weight asked but no exit.
TEST_F(MultiCreateEdges, CatiaFailingAroundTheRows) {
  struct Case {
    const char *what;
    std::function<void()> before_offer, before_save;
    Shown shown;
    std::vector<int> offered;
    Lines created;
  } cases[] = {
      {"no model count", [] { catstand_fail("GIONUM", 71); }, [] {}, {71}, {}, {}},
      // The active model is number 0 only.
      {"the active model unnamed", [] { catstand_fail("GIONAM", 72); }, [] {}, {}, {20},
       {"loose part"}},
      {"no axis systems", [] {}, [] { catstand_fail("GUMSEL", 73, -1); }, {}, {10, 20},
       {"active part", "loose part"}},
      {"the first model not found", [] {}, [] { catstand_fail("G7MLOM", 74); }, {}, {10, 20},
       {"active part", "loose part"}},
  };
  int requests = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    session();
    cst_conf_edb_opt_set("smd-weight-support", "1");
    c.before_offer();
    mucini();
    mulcre();
    EXPECT_EQ(c.offered, keys("STOIDLST"));
    if (c.offered.empty()) {
      EXPECT_EQ(c.shown, catstand_shown());
      continue;
    }
    musela();
    c.before_save();
    save();
    EXPECT_EQ(Shown{20998}, catstand_shown());
    EXPECT_EQ(kActive, catstand_active());
    EXPECT_EQ(0, edbglo.sel_stack_id);
    kxtest::Content sent = request(++requests);
    Lines titles;
    for (const std::string &k : cst_member_list_split(sent["ROOT"]["DOCCOMS"].c_str()))
      titles.push_back(sent[k]["DESCRIPTION"]);
    EXPECT_EQ(c.created, titles);
  }
}

// A model whose object is 0 is a model like any other: offered, created,
// and the session store kept.
TEST_F(MultiCreateEdges, ModelObjectZero) {
  for (bool exit : {false, true}) {
    SCOPED_TRACE(exit ? "exit on" : "exit off");
    session();
    catstand_model_add(5, 0, 5);
    catstand_model_names_set(5, "EXCH", "zero part");
    if (exit) exit_on();
    cst_storage_cmd_status_rm();
    offer_all();
    EXPECT_EQ((std::vector<int>{10, 20, 0}), keys("STOIDLST"));
    save();
    EXPECT_EQ(Shown{20998}, catstand_shown());
    EXPECT_EQ(kActive, catstand_active());
    const std::string image = kxtest::area("EDMSTORA");
    if (exit) EXPECT_NE(std::string::npos, image.find("W-KNOWN"));
    char root[CST_ID_BUFLEN];
    cst_storage_rootdocdesc(root);
    std::set<std::string> made;
    for (const std::string &k : cst_member_list_split(cst_document_get(root, "doccoms")))
      if (const char *d = cst_docfile_get(k.c_str(), "DESCRIPTION")) made.insert(d);
    EXPECT_EQ((std::set<std::string>{"active part", "loose part", "zero part"}), made);
  }
}

// The last model cannot be made current and, with no exit, is written
// undescribed: the axis systems collected before are not left on a stack.
TEST_F(MultiCreateEdges, AxisStackNotLeftBehind) {
  cst_conf_edb_opt_set("smd-weight-support", "1");
  catstand_axis_add(kActive, 150);
  offer_all();
  // The second model's swap: after the first's and its way back.
  at_call("G7MSWA", 3, [] { catstand_fail("G7MSWA", 81); });
  save();
  EXPECT_EQ(Shown{20998}, catstand_shown());
  EXPECT_EQ(kActive, catstand_active());
  EXPECT_EQ(0, edbglo.sel_stack_id);
  EXPECT_EQ(2u, cst_member_list_split(request(1)["ROOT"]["DOCCOMS"].c_str()).size());
}

}  // namespace
