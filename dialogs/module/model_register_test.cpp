// Bringing the session store in line with the models of the CATIA session:
// registration of models the user loaded, renames, the forgotten swap
// model and the removal of components whose model is gone.
#include "dialogs/module/model_register.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/model_register_fixture.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "store/storage_added_id.h"
#include "workbench/docdesc_free_models_list.h"
#include "workbench/docdesc_jmdlo_list.h"

namespace {

using namespace kxregister;

class Registration : public RegistrationSession {
 protected:
  // Every path leaves CATIA's error display as it was.
  Shown run() {
    Shown shown = RegistrationSession::run();
    EXPECT_EQ(catstand_error_mode(), 1);
    return shown;
  }
};

TEST_F(Registration, UnknownModelsAreRegisteredOnlyWithNormpartSupport) {
  for (int normpart : {0, 1}) {
    SCOPED_TRACE(normpart);
    catstand_reset();
    catstand_install();
    catstand_dd_add("MODELS", dir_.c_str(), "MODEL", 0);
    catstand_declare_values("CATIA.MODEL", {"\"" + dir_ + "\" \"MODELS.LIB\""});
    cst_storage_clear();
    root_ = document("ROOT", "");
    cst_storage_rootdocdesc_set(root_.c_str());
    cst_conf_normpart_support_opt_set(std::to_string(normpart).c_str());
    user_model(21, 2, "user part");
    const double placement[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7};
    catstand_model_placement_set(21, placement);
    // A component whose model the user dropped goes in either case.
    std::string gone = component(root_, 55, 5);

    EXPECT_EQ(run(), Shown{});
    EXPECT_EQ(text(cst_docfile_get(gone.c_str(), "type")), "");
    EXPECT_EQ(text(cst_document_get(root_.c_str(), "type")), "Document");  // the root stays
    std::vector<std::string> added = components_with("DESCRIPTION", "user part");
    ASSERT_EQ(added.size(), normpart ? 1u : 0u);
    if (!normpart) continue;
    const std::string com = added[0];
    const std::string doc = text(cst_docfile_document_get(com.c_str()));
    const std::string rel = text(cst_document_get(doc.c_str(), "higher"));
    EXPECT_EQ(text(cst_docrel_get(rel.c_str(), "upper")), root_);
    EXPECT_EQ(text(cst_docfile_exlocation(com.c_str())), dir_ + "/user\xB1part.model");
    EXPECT_EQ(text(cst_docfile_ddname(com.c_str())), "MODELS");
    EXPECT_EQ(text(cst_docfile_dlname(com.c_str())), "MODELS.LIB");
    EXPECT_EQ(text(cst_docfile_id(com.c_str())), com);
    EXPECT_EQ(text(cst_document_get(doc.c_str(), "edesc_id")), doc);
    EXPECT_EQ(text(cst_docrel_nha_id(rel.c_str())), rel);
    for (const std::string &id : {com, doc, rel})
      EXPECT_EQ(text(cst_storage_added_id(id.c_str())), id);
    int handle = 0, group = 0, changeable = 0;
    cst_docfile_jmdlo(com.c_str(), &handle);
    cst_docfile_jobj(com.c_str(), &group);
    cst_docfile_changeable(com.c_str(), &changeable);
    EXPECT_EQ(handle, 21);
    EXPECT_EQ(group, 2);
    EXPECT_EQ(changeable, 1);
    double absolute[12];
    ASSERT_EQ(cst_docrel_D12abs_matrix_get(rel.c_str(), absolute), 1);
    for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(absolute[i], placement[i]) << i;
    EXPECT_EQ(catstand_reads().size(), 0u);  // one occurrence: nothing read
    // Registered now: the next walk finds it and registers nothing more.
    run();
    EXPECT_EQ(components_with("DESCRIPTION", "user part").size(), 1u);
  }
}

TEST_F(Registration, EveryOccurrenceOfTheWorkplanePartGetsTheModel) {
  cst_conf_normpart_support_opt_set("1");
  const std::string first = document("PART", root_, 0.0);
  document("PART", root_, 100.0);
  document("PART", root_, 200.0);
  cst_storage_workplane_set(first.c_str());
  user_model(21, 2, "user part");
  const double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3};
  catstand_model_placement_set(21, placement);

