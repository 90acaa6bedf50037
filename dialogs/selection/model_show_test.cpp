// HL IN WB against the stand-in CATIA session and the stand-in workbench:
// which component the request names, what stays lit, what the user sees,
// and the model list's part in it.
#include "dialogs/selection/model_show.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_image.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_engine.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/storage.h"
#include "tests/support/capture.h"
#include "tests/support/standin_workbench.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm.h"
#include "workbench/ctest.h"
#include "workbench/edb.h"

namespace model_show_test {

namespace {

using Shown = std::vector<int>;
using namespace catstand_user;

// R with its own model (handle 11, workbench id W-R) and the children A
// (12, W-A) and B (13, W-B); session numbers are the handles less 10. The
// workbench answers the show request with 105 unless a test says otherwise.
class ModelShow : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    dialog_state_reset();
    R = doc("ER");
    const std::string A = doc("EA"), B = doc("EB");
    link(R, A, "N1");
    link(R, B, "N2");
    cst_storage_rootdocdesc_set(R.c_str());
    r = loaded(R, 11, 110, 1, "W-R");
    cst_docfile_set(r.c_str(), "DESCRIPTION", "root model");
    cst_docfile_set(r.c_str(), "DOCREL_DESC", "REL");
    cst_docfile_set(loaded(A, 12, 120, 2, "W-A").c_str(), "DESCRIPTION", "model a");
    cst_docfile_set(loaded(B, 13, 130, 3, "W-B").c_str(), "DESCRIPTION", "model b");

    if (port_ == 0) port_ = wb_.start();
    ASSERT_NE(port_, 0) << "the stand-in workbench did not come up";
    reply("code 105\n");
    cst_conf_edbconnfile_opt_set(wb_.path("qellis.inf").c_str());
    cst_conf_edbconnect_opt_set("file");
    edb_frame_steps steps = {};
    steps.catia_raise = [](int) { return 1; };
    steps.workbench_raise = [](int) { return 1; };
    edb_frame_steps_set(&steps);
    kxtest::capture_stdout([] { mtgii(); });
    ASSERT_EQ(catstand_engine_refusal(), "");
  }
  void TearDown() override {
    edb_frame_steps_set(nullptr);
    commEnd();
    Session::TearDown();
  }

  void reply(const std::string &text) { wb_.write("MODEL_SHOW.reply", text); }
  // The workbench id the n-th request asked to show; "" when none came.
  std::string requested(int n) {
    const std::string set = wb_.read("request-" + std::to_string(n) + ".obj");
    const size_t at = set.find("{ID} ");
    if (at == std::string::npos) return "";
    return set.substr(at + 5, set.find('\n', at) - at - 5);
  }
  // HL IN WB under the script; its trace lines.
  static std::string command(const catstand_script &script) {
    std::string failure;
    return kxtest::capture_stdout(
        [&] { EXPECT_EQ(1, catstand_engine_command("CHLTWB", script, &failure)) << failure; });
  }

  kxtest::StandinWorkbench wb_;
  int port_ = 0;
  std::string R, r;
};

// A model of the root document is accepted: the request names its
// component, the model stays lit, its name is in the message line.
TEST_F(ModelShow, ByAPick) {
  command({Pick(11)});
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ("W-R", requested(1));
  EXPECT_EQ(1, catstand_model_highlighted(11));
  EXPECT_EQ(1, edbovm.lstHlModel);
  EXPECT_EQ(std::vector<std::string>{"REL root model"}, catstand_message_line());
}

// A line chosen in the model list and OK: the request without a message,
// the list built again and hidden.
TEST_F(ModelShow, ByTheList) {
  ctest.trace_level = 45;
  ctest.trace_unit = 6;
  const std::string out = command({Yes("LIST"), Select({2}), Button("OK")});
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ("W-A", requested(1));
  EXPECT_TRUE(catstand_message_line().empty());
  size_t fills = 0;
  for (size_t at = out.find("OVMPLI START"); at != std::string::npos;
       at = out.find("OVMPLI START", at + 1))
    ++fills;
  EXPECT_EQ(2u, fills) << out;
  EXPECT_EQ(0, catstand_dialog_object("PANEL")->visible);
  EXPECT_EQ(-1, edbovm.lstHandle);
}

