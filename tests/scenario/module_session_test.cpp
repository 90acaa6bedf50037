// A user's working session with the workbench module, step by step: the
// one `./run demo` tells (module_session.h). Start here to see how the
// module, CATIA and the workbench meet.
//
// The stand-in workbench runs as a process of its own and holds a gearbox;
// the stand-in CATIA host has the built module loaded. After each step the
// test checks what the user sees, what the workbench received, the store
// image the module left in CATIA application data (and that it reads back
// as a store), the model files in the exchange directory and the CATIA
// calls that matter for the step. Then the same commands run again, after
// failed runs and with other replies.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/scenario/module_session.h"
#include "tests/support/appdata_image.h"
#include "tests/support/objset_content.h"

namespace {

using kxsession::Outcome;
using kxsession::Session;
using Numbers = std::vector<int>;
using Lines = std::vector<std::string>;
using Names = std::set<std::string>;

// --- One helper per kind of check ------------------------------------------------

// What the user sees: the numbers shown, the status panel's lines.
void expect_user_sees(const Outcome &o, const Numbers &shown, const Lines &status = {}) {
  EXPECT_TRUE(o.ran) << o.failure << "\n" << o.account;
  EXPECT_EQ(o.shown, shown) << o.account;
  EXPECT_EQ(o.status, status);
}

// The verbs the workbench received in this step, in order.
// Fatal: the steps read the requests by their numbers.
void expect_received(const Outcome &o, const Lines &verbs) {
  ASSERT_EQ(o.verbs, verbs);
}

// A loaded component of the store: its model handle (0: none) and whether
// it counts as changed since the last update.
struct Component {
  std::string document;  // its document's workbench id
  int handle = 0;
  int changed = 0;
  bool operator==(const Component &) const = default;
};
using Tree = std::map<std::string, Component>;  // by workbench id

std::ostream &operator<<(std::ostream &out, const Component &c) {
  return out << c.document << " model " << c.handle << (c.changed ? " changed" : "");
}

// The image in CATIA application data, loaded into this process's store:
// it must read back as the store it was written from, and its components
// are the tree.
Tree image_tree() {
  const std::string image = Session::image();
  EXPECT_FALSE(image.empty());
  EXPECT_TRUE(Session::load_image());
  const kxtest::Content loaded = kxtest::content(cst_storage());
  const std::string again = kxtest::image_of_store();
  EXPECT_EQ(again.size(), image.size());
  catstand_area_set("EDMSTORA", again);
  EXPECT_TRUE(Session::load_image());
  catstand_area_set("EDMSTORA", image);
  EXPECT_TRUE(kxtest::content(cst_storage()) == loaded) << "the image does not read back";
  Tree tree;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const char *key = sys_objset_key_cget(c);
    const sys_obj *o = sys_objset_obj_cget(c);
    const char *type = sys_obj_slotvalue_get(o, "type");
    if (!type || std::string(type) != "DocComponent") continue;
    Component com;
    const char *doc = cst_docfile_document_get(key);
    com.document =
        doc && cst_document_get(doc, "edesc_id") ? cst_document_get(doc, "edesc_id") : "";
    cst_docfile_jmdlo(key, &com.handle);
    cst_docfile_was_active(key, &com.changed);
    tree[cst_docfile_id(key) ? cst_docfile_id(key) : ""] = com;
  }
  return tree;
}

Names exchange_files(const Session &s) {
  Names out;
  for (const auto &e : std::filesystem::directory_iterator(s.exchange()))
    out.insert(e.path().filename().string());
  return out;
}

// CATIA's reads of model files in the step, by file title.
std::map<std::string, catstand_read> model_reads(const Outcome &o) {
  std::map<std::string, catstand_read> out;
  for (const catstand_read &r : o.reads)
    if (r.storage == "FILE") out[kxsession::trimmed(r.reference.substr(8))] = r;
  return out;
}

