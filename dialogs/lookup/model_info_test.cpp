// INFO against the stand-in CATIA session and the stand-in workbench: the
// lines listed from the reply, the panel's height, what stays lit, the
// mirror notice, and what a failed request leaves.
#include "dialogs/lookup/model_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/vlist.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_image.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_engine.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "store/storage_info.h"
#include "tests/support/capture.h"
#include "tests/support/standin_workbench.h"
#include "workbench/catia_test_util.h"
#include "workbench/comm.h"
#include "workbench/edb.h"

namespace model_info_test {

namespace {

using Lines = std::vector<std::string>;
using Shown = std::vector<int>;

int window_moves = 0;
int count_move(int) {
  ++window_moves;
  return 1;
}

// R without components, its children A (model 11) and B (model 12);
// session numbers are the handles less 10. The panel's objects are known
// to CATIA as the catalogue declares them.
class ModelInfo : public kxcatia::Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    dialog_state_reset();
    const std::string R = doc("ER"), A = doc("EA"), B = doc("EB");
    link(R, A, "N1");
    link(R, B, "N2");
    cst_storage_rootdocdesc_set(R.c_str());
    a = loaded(A, 11, 110, 1, "W-A");
    b = loaded(B, 12, 120, 2, "W-B");

    if (port_ == 0) port_ = wb_.start();
    ASSERT_NE(port_, 0) << "the stand-in workbench did not come up";
    cst_conf_edbconnfile_opt_set(wb_.path("qellis.inf").c_str());
    cst_conf_edbconnect_opt_set("file");
    window_moves = 0;
    edb_frame_steps steps = {};
    steps.catia_raise = count_move;
    steps.workbench_raise = count_move;
    edb_frame_steps_set(&steps);
    for (const char *name : {"INFOPAN", "INFOLST", "INFOCOL", "COMMAND", "INFOCNL"})
      catstand_dialog_declare(name, "");
    infini();
  }
  void TearDown() override {
    edb_frame_steps_set(nullptr);
    commEnd();
    Session::TearDown();
  }

  // The workbench's answer: ROOT with the slots, in the text format.
  void answer(const std::vector<std::pair<std::string, std::string>> &slots) {
    std::string set = "@ROOT\n";
    for (const auto &[name, value] : slots) set += "{" + name + "} " + value + "\n";
    wb_.write("info.set", set + "\n");
    wb_.write("MODEL_INFO.reply", "code 100\nset info.set\n");
  }
  static void pick(int handle) {
    catstand_log_clear();
    catstand_picked_set(handle);
    kxtest::capture_stdout([] { modinf(); });
  }
  static Lines listed() {
    Lines out;
    for (const catstand_line &l : catstand_dialog_object("INFOCOL")->lines) out.push_back(l.text);
    return out;
  }
  static int list_size() { return catstand_dialog_object("INFOLST")->ints.at("LSTSIZE"); }
  static bool shown_panel() { return catstand_dialog_object("INFOPAN")->visible == 1; }

  kxtest::StandinWorkbench wb_;
  int port_ = 0;
  std::string a, b;
};

// Each slot with a value: its name in brackets, then the value after four
// blanks in pieces of 96; an empty value gives no line at all.
TEST_F(ModelInfo, TheReplysSlotsListed) {
  const std::string long_value = std::string(96, 'b') + "B";
  answer({{"A", "x"}, {"B", long_value}, {"C", ""}});
  pick(11);
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ((Lines{"[A]", "    x", "[B]", "    " + std::string(96, 'b'), "    B"}), listed());
  EXPECT_EQ(5, list_size());
  EXPECT_EQ(81, catstand_dialog_object("INFOLST")->ints.at("LSTWIDTH"));
  EXPECT_EQ("Model: Info", catstand_dialog_object("INFOPAN")->title);
  EXPECT_TRUE(shown_panel());
  EXPECT_EQ(1, catstand_model_highlighted(11));
  EXPECT_EQ(1, edbinf.infoModelNum);
  EXPECT_EQ(0, window_moves);  // the request moves no window
  // The lines block went with the listing.
  EXPECT_EQ(-1, edbinf.infoLinesHandle);
  EXPECT_EQ(0, sys_vlist_len(dyn_vlist_get()));
}