// While the list shows, the model may still be picked: the request names
// the picked model, not the line marked in the list, with its text in the
// message line; the list is built again and hidden as after OK.
TEST_F(ModelShow, APickWhileTheListShows) {
  const size_t before = catstand_engine_trace().size();
  command({Yes("LIST"), Select({2}), Pick(11)});
  EXPECT_EQ(
      (std::vector<std::string>{"HWBINI", "VMSEL", "OVMPLI", "OVMPLS", "VMSEL", "HLTWB", "COMEXI"}),
      std::vector<std::string>(catstand_engine_trace().begin() + static_cast<long>(before),
                               catstand_engine_trace().end()));
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ("W-R", requested(1));
  EXPECT_EQ("", requested(2));
  EXPECT_EQ(std::vector<std::string>{"REL root model"}, catstand_message_line());
  EXPECT_EQ(1, catstand_model_highlighted(11));
  EXPECT_EQ(0, catstand_model_highlighted(12));  // the marked line's model
  EXPECT_EQ(0, catstand_dialog_object("PANEL")->visible);
  EXPECT_EQ(-1, edbovm.lstHandle);
}

// What each outcome of the request shows: only a refused connection; a
// cancel comes back from the show request as done. The picked model stays
// lit whatever came.
TEST_F(ModelShow, OutcomesOfTheRequest) {
  struct Case {
    const char *what;
    std::function<void()> arrange;
    Shown shown;
  } cases[] = {
      {"done", [] {}, {}},
      {"cancelled", [&] { reply("code 110\n"); }, {}},
      {"failed", [&] { reply("code 120\n"); }, {}},
      {"warning", [&] { reply("code 130\n"); }, {}},
      {"no listener", [&] { wb_.stop(); }, {20764}},  // last: the stand-in stays down
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    catstand_log_clear();
    catstand_picked_set(12);
    kxtest::capture_stdout([] { hltwb(); });
    EXPECT_EQ(c.shown, catstand_shown());
    EXPECT_EQ(1, catstand_model_highlighted(12));
  }
}

// A model the store does not hold: 20940, nothing asked, nothing lit; the
// model the last pick lit goes off all the same.
TEST_F(ModelShow, APickOutsideTheStore) {
  catstand_model_add(30, 300, 20);
  catstand_picked_set(12);
  kxtest::capture_stdout([] { hltwb(); });
  catstand_log_clear();
  catstand_picked_set(30);
  kxtest::capture_stdout([] { hltwb(); });
  EXPECT_EQ(Shown{20940}, catstand_shown());
  EXPECT_EQ("", requested(2));
  EXPECT_EQ(0, catstand_model_highlighted(12));
  EXPECT_EQ(0, edbovm.lstHlModel);
}

// NO at the open list ends it; NO after a confirmed line opens the list
// again; NO at the pick takes the highlight back.
TEST_F(ModelShow, No) {
  command({Yes("LIST"), Select({3}), No()});
  EXPECT_EQ(0, edbovm.lstState);
  EXPECT_EQ(0, catstand_model_highlighted(13));  // the list's own highlight

  edbovm.lstState = 2;
  kxtest::capture_stdout([] { hltwn(); });
  EXPECT_EQ(1, edbovm.lstState);
  EXPECT_EQ(1, catstand_dialog_object("PANEL")->visible);
  EXPECT_EQ(3u, catstand_dialog_object("MODELLST")->lines.size());

  edbovm.lstState = 0;
  catstand_picked_set(11);
  kxtest::capture_stdout([] { hltwb(); });
  kxtest::capture_stdout([] { hltwn(); });
  EXPECT_EQ(0, catstand_model_highlighted(11));
  EXPECT_EQ(0, edbovm.lstHlModel);
}

// The init resets the list state even when the store cannot be claimed, so
// a line confirmed in an earlier command is never sent.
TEST_F(ModelShow, InitResetsTheListWhateverTheClaim) {
  edbovm.lstState = 2;
  std::memcpy(edbovm.lstSelComId, field30(r).data(), 30);
  edbovm.lstHandle = 7;
  edbovm.lstHlModel = 3;
  catstand_area_fail("GIAWRI", "MODULEID", 4721);
  hwbini();
  EXPECT_EQ(Shown{4721}, catstand_shown());
  EXPECT_EQ(0, edbovm.lstState);
  EXPECT_EQ(field30(), std::string(edbovm.lstSelComId, 30));
  EXPECT_EQ(-1, edbovm.lstHandle);
  EXPECT_EQ(0, edbovm.lstHlModel);
  EXPECT_EQ(0, std::memcmp(edbglo.funcCode, "HWBINI", 6));
}

}  // namespace

}  // namespace model_show_test
