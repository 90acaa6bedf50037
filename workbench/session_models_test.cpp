#include "workbench/session_models.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "catbind/catia_routines.h"
#include "workbench/catia_test_util.h"
#include "store/storage.h"
#include "tests/support/capture.h"

namespace {

using kxcatia::Session;

class SessionModels : public Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    D = doc("E1");
    cst_storage_rootdocdesc_set(D.c_str());
    active = loaded(D, 11, 110, 1);
    overlay = loaded(D, 12, 120, 2);
    // Only 11 is active, so comovl reports overlay 0 for it and 2 for handle 12.
    catstand_active_set(11);
    catstand_model_swap_set(11, 1);
  }
  std::string D, active, overlay;
};

TEST_F(SessionModels, ComovlGivesHandleAndOverlay) {
  struct Case {
    std::string comid;
    int handle, overlay;
  } cases[] = {{active, 11, 0}, {overlay, 12, 2}, {"999", 0, 0}};
  // "999" names no component: handle 0 and overlay 0, with ier still 0.
  for (const Case &c : cases) {
    int handle = -1, numovl = -1, ier = -1;
    std::string f = field30(c.comid);
    EXPECT_EQ(0, comovl(f.c_str(), &handle, &numovl, &ier));
    EXPECT_EQ(c.handle, handle) << c.comid;
    EXPECT_EQ(c.overlay, numovl) << c.comid;
    EXPECT_EQ(0, ier);
  }
  // The unknown handle 0 failed in CATIA: silently, and not reported.
  EXPECT_TRUE(catstand_shown().empty());
}

TEST_F(SessionModels, ComdrpRefusesTheActiveModel) {
  int ier = -1;
  comdrp(field30(active).c_str(), &ier);
  EXPECT_EQ(2, ier);
  EXPECT_EQ(0, catstand_call_count("GIODRP"));
  EXPECT_EQ(1, catstand_model_loaded(11));
  EXPECT_EQ("{" + active + "}", members(110));
  // A handle CATIA no longer knows counts as the active model too.
  catstand_reset();
  catstand_install();
  comdrp(field30(overlay).c_str(), &ier);
  EXPECT_EQ(2, ier);
  EXPECT_EQ("{" + overlay + "}", members(120));
}

TEST_F(SessionModels, ComdrpDropsAnOverlayAndLeavesItsGroupEvenWhenTheDropFails) {
  // A second member of group 120 shows that the drop removes only the dropped component.
  std::string twin = loaded(D, 13, 120, 3);
  int ier = -1;
  comdrp(field30(overlay).c_str(), &ier);
  EXPECT_EQ(0, ier);
  EXPECT_EQ(0, catstand_model_loaded(12));
  EXPECT_EQ("{" + twin + "}", members(120));
  int kept = 0;
  cst_docfile_jmdlo(overlay.c_str(), &kept);
  EXPECT_EQ(12, kept);  // the store keeps the handle; the drop dialog removes it

  // With GIODRP failing, model 13 stays loaded, yet ier is 0 and twin still leaves group 120; as
  // the last member leaves, the group object goes.
  catstand_fail("GIODRP", 4711);
  comdrp(field30(twin).c_str(), &ier);
  EXPECT_EQ(0, ier);
  EXPECT_EQ(1, catstand_model_loaded(13));
  EXPECT_EQ(0, cst_jobj_obj_exists(120));  // its last member left
  EXPECT_TRUE(catstand_shown().empty());
}