// The list's height from the number of lines: 4 below 4, the number up to
// 20, 10 above.
TEST_F(ModelInfo, ListSizeByLineCount) {
  struct Case {
    int short_slots;
    bool long_slot;  // one more of 97 characters: three lines
    size_t lines;
    int size;
  } cases[] = {{1, false, 2, 4}, {6, false, 12, 12}, {9, true, 21, 10}, {10, false, 20, 20}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lines);
    std::vector<std::pair<std::string, std::string>> slots;
    for (int i = 0; i < c.short_slots; ++i) slots.push_back({"S" + std::to_string(i), "v"});
    if (c.long_slot) slots.push_back({"L", std::string(97, 'l')});
    answer(slots);
    infini();
    pick(11);
    EXPECT_EQ(c.lines, listed().size());
    EXPECT_EQ(c.size, list_size());
  }
}

// Picking a second model: only it stays lit, and the panel lists its
// information.
TEST_F(ModelInfo, PickingAThenB) {
  answer({{"WHO", "a"}});
  pick(11);
  answer({{"WHO", "b"}});
  pick(12);
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(0, catstand_model_highlighted(11));
  EXPECT_EQ(1, catstand_model_highlighted(12));
  EXPECT_EQ((Lines{"[WHO]", "    b"}), listed());
  EXPECT_EQ(1, catstand_call_count("HMKOBV"));  // shown again, not built again
}

// Without a listener: 20801 and no new listing for a component not
// mirrored (the new model lit all the same); a mirrored one lists the
// notice and the lines stored before.
TEST_F(ModelInfo, WithoutAListener) {
  answer({{"WHO", "a"}});
  pick(11);
  wb_.stop();
  pick(12);
  EXPECT_EQ(Shown{20801}, catstand_shown());
  EXPECT_EQ((Lines{"[WHO]", "    a"}), listed());
  EXPECT_EQ(0, catstand_call_count("GMORAL"));
  EXPECT_EQ(1, catstand_model_highlighted(12));

  cst_docfile_set(b.c_str(), "mirrormodel", "1");
  sys_obj *stored = sys_obj_create();
  sys_obj_slot_set(stored, "WHO", "b before");
  cst_storage_info_set(b.c_str(), stored);
  sys_obj_rm(&stored);
  pick(12);
  EXPECT_TRUE(catstand_shown().empty());
  const std::string stars(37, '*');
  EXPECT_EQ((Lines{stars, " The model is symetrized", stars, "[WHO]", "    b before"}), listed());

  // Mirrored without anything stored: the notice alone.
  cst_storage_info_set(b.c_str(), nullptr);
  pick(12);
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ((Lines{stars, " The model is symetrized", stars}), listed());
}

// An answer that holds a component's own slots: every answer replaces the
// copy before, the panel lists all its slots, and the next pick of the
// model still finds the model's component, not the copy.
TEST_F(ModelInfo, AnAnswerLikeAComponent) {
  answer({{"type", "DocComponent"}, {"JMDLO", "11"}, {"ID", "W-A"}, {"DESCRIPTION", "a copy"}});
  pick(11);
  const int objects = sys_objset_obj_count(cst_storage());
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    pick(11);
    EXPECT_TRUE(catstand_shown().empty());
    EXPECT_EQ(objects, sys_objset_obj_count(cst_storage()));
    Lines lines = listed();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ((Lines{"    11", "    DocComponent", "    W-A", "    a copy", "[DESCRIPTION]", "[ID]",
                     "[JMDLO]", "[type]"}),
              lines);
    EXPECT_EQ(1, catstand_model_highlighted(11));
    EXPECT_EQ(field30(a), std::string(edbinf.infoCompId, 30));
  }
  char found[CST_ID_BUFLEN];
  ASSERT_EQ(1, cst_storage_descid_search_by_jmdlo(11, found));
  EXPECT_EQ(a, found);
}