TEST(ModuleSession, FromModuleStartToDefault) {
  Session s;
  ASSERT_TRUE(s.up()) << s.why();
  const std::string x = s.exchange() + "/";

  // The user starts the module: a first start sets up the maps.
  Outcome o = s.start();
  expect_user_sees(o, {20600, 20605});
  expect_received(o, {});
  EXPECT_EQ(kxtest::area("MODULEID").size(), 8u);

  // READ: the gearbox comes into the empty session; the workbench delivers
  // its models, CATIA reads each at its place and calls it by its
  // description. A clean load shows 20504 and no status panel.
  o = s.read();
  expect_user_sees(o, {20504});
  EXPECT_EQ(o.message_line, (Lines{"Housing", "Cover", "Shaft", "Gear"}));
  ASSERT_NO_FATAL_FAILURE(expect_received(o, {"ASSEMBLY_REREAD"}));
  EXPECT_EQ(s.request(o.numbers[0])["COMMAND"]["EXMAP"], s.exchange());
  EXPECT_EQ(exchange_files(s),
            (Names{"W-HOUSING.model", "W-COVER.model", "W-SHAFT.model", "W-GEAR.model"}));
  auto reads = model_reads(o);
  ASSERT_EQ(reads.size(), 4u);
  const int housing = reads["W-HOUSING"].handle, cover = reads["W-COVER"].handle,
            shaft = reads["W-SHAFT"].handle, gear = reads["W-GEAR"].handle;
  EXPECT_EQ(catstand_model_title(cover), "Cover");
  EXPECT_EQ(catstand_model_title(gear), "Gear");
  // The gear sits 30 up in the shaft sub-assembly, itself at (40, 0, 20).
  EXPECT_EQ(std::vector<double>(reads["W-GEAR"].placement + 9, reads["W-GEAR"].placement + 12),
            (std::vector<double>{40, 0, 50}));
  Tree tree = image_tree();
  EXPECT_EQ(tree, (Tree{{"W-HOUSING", {"E-GEARBOX", housing, 0}},
                        {"W-COVER", {"E-GEARBOX", cover, 0}},
                        {"W-SHAFT", {"E-SHAFT", shaft, 0}},
                        {"W-GEAR", {"E-SHAFT", gear, 0}}}));

  // The user changes the cover's geometry in CATIA: no module routine runs.
  const std::string image_before_edit = Session::image();
  const std::string cover_file = kxsession::slurp(x + "W-COVER.model");
  o = s.edit();
  expect_user_sees(o, {});
  expect_received(o, {});
  EXPECT_EQ(Session::image(), image_before_edit);

  // UPDATE ALL: the panel offers the cover alone; OK writes its model and
  // sends the assembly with the cover marked changed.
  o = s.update_all();
  expect_user_sees(o, {20506}, {"Cover W-COVER: new geometry stored"});
  ASSERT_NO_FATAL_FAILURE(expect_received(o, {"ASSEMBLY_UPDATE"}));
  const std::string marks =
      s.workbench().read("request-" + std::to_string(o.numbers[0]) + ".update");
  EXPECT_NE(marks.find("component W-COVER UPDPOS 0 was_active 1"), std::string::npos) << marks;
  for (const char *other : {"W-HOUSING", "W-SHAFT", "W-GEAR"})
    EXPECT_NE(marks.find(std::string("component ") + other + " UPDPOS 0 was_active 0"),
              std::string::npos)
        << marks;
  EXPECT_EQ(catstand_call_count("G7MWRI"), 1);
  EXPECT_NE(kxsession::slurp(x + "W-COVER.model"), cover_file);  // the edit went out
  tree = image_tree();
  EXPECT_EQ(tree["W-COVER"], (Component{"E-GEARBOX", cover, 0}));  // sent: no longer changed

  // REREAD RESYNC: a colleague added a bearing to the shaft sub-assembly.
  // The loaded models stay as they are; only the bearing is read.
  o = s.resync();
  expect_user_sees(o, {20504});
  EXPECT_EQ(o.message_line, Lines{"Bearing"});
  ASSERT_NO_FATAL_FAILURE(expect_received(o, {"ASSEMBLY_REREAD"}));
  reads = model_reads(o);
  ASSERT_EQ(reads.size(), 1u);
  const int bearing = reads["W-BEARING"].handle;
  EXPECT_NE(bearing, 0);
  EXPECT_TRUE(exchange_files(s).count("W-BEARING.model"));
  tree = image_tree();
  EXPECT_EQ(tree, (Tree{{"W-HOUSING", {"E-GEARBOX", housing, 0}},
                        {"W-COVER", {"E-GEARBOX", cover, 0}},
                        {"W-SHAFT", {"E-SHAFT", shaft, 0}},
                        {"W-GEAR", {"E-SHAFT", gear, 0}},
                        {"W-BEARING", {"E-SHAFT", bearing, 0}}}));

  // CREATE: the bracket, drawn with a frame in CATIA's start model, becomes
  // document W-BRACKET; its title block gets the drawing number and the
  // model goes to the workbench again. CREATE writes no store image.
  const std::string image_before_create = Session::image();
  o = s.create();
  expect_user_sees(o, {20503, 20502}, {"Document W-BRACKET created", "Document W-BRACKET updated"});
  ASSERT_NO_FATAL_FAILURE(
      expect_received(o, {"DOCUMENT_CREATE", "DOCUMENT_ATTRS", "DOCUMENT_UPDATE"}));
  EXPECT_EQ(s.request(o.numbers[0])["COMMAND"]["COMMAND"], "REQUEST_DOCUMENT_CREATE");
  EXPECT_TRUE(exchange_files(s).count("W-BRACKET.model"));
  EXPECT_FALSE(exchange_files(s).count("QELMODELNAME.model"));
  EXPECT_EQ(catstand_call_count("G7MWRI"), 2);  // for the creation, then for the update
  Lines frame;
  for (int t : catstand_view_texts(s.frame_view()))
    if (!catstand_text_erased(t)) frame.push_back(catstand_text_string(t));
  EXPECT_EQ(frame, Lines{"Drawing no. 4711"});
  EXPECT_EQ(catstand_model_title(kxsession::kFirstModel), "Bracket");
  EXPECT_EQ(Session::image(), image_before_create);

  // MULT CRE: the spacer and the washer, both taken; their files carry the
  // workbench's names afterwards. No store image either.
  o = s.mult_cre();
  expect_user_sees(o, {20998});
  ASSERT_NO_FATAL_FAILURE(expect_received(o, {"DOCUMENT_MULTICREATE"}));
  Names sent;
  for (const auto &[key, slots] : s.request(o.numbers[0]))
    if (slots.count("DESCRIPTION") && key != "ROOT") sent.insert(slots.at("DESCRIPTION"));
  EXPECT_EQ(sent, (Names{"Spacer", "Washer"}));
  int named = 0;
  for (const std::string &f : exchange_files(s)) named += f.rfind("MC", 0) == 0;
  EXPECT_EQ(named, 2);
  EXPECT_FALSE(exchange_files(s).count("Spacer.model"));
  EXPECT_EQ(catstand_call_count("G7MWRI"), 2);
  EXPECT_EQ(Session::image(), image_before_create);

  // HELP starts the configured viewer with the help alias.
  o = s.help();
  expect_user_sees(o, {});
  EXPECT_EQ(o.message_line, Lines{"Try to connect to helper"});
  EXPECT_EQ(s.workbench().await("data/viewer.args"), "-url file:/doc/kalvex/help.html\n");

  // DEFAULT: the user picks the workplane type Multiselection, and the
  // preferences opened again preselect it.
  o = s.defaults();
  expect_user_sees(o, {});
  expect_received(o, {});
  EXPECT_EQ(kxsession::trimmed(catstand_dialog_object("WPTYPE")->choice), "TYPEMUL");
}

