// ADD TMP run by the stand-in's dialog engine against the stand-in
// workbench: the temporary sub-trees below each instance of the workplane,
// their models at their placements, load failures in the status panel, and
// the workbench's failures.
#include "dialogs/editing/add_tmp_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/editing/editing_fixture.h"
#include "dialogs/positioning/placement_update.h"
#include "dialogs/positioning/undo.h"
#include "standins/catia/catstand_reads.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/dyn.h"
#include "store/member_list.h"
#include "tests/support/objset_content.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_list.h"
#include "workbench/docdesc_matrix.h"

namespace add_tmp_command_test {

namespace {

using namespace kxediting;

// R (r: 11) holds the workplane's document twice: A1 at (0, 100, 0) and A2
// at (0, 200, 0), both EA; A1 is the workplane. The workbench's answer is
// T (model w7) with U (model w8) below it at (10, 0, 0).
class AddTmp : public Editing {
 protected:
  void SetUp() override {
    Editing::SetUp();
    tree();
  }
  void tree() {
    R = doc("ER");
    A1 = doc("EA");
    A2 = doc("EA");
    const double at100[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 100, 0};
    const double at200[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 200, 0};
    const double stale[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 999, 999, 999};
    cst_docrel_D12matrix_set(link(R, A1, "N1").c_str(), at100);
    rA2 = link(R, A2, "N1");
    cst_docrel_D12matrix_set(rA2.c_str(), at200);
    cst_docrel_D12abs_matrix_set(rA2.c_str(), stale);  // recomputed from the root
    cst_storage_rootdocdesc_set(R.c_str());
    cst_storage_workplane_set(A1.c_str());
    cst_document_workplane_set(A1.c_str());
    loaded(R, 11, 110, 1);
  }
  void again() {
    fresh();
    tree();
  }
  // workplane: U comes marked as workplane, as in the trees of a READ.
  void answer(bool with_w8, bool workplane = false) {
    ASSERT_EQ(catstand_model_file_make("EXMAP", "w7", 2, 100), 1);
    if (with_w8) {
      ASSERT_EQ(catstand_model_file_make("EXMAP", "w8", 2, 100), 1);
    }
    const std::string location = "{DDNAME} EXMAP\n{EXTERNAL_LOCATION} " + exchange_;
    reply("ASSEMBLY_TMP_SELECTION", 100,
          "@ROOT\n{EDESC_ID} ET\n{DOCCOMS} {K7}\n{SUBASSRELATIONS} {L1}\n\n"
          "@K7\n{ID} W7\n" +
              location +
              "/w7.model\n{DESCRIPTION} Top part\n\n"
              "@L1\n{NHA_ID} N7\n{SUBASSRELATIONS} {U}\n"
              "{MATRIX} 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 10.0 0.0 0.0 1.0\n\n"
              "@U\n{EDESC_ID} EU\n{DOCCOMS} {K8}\n" +
              (workplane ? "{WORKPLANE} 1\n" : "") +
              "\n"
              "@K8\n{ID} W8\n" +
              location + "/w8.model\n{DESCRIPTION} Lower part\n");
  }
  // The Documents below the document, depth first, itself left out.
  static std::vector<std::string> below(const std::string &id) {
    std::vector<std::string> all = cst_member_list_split(docdesc_all_ass_get(id.c_str(), nullptr));
    return std::vector<std::string>(all.begin() + 1, all.end());
  }
  // Model title (from its file) and translation of each model read.
  static std::set<std::pair<std::string, std::vector<double>>> reads() {
    std::set<std::pair<std::string, std::vector<double>>> out;
    for (const catstand_read &r : catstand_reads())
      if (r.handle != 0)
        out.insert({r.reference.substr(r.reference.find('w'), 2),
                    {r.placement[9], r.placement[10], r.placement[11]}});
    return out;
  }

