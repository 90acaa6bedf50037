// The positioning commands through the dialog engine, on the module's
// catalogue, with the shared assembly (its store holds a multi-position
// list).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/module/module_image.h"
#include "dialogs/positioning/positioning_fixture.h"
#include "dialogs/positioning/trafo_store.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_elements.h"
#include "store/docfile.h"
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
  // No multi-position list, and s1 (31) the one model the model list shows
  // (a component without a DESCRIPTION gets no line).
  void listed() {
    sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
    cst_docfile_desc_set(s1.c_str(), "bracket");
  }
};

// Every start of TRANSLAT resets the flag, so the list's question comes
// again; after YES the list is in use and the model choice is not offered.
TEST_F(CommandDialog, TranslatAsksForTheListAtEveryStart) {
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    std::string failure;
    const Trace trace = run(
        "COVTRA", {Yes("Multi Position"), Pick(1, "SEL LN"), Key("5"), Yes("TRANSLATE")}, &failure);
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
      {"COVTRA",
       "KEY LENGTH",
       {"OVTRIN", "MLTPOS", "VMSEL", "MLTPOSN", "OVHLA", "OVTPOP", "VSEL", "VGETR8", "VSLTRA",
        "COMEXI"}},
      {"COVROT",
       "KEY ANGLE",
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

// NO steps back: at the list's question it goes on with the other ways, at
// "SEL PT1" it offers the line, at "SEL PT2" or "KEY LENGTH" the points or
// the line again; each NO routine runs. The failure names what was offered after the last NO.
TEST_F(CommandDialog, NoStepsBack) {
  struct Case {
    const char *what, *code;
    bool list;
    catstand_script script;
    const char *offered;
    Trace tail;  // the trace's last routines
  } cases[] = {
      {"question",
       "COVTRA",
       true,
       {No(), Key("x")},
       "\"MODEL: SEL ELEM\" or \"YES:LIST\"",
       {"USELSTN", "MLTPOS", "VMSEL", "MLTPOSN"}},
      {"TRANSLAT point 1",
       "COVTRA",
       false,
       {Pick(41), No(), Yes()},
       "\"SEL LN\"",
       {"OVTPOP", "SLPT1N"}},
      {"ROTATE point 1",
       "COVROT",
       false,
       {Pick(41), No(), Yes()},
       "\"SEL LN\"",
       {"OVTPOP", "SLPT1N"}},
      {"TRANSLAT point 2",
       "COVTRA",
       false,
       {Pick(41), Pick(5, "SEL PT1"), No(), Yes()},
       "\"SEL PT1\" or \"SEL LN\"",
       {"SLPT1Y", "SLPT2N"}},
      {"ROTATE point 2",
       "COVROT",
       false,
       {Pick(41), Pick(5, "SEL PT1"), No(), Yes()},
       "\"SEL PT1\" or \"SEL LN\"",
       {"SLPT1Y", "VSNO"}},
      {"keyed length",
       "COVTRA",
       false,
       {Pick(41), Pick(2, "SEL LN"), No(), Yes()},
       "\"SEL PT1\" or \"SEL LN\"",
       {"OVTPOP", "VSEL"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.list) sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
    std::string failure;
    const Trace trace = run(c.code, c.script, &failure);
    EXPECT_EQ(std::string(c.code) + ": " +
                  (c.script.back().kind == catstand_item::YES ? "Yes" : "Key(\"x\")") +
                  " does not answer the prompt " + c.offered,
              failure);
    ASSERT_GE(trace.size(), c.tail.size());
    EXPECT_EQ(c.tail, Trace(trace.end() - static_cast<long>(c.tail.size()), trace.end()));
  }
}

// A move done, the dialog returns to the model choice; with the list in use
// none is offered and the dialog ends, so a further pick is left over.
TEST_F(CommandDialog, ReturnToTheStart) {
  const catstand_script with_list = {Yes("Multi Position"), Pick(1, "SEL LN"), Key("5"),
                                     Yes("TRANSLATE"), Pick(41)};
  std::string failure;
  Trace trace = run("COVTRA", with_list, &failure);
  EXPECT_EQ("COVTRA: unused Pick(41) after the prompt \"YES:TRANSLATE\"", failure);
  EXPECT_EQ((Trace{"VSLTRA", "MLTPOS", "VMSEL", "MLTPOSN", "COMEXI"}),
            Trace(trace.end() - 5, trace.end()));
  EXPECT_EQ(1, edbglo.multiPosFlag);

  sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
  failure.clear();
  catstand_script twice;
  for (int pass = 0; pass < 2; ++pass)
    twice.insert(twice.end(), {Pick(41, "MODEL"), Pick(2, "SEL LN"), Key("5"), Yes("TRANSLATE")});
  trace = run("COVTRA", twice, &failure);
  EXPECT_EQ("", failure);
  EXPECT_EQ(2, std::count(trace.begin(), trace.end(), "VSLTRA"));
  EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "OVTRIN"));
}

// With the list in use ROTATE stays inside the command: about two points
// back to "SEL PT1" (keyed angle) or to the direction and "YES:ROTATE"
// (picked angle); about a line with a picked angle as well.
TEST_F(CommandDialog, RotateKeepsTheList) {
  struct Case {
    const char *what;
    catstand_script script;
  } cases[] = {
      {"points, keyed",
       {Pick(1, "SEL PT1"), Pick(2, "SEL PT2"), Key("30", "KEY ANGLE"), Yes("ROTATE"),
        Pick(1, "SEL PT1"), Pick(2, "SEL PT2"), Key("30", "KEY ANGLE"), Yes("ROTATE")}},
      {"points, picked",
       {Pick(1, "SEL PT1"), Pick(2, "SEL PT2"), No(), Pick(3, "ANGLE: SEL PT1"),
        Pick(4, "ANGLE: SEL PT2"), Yes("ROTATE"), Yes("ROTATE")}},
      {"line, picked",
       {Pick(1, "SEL LN"), No(), Pick(3, "ANGLE: SEL PT1"), Pick(4, "ANGLE: SEL PT2"),
        Yes("ROTATE"), Yes("ROTATE")}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_script script = c.script;
    script.insert(script.begin(), Yes("Multi Position"));
    std::string failure;
    const Trace trace = run("COVROT", script, &failure);
    EXPECT_EQ("", failure);
    EXPECT_EQ(2, std::count(trace.begin(), trace.end(), "VSLTRA"));
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "OVROIN"));
    EXPECT_EQ(1, edbglo.multiPosFlag);
  }
}