// --- Again: the commands run a second time, after a failed run, and with
// replies the session itself does not use. What the user sees, what the
// workbench receives and what the store keeps follow each run, not the one
// before it.

const std::string kUpdateAll = "menu UPDATE/ALL yes select:SELECTED=1 button:SAVE";
const std::string kResync = "menu REREAD/RESYNC yes";
const std::string kCreate = "menu DOCUMENT/CREATE yes button:STATCNL";
const std::string kMultCre = "menu \"DOCUMENT/MULT CRE\" yes button:SELALL button:SAVE";

// The session read and started, the cover edited.
void read_and_edit(Session &s) {
  ASSERT_TRUE(s.up()) << s.why();
  ASSERT_TRUE(s.start().ran);
  ASSERT_EQ(s.read().shown, Numbers{20504});
  ASSERT_TRUE(s.edit().ran);
}

std::string marks(Session &s, const Outcome &o) {
  return o.numbers.empty()
             ? ""
             : s.workbench().read("request-" + std::to_string(o.numbers.back()) + ".update");
}

// A workbench that hangs up on each command: the user sees message 1 and
// 20765 (20644 for CREATE); the same command afterwards goes as a first one
// and finds what the failed run did not send.
TEST(ModuleSessionAgain, AfterAFailedRunTheCommandGoesAsTheFirst) {
  Session s;
  read_and_edit(s);

  s.workbench().write("ASSEMBLY_UPDATE.reply", "misbehave close\n");
  Outcome o = s.host({kUpdateAll});
  EXPECT_TRUE(o.ran) << o.failure;
  EXPECT_EQ(o.shown, Numbers{20765});
  EXPECT_EQ(o.message_line, Lines{"Look upon your workbench !"});
  o = s.update_all();
  EXPECT_TRUE(o.ran) << o.failure << o.account;
  EXPECT_EQ(o.shown, Numbers{20506});
  EXPECT_NE(marks(s, o).find("component W-COVER UPDPOS 0 was_active 1"), std::string::npos)
      << marks(s, o);

  // A failed RESYNC leaves the store as it was.
  const std::string before = Session::image();
  s.workbench().write("ASSEMBLY_REREAD.reply", "misbehave close\n");
  o = s.host({kResync});
  EXPECT_EQ(o.shown, Numbers{20765});
  EXPECT_EQ(kxtest::objects_of(Session::image()), kxtest::objects_of(before));
  o = s.resync();
  EXPECT_EQ(o.shown, Numbers{20504});
  EXPECT_EQ(o.message_line, Lines{"Bearing"});

  // A failed CREATE, then the CREATE of the session.
  s.workbench().write("DOCUMENT_CREATE.reply", "misbehave close\n");
  o = s.host({"menu DOCUMENT/CREATE yes"});
  EXPECT_TRUE(o.ran) << o.failure;
  EXPECT_EQ(o.shown, Numbers{20644});
  o = s.create();
  EXPECT_TRUE(o.ran) << o.failure << o.account;
  EXPECT_EQ(o.shown, (Numbers{20503, 20502}));
  EXPECT_EQ(o.verbs, (Lines{"DOCUMENT_CREATE", "DOCUMENT_ATTRS", "DOCUMENT_UPDATE"}));

  // A failed MULT CRE: both models are offered again and sent.
  s.workbench().write("DOCUMENT_MULTICREATE.reply", "misbehave close\n");
  for (const char *title : {"Spacer", "Washer"}) {
    catstand_model_add(600 + title[0], 600 + title[0], 600 + title[0]);
    catstand_model_names_set(600 + title[0], "", title);
  }
  o = s.host({kMultCre});
  EXPECT_EQ(o.shown, Numbers{20765});
  std::remove(s.workbench().path("DOCUMENT_MULTICREATE.reply").c_str());
  o = s.host({kMultCre});
  EXPECT_TRUE(o.ran) << o.failure << o.account;
  EXPECT_EQ(o.shown, Numbers{20998});
  ASSERT_EQ(o.verbs, Lines{"DOCUMENT_MULTICREATE"});
  int sent = 0;
  for (const auto &[key, slots] : s.request(o.numbers[0]))
    sent += key != "ROOT" && slots.count("DESCRIPTION");
  EXPECT_EQ(sent, 2);
}