// A model the store holds no component for: 20940, nothing asked.
TEST_F(ModelInfo, APickOutsideTheStore) {
  catstand_model_add(30, 300, 20);
  pick(30);
  EXPECT_EQ(Shown{20940}, catstand_shown());
  EXPECT_EQ("", wb_.read("request-1.obj"));
  EXPECT_EQ(0, catstand_call_count("HMKCRE"));
}

// The active model: listed without a highlight switched on or off.
TEST_F(ModelInfo, TheActiveModel) {
  answer({{"WHO", "a"}});
  pick(11);
  answer({{"WHO", "b"}});
  catstand_active_set(12);
  catstand_log_clear();
  kxtest::capture_stdout([] { actinf(); });
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ((Lines{"[WHO]", "    b"}), listed());
  EXPECT_EQ(1, catstand_model_highlighted(11));
  EXPECT_EQ(0, catstand_model_highlighted(12));
  EXPECT_EQ(1, edbinf.infoModelNum);
  EXPECT_EQ(0, catstand_call_count("GIOHLT"));
}

// A lines block is released only when this listing took it: a handle left
// in the record from before is not.
TEST_F(ModelInfo, OnlyItsOwnLinesBlockIsReleased) {
  const int other = dyn_databl_register(3, "abc");
  edbinf.infoLinesHandle = other;
  std::memcpy(edbinf.infoCompId, field30(b).data(), 30);
  cst_docfile_set(b.c_str(), "mirrormodel", "1");  // listed without an INFO object
  kxtest::capture_stdout([] { infoli(); });
  EXPECT_TRUE(catstand_shown().empty());
  const char *text = nullptr;
  EXPECT_EQ(1, dyn_databl_get(other, &text));
  EXPECT_EQ(other, edbinf.infoLinesHandle);

  // Not mirrored and nothing to list: 20801, the panel not shown.
  cst_docfile_set(b.c_str(), "mirrormodel", "0");
  catstand_log_clear();
  kxtest::capture_stdout([] { infoli(); });
  EXPECT_EQ(Shown{20801}, catstand_shown());
  EXPECT_EQ(0, edbinf.infoPanelShown);
  EXPECT_EQ(0, catstand_call_count("HMKOBV"));
}

// Through the dialog engine: Cancel, and NO, switch the highlight off and
// hide the panel.
TEST_F(ModelInfo, CancelAndNo) {
  kxtest::capture_stdout([] { mtgii(); });
  ASSERT_EQ(catstand_engine_refusal(), "");
  using namespace catstand_user;
  answer({{"WHO", "a"}});
  std::string failure;
  kxtest::capture_stdout([&] {
    EXPECT_EQ(1, catstand_engine_command("CMINFO", {Pick(11), Choose("INFOCNL", "YES")}, &failure))
        << failure;
  });
  EXPECT_EQ((std::vector<std::string>{"INFINI", "MODINF", "INFOCN", "COMEXI"}),
            catstand_engine_trace());
  EXPECT_TRUE(catstand_shown().empty());
  EXPECT_EQ(0, catstand_model_highlighted(11));
  EXPECT_EQ(0, edbinf.infoModelNum);
  EXPECT_FALSE(shown_panel());
  EXPECT_EQ("", catstand_dialog_object("INFOCNL")->choice);

  pick(12);
  EXPECT_TRUE(shown_panel());
  kxtest::capture_stdout([] { infono(); });
  EXPECT_EQ(0, catstand_model_highlighted(12));
  EXPECT_FALSE(shown_panel());
  EXPECT_TRUE(catstand_shown().empty());
}

}  // namespace

}  // namespace model_info_test