  EXPECT_EQ(run(), Shown{});
  std::vector<std::string> added = components_with("DESCRIPTION", "user part");
  ASSERT_EQ(added.size(), 3u);
  const std::string id = text(cst_docfile_id(added[0].c_str()));
  for (const std::string &com : added) EXPECT_EQ(text(cst_docfile_id(com.c_str())), id);
  // Two more reads, at the first relation's placement below each other
  // occurrence.
  ASSERT_EQ(catstand_reads().size(), 2u);
  EXPECT_DOUBLE_EQ(catstand_reads()[0].placement[9], 101.0);
  EXPECT_DOUBLE_EQ(catstand_reads()[1].placement[9], 201.0);
  for (const catstand_read &r : catstand_reads()) EXPECT_EQ(r.mode, 2);
  EXPECT_EQ(cst_storage_added_id_exists(added[1].c_str()), 0);
}

TEST_F(Registration, TemporaryAxisAndFreeModelsAreNeverRegistered) {
  cst_conf_normpart_support_opt_set("1");
  user_model(21, 2, "TMPAXIS");
  user_model(22, 3, "left over");
  docdesc_free_models_list_add(3, 22);
  EXPECT_EQ(run(), Shown{});
  EXPECT_TRUE(all_components().empty());
}

TEST_F(Registration, SwapModelIsForgottenWhenTheUserDroppedIt) {
  user_model(11, 1, "kept");
  component(root_, 11, 1);
  for (int swap : {11, 99}) {
    SCOPED_TRACE(swap);
    cst_storage_swap_model_set(swap);
    run();
    int after = -1;
    cst_storage_swap_model(&after);
    EXPECT_EQ(after, swap == 11 ? 11 : 0);
  }
}

TEST_F(Registration, DocumentLeftWithoutModelIsDeleted) {
  const std::string doc = document("GONE", root_);
  const std::string gone = component(doc, 55, 5);
  user_model(11, 1, "kept");
  const std::string kept = component(root_, 11, 1);
  run();
  EXPECT_EQ(text(cst_document_get(doc.c_str(), "type")), "");
  EXPECT_EQ(text(cst_docfile_get(gone.c_str(), "type")), "");
  EXPECT_EQ(text(cst_docfile_get(kept.c_str(), "type")), "DocComponent");
}

TEST_F(Registration, KnownModelsAreRenamedOnlyWithMergeSupport) {
  for (int merge : {0, 1}) {
    SCOPED_TRACE(merge);
    catstand_model_add(11, 1, 1);
    catstand_model_names_set(11, "MODELS", "old title");
    catstand_model_swap_set(11, 1);
    const std::string com = component(root_, 11, 1, "new title");
    cst_conf_merge_support_opt_set(std::to_string(merge).c_str());
    EXPECT_EQ(run(), Shown{});
    EXPECT_EQ(catstand_model_title(11), merge ? "new title" : "old title");
    cst_docfile_remove(com.c_str());
    catstand_reset();
    catstand_install();
  }
}

TEST_F(Registration, FailedWalkIsShownAndChangesNothing) {
  user_model(11, 1, "kept");
  const std::string gone = component(root_, 55, 5);
  cst_storage_swap_model_set(99);
  catstand_fail("G7MLOM", 4712);
  EXPECT_EQ(run(), Shown{4712});
  EXPECT_EQ(text(cst_docfile_get(gone.c_str(), "type")), "DocComponent");
  int swap = 0;
  cst_storage_swap_model(&swap);
  EXPECT_EQ(swap, 99);
  // The stacks and the loaded-model list are freed.
  EXPECT_EQ(catstand_call_count("GUSEND"), 1);
  EXPECT_EQ(docdesc_jmdlo_list(), nullptr);
}

TEST_F(Registration, CatiaCallsPerComponentAreConstant) {
  // Every component holds a loaded model: the walk looks each up once.
  auto calls = [&](int n) {
    catstand_reset();
    catstand_install();
    cst_storage_clear();
    root_ = document("ROOT", "");
    cst_storage_rootdocdesc_set(root_.c_str());
    for (int i = 1; i <= n; ++i) {
      catstand_model_add(i, i, i);
      catstand_model_swap_set(i, 1);
      component(root_, i, i);
    }
    run();
    return catstand_call_count(nullptr);
  };
  const int c1 = calls(50), c2 = calls(100), c4 = calls(200);
  EXPECT_EQ(c4 - c2, 2 * (c2 - c1));
  EXPECT_EQ(c2 - c1, 50 * ((c2 - c1) / 50));
}

}  // namespace

