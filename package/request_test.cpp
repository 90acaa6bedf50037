// The dispatcher and its two dialog routines: the request type by function
// code, the refusal without a request, a request run once, and REREAD.
#include "package/request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/module/dialog_state.h"
#include "package/request_fixture.h"
#include "tests/support/capture.h"

namespace request_test {

namespace {

using kxpackage::said;
using Said = std::vector<std::string>;

class Request : public kxpackage::RequestTest {
 protected:
  std::string xcomrq_with(const char *code) {
    std::memcpy(edbglo.funcCode, code, sizeof edbglo.funcCode);
    return kxtest::capture_log([] { EXPECT_EQ(xcomrq(), 0); });
  }
  // The g7mswa calls, as the log has them.
  static std::vector<std::string> swaps() {
    std::vector<std::string> out;
    for (const catstand_call &c : catstand_calls())
      if (c.routine == "G7MSWA") out.push_back(c.args);
    return out;
  }
};

// Each code runs its handler on a request it cannot carry out (no store),
// so the handler's messages tell which ran; an unknown code keeps the type
// before it.
TEST_F(Request, FunctionCodeChoosesTheHandler) {
  struct Case {
    const char *code;
    Said said;
  } cases[] = {
      {"XYZ123", {"I request 0 not yet supported"}},
      {"XWPSIN", {"E No root desc id found", "E failure in gii_wp_set"}},
      {"XRRSIN", {"E No root desc id found", "E failure in gii_wp_set"}},
      {"XHLMIN", {"E No root desc id found", "E failure in gii_highlight_model"}},
      {"XHLSIN", {"E ITEMLIST not found!", "E failure in gii_highlight_set_of_models"}},
      {"ADTPIN",
       {"I entered the ASSEMBLY_ADD_TMP-case", "E No workplane found",
        "E failure in gii_storage_update"}},
      {"XRASIN", {"I CATIA-storage cleared", "I entered the ASSEMBLY READ/REREAD-case"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    cst_storage_clear();
    receive("@ROOT\n{EDESC_ID} T\n\n");
    EXPECT_EQ(said(xcomrq_with(c.code)), c.said);
    // Carried out once: the set stays, empty.
    ASSERT_NE(gii_comm_objset(), nullptr);
    EXPECT_TRUE(sys_objset_empty(gii_comm_objset()));
  }
}

// No request, or one already carried out: refused, the store untouched.
TEST_F(Request, RefusedWithoutARequest) {
  int type = 1;
  std::string log = kxtest::capture_log([&] { EXPECT_EQ(gii_storage_request_f(&type), 1); });
  EXPECT_EQ(said(log), Said{"E no valid communication storage found!"});

  four_documents();
  receive("@ROOT\n{NHA_ID_LIST} n2\n{EDESC_ID} B\n\n");
  type = 5;
  EXPECT_EQ(gii_storage_request_f(&type), 0);
  const kxtest::Content after = kxtest::content(cst_storage());
  type = 1;
  log = kxtest::capture_log([&] { EXPECT_EQ(gii_storage_request_f(&type), 1); });
  EXPECT_EQ(said(log), Said{"E no valid communication storage found!"});
  EXPECT_EQ(kxtest::content(cst_storage()), after);
}

TEST_F(Request, ResultOfTheHandler) {
  four_documents();
  struct Case {
    int type;
    const char *request;
    int result;
  } cases[] = {
      {6, "@ROOT\n{NHA_ID_LIST}\n{EDESC_ID} A\n{ID} a\n\n", 0},
      {6, "@ROOT\n{NHA_ID_LIST}\n{EDESC_ID} A\n{ID} b\n\n", 1},
      {7, "@ROOT\n{ITEMLIST} I\n\n@I\n{NHA_ID_LIST}\n{EDESC_ID} C\n{ID} c\n\n", 0},
      {5, "@ROOT\n{NHA_ID_LIST} zz\n{EDESC_ID} D\n\n", 1},
      {9, "@ROOT\n\n", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.request);
    receive(c.request);
    kxtest::capture_log([&] { EXPECT_EQ(gii_storage_request_f(&c.type), c.result); });
  }
  EXPECT_EQ(lit(), "c");
}

// REREAD: the swap model active, the tree merged keeping the loaded models
// and loaded; the models named after their files meanwhile.
TEST_F(Request, Reread) {
  root_ = document("T", "t");
  cst_storage_rootdocdesc_set(root_.c_str());
  cst_storage_cmd_status_append("an old line");
  cst_storage_swap_model_set(handles_["t"]);
  catstand_model_add(90, 90, 90);
  catstand_active_set(90);
  catstand_log_clear();
  receive(
      "@ROOT\n{EDESC_ID} T\n{DOCCOMS} {KT}\n\n"
      "@KT\n{ID} t\n{DESCRIPTION} Top\n{SWAP} 1\n\n");
  std::string out = kxtest::capture_stdout([] { EXPECT_EQ(xrrass(), 0); });
  ASSERT_FALSE(swaps().empty());
  EXPECT_EQ(swaps().front(), "1 21 1 0");  // before the merge; dbrass settles the rest
  EXPECT_EQ(cst_storage_read_modus(), 1);
  EXPECT_EQ(cst_storage_cmd_status(), nullptr);
  EXPECT_EQ(catstand_model_loaded(handles_["t"]), 1);
  EXPECT_EQ(catstand_routine_calls("G7MREA"), 0) << "the loaded model is kept";
  // dbrass ran and showed its result; the model has its title back.
  EXPECT_EQ(catstand_shown().back(), 20504) << out;
  EXPECT_EQ(catstand_model_title(handles_["t"]).substr(0, 3), "Top");
  EXPECT_EQ(out.find("WARNING: No swap model found"), std::string::npos) << out;

  // Without a request: refused, not loaded; the failure traced at level 0.
  ctest.trace_level = 0;
  cst_storage_swap_model_set(0);
  catstand_log_clear();
  out = kxtest::capture_stdout([] { EXPECT_EQ(xrrass(), 0); });
  EXPECT_EQ(out,
            "XRRASS WARNING: No swap model found\n"
            "XRRASS  FEHLER IN gii_storage_request_f\n");
  EXPECT_TRUE(catstand_shown().empty());
}

}  // namespace

}  // namespace request_test