// Run twice: the second run shows what its own reply brings.
TEST(ModuleSessionAgain, TheSecondRunShowsItsOwnReply) {
  Session s;
  read_and_edit(s);
  ASSERT_EQ(s.update_all().shown, Numbers{20506});

  // CATIA still has the cover swapped in: offered again; the panel lists
  // this reply's lines only.
  s.workbench().write("ASSEMBLY_UPDATE.set", "@ROOT\n{STATS} {{second update}}\n");
  Outcome o = s.host({kUpdateAll});
  EXPECT_TRUE(o.ran) << o.failure;
  EXPECT_EQ(o.shown, Numbers{20506});
  EXPECT_EQ(o.status, Lines{"second update"});

  // MULT CRE twice: nothing is left to create the second time. (CATIA's
  // start model gets a title: one without cannot be written.)
  catstand_model_names_set(kxsession::kFirstModel, "", "Start");
  o = s.mult_cre();
  ASSERT_EQ(o.shown, Numbers{20998}) << o.account;
  // (The dialog still waits on the panel's buttons: the user saves nothing.)
  o = s.host({kMultCre});
  EXPECT_TRUE(o.ran) << o.failure;
  EXPECT_EQ(o.shown, Numbers{20998});
  EXPECT_EQ(o.message_line, Lines{"No Models to Create"});
  EXPECT_EQ(o.verbs, Lines{});

  // A READ whose reply brings no status lines shows no panel.
  o = s.read();
  EXPECT_EQ(o.shown, Numbers{20504});
  EXPECT_EQ(o.status, Lines{});
}