// Registration when a CATIA call or the read of a further occurrence
// fails half-way, and models that share a title.
namespace {

using namespace kxregister;

int jmdlo(const std::string &com) {
  int value = 0;
  cst_docfile_jmdlo(com.c_str(), &value);
  return value;
}

class RegistrationEdges : public RegistrationSession {
 protected:
  void SetUp() override {
    RegistrationSession::SetUp();
    cst_conf_normpart_support_opt_set("1");
  }
};

// A CATIA call of regmdl that fails is shown with CATIA's code; the model
// stays unregistered and the walk goes on with the next model.
TEST_F(RegistrationEdges, FailedCatiaCallSkipsOnlyThatModel) {
  for (const char *routine : {"G7MCJN", "GIFDSN", "G7MMAT"}) {
    SCOPED_TRACE(routine);
    catstand_reset();
    catstand_install();
    SetUp();
    user_model(21, 2, "first part");
    user_model(22, 3, "second part");
    catstand_fail(routine, 4801, 1);
    EXPECT_EQ(run(), Shown{4801});
    EXPECT_TRUE(components_with("DESCRIPTION", "first part").empty());
    EXPECT_EQ(components_with("DESCRIPTION", "second part").size(), 1u);
    EXPECT_EQ(docdesc_jmdlo_list(), nullptr);
    // The next walk registers the model once, and the other not again.
    EXPECT_EQ(run(), Shown{});
    EXPECT_EQ(components_with("DESCRIPTION", "first part").size(), 1u);
    EXPECT_EQ(components_with("DESCRIPTION", "second part").size(), 1u);
  }
}

// The read below a further occurrence fails (no model file): 20643 with the
// title and data set; the first occurrence stays and holds the model, so
// the next walk does not register it again.
TEST_F(RegistrationEdges, FailedReadOfAFurtherOccurrence) {
  const std::string first = document("PART", root_, 0.0);
  document("PART", root_, 100.0);
  document("PART", root_, 200.0);
  cst_storage_workplane_set(first.c_str());
  user_model(21, 2, "no file", false);

  EXPECT_EQ(run(), Shown{20643});
  const std::vector<catstand_message> &messages = catstand_messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().texts, (std::vector<std::string>{"no file", dir_.substr(0, 44)}));
  std::vector<std::string> added = components_with("DESCRIPTION", "no file");
  ASSERT_GE(added.size(), 1u);
  EXPECT_EQ(jmdlo(added[0]), 21);

  // The half-made occurrence holds no model: the next walk removes it.
  run();
  added = components_with("DESCRIPTION", "no file");
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(jmdlo(added[0]), 21);
}

// Two loaded models with one title are two models: each gets its own
// component, and a second walk adds none.
TEST_F(RegistrationEdges, ModelsSharingATitleAreRegisteredOnceEach) {
  user_model(21, 2, "twin");
  catstand_model_add(22, 3, 22);
  catstand_model_names_set(22, "MODELS", "twin");
  EXPECT_EQ(run(), Shown{});
  std::vector<std::string> added = components_with("DESCRIPTION", "twin");
  ASSERT_EQ(added.size(), 2u);
  EXPECT_NE(jmdlo(added[0]), jmdlo(added[1]));
  EXPECT_EQ(run(), Shown{});
  EXPECT_EQ(components_with("DESCRIPTION", "twin").size(), 2u);
}

// A walk that fails at a later stack still frees every stack it opened.
TEST_F(RegistrationEdges, FailedWalkFreesItsStacks) {
  user_model(21, 2, "kept");
  catstand_fail("GUSREA", 4802, 1);
  EXPECT_EQ(run(), Shown{4802});
  EXPECT_EQ(catstand_call_count("GUSEND"), 1);
  EXPECT_EQ(docdesc_jmdlo_list(), nullptr);
  EXPECT_TRUE(components_with("DESCRIPTION", "kept").empty());
}

}  // namespace
