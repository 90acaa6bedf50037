// The session's commands run a second time, after a failed run, and with
// replies the session itself does not use: what the user sees, what the
// workbench receives and what the store keeps follow each run, not the one
// before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenario/module_session.h"
#include "tests/support/appdata_image.h"

namespace {

using kxsession::Outcome;
using kxsession::Session;
using Numbers = std::vector<int>;
using Lines = std::vector<std::string>;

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

// CATIA cannot write the cover at the panel's OK: nothing is sent, and the
// next UPDATE ALL offers and sends the cover as the first would have.
TEST(ModuleSessionAgain, AfterAFailedModelWriteTheEditIsStillSent) {
  Session s;
  read_and_edit(s);
  const std::string before = Session::image();
  Outcome o = s.host({"fail G7MWRI 4711", kUpdateAll});
  EXPECT_TRUE(o.ran) << o.failure;
  EXPECT_EQ(o.shown, (Numbers{4711, 4711}));  // by the write, then by the OK step
  EXPECT_EQ(o.verbs, Lines{});
  EXPECT_EQ(Session::image(), before);
  o = s.update_all();
  EXPECT_TRUE(o.ran) << o.failure << o.account;
  EXPECT_EQ(o.shown, Numbers{20506});
  EXPECT_NE(marks(s, o).find("component W-COVER UPDPOS 0 was_active 1"), std::string::npos)
      << marks(s, o);
}

}  // namespace
