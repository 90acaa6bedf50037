// REPLACE against the stand-in workbench: the new tree loaded on success,
// the store as at the request and the selection taken back on failure, and
// nothing sent for a selection that cannot be replaced.
#include "dialogs/editing/replace_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/editing/editing_fixture.h"
#include "dialogs/module/appdata_store.h"
#include "dialogs/module/module_start.h"
#include "dialogs/selection/subassembly_select.h"
#include "standins/catia/catstand_reads.h"
#include "store/docfile.h"
#include "store/docrel.h"

namespace replace_command_test {

namespace {

using namespace kxediting;

// The store when the entry point took its copy; empty when it took none.
kxtest::Content &copied() {
  static kxtest::Content store;
  return store;
}

// The store as the merge leaves it; the workplane mode, which follows the
// option, aside.
kxtest::Content tree_of_store() {
  kxtest::Content c = kxtest::content(cst_storage());
  c["ROOT"].erase("wp_modus");
  return c;
}

// R (r: 11) with A placed twice under one nha id (A1: a1 12, with the leaf
// B1: b1 14 below it; A2: a2 13); the store's active model is 90, its swap
// model the session's 20.
class Replace : public Editing {
 protected:
  void SetUp() override {
    Editing::SetUp();
    tree();
  }
  void tree() {
    R = doc("ER");
    A1 = doc("EA1");
    A2 = doc("EA2");
    B1 = doc("EB");
    rA1 = link(R, A1, "N1");
    link(R, A2, "N1");
    link(A1, B1, "N2");
    cst_storage_rootdocdesc_set(R.c_str());
    loaded(R, 11, 110, 1);
    a1 = loaded(A1, 12, 120, 2);
    loaded(A2, 13, 130, 3);
    loaded(B1, 14, 140, 4);
    catstand_model_add(20, 200, 9);
    cst_storage_swap_model_set(20);
    static const edb_frame_steps steps = {
        [] {
          copied() = tree_of_store();
          cst_storage_backup();
        },
        [] { cst_storage_reset(); },
        [] { return commInit(); },
        [] { commEnd(); },
        [](int) { return 1; },
        [](int) { return 1; },
    };
    edb_frame_steps_set(&steps);
    copied().clear();
  }
  void again() {
    fresh();
    tree();
  }
  // A1's model picked in workplane mode 1 (as the part list's OK leaves
  // it), the selection checked; then YES:REPLACE.
  static void select_and_replace() {
    kxtest::capture_stdout([] {
      asrpin();
      const int one = 1;
      cst_conf_wp_modus_opt_set_f(&one);
      catstand_picked_set(12);
      ovhla();
      ovtpop();
      assrpl();
      catstand_log_clear();
      asrepl();
    });
  }
  static std::vector<int> lit() {
    std::vector<int> out;
    for (int h : {11, 12, 13, 14})
      if (catstand_model_highlighted(h)) out.push_back(h);
    return out;
  }