TEST_F(SessionModels, WasactStatesAndErrors) {
  std::string none = component(D);  // no handle in the store
  std::string nodata = loaded(D, 14, 140, 4);
  catstand_model_data_set(14, 0);
  std::string gone = component(D);
  cst_docfile_jmdlo_set(gone.c_str(), 77);  // CATIA does not know 77

  // Each row gives the expected ier, the number shown (0 for none) and the outputs; -1 marks an
  // output the callback never wrote. In "g7mcjn fails" swap is 0 because wasact writes it before
  // the overlay call. In "unknown handle" nothing is shown because g7mcjo runs with CATIA's
  // display off.
  struct Case {
    std::string name, comid;
    const char *fail;  // routine made to fail with 4711
    int ier, shown;    // shown: the number shown, 0 none
    int swap, numovl, jmdlo, jobj;
  } cases[] = {
      {"active", active, nullptr, 0, 0, 1, 0, 11, 110},
      {"overlay", overlay, nullptr, 0, 0, 0, 2, 12, 120},
      {"no handle", none, nullptr, MODMSG_NO_MODEL_HANDLE, MODMSG_NO_MODEL_HANDLE, -1, -1, 0, -1},
      {"no data", nodata, nullptr, MODMSG_NO_MODEL_DATA, MODMSG_NO_MODEL_DATA, 0, -1, 14, 140},
      {"unknown handle", gone, nullptr, CATSTAND_ERR_NO_MODEL, 0, -1, -1, 77, -1},
      {"g7mdat fails", overlay, "G7MDAT", 4711, 4711, -1, -1, 12, 120},
      {"g7mcjn fails", overlay, "G7MCJN", 4711, 4711, 0, -1, 12, 120},
  };
  for (const Case &c : cases) {
    catstand_log_clear();
    if (c.fail) catstand_fail(c.fail, 4711);
    int swap = -1, numovl = -1, jmdlo = -1, jobj = -1, ier = -1;
    EXPECT_EQ(0, wasact(field30(c.comid).c_str(), &swap, &numovl, &jmdlo, &jobj, &ier));
    EXPECT_EQ(c.ier, ier) << c.name;
    if (c.shown) {
      ASSERT_EQ(1u, catstand_shown().size()) << c.name;
      EXPECT_EQ(c.shown, catstand_shown()[0]) << c.name;
    } else {
      EXPECT_TRUE(catstand_shown().empty()) << c.name;
    }
    EXPECT_EQ(c.swap, swap) << c.name;
    EXPECT_EQ(c.numovl, numovl) << c.name;
    EXPECT_EQ(c.jmdlo, jmdlo) << c.name;
    EXPECT_EQ(c.jobj, jobj) << c.name;
    // Only the handle check runs with CATIA's display off.
    EXPECT_EQ(c.jmdlo > 0 ? 2 : 0, catstand_call_count("GUEACT")) << c.name;
  }
}

TEST_F(SessionModels, AktmodFindsTheActiveModelsComponent) {
  // Fields prefilled with text check that aktmod blanks them before writing.
  std::string descid = field30("garbage"), comid = field30("garbage");
  int handle = -1, ier = -1;
  aktmod(descid.data(), comid.data(), &handle, &ier);
  EXPECT_EQ(0, ier);
  EXPECT_EQ(11, handle);
  EXPECT_EQ(field30(D), descid);
  EXPECT_EQ(field30(active), comid);
  int recorded = 0;
  cst_storage_active_model(&recorded);
  EXPECT_EQ(11, recorded);
}

TEST_F(SessionModels, AktmodWithoutAComponent) {
  // No store object holds the active model: blanks and 0, the handle
  // recorded all the same.
  catstand_model_add(30, 300, 5);
  // Model 30 is made active, but no store object holds it.
  catstand_active_set(30);
  std::string descid = field30("x"), comid = field30("y");
  int handle = -1, ier = -1;
  aktmod(descid.data(), comid.data(), &handle, &ier);
  EXPECT_EQ(0, ier);
  EXPECT_EQ(30, handle);
  EXPECT_EQ(field30(), descid);
  EXPECT_EQ(field30(), comid);
  int recorded = 0;
  cst_storage_active_model(&recorded);
  EXPECT_EQ(30, recorded);

  // An axis model: a store object of another type holds it.
  std::string axis = doc("AX");
  // A Document holding handle 30 plays the axis model: a holder that is not a DocComponent.
  cst_docfile_jmdlo_set(axis.c_str(), 30);
  aktmod(descid.data(), comid.data(), &handle, &ier);
  EXPECT_EQ(0, ier);
  EXPECT_EQ(field30(axis), descid);
  EXPECT_EQ(field30(), comid);

  // No active model: CATIA's code, shown; blank fields and handle 0.
  catstand_active_set(0);
  // With no active model, g7mcjn fails; aktmod shows the code and returns with blank fields and
  // handle 0.
  aktmod(descid.data(), comid.data(), &handle, &ier);
  EXPECT_EQ(CATSTAND_ERR_NO_ACTIVE, ier);
  EXPECT_EQ(0, handle);
  EXPECT_EQ(field30(), descid);
  ASSERT_EQ(1u, catstand_shown().size());
  EXPECT_EQ(CATSTAND_ERR_NO_ACTIVE, catstand_shown()[0]);
}

