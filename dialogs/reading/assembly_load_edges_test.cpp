// Loading a tree into the stand-in CATIA session where it goes wrong: the
// frame pass's stack, failed components listed twice, the cost of taking
// many failed components out of one large document, relations without a
// usable matrix.
#include "dialogs/reading/assembly_load.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/obj.h"
#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_geometry.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/custom.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/member_list.h"
#include "store/storage.h"
#include "dialogs/reading/assembly_load_fixture.h"
#include "workbench/ctest.h"
#include "tests/support/capture.h"
#include "tests/support/state_reset.h"

namespace {

using namespace kxload;

// The n-th next call of the routine (1: the next) fails with the code.
void fail_call(const char *routine, int n, int code) {
  const std::string name = routine;
  // The hook runs inside the call it is set for, before its failure test.
  catstand_on_call(routine, [name, n, code] {
    if (n <= 1)
      catstand_fail(name.c_str(), code);
    else
      fail_call(name.c_str(), n - 1, code);
  });
}

class AssemblyLoadEdges : public kxload::AssemblySession {
 protected:
  // A Document below the root through a relation whose "matrix" slot is
  // the text given (none for null).
  std::string document(const char *matrix) {
    char id[CST_ID_BUFLEN], rel[CST_ID_BUFLEN];
    cst_document_create(id);
    cst_docrel_create(rel);
    if (matrix) cst_docrel_set(rel, "matrix", matrix);
    cst_document_docrel_add(root_.c_str(), rel);
    cst_docrel_set(rel, "lower", id);
    cst_document_set(id, "higher", rel);
    return id;
  }

  std::vector<std::string> listed(const std::string &doc) {
    return cst_member_list_split(cst_document_get(doc.c_str(), "doccoms"));
  }
};

// The frame pass cannot make its stack: the load ends there with CATIA's
// error, without titles or a write-back that would report 20504.
TEST_F(AssemblyLoadEdges, FramePassStackFailureEndsTheRoad) {
  auto prepare = [&] {
    SetUp();
    sys_obj_slot_set(cst_conf_frame_options_get(), "redraw-default", "ALL");
    component(root_, "R.model", true);
  };
  prepare();
  run();
  ASSERT_EQ(std::vector<int>{20504}, catstand_shown());
  const int stacks = catstand_call_count("GUSINI");
  ASSERT_GE(stacks, 2);  // the failed-component stack, then the frame pass's
  TearDown();

  prepare();
  fail_call("GUSINI", stacks, 4713);
  run();
  EXPECT_EQ(std::vector<int>{4713}, catstand_shown());
  EXPECT_EQ(0, catstand_call_count("G7MREN"));
  std::string image;
  EXPECT_EQ(0, catstand_area("EDMSTORA", &image));
  EXPECT_EQ(stacks - 1, catstand_call_count("GUSEND"));
  TearDown();
}

// A failed component listed twice in its document (or in two documents'
// lists): no entry naming the removed component is left behind, and the
// others keep their order.
TEST_F(AssemblyLoadEdges, FailedComponentListedTwiceLeavesNoEntry) {
  const std::string a = component(root_, "A.model", true);
  const std::string bad = component(root_, "Missing.model", false);
  const std::string b = component(root_, "B.model", true);
  cst_document_docfile_add(root_.c_str(), bad.c_str());
  run();
  EXPECT_EQ(std::vector<int>{20641}, catstand_shown());
  EXPECT_EQ(nullptr, cst_docfile_desc(bad.c_str()));
  EXPECT_EQ((std::vector<std::string>{a, b}), listed(root_));
  // Titles were given to existing components only.
  EXPECT_EQ(2, catstand_call_count("G7MREN"));
}

// Taking k failed components out of one document of n rewrites its list
// once, not k times (each rewrite costs the whole list); the store's debug
// trace shows every rewrite with the list it starts from.
TEST_F(AssemblyLoadEdges, FailedComponentsLeaveALargeDocumentInOneRewrite) {
  for (int n : {200, 800}) {
    SCOPED_TRACE(n);
    SetUp();
    EXPECT_EQ(1, catstand_model_file_make("MODELS", "Shared", 2, 100));
    std::vector<std::string> kept;
    for (int i = 0; i < n; ++i) {
      const bool fails = i % 2 == 1;
      const std::string c = component(root_, fails ? "Missing.model" : "Shared.model", false);
      if (!fails) kept.push_back(c);
    }
    cst_conf_debug_opt_set(46);
    const std::string out = run();
    cst_conf_debug_opt_set(0);
    EXPECT_EQ(1, count_of(out, "vCompList: "));
    EXPECT_EQ(kept, listed(root_));
    EXPECT_EQ(std::vector<int>{20641}, catstand_shown());
    TearDown();
  }
}

// A relation whose matrix cannot be read has no absolute placement: its
// document's models must not take the placement of the document walked
// before it.
TEST_F(AssemblyLoadEdges, RelationWithoutUsableMatrixTakesNoOtherPlacement) {
  const char *shifted = "1 0 0 0  0 1 0 0  0 0 1 0  100 0 0 1";
  struct Case {
    const char *what;
    const char *matrix;
  } cases[] = {{"no matrix", nullptr}, {"15 numbers", "1 0 0 0  0 1 0 0  0 0 1 0  0 0 0"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    component(document(shifted), "A.model", true);
    component(document(c.matrix), "B.model", true);
    run();
    ASSERT_EQ(2u, catstand_reads().size());
    EXPECT_EQ(100, catstand_reads()[0].placement[9]);  // the good relation holds
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(identity[i], catstand_reads()[1].placement[i]) << i;
    TearDown();
  }
}

}  // namespace