// A move is taken back only by stepping back over its confirmation. NO at
// "YES:MOVE" declines that move and leads back to "SEL PT2"; the move
// confirmed before it, in the same command or the one before, keeps its
// placements and its relation's update mark.
TEST_F(CommandDialog, NoAtAMoveKeepsTheMoveBefore) {
  for (const bool one_run : {false, true}) {
    SCOPED_TRACE(one_run ? "in the same command" : "in the next command");
    fresh();
    sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
    const int o = catstand_point_add(0, 0, 0), up = catstand_point_add(0, 0, 5),
              far = catstand_point_add(7, 0, 0);
    catstand_script first = {Pick(41, "MODEL"), Pick(o, "SEL PT1"), Pick(up, "SEL PT2"),
                             Yes("YES:MOVE")};
    // Past the direction's pick and ENTER to "YES:MOVE", and NO there.
    const catstand_script declined = {
        Pick(41, "MODEL"), Pick(o, "SEL PT1"), Pick(far, "SEL PT2"), No(), No(), No()};
    const kxpos::P12 before = model_at(41);
    ASSERT_EQ(0, updass(rS1));
    std::string failure;
    if (!one_run) {
      run("COVTRA", first, &failure);
      ASSERT_EQ("", failure);
      first.clear();
    }
    first.insert(first.end(), declined.begin(), declined.end());
    const Trace trace = run("COVTRA", first, &failure);
    EXPECT_EQ("COVTRA: no answer to the prompt \"SEL PT2\"", failure);
    EXPECT_EQ(0, std::count(trace.begin(), trace.end(), "VSPMON"));
    EXPECT_EQ("", kxpos::differs(model_at(41), kxpos::then(before, kxpos::shifted(0, 0, 5))));
    EXPECT_EQ(1, updass(rS1));  // as the first move marked it
    EXPECT_EQ("", misplaced());
  }
}

