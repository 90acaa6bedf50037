// HL MODEL and HLMODSET on a small tree whose models the stand-in session
// holds: which document the path finds, which models stay lit, and what is
// said on the way.
#include "package/highlight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/selection/subassembly_select.h"
#include "package/request_fixture.h"
#include "tests/support/capture.h"

namespace highlight_test {

namespace {

using kxpackage::said;
using Said = std::vector<std::string>;

class Highlight : public kxpackage::RequestTest {
 protected:
  // gii_highlight_model on a ROOT object of these slots, flag 1; the log.
  std::string model(const std::string &path, const std::string &edesc, const std::string &ids,
                    int *result, int flag = 1) {
    sys_obj *o = sys_obj_create();
    sys_obj_slot_set(o, "NHA_ID_LIST", path.c_str());
    sys_obj_slot_set(o, "EDESC_ID", edesc.c_str());
    sys_obj_slot_set(o, "ID", ids.c_str());
    std::string log = kxtest::capture_log([&] { *result = gii_highlight_model(o, flag); });
    sys_obj_rm(&o);
    return log;
  }
};

// The document the path and edesc id name: the first top document whose
// walk succeeds counts, even when its edesc id then differs.
TEST_F(Highlight, ThePathFindsTheDocument) {
  four_documents();
  struct Case {
    const char *path, *edesc, *ids;
    int result;
    const char *lit;
    Said said;
  } cases[] = {
      {"", "ROOT", "r", 1, "r", {}},
      {"", "A", "a", 1, "a", {}},
      {"", "C", "c", 1, "c", {}},
      {"n2", "B", "b", 1, "b", {}},
      {"n2", "D", "d", 0, "", {"E EDESC_ID sent differs from EDESC_ID found Part!"}},
      {"zz", "B", "b", 0, "", {"E No relation path found!"}},
      {"", "X", "a", 0, "", {"E No relation path found!"}},
      // A component of another document is not this document's.
      {"", "A", "b", 0, "", {"E No model with id b found!"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.edesc);
    int error = 0;
    dehlta(&error);
    int result = -1;
    const std::string log = model(c.path, c.edesc, c.ids, &result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(lit(), c.lit);
    EXPECT_EQ(said(log), c.said) << log;
  }
}

// Flag 1 switches every highlight off before each model; whether a model
// was found is cleared once, before the first id.
TEST_F(Highlight, IdListsOneAfterAnother) {
  four_documents();
  component(root_, "r2");
  struct Case {
    const char *ids;
    int flag;
    int result;
    const char *lit;
    Said said;
  } cases[] = {
      {"r r2", 1, 1, "r2", {}}, {"r r2", 0, 1, "r r2", {}},
      {"r zz", 1, 1, "r", {}},  {"zz r", 1, 0, "", {"E No model with id zz found!"}},
      {"", 1, 0, "", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ids);
    int error = 0;
    dehlta(&error);
    int result = -1;
    const std::string log = model("", "ROOT", c.ids, &result, c.flag);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(lit(), c.lit);
    EXPECT_EQ(said(log), c.said) << log;
  }
}

// A model outside the session counts as highlighted; one CATIA refuses
// does not, and CATIA's code is shown.
TEST_F(Highlight, ModelsCatiaDoesNotHighlight) {
  four_documents();
  int result = -1;
  // c's model is the active one: its element is 0.
  catstand_active_set(handles_["c"]);
  model("", "C", "c", &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(lit(), "");

  catstand_fail("GIOHLT", 7777);
  catstand_log_clear();
  const std::string log = model("", "A", "a", &result, 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(said(log), Said{"E No model with id a found!"});
  EXPECT_EQ(catstand_shown(), std::vector<int>{7777});
  // With flag 1 the pass that switches every model off fails first.
  catstand_fail("GIOHLT", 7778);
  model("", "A", "a", &result, 1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(catstand_shown(), (std::vector<int>{7777, 7778}));
}

TEST_F(Highlight, NothingToSearch) {
  int result = -1;
  std::string log = model("", "ROOT", "r", &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(said(log), Said{"E No root desc id found"});
  four_documents();
  log = kxtest::capture_log([&] { result = gii_highlight_model(nullptr, 1); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(said(log), Said{"E No communication storage found"});
}

// HLMODSET: all off once, then every item added; an item that fails is
// said and the next goes on; the result is the last item's.
TEST_F(Highlight, SetOfModels) {
  four_documents();
  auto run = [this](const std::string &text, int *result) {
    sys_objset *set = set_of(text);
    std::string log = kxtest::capture_log([&] { *result = gii_highlight_set_of_models(set); });
    sys_objset_rm(&set);
    return log;
  };
  const std::string items =
      "@I1\n{NHA_ID_LIST}\n{EDESC_ID} A\n{ID} a\n\n"
      "@I2\n{NHA_ID_LIST} n2\n{EDESC_ID} D\n{ID} d\n\n"
      "@I3\n{NHA_ID_LIST} n2\n{EDESC_ID} B\n{ID} b\n\n";
  struct Case {
    const char *itemlist;
    int result;
    const char *lit;
    Said said;
  } cases[] = {
      {"I1 I3", 1, "a b", {}},
      {"I3 I2",
       0,
       "b",
       {"E EDESC_ID sent differs from EDESC_ID found Part!", "E A Model couldn't be found"}},
      {"I2 I1",
       1,
       "a",
       {"E EDESC_ID sent differs from EDESC_ID found Part!", "E A Model couldn't be found"}},
      {"I9 I1", 1, "a", {"E No communication storage found", "E A Model couldn't be found"}},
      {"", 0, "", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.itemlist);
    // c stays lit from before: the set switches it off.
    int one = 1, ier = 0;
    hltjmd(&handles_["c"], &one, &ier);
    int result = -1;
    const std::string log =
        run("@ROOT\n{ITEMLIST} " + std::string(c.itemlist) + "\n\n" + items, &result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(lit(), c.lit);
    EXPECT_EQ(said(log), c.said) << log;
  }
  int result = -1;
  EXPECT_EQ(said(run("@ROOT\n{X} 1\n\n", &result)), Said{"E ITEMLIST not found!"});
  EXPECT_EQ(result, 0);
}

TEST_F(Highlight, HltjmdTraces) {
  four_documents();
  ctest.trace_level = 45;
  int flag = 0, ier = -1;
  const std::string out = kxtest::capture_stdout([&] { hltjmd(&handles_["b"], &flag, &ier); });
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(out, "HLTJMD START\nHLTJMD JMDLO= 24\nHLTJMD NUMOVL = 24\nHLTJMD END IER=0\n");
  EXPECT_EQ(lit(), "b");
  // g7mcjn failing: its code, shown; nothing lit.
  ctest.trace_level = 0;
  catstand_fail("G7MCJN", 7100);
  hltjmd(&handles_["a"], &flag, &ier);
  EXPECT_EQ(ier, 7100);
  EXPECT_EQ(lit(), "b");
  EXPECT_EQ(catstand_shown(), std::vector<int>{7100});
}

}  // namespace

}  // namespace highlight_test
