// Registration when a CATIA call or the read of a further occurrence
// fails half-way, and models that share a title.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/model_register.h"
#include "dialogs/module/model_register_fixture.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"
#include "workbench/docdesc_jmdlo_list.h"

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