// TRAFO STORE goes on at its prompt after each STORE; NO there steps back
// over the STORE and the move stored before is back. NO at the prompt
// itself stores nothing and brings nothing back.
TEST_F(CommandDialog, StoreGoesOnAndSteppingBackBringsTheOldMoveBack) {
  const kxpos::P12 t1 = kxpos::shifted(1, 2, 3), t2 = kxpos::turned(2, 90);
  auto stored = [] {
    kxpos::P12 t(12);
    int status = -1;
    cst_storage_store_trafo_f(t.data(), &status);
    EXPECT_EQ(0, status);
    return t;
  };
  // t1 is stored, the last move t2; with `again` t2 is stored too, t1 the
  // old one.
  struct Case {
    const char *what;
    bool again;
    catstand_script script;
    Trace trace;
    const kxpos::P12 &stored;
  } cases[] = {
      {"STORE twice",
       false,
       {Yes("STORE"), Yes("STORE")},
       {"ASTOIN", "ASSTOR", "ASSTOR", "COMEXI"},
       t2},
      {"STORE, then NO", false, {Yes("STORE"), No()}, {"ASTOIN", "ASSTOR", "ASSTON", "COMEXI"}, t1},
      {"STORE, NO, NO",
       false,
       {Yes("STORE"), No(), No()},
       {"ASTOIN", "ASSTOR", "ASSTON", "COMEXI"},
       t1},
      {"NO at the prompt", true, {No()}, {"ASTOIN", "COMEXI"}, t2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    cst_storage_last_trafo_set_f(t1.data());
    kxtest::capture_stdout([] { asstor(); });
    cst_storage_last_trafo_set_f(t2.data());
    if (c.again) kxtest::capture_stdout([] { asstor(); });
    std::string failure;
    EXPECT_EQ(c.trace, run("COVTRS", c.script, &failure));
    EXPECT_EQ("", failure);
    EXPECT_EQ("", kxpos::differs(stored(), c.stored));
  }
}

// TRAFO REUSE returns to the model choice after each move: one model per
// confirmation until the user leaves. NO at the model choice it returned
// to steps back over the REUSE: the model goes back and "last_trafo" keeps
// the move. NO at "YES:TRANSFOR" moves nothing and takes nothing back.
TEST_F(CommandDialog, ReuseGoesOnAndSteppingBackReturnsTheModel) {
  sys_obj_slot_rm(cst_root_obj(), "MultiPosList");
  const kxpos::P12 t = kxpos::shifted(0, 0, 9);
  cst_storage_last_trafo_set_f(t.data());
  int status = 0;
  cst_storage_store_trafo_copy_f(&status);
  const kxpos::P12 at41 = model_at(41), at51 = model_at(51);

  std::string failure;
  Trace trace = run(
      "COVTRU", {Pick(41, "MODEL"), Yes("TRANSFOR"), Pick(51, "MODEL"), Yes("TRANSFOR")}, &failure);
  EXPECT_EQ("", failure);
  EXPECT_EQ(2, std::count(trace.begin(), trace.end(), "ASRUSE"));
  EXPECT_EQ("", kxpos::differs(model_at(41), kxpos::then(at41, t)));
  EXPECT_EQ("", kxpos::differs(model_at(51), kxpos::then(at51, t)));
  EXPECT_EQ("", misplaced());

  trace = run("COVTRU", {Pick(41, "MODEL"), Yes("TRANSFOR"), No()}, &failure);
  EXPECT_EQ("", failure);
  EXPECT_EQ((Trace{"ASTRIN", "VMSEL", "OVHLA", "OVTPOP", "ASRUSE", "VMSEL", "POSMON", "COMEXI"}),
            trace);
  EXPECT_EQ("", kxpos::differs(model_at(41), kxpos::then(at41, t)));
  EXPECT_EQ("", kxpos::differs(model_at(51), kxpos::then(at51, t)));
  kxpos::P12 last(12);
  cst_storage_last_trafo_f(last.data(), &status);
  EXPECT_EQ("", kxpos::differs(last, t));
  EXPECT_EQ("", misplaced());
  EXPECT_EQ(std::vector<int>{}, catstand_shown());

  const kxpos::P12 relation = relative(rS1);
  trace = run("COVTRU", {Pick(41, "MODEL"), No()}, &failure);
  EXPECT_EQ("COVTRU: no answer to the prompt \"MODEL: SEL ELEM\" or \"YES:LIST\"", failure);
  EXPECT_EQ(0, std::count(trace.begin(), trace.end(), "ASRUSE") +
                   std::count(trace.begin(), trace.end(), "POSMON"));
  EXPECT_EQ("", kxpos::differs(model_at(41), kxpos::then(at41, t)));
  EXPECT_EQ("", kxpos::differs(relative(rS1), relation));
}

// While the model list shows, the model may be picked in the geometry
// instead: the pick's routines hide the panel and the command's steps
// follow with the picked model. REUSE moves it by the stored move; the
// list's own choice still moves the model chosen there.
TEST_F(CommandDialog, APickWhileTheListShowsTakesThePickedModel) {
  const kxpos::P12 t = kxpos::shifted(0, 0, 9);
  struct Case {
    const char *what;
    catstand_script choice;
    int moved, kept;
    Trace trace;
  } cases[] = {
      {"picked",
       {Pick(51, "MODEL")},
       51,
       31,
       {"ASTRIN", "VMSEL", "OVMPLI", "VMSEL", "OVHLA", "OVTPOP", "ASRUSE", "COMEXI"}},
      {"chosen in the list",
       {Select({1}), Button("OK")},
       31,
       51,
       {"ASTRIN", "VMSEL", "OVMPLI", "OVMPLS", "OVMPOK", "ASRUSE", "COMEXI"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    listed();
    cst_storage_last_trafo_set_f(t.data());
    int status = 0;
    cst_storage_store_trafo_copy_f(&status);
    const kxpos::P12 moved = model_at(c.moved), kept = model_at(c.kept);
    catstand_script script = c.choice;
    script.insert(script.begin(), Yes("LIST"));
    script.push_back(Yes("TRANSFOR"));
    std::string failure;
    EXPECT_EQ(c.trace, run("COVTRU", script, &failure));
    EXPECT_EQ("", failure);
    EXPECT_EQ("", kxpos::differs(model_at(c.moved), kxpos::then(moved, t)));
    EXPECT_EQ("", kxpos::differs(model_at(c.kept), kept));
    EXPECT_EQ(0, catstand_dialog_object("PANEL")->visible);
    EXPECT_EQ(-1, edbovm.lstHandle);
    EXPECT_EQ("", misplaced());
  }
}

// In a step graph the pick beside the panel leads on to the command's
// steps (with OVTPOP where the command has it); where VMSEL answers 1
// (multiselection) the panel alone is offered.
TEST_F(CommandDialog, APickBesideTheListInTheSteps) {
  listed();
  std::string failure;
  Trace trace = run("COVTRA",
                    {Yes("LIST"), Button("SEARCH"), Pick(41, "MODEL"), Pick(2, "SEL LN"), Key("5"),
                     Yes("TRANSLATE")},
                    &failure);
  EXPECT_EQ("", failure);
  EXPECT_EQ((Trace{"OVTRIN", "MLTPOS", "VMSEL", "MLTPOSN", "OVMPLI", "OVMPSR", "VMSEL", "OVHLA",
                   "OVTPOP", "VSEL", "VGETR8", "VSLTRA", "COMEXI"}),
            trace);
  EXPECT_EQ(field30(p1), std::string(edbglo.curComId, 30));
  EXPECT_EQ(0, catstand_dialog_object("PANEL")->visible);

  // OVTPOP follows the pick in TRANSLAT, not in MOVE AXIS.
  for (const auto &[code, tops] : {std::pair{"COVTRA", 1}, std::pair{"COVMOA", 0}}) {
    SCOPED_TRACE(code);
    fresh();
    listed();
    trace = run(code, {Yes("LIST"), Pick(41, "MODEL")}, &failure);  // ends wanting an answer
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "OVHLA"));
    EXPECT_EQ(tops, std::count(trace.begin(), trace.end(), "OVTPOP"));
  }

  fresh();
  listed();
  set_mode(3);
  failure.clear();
  trace = run("COVMOA", {Yes("LIST"), Pick(41, "MODEL")}, &failure);
  EXPECT_EQ(
      "COVMOA: Pick(41) does not answer the panel waiting for \"SEARCH SELECTED MULTISEL "
      "CANCEL OK or \"MODEL: SEL ELEM\"\"",
      failure);
  EXPECT_EQ("VMSEL", trace.back());
}

}  // namespace

}  // namespace command_dialog_test
