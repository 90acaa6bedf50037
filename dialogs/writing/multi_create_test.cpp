// MULT CRE against the stand-in CATIA session and the stand-in workbench,
// with the test build of the customer exit library: the rows offered, what
// SAVE writes, sends and keeps, and the store the exits and the next module
// see.
#include "dialogs/writing/multi_create.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/objset.h"
#include "base/objset_file.h"
#include "base/strutil.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_test_util.h"
#include "dialogs/writing/command_fixture.h"
#include "dialogs/writing/multi_create_fixture.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_engine.h"
#include "standins/catia/catstand_models.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/member_list.h"
#include "store/storage.h"
#include "tests/support/appdata_image.h"
#include "tests/support/capture.h"
#include "tests/support/files.h"
#include "tests/support/model_info_fixture.h"
#include "tests/support/objset_content.h"
#include "tests/support/scoped_env.h"
#include "tests/support/standin_workbench.h"
#include "userexit/exit_test_util.h"

namespace multi_create_test {

namespace {

using namespace kxmulticreate;

class MultiCreate : public MultiCreateSession {
 protected:
  void SetUp() override {
    MultiCreateSession::SetUp();
    if (HasFatalFailure()) return;
    session();
  }

  // A fresh stand-in session, store and options; the workbench stays.
  void session(bool models = true) {
    open_session("known part");
    if (!models) return;
    model(kActive, 10, 1, "active part");
    model(kLoose, 20, 2, "loose part");
    model(kKnown, 30, 3, "known part");
    model(kAxis, 40, 4, "TMPAXIS");
    catstand_active_set(kActive);
  }

  static void offer() {
    mucini();
    mulcre();
  }

