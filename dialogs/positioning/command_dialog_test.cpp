// The positioning commands through the dialog engine, on the module's
// catalogue, with the shared assembly (its store holds a multi-position
// list).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/module/module_image.h"
#include "dialogs/positioning/positioning_fixture.h"
#include "standins/catia/catstand_engine.h"
#include "tests/support/capture.h"

namespace command_dialog_test {

namespace {

using namespace catstand_user;
using Trace = std::vector<std::string>;

class CommandDialog : public kxpos::Assembly {
 protected:
  void SetUp() override {
    Assembly::SetUp();
    kxtest::capture_stdout([] { mtgii(); });
    ASSERT_EQ(catstand_engine_refusal(), "");
  }
  // The routines the command called; failure set when the script did not
  // fit the dialog.
  static Trace run(const char *code, const catstand_script &script, std::string *failure) {
    const size_t before = catstand_engine_trace().size();
    kxtest::capture_stdout([&] { catstand_engine_command(code, script, failure); });
    return Trace(catstand_engine_trace().begin() + static_cast<long>(before),
                 catstand_engine_trace().end());
  }
};

// Every start of TRANSLAT resets the flag, so the list's question comes
// again; after YES the list is in use and the model choice is not offered.
TEST_F(CommandDialog, TranslatAsksForTheListAtEveryStart) {
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    std::string failure;
    const Trace trace =
        run("COVTRA", {Yes("Multi Position"), Pick(1, "SEL LN"), Key("5"), Yes("TRANSLATE")},
            &failure);
    EXPECT_EQ("", failure);
    EXPECT_EQ((Trace{"OVTRIN", "MLTPOS", "VMSEL", "MLTPOSN", "USELST", "VSEL", "VGETR8", "VSLTRA",
                     "COMEXI"}),
              trace);
    EXPECT_EQ(1, edbglo.multiPosFlag);
  }
}

// Without a list: the model pick, then "SEL PT1" with the line ("SEL LN")
// as its alternative, in TRANSLAT and ROTATE.
TEST_F(CommandDialog, AfterThePickTheLineStandsBesideThePoints) {
  sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
  struct Case {
    const char *code, *key;
    Trace trace;
  } cases[] = {
      {"COVTRA", "KEY LENGTH",
       {"OVTRIN", "MLTPOS", "VMSEL", "MLTPOSN", "OVHLA", "OVTPOP", "VSEL", "VGETR8", "VSLTRA",
        "COMEXI"}},
      {"COVROT", "KEY ANGLE",
       {"OVROIN", "MLTPOS", "VMSEL", "MLTPOSN", "OVHLA", "OVTPOP", "VSEL", "VGETR8", "VSLTRA",
        "COMEXI"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    std::string failure;
    const Trace trace =
        run(c.code, {Pick(41), Pick(2, "SEL LN"), Key("5", c.key), Yes()}, &failure);
    EXPECT_EQ("", failure);
    EXPECT_EQ(c.trace, trace);
    EXPECT_EQ(-1, edbglo.multiPosFlag);
  }
}

// TRAFO REUSE: a stored move applied to the picked model, taken back by
// NO at "YES:TRANSFOR" (posmon).
TEST_F(CommandDialog, ReuseAndItsNo) {
  const kxpos::P12 t = kxpos::shifted(0, 0, 9);
  cst_storage_last_trafo_set_f(t.data());
  int status = 0;
  cst_storage_store_trafo_copy_f(&status);
  std::string failure;
  const Trace trace = run("COVTRU", {Pick(41), No()}, &failure);
  EXPECT_EQ("", failure);
  EXPECT_EQ((Trace{"ASTRIN", "VMSEL", "OVHLA", "OVTPOP", "POSMON", "COMEXI"}), trace);
  EXPECT_EQ(std::vector<int>{}, catstand_shown());
}

}  // namespace

}  // namespace command_dialog_test