// CATIA's display may be off before a callback runs; whichever routine
// fails, once or on every call, the callback leaves it as it found it.
TEST_F(SessionModels, ErrorDisplayModeKeptWhicheverRoutineFails) {
  const char *const routines[] = {"GUEACT", "GUEROR", "G7MCJN", "G7MCJO", "G7MDAT", "GIODRP"};
  struct Callback {
    const char *name;
    std::function<void(const char *comid)> call;
  };
  int a, b, c, d, ier;
  std::string descid = field30(), comid = field30();
  const Callback callbacks[] = {
      {"comovl", [&](const char *f) { comovl(f, &a, &b, &ier); }},
      {"comdrp", [&](const char *f) { comdrp(f, &ier); }},
      {"wasact", [&](const char *f) { wasact(f, &a, &b, &c, &d, &ier); }},
      {"aktmod", [&](const char *) { aktmod(descid.data(), comid.data(), &a, &ier); }},
  };
  for (const char *routine : routines) {
    for (int times : {1, -1}) {
      for (const std::string &component : {active, overlay}) {
        for (const Callback &callback : callbacks) {
          catstand_reset();
          catstand_install();
          catstand_model_add(11, 110, 1);
          catstand_model_add(12, 120, 2);
          catstand_active_set(11);
          catstand_model_swap_set(11, 1);
          int off = 0, previous = -1;
          // Each run starts with the display off; afterwards it must still be off (mode 0),
          // whatever failed.
          gueact(&off, &previous);
          catstand_fail(routine, 4711, times);
          callback.call(field30(component).c_str());
          EXPECT_EQ(0, catstand_error_mode()) << routine << " failing " << times << " time(s), "
                                              << callback.name << " of " << component;
        }
      }
    }
  }
  // The display as the fixture's checks expect it.
  catstand_reset();
  catstand_install();
}

TEST_F(SessionModels, TraceLinesAtLevel45) {
  // Unit 6 is standard output, so capture_stdout sees the trace lines.
  ctest.trace_unit = 6;  // standard output, as the module start sets it
  // One below the threshold of 45: comdrp must write nothing.
  ctest.trace_level = 44;
  int ier = 0;
  EXPECT_EQ("", kxtest::capture_stdout([&] { comdrp(field30(active).c_str(), &ier); }));
  ctest.trace_level = 45;
  // comdrp's trace contains comovl's lines, because comdrp calls comovl first.
  std::string out = kxtest::capture_stdout([&] { comdrp(field30(active).c_str(), &ier); });
  std::string expected =
      "COMDRP START\n"
      "COMDRP COMID = " +
      active +
      "\n"
      "COMOVL START\n"
      "COMOVL COMID = " +
      active +
      "\n"
      "COMOVL JMDLO = 11\n"
      "COMOVL NUMOVL = 0\n"
      "COMOVL END IER=0\n"
      "COMDRP nach G7MCJO IER=0\n"
      "COMDRP JMDLO  = 11\n"
      "COMDRP JOBJ   = 110\n"
      "COMDRP NUMOVL = 0\n"
      "COMDRP Can not drop active model\n"
      "COMDRP END IER=2\n";
  EXPECT_EQ(expected, out);
  std::string none = component(D);
  int swap, numovl, jmdlo, jobj;
  // A component without a handle stops wasact at the first check: START, the message, then END
  // with 20650.
  out = kxtest::capture_stdout(
      [&] { wasact(field30(none).c_str(), &swap, &numovl, &jmdlo, &jobj, &ier); });
  EXPECT_EQ(
      "WASACT START\nWASACT JMDLO zu COMID=" + none + " existiert nicht\nWASACT END IER = 20650\n",
      out);
}

}  // namespace