  std::string R, A1, A2, B1, rA1, a1;
};

TEST_F(Replace, TheNewTreeIsLoaded) {
  ASSERT_EQ(catstand_model_file_make("EXMAP", "w1", 2, 100), 1);
  ASSERT_EQ(catstand_model_file_make("EXMAP", "w9", 2, 100), 1);
  const std::string location = "{DDNAME} EXMAP\n{EXTERNAL_LOCATION} " + exchange_;
  reply("ASSEMBLY_RELATIONSHIP_REPLACE", 100,
        "@ROOT\n{EDESC_ID} ER2\n{DOCCOMS} {K1}\n{SUBASSRELATIONS} {L1}\n\n"
        "@K1\n{ID} W1\n" +
            location +
            "/w1.model\n{DESCRIPTION} Root part\n\n"
            "@L1\n{NHA_ID} N9\n{SUBASSRELATIONS} {A9}\n\n"
            "@A9\n{EDESC_ID} EA9\n{DOCCOMS} {K9}\n\n"
            "@K9\n{ID} W9\n" +
            location + "/w9.model\n{DESCRIPTION} New part\n");
  const Trace trace = command("CASRPL", {Pick(14), Yes("YES:REPLACE")});
  EXPECT_EQ(trace, (Trace{"ASRPIN", "OVHLA", "OVTPOP", "ASSRPL", "ASREPL", "COMEXI"}));

  kxtest::Content sent = request(1);
  EXPECT_EQ(sent["COMMAND"]["COMMAND"], "REQUEST_ASSEMBLY_RELATIONSHIP_REPLACE");
  EXPECT_EQ(sent["DOC2"]["EDESC_ID"], "EA1");
  EXPECT_EQ(refused(1), "");

  char root[CST_ID_BUFLEN];
  ASSERT_TRUE(cst_storage_rootdocdesc(root));
  EXPECT_EQ(kxtree::or_null(cst_document_exdesc_get(root)), "ER2");
  EXPECT_EQ(kxtree::or_null(cst_document_get(root, "DESCRIPTION")), "virtual root");
  EXPECT_EQ(kxtree::or_null(cst_document_get(root, "tmpflag")), "0");
  EXPECT_EQ(cst_storage_read_modus(), 1);
  EXPECT_FALSE(exists(A1));
  std::vector<std::string> read;
  for (const catstand_read &r : catstand_reads())
    if (r.handle != 0) read.push_back(r.reference.substr(r.reference.find('w'), 2));
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read, (std::vector<std::string>{"w1", "w9"}));
  EXPECT_EQ(catstand_shown(), std::vector<int>{20504});
}

// While the part list shows, the sub-assembly may still be picked: the
// request is for the relation above the picked one, not above the line
// marked in the list; the list's OK still names the marked one. The list
// reads R, A1, B1, A2; A1 and A2 share the relation N1, B1 hangs by N2.
TEST_F(Replace, APickWhileThePartListShowsNamesThePickedSubAssembly) {
  struct Case {
    const char *what;
    catstand_item choice;
    Trace trace;
    const char *relation;
  } cases[] = {
      {"picked",
       Pick(14),
       {"ASRPIN", "OVMWLI", "OVMWLS", "OVHLA", "OVTPOP", "ASSRPL", "ASREPL", "COMEXI"},
       "N1"},
      {"chosen in the list",
       Button("OK"),
       {"ASRPIN", "OVMWLI", "OVMWLS", "OVMWOK", "OVHLA", "OVTPOP", "ASSRPL", "ASREPL", "COMEXI"},
       "N2"},
  };
  int requests = 0;  // the stand-in workbench counts on across the cases
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    again();
    wb_.write("ASSEMBLY_RELATIONSHIP_REPLACE.reply", "code 110\n");
    EXPECT_EQ(command("CASRPL", {Yes("YES:PART LIST"), Select({3}), c.choice, Yes("YES:REPLACE")}),
              c.trace);
    EXPECT_EQ(catstand_shown(), std::vector<int>{20760});
    EXPECT_EQ(request(++requests)["REL"]["NHA_ID"], c.relation);
    EXPECT_FALSE(received(requests + 1));
    EXPECT_EQ(catstand_dialog_object("PANEL")->visible, 0);
  }
}

// Every failure after sending puts the store back as it was at the request,
// takes the selection back (no highlights, the model the request found
// active made active again, the saved workplane mode) and says why.
TEST_F(Replace, AFailureLeavesTheStoreAsAtTheRequest) {
  struct Case {
    const char *reply;  // null: nobody listens
    int shown;
    bool message;
  } cases[] = {
      {"code 110\n", 20760, false}, {"code 120\n", 20765, true},
      {"code 130\n", 20765, true},  {"misbehave close\n", 20765, true},
      {"code 105\n", 20765, true},  // no tree: nothing replaced
      {nullptr, 20764, false},
  };
  int requests = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.reply ? c.reply : "unreachable");
    again();
    if (c.reply)
      wb_.write("ASSEMBLY_RELATIONSHIP_REPLACE.reply", c.reply);
    else
      unreachable();
    int ignored = 0;
    storwr(&ignored);
    const std::string image = written_image();
    const kxtest::Content before = tree_of_store();
    select_and_replace();
    EXPECT_EQ(catstand_shown(), std::vector<int>{c.shown});
    EXPECT_EQ(catstand_message_line(), c.message
                                           ? std::vector<std::string>{"Look upon your workbench !"}
                                           : std::vector<std::string>{});
    EXPECT_EQ(written_image(), image);
    EXPECT_EQ(received(requests + 1), c.reply != nullptr);
    requests += c.reply != nullptr;
    // The only change: the model active at the request recorded (it was 90).
    kxtest::Content expected = before;
    expected["ROOT"]["active_model_id"] = "20";
    EXPECT_EQ(tree_of_store(), expected);
    if (c.reply) {
      EXPECT_EQ(copied(), expected);
    }
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(catstand_active(), 20);
    EXPECT_EQ(wp_mode(), 0);
    EXPECT_EQ(edbovm.lstState, 0);
    EXPECT_EQ(edbglo.stackId, 0);
    kxtest::capture_stdout([] { comexi(); });
  }
}

// Nothing is asked of the workbench for a selection the check refused or
// for none at all.
TEST_F(Replace, NothingSentWithoutACheckedSelection) {
  cst_docrel_updass_set(1, rA1.c_str());
  select_and_replace();
  EXPECT_EQ(catstand_shown(), std::vector<int>{20950});
  kxtest::capture_stdout([] { comexi(); });

  cst_docrel_updass_set(0, rA1.c_str());
  catstand_log_clear();
  kxtest::capture_stdout([] {
    asrpin();
    assrpl();  // the check of an empty selection passes
    asrepl();
  });
  EXPECT_EQ(catstand_shown(), std::vector<int>{20638});
  EXPECT_FALSE(received(1));
  EXPECT_EQ(catstand_call_count("G7MSWA"), 0);
}

}  // namespace

}  // namespace replace_command_test