  // The Documents of the tree that carry the workplane mark.
  std::vector<std::string> marked() const {
    std::vector<std::string> out;
    for (const std::string &d : cst_member_list_split(docdesc_all_ass_get(R.c_str(), nullptr)))
      if (cst_document_workplane_get(d.c_str()) != 0) out.push_back(d);
    return out;
  }
  static std::string workplane() {
    char wp[CST_ID_BUFLEN];
    cst_storage_workplane(wp);
    return wp;
  }

  std::string R, A1, A2, rA2;
};

TEST_F(AddTmp, ATemporaryCopyBelowEachInstanceOfTheWorkplane) {
  answer(true);
  EXPECT_EQ(command("CASRDT", {Yes("YES:ADD TEMPORARY")}),
            (Trace{"ADDINI", "ASSRDT", "STATLI", "ISSTAT", "COMEXI"}));
  EXPECT_EQ(catstand_shown(), std::vector<int>{20505});
  EXPECT_EQ(request(1)["COMMAND"]["COMMAND"], "REQUEST_ASSEMBLY_TMP_SELECTION");
  for (const std::string &instance : {A1, A2}) {
    const std::vector<std::string> added = below(instance);
    ASSERT_EQ(added.size(), 2u) << instance;
    for (const std::string &d : added) EXPECT_EQ(cst_document_tmpflag(d.c_str()), 1) << d;
  }
  EXPECT_EQ(cst_document_tmpflag(A1.c_str()), 0);
  using Read = std::pair<std::string, std::vector<double>>;
  EXPECT_EQ(
      reads(),
      (std::set<Read>{
          {"w7", {0, 100, 0}}, {"w7", {0, 200, 0}}, {"w8", {10, 100, 0}}, {"w8", {10, 200, 0}}}));
  EXPECT_EQ(cst_storage_read_modus(), 2);
  char wp[CST_ID_BUFLEN];
  cst_storage_workplane(wp);
  EXPECT_EQ(std::string(wp), A1);
}

// A tree that marks a document as workplane adds copies without the mark:
// the user's workplane stays the only one, and dropping a copy later has no
// workplane to move to the root.
TEST_F(AddTmp, TheCopiesNeverTakeTheWorkplane) {
  answer(true, true);
  command("CASRDT", {Yes()});
  EXPECT_EQ(catstand_shown(), std::vector<int>{20505});
  EXPECT_EQ(workplane(), A1);
  EXPECT_EQ(marked(), std::vector<std::string>{A1});

  // The copy below A1 dropped by a pick of its top model.
  const std::vector<std::string> added = below(A1);
  ASSERT_EQ(added.size(), 2u);
  char com[CST_ID_BUFLEN];
  cst_document_docfile_get(added[0].c_str(), 0, com);
  int top = 0;
  ASSERT_EQ(cst_docfile_jmdlo(com, &top), 1);
  command("CASDRP", {Pick(top), Yes("YES:DROP"), Button("YES")});
  EXPECT_EQ(catstand_shown(), (std::vector<int>{20505, 20507}));
  EXPECT_TRUE(below(A1).empty());
  const std::vector<std::string> &line = catstand_message_line();
  EXPECT_EQ(std::count(line.begin(), line.end(), "MOVE WP TO ROOT"), 0);
  EXPECT_EQ(workplane(), A1);
  EXPECT_EQ(marked(), std::vector<std::string>{A1});
}

// A model that does not load is a line of the status panel and its
// component goes; the rest loads and the command still ends with 20505.
// The panel of an earlier command is nothing to wait for.
TEST_F(AddTmp, AModelThatFailsToLoadIsReportedAndTheRestLoads) {
  answer(false);
  edbsta = {1, -1, 2, 1};
  EXPECT_EQ(command("CASRDT", {Yes(), Button("STATCNL")}),
            (Trace{"ADDINI", "ASSRDT", "STATLI", "ISSTAT", "STATCN", "COMEXI"}));
  EXPECT_EQ(catstand_shown(), (std::vector<int>{20641, 20641, 20505}));
  const catstand_object *column = catstand_dialog_object("STATCOL");
  ASSERT_NE(column, nullptr);
  ASSERT_EQ(column->lines.size(), 2u);
  EXPECT_NE(column->lines[0].text.find("failed to load model Lower part"), std::string::npos);
  std::set<std::string> titles;
  for (const auto &[title, at] : reads()) titles.insert(title);
  EXPECT_EQ(titles, std::set<std::string>{"w7"});
  for (const std::string &instance : {A1, A2}) {
    const std::vector<std::string> added = below(instance);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(cst_document_docfile_count_get(added[0].c_str()), 1);
    EXPECT_EQ(cst_document_docfile_count_get(added[1].c_str()), 0);
  }
}

// A failed request adds nothing and says why; without a root nothing is
// asked. None waits on the status panel of an earlier command.
TEST_F(AddTmp, FailuresAddNothing) {
  struct Case {
    const char *reply;  // null: nobody listens
    std::vector<int> shown;
    bool message;
  } cases[] = {
      {"code 110\n", {20760}, false},
      {"code 120\n", {20765}, true},
      {"misbehave close\n", {20765}, true},
      {nullptr, {20764}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.reply ? c.reply : "unreachable");
    again();
    if (c.reply)
      wb_.write("ASSEMBLY_TMP_SELECTION.reply", c.reply);
    else
      unreachable();
    // An earlier command's panel, which this run cannot hide.
    edbsta = {1, -1, 2, 1};
    catstand_fail("HMKOBV", 4711);
    command("CASRDT", {Yes()});
    EXPECT_EQ(catstand_shown(), c.shown);
    EXPECT_EQ(catstand_message_line(), c.message
                                           ? std::vector<std::string>{"Look upon your workbench !"}
                                           : std::vector<std::string>{});
    EXPECT_TRUE(below(A1).empty() && below(A2).empty());
    EXPECT_TRUE(reads().empty());
  }

  again();
  wb_.write("ASSEMBLY_TMP_SELECTION.reply", "code 100\n");
  cst_storage_rootdocdesc_set("");
  command("CASRDT", {Yes()});
  EXPECT_EQ(catstand_shown(), std::vector<int>{20655});
  EXPECT_FALSE(received(4));
}

// A move made before ADD TMP is not taken back after it: the store has
// grown by the temporary copies since, and the undo would place their
// models again with the instances and write the store back.
TEST_F(AddTmp, AMoveMadeBeforeIsNotTakenBackAfterIt) {
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const double at100[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 100, 0};
  const double up[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 5};
  docdesc_abs_matrix_set_all(R.c_str(), identity);
  const std::string a = loaded(A1, 12, 120, 2);
  catstand_model_placement_set(12, at100);
  // The part of A1 picked in mode 0: A1 and A2 (one nha id) move up by 5.
  const int len = 30, mode = 0;
  cst_conf_wp_modus_opt_set_f(&mode);
  std::memcpy(edbglo.curDocId, field30(A1).data(), len);
  std::memcpy(edbglo.curComId, field30(a).data(), len);
  edbglo.multiPosFlag = -1;
  edbglo.sameRelCount = docdesc_all_docid_by_nha_get_f(&len, edbglo.curDocId, &edbglo.sameRelList);
  int ier = -1;
  kxtest::capture_stdout([&] { updmat(up, &ier); });
  ASSERT_EQ(ier, 0);
  answer(true);
  command("CASRDT", {Yes("YES:ADD TEMPORARY")});
  ASSERT_EQ(below(A1).size(), 2u);

  const kxtest::Content store = kxtest::content(cst_storage());
  catstand_area_remove("EDMSTORA");
  catstand_log_clear();
  EXPECT_EQ(kxtest::capture_stdout([] { posmon(); }), "");
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(catstand_call_count("G7MMOV"), 0);
  EXPECT_TRUE(kxtest::content(cst_storage()) == store);
  EXPECT_EQ(written_image(), "<none>");
  if (edbglo.sameRelList >= 0) dyn_ele_free_f(&edbglo.sameRelList);
}

}  // namespace

}  // namespace add_tmp_command_test