  // The root's components, in order.
  static Lines components() {
    char root[CST_ID_BUFLEN];
    cst_storage_rootdocdesc(root);
    return cst_member_list_split(cst_document_get(root, "doccoms"));
  }
  static std::string slot(const std::string &id, const char *name) {
    const char *v = cst_docfile_get(id.c_str(), name);
    return v ? v : "<none>";
  }
  // The model file the title names in the exchange directory.
  std::string file_of(const std::string &title) const {
    return exchange_ + "/" + catu_filename_create_from_title(title.c_str());
  }
  bool exists(const std::string &path) const { return access(path.c_str(), F_OK) == 0; }
};

TEST_F(MultiCreate, OffersUnknownModelsActiveFirstAndSelectsAll) {
  offer();
  EXPECT_EQ(Shown{}, catstand_shown());
  EXPECT_EQ(std::string("MULCRE"), std::string(edbglo.funcCode, 6));
  EXPECT_EQ((Lines{"active part", "loose part"}), lines("PARTLIST"));
  EXPECT_EQ((std::vector<int>{10, 20}), keys("STOIDLST"));
  EXPECT_EQ(std::vector<int>{10}, keys("SELECTED"));  // the active model's row
  EXPECT_EQ(2, edbupd.upd_row_count);
  EXPECT_EQ(1, object("PANEL").visible);
  EXPECT_GE(object("SELALL").created, 1);
  // Each model tested once against what was offered: no walk of the stack.
  EXPECT_EQ(0, catstand_call_count("GUSREA"));

  for (int press = 0; press < 2; ++press) {
    musela();
    EXPECT_EQ((std::vector<int>{10, 20}), keys("SELECTED"));
    EXPECT_EQ((std::vector<int>{10, 20}), keys("STOIDLST"));
    EXPECT_EQ((Lines{"active part", "loose part"}), lines("PARTLIST"));
  }
  EXPECT_EQ(Shown{}, catstand_shown());
}

TEST_F(MultiCreate, OneModelObjectIsOneRow) {
  // A second model of the active model's object, numbered before another.
  model(5, 10, 5, "active part again");
  model(6, 60, 6, "third part");
  offer();
  EXPECT_EQ((Lines{"active part", "loose part", "third part"}), lines("PARTLIST"));
}

TEST_F(MultiCreate, NothingToOffer) {
  struct Case {
    const char *what;
    std::function<void()> setup;
    Shown shown;
    Lines message_line;
  } cases[] = {
      {"no root", [] { cst_storage_rootdocdesc_set(""); }, {20655}, {}},
      {"only known models and the axis model",
       [] {
         model(kKnown, 30, 1, "known part");
         model(kAxis, 40, 2, "TMPAXIS");
         catstand_active_set(kKnown);
       },
       {},
       {"No Models to Create"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    session(false);
    c.setup();
    offer();
    EXPECT_EQ(c.shown, catstand_shown());
    EXPECT_EQ(c.message_line, catstand_message_line());
    EXPECT_EQ(0, object("PANEL").created);
    EXPECT_TRUE(lines("PARTLIST").empty());
  }
}

TEST_F(MultiCreate, CancelAndExitEmptyTheSelection) {
  offer();
  muccan();
  EXPECT_TRUE(lines("PARTLIST").empty());
  EXPECT_TRUE(keys("SELECTED").empty());
  EXPECT_EQ(0, object("PANEL").visible);
  EXPECT_EQ(0, catstand_stack_count(edbupd.upd_select_stack));

  offer();
  edbglo.sameRelList = 3;
  mucexi();
  EXPECT_EQ(-1, edbglo.sameRelList);
  EXPECT_EQ(0, catstand_stack_count(edbupd.upd_select_stack));
  EXPECT_EQ(Shown{}, catstand_shown());

  // The stack that cannot be made: CATIA's code, and no command set up.
  session();
  catstand_fail("GUSINI", 4404);
  mucini();
  EXPECT_EQ(Shown{4404}, catstand_shown());
  EXPECT_NE(std::string("MULCRE"), std::string(edbglo.funcCode, 6));
}

// SELECT ALL and CREATE with the exit asked and accepting: the working
// store goes out, the session store comes back with the new documents.
TEST_F(MultiCreate, CreatesTheSelectedModels) {
  exit_on();
  offer();
  musela();
  save();
  EXPECT_EQ(Shown{20998}, catstand_shown());
  EXPECT_EQ(2, control_->calls("create"));
  // The second exit saw the working store: the first model, not the session.
  EXPECT_NE(std::string::npos, control_->image("create").find("active part"));
  EXPECT_EQ(std::string::npos, control_->image("create").find("W-KNOWN"));

  // Only the two new components, under the virtual root, went out.
  kxtest::Content sent = request();
  EXPECT_EQ("virtual root", sent["ROOT"]["DESCRIPTION"]);
  Lines keys = cst_member_list_split(sent["ROOT"]["DOCCOMS"].c_str());
  ASSERT_EQ(2u, keys.size());
  std::set<std::string> titles, locations;
  for (const std::string &k : keys) {
    titles.insert(sent[k]["DESCRIPTION"]);
    locations.insert(sent[k]["EXTERNAL_LOCATION"]);
  }
  EXPECT_EQ((std::set<std::string>{"active part", "loose part"}), titles);
  EXPECT_EQ((std::set<std::string>{file_of("active part"), file_of("loose part")}), locations);

  // The session store: its tree, plus the reply's documents.
  Lines made = components();
  ASSERT_EQ(3u, made.size());
  EXPECT_EQ(known_, made[0]);
  EXPECT_EQ("W-KNOWN", slot(known_, "ID"));
  for (size_t i = 1; i < made.size(); ++i) {
    const std::string id = slot(made[i], "ID");
    EXPECT_EQ("MC", id.substr(0, 2));
    EXPECT_EQ("1", slot(made[i], "CHANGEABLE"));
    EXPECT_EQ(exchange_ + "/" + id + ".model", slot(made[i], "EXTERNAL_LOCATION"));
    EXPECT_TRUE(exists(exchange_ + "/" + id + ".model")) << id;
  }
  EXPECT_FALSE(exists(file_of("active part")));
  EXPECT_EQ("EXCH    active part", catstand_model_file(kActive));
  EXPECT_EQ("EXCH    loose part", catstand_model_file(kLoose));

  // The image the next module claims holds the session tree and the new
  // documents, not the working store.
  const std::string image = kxtest::area("EDMSTORA");
  EXPECT_NE(std::string::npos, image.find("W-KNOWN"));
  EXPECT_NE(std::string::npos, image.find(slot(made[1], "ID")));
  EXPECT_EQ(0, catstand_stack_count(edbupd.upd_select_stack));
  EXPECT_TRUE(lines("PARTLIST").empty());
}

TEST_F(MultiCreate, WithoutDescriptionNoModelIsMadeCurrent) {
  offer();
  musela();
  wb_.stop();
  cst_storage_cmd_status_rm();
  const kxtest::Content before = kxtest::content(cst_storage());
  save();
  EXPECT_EQ(Shown{20764}, catstand_shown());
  EXPECT_EQ(0, catstand_call_count("G7MSWA"));
  EXPECT_EQ(0, catstand_call_count("GUMSEL"));
  // The session store as it was; the files written for it go, so that the
  // next MULT CRE of these models can write them again.
  EXPECT_EQ(before, kxtest::content(cst_storage()));
  EXPECT_FALSE(exists(file_of("active part")));
  EXPECT_FALSE(exists(file_of("loose part")));
  EXPECT_EQ("<none>", kxtest::area("EDMSTORA"));  // no exit, no image
}

TEST_F(MultiCreate, BoundingBoxChoiceStaysForTheSession) {
  struct Case {
    const char *option;
    int checked;
    int after;
  } cases[] = {{"2", 1, 3}, {"3", 0, 2}, {"1", 0, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.option);
    session();
    cst_conf_edb_opt_set("bbox-support", c.option);
    offer();
    catstand_dialog_choose("BBOXCHK", "", c.checked);
    wb_.stop();
    save();
    int bbox = -1;
    cst_conf_bbox_support_opt_f(&bbox);
    EXPECT_EQ(c.after, bbox);
    // Box 1 or 3 needs the model current: the active model's row is.
    EXPECT_EQ(c.after == 2 ? 0 : 2, catstand_call_count("G7MSWA"));
  }
}

TEST_F(MultiCreate, ExitRefusingOneModel) {
  exit_on();
  offer();
  musela();
  at_call("G7MLOM", 2, [this] { control_->say("create refuse 5\n"); });
  save();
  EXPECT_EQ(Shown{20998}, catstand_shown());
  EXPECT_EQ(2, control_->calls("create"));
  EXPECT_EQ(Lines{"ERROR in qel_custom_update."}, catstand_message_line());
  EXPECT_EQ(Lines{"ERROR in qel_custom_update.Not Updated :loose part"}, lines("STATCOL"));
  kxtest::Content sent = request();
  Lines keys = cst_member_list_split(sent["ROOT"]["DOCCOMS"].c_str());
  ASSERT_EQ(1u, keys.size());
  EXPECT_EQ("active part", sent[keys[0]]["DESCRIPTION"]);
  EXPECT_FALSE(exists(file_of("loose part")));
  EXPECT_EQ(2u, components().size());
  // The refused model went back current as it was; the other's too.
  EXPECT_EQ(kActive, catstand_active());
}

// An exit that writes a store image of its own under "CUSTOLIB": the
// working store is replaced, the session's stays parked and comes back.
TEST_F(MultiCreate, ExitHandingBackAStoreLeavesTheSessionTree) {
  exit_on();
  cst_storage_backup();
  cst_storage_clear();
  kxtest::add_object("STRANGER", "DESCRIPTION", "from the exit");
  const std::string image_file = control_->file("custolib", kxtest::image_of_store());
  cst_storage_reset();
  control_->say("create custolib " + image_file + "\n");
  offer();
  musela();
  save();
  EXPECT_EQ(Shown{20998}, catstand_shown());
  // Each exit replaced the working store: only the last model went out.
  kxtest::Content sent = request();
  Lines keys = cst_member_list_split(sent["ROOT"]["DOCCOMS"].c_str());
  ASSERT_EQ(1u, keys.size());
  EXPECT_EQ("loose part", sent[keys[0]]["DESCRIPTION"]);
  Lines made = components();
  ASSERT_EQ(2u, made.size());
  EXPECT_EQ(known_, made[0]);
  EXPECT_EQ("W-KNOWN", slot(known_, "ID"));
  EXPECT_EQ(root_, [] {
    char root[CST_ID_BUFLEN];
    cst_storage_rootdocdesc(root);
    return std::string(root);
  }());
  const std::string image = kxtest::area("EDMSTORA");
  EXPECT_NE(std::string::npos, image.find("W-KNOWN"));
  EXPECT_EQ(std::string::npos, image.find("from the exit"));
}

TEST_F(MultiCreate, RowsPassedOverLetTheOthersGoOn) {
  struct Case {
    const char *what;
    std::function<void(MultiCreate &)> setup;
    Shown shown;
    Lines status;   // the status panel's lines
    Lines created;  // titles sent
  } cases[] = {
      {"two models, one file name",
       [](MultiCreate &) {
         catstand_model_names_set(kLoose, "EXCH", "active part");
         offer();
         musela();
       },
       {20998},
       {"Same file name as a model before. Not Created :active part"},
       {"active part"}},
      {"the model cannot be made current with the exit on",
       [](MultiCreate &t) {
         t.exit_on();
         catstand_fail("G7MSWA", 4321);
       },
       {4321, 20998},
       {},
       {"loose part"}},
      {"a row's model object cannot be read",
       [](MultiCreate &) {
         // The first selected row's read: after the index column's two.
         at_call("GMIKEY", 3, [] { catstand_fail("GMIKEY", 77); });
       },
       {20998},
       {},
       {"loose part"}},
      {"a failed write",
       [](MultiCreate &) { catstand_fail("G7MWRI", 31); },
       {31, 20998},
       {},
       {"loose part"}},
      // A new model titled like a component's file: writing it would
      // overwrite that component's model.
      {"a title naming a file that is there",
       [](MultiCreate &t) {
         std::ofstream(t.exchange_ + "/W-KNOWN.model") << "the known model";
         catstand_model_names_set(kLoose, "EXCH", "W-KNOWN");
         offer();
         musela();
       },
       {20998},
       {"Model file exists already. Not Created :W-KNOWN"},
       {"active part"}},
  };
  int requests = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    session();
    offer();
    musela();
    c.setup(*this);
    save();
    EXPECT_EQ(c.shown, catstand_shown());
    EXPECT_EQ(c.status, lines("STATCOL"));
    kxtest::Content sent = request(++requests);
    std::set<std::string> titles;
    for (const std::string &k : cst_member_list_split(sent["ROOT"]["DOCCOMS"].c_str()))
      titles.insert(sent[k]["DESCRIPTION"]);
    EXPECT_EQ(std::set<std::string>(c.created.begin(), c.created.end()), titles);
    EXPECT_EQ(1 + c.created.size(), components().size());
    const std::string known = exchange_ + "/W-KNOWN.model";
    if (exists(known)) {
      EXPECT_EQ("the known model", kxtest::slurp(known));
    }
  }
}

TEST_F(MultiCreate, RefusedRequests) {
  struct Case {
    const char *what;
    std::string reply;  // DOCUMENT_MULTICREATE.reply
    int shown;
  } cases[] = {
      {"exists", "code 105\n", 20765},
      {"cancelled", "code 110\n", 20760},
      {"failed", "code 120\n", 20765},
      {"warning", "code 130\n", 20765},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    session();
    wb_.write("DOCUMENT_MULTICREATE.reply", c.reply);
    cst_storage_cmd_status_rm();
    const kxtest::Content before = kxtest::content(cst_storage());
    offer();
    musela();
    save();
    EXPECT_EQ(Shown{c.shown}, catstand_shown());
    EXPECT_EQ(before, kxtest::content(cst_storage()));
  }
  std::remove(wb_.path("DOCUMENT_MULTICREATE.reply").c_str());
}

// The last exit hands back a store without root and the last write fails:
// the entry point sends nothing and the session store is back.
TEST_F(MultiCreate, WorkingStoreWithoutRootIsAFailedRequest) {
  exit_on();
  cst_storage_backup();
  cst_storage_clear();
  kxtest::add_object("STRANGER", "DESCRIPTION", "from the exit");
  const std::string image_file = control_->file("rootless", kxtest::image_of_store());
  cst_storage_reset();
  cst_storage_cmd_status_rm();
  const kxtest::Content before = kxtest::content(cst_storage());
  offer();
  musela();
  at_call("G7MLOM", 2, [this, image_file] {
    control_->say("create custolib " + image_file + "\n");
    catstand_fail("G7MWRI", 31);
  });
  save();
  EXPECT_EQ((Shown{31, 20765}), catstand_shown());
  EXPECT_EQ(before, kxtest::content(cst_storage()));
  EXPECT_TRUE(wb_.read("request-1.obj").empty());
}

// Offering, selecting and creating cost the same calls per session model
// whatever their number.
TEST_F(MultiCreate, CallsPerModelStayConstant) {
  auto calls = [this](int n) {
    session(false);
    for (int i = 1; i <= n; ++i) model(100 + i, 1000 + i, i, ("part " + std::to_string(i)).c_str());
    catstand_active_set(101);
    wb_.stop();
    catstand_log_clear();
    offer();
    musela();
    mucrok();
    EXPECT_EQ(Shown{20764}, catstand_shown());
    return catstand_call_count(nullptr);
  };
  const int c500 = calls(500), c1000 = calls(1000), c2000 = calls(2000);
  EXPECT_EQ(c2000 - c1000, 2 * (c1000 - c500));
}

}  // namespace

namespace {

using namespace catstand_user;

// The command through the dialog catalogue of the loaded module, started as
// in CATIA, against the stand-in workbench.
class MultiCreateCommand : public kxupdate::CommandSession {
 protected:
  MultiCreateCommand() : CommandSession(false) {}
};

TEST_F(MultiCreateCommand, SelectAllAndCreate) {
  catstand_model_add(1, 10, 1);
  catstand_model_names_set(1, "", "active part");
  catstand_model_add(2, 20, 2);
  catstand_model_names_set(2, "", "loose part");
  catstand_active_set(1);
  load_copy("wbsync_mc.so", menu_dir("data", nullptr));
  std::string failure;
  kxtest::capture_stdout([&] { ASSERT_EQ(1, catstand_engine_start(&failure)) << failure; });
  catstand_log_clear();
  kxtest::capture_stdout([&] {
    EXPECT_EQ(
        1, catstand_engine_command("DBMCRE", {Yes(), Button("SELALL"), Button("SAVE")}, &failure))
        << failure;
  });
  EXPECT_EQ(Shown{20998}, catstand_shown());
  const std::vector<std::string> want = {"MUCINI", "MULCRE", "MUSELA",
                                         "MUCROK", "ISSTAT", "MUCEXI"};
  std::vector<std::string> called;
  for (const std::string &r : catstand_engine_trace())
    if (std::find(want.begin(), want.end(), r) != want.end()) called.push_back(r);
  EXPECT_EQ(want, called);
  const std::string request = wb_.read("request-1.obj");
  EXPECT_NE(std::string::npos, request.find("REQUEST_DOCUMENT_MULTICREATE"));
  EXPECT_NE(std::string::npos, request.find("active part"));
  EXPECT_NE(std::string::npos, request.find("loose part"));
  // Both files went to the workbench's names.
  int moved = 0;
  for (const auto &e : std::filesystem::directory_iterator(exchange_))
    moved += e.path().filename().string().rfind("MC", 0) == 0;
  EXPECT_EQ(2, moved);
}

}  // namespace

// MULT CRE at its edges: CATIA failing in the middle of SAVE, replies and
// exit images the other tests do not use, odd titles, and a second run of
// the command in the same session.
namespace {

using namespace kxmulticreate;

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
      {"the second row's pointer",
       [](MultiCreateEdges &) { at_call("GMOPTR", 5, [] { catstand_fail("GMOPTR", 61); }); },
       {61},
       false},
      // The second row's title: after SAVE's choice and the first title.
      {"the second row's title",
       [](MultiCreateEdges &) { at_call("GMIKCH", 3, [] { catstand_fail("GMIKCH", 62); }); },
       {62},
       false},
      {"the active model's handle for the second row",
       [](MultiCreateEdges &) { at_call("G7MCJN", 2, [] { catstand_fail("G7MCJN", 63); }); },
       {63},
       false},
      {"the lists emptied at the end",
       [](MultiCreateEdges &) { at_call("GMORAL", 1, [] { catstand_fail("GMORAL", 64); }); },
       {64},
       true},
      {"no reply",
       [](MultiCreateEdges &t) { t.wb_.write("DOCUMENT_MULTICREATE.reply", "close\n"); },
       {20765},
       false},
      {"an empty image under CUSTOLIB",
       [](MultiCreateEdges &t) {
         t.control_->say("create custolib " + t.control_->file("empty", "") + "\n");
       },
       {20974, 20974, 20998},
       true},  // the unreadable image shown at each exit
      {"a truncated image under CUSTOLIB",
       [](MultiCreateEdges &t) {
         std::string image = kxtest::image_of_store();
         image.resize(image.size() / 2);
         t.control_->say("create custolib " + t.control_->file("cut", image) + "\n");
       },
       {20998},
       true},
      {"every model refused",
       [](MultiCreateEdges &t) { t.control_->say("create refuse 5\n"); },
       {20998},
       false},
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
    EXPECT_EQ(0, edbglo.stackId);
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
  EXPECT_EQ(0, edbglo.stackId);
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
      {"the active model unnamed",
       [] { catstand_fail("GIONAM", 72); },
       [] {},
       {},
       {20},
       {"loose part"}},
      {"no axis systems",
       [] {},
       [] { catstand_fail("GUMSEL", 73, -1); },
       {},
       {10, 20},
       {"active part", "loose part"}},
      {"the first model not found",
       [] {},
       [] { catstand_fail("G7MLOM", 74); },
       {},
       {10, 20},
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
    EXPECT_EQ(0, edbglo.stackId);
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
    if (exit) {
      EXPECT_NE(std::string::npos, image.find("W-KNOWN"));
    }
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
  EXPECT_EQ(0, edbglo.stackId);
  EXPECT_EQ(2u, cst_member_list_split(request(1)["ROOT"]["DOCCOMS"].c_str()).size());
}

}  // namespace

}  // namespace multi_create_test