// The host's edit line takes a loaded model's handle, nothing else.
TEST(ModuleSessionAgain, EditTakesALoadedModelOnly) {
  Session s;
  ASSERT_TRUE(s.up()) << s.why();
  for (const char *line :
       {"edit", "edit 0", "edit -1", "edit 77777", "edit x", "edit 900 1", "edit 900x"})
    EXPECT_FALSE(s.host({line}).ran) << line;
  EXPECT_TRUE(s.host({"edit 900"}).ran);
}

// CATIA cannot write the cover at the panel's OK: the error is shown once,
// the update still goes to the workbench without it, a status line names
// it, and the next UPDATE ALL offers and sends the cover as the first would
// have.
TEST(ModuleSessionAgain, AfterAFailedModelWriteTheEditIsStillSent) {
  Session s;
  read_and_edit(s);
  Outcome o = s.host({"fail G7MWRI 4711", kUpdateAll});
  EXPECT_TRUE(o.ran) << o.failure;
  // Then whatever the workbench answers.
  ASSERT_FALSE(o.shown.empty());
  EXPECT_EQ(o.shown.front(), 4711);
  EXPECT_EQ(std::count(o.shown.begin(), o.shown.end(), 4711), 1);
  EXPECT_EQ(o.verbs, Lines{"ASSEMBLY_UPDATE"});
  EXPECT_NE(marks(s, o).find("component W-COVER UPDPOS 0 was_active 0"), std::string::npos)
      << marks(s, o);
  o = s.update_all();
  EXPECT_TRUE(o.ran) << o.failure << o.account;
  EXPECT_EQ(o.shown, Numbers{20506});
  EXPECT_NE(marks(s, o).find("component W-COVER UPDPOS 0 was_active 1"), std::string::npos)
      << marks(s, o);
}

}  // namespace
