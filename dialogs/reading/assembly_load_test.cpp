// Loading the store's document tree into the stand-in CATIA session: the
// load modes handed to CATIA, the swap and active models, moves of models
// still loaded, failed models, frames, titles and the write-back.
#include "dialogs/reading/assembly_load.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/obj.h"
#include "catbind/catbind_state.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/reading/assembly_load_fixture.h"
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
#include "tests/support/capture.h"
#include "tests/support/state_reset.h"
#include "workbench/ctest.h"

namespace assembly_load_test {

namespace {

using namespace kxload;

using Ints = std::vector<int>;

const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

std::string status_lines() {
  const char *s = cst_storage_cmd_status();
  return s ? s : "";
}

int swap_model() {
  int h = 0;
  return cst_storage_swap_model(&h) ? h : 0;
}

int active_model() {
  int h = 0;
  return cst_storage_active_model(&h) ? h : 0;
}

int jmdlo(const std::string &com) {
  int h = 0;
  return cst_docfile_jmdlo(com.c_str(), &h) ? h : 0;
}

// The calls of a routine, each as its logged arguments.
std::vector<std::string> calls(const char *routine) {
  std::vector<std::string> out;
  for (const catstand_call &c : catstand_calls())
    if (c.routine == routine) out.push_back(c.args);
  return out;
}

class AssemblyLoad : public kxload::AssemblySession {
 protected:
  // A Document placed by the relation matrix below the parent ("" for none).
  std::string document(const std::string &parent, const double *m12) {
    char id[CST_ID_BUFLEN];
    cst_document_create(id);
    if (!parent.empty()) {
      char rel[CST_ID_BUFLEN];
      cst_docrel_create(rel);
      cst_docrel_D12matrix_set(rel, m12);
      cst_document_docrel_add(parent.c_str(), rel);
      cst_docrel_set(rel, "lower", id);
      cst_document_set(id, "higher", rel);
    }
    return id;
  }

  // A component whose model is loaded already, as a reread leaves it.
  std::string loaded(const std::string &doc, const std::string &name, int handle) {
    std::string com = component(doc, name);
    if (!catstand_model_loaded(handle)) catstand_model_add(handle, handle * 10, handle);
    cst_docfile_jmdlo_set(com.c_str(), handle);
    return com;
  }

  // The load modes of the model reads of components (storage "FILE").
  static Ints modes() {
    Ints out;
    for (const catstand_read &r : catstand_reads())
      if (r.storage == "FILE") out.push_back(r.mode);
    return out;
  }
};

// The first load mode and the modes after it, the swap and the active
// model, for READ (read mode 0) and rereads (1).
TEST_F(AssemblyLoad, LoadModesSwapAndActiveModel) {
  enum { kAxis = -2, kPreset = -3, kNone = -1 };
  struct Comp {
    int swap, active;
  };
  struct Case {
    const char *what;
    int read_mode, tmpaxis;
    int swap_preset;  // a loaded model the store keeps as swap model; 0 none
    int drop;         // the store's model to drop: 0, 90 (CATIA's current) or 91
    std::vector<Comp> comps;
    Ints modes;
    int swap, active;  // component index, or kAxis, kPreset, kNone
    int drop_after;
  } cases[] = {
      {"read, ACTIVE late", 0, 0, 0, 0, {{1, 0}, {1, 0}, {1, 1}}, {-1, 2, 1}, 0, 2, 0},
      {"read, ACTIVE first", 0, 0, 0, 0, {{1, 1}, {1, 0}, {1, 0}}, {-1, 2, 2}, 0, 0, 0},
      {"read, tmpaxis", 0, 1, 0, 0, {{1, 0}, {1, 1}, {1, 0}}, {2, 1, 2}, kAxis, 1, 0},
      {"reread, no swap model", 1, 0, 0, 0, {{0, 0}, {1, 0}, {1, 0}}, {2, 1, 2}, 1, 1, 0},
      {"reread, swap model", 1, 0, 90, 0, {{1, 0}, {1, 0}, {1, 1}}, {2, 2, 1}, kPreset, 2, 0},
      {"reread, drop the current", 1, 0, 0, 90, {{1, 0}, {1, 0}}, {3, 2}, 0, 0, 0},
      {"reread, drop another", 1, 0, 0, 91, {{1, 0}, {1, 0}}, {1, 2}, 0, 0, 91},
      {"reread, ACTIVE drops the current", 1, 0, 90, 90, {{1, 0}, {1, 1}}, {2, 3}, kPreset, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    catstand_model_add(90, 900, 9);
    catstand_model_add(91, 910, 8);
    catstand_active_set(90);
    cst_storage_read_modus_set(c.read_mode);
    cst_conf_tmp_axis_opt_set(std::to_string(c.tmpaxis).c_str());
    if (c.swap_preset) cst_storage_swap_model_set(c.swap_preset);
    cst_storage_model_to_drop_set(c.drop);
    std::vector<std::string> comps;
    for (size_t i = 0; i < c.comps.size(); ++i) {
      comps.push_back(component(root_, "M" + std::to_string(i) + ".model"));
      cst_docfile_swap_set(comps.back().c_str(), c.comps[i].swap);
      cst_docfile_set_active_set(c.comps[i].active, comps.back().c_str());
    }
    std::string out = run();
    EXPECT_EQ(c.modes, modes());
    auto handle = [&](int which) {
      if (which == kNone) return 0;
      if (which == kPreset) return c.swap_preset;
      if (which == kAxis) {
        for (const catstand_read &r : catstand_reads())
          if (r.storage == "INIT") return r.handle;
        return -1;
      }
      return jmdlo(comps[static_cast<size_t>(which)]);
    };
    EXPECT_EQ(handle(c.swap), swap_model());
    EXPECT_EQ(handle(c.active), active_model());
    EXPECT_EQ(c.drop_after, cst_storage_model_to_drop());
    // Warned at every trace level.
    EXPECT_EQ(c.read_mode == 1 && c.swap_preset == 0 ? 1 : 0,
              count_of(out, "DBRASS WARNING: No swap model found"));
    EXPECT_EQ(std::vector<int>{20504}, catstand_shown());
    TearDown();
  }
}

// Seven models that cannot be loaded: a status line each, the first five
// as the message's parameters, all taken out of the store, none of them the
// swap, active or fallback model.
TEST_F(AssemblyLoad, FailedModelsAreReportedAndRemoved) {
  std::vector<std::string> failed;
  for (int i = 0; i < 6; ++i) {
    failed.push_back(component(root_, "Missing" + std::to_string(i) + ".model", false));
    cst_docfile_set_active_set(i == 2 ? 1 : 0, failed.back().c_str());
  }
  failed.push_back(component(root_, "notes.txt", false));
  cst_storage_cmd_status_append("a line of the reply");
  run();

  EXPECT_EQ(std::vector<int>{20641}, catstand_shown());
  ASSERT_FALSE(catstand_messages().empty());
  const catstand_message &m = catstand_messages().back();
  EXPECT_EQ(20641, m.number);
  EXPECT_EQ((Ints{20643, 20643, 20643, 20643, 20643}), m.ints);
  EXPECT_EQ(
      (std::vector<std::string>{"desc Missing0.model", "desc Missing1.model", "desc Missing2.model",
                                "desc Missing3.model", "desc Missing4.model"}),
      m.texts);
  const std::string lines = status_lines();
  EXPECT_EQ(0u, lines.find("{a line of the reply}"));
  EXPECT_EQ(7, count_of(lines, "20643: failed to load model desc "));
  EXPECT_NE(std::string::npos, lines.find("{20643: failed to load model desc notes.txt}"));
  for (const std::string &f : failed) EXPECT_EQ(nullptr, cst_docfile_desc(f.c_str())) << f;
  EXPECT_EQ(nullptr, cst_document_get(root_.c_str(), "doccoms"));
  EXPECT_EQ(0, swap_model());
  EXPECT_EQ(0, active_model());
  // The stack of failed components is given back.
  EXPECT_EQ(calls("GUSINI").size(), calls("GUSEND").size());
}

// A reread keeps the models still loaded: each is moved to its component's
// placement in the new tree (the root's components by their own matrix),
// never read again; a new component below them is read at its document's.
TEST_F(AssemblyLoad, LoadedModelsAreMovedNotRead) {
  cst_storage_read_modus_set(1);
  cst_storage_swap_model_set(50);
  // Sub-assembly: 90 degrees about Z, then shifted (100, 0, 0).
  const double rotated[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 100, 0, 0};
  const std::string sub = document(root_, rotated);
  const std::string r = loaded(root_, "R.model", 50);
  const std::string a = loaded(sub, "A.model", 51);
  const std::string b = component(sub, "B.model");
  const double shift_r[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7};
  const double shift_a[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3};
  cst_docfile_D12matrix_set(r.c_str(), shift_r);
  cst_docfile_D12matrix_set(a.c_str(), shift_a);
  catstand_active_set(50);
  run();

  EXPECT_EQ(std::vector<int>{20504}, catstand_shown());
  ASSERT_EQ(1u, catstand_reads().size());  // B alone
  const double b_at[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 100, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(b_at[i], catstand_reads()[0].placement[i], 1e-12);
  // (1, 2, 3) turned about Z is (-2, 1, 3), then shifted.
  const double a_at[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 98, 1, 3};
  double placed[12];
  int error = 0;
  const int handle_a = 51, handle_r = 50;
  ASSERT_EQ(0, g7mmat(&handle_a, placed, &error));
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(a_at[i], placed[i], 1e-12) << i;
  ASSERT_EQ(0, g7mmat(&handle_r, placed, &error));
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(shift_r[i], placed[i], 1e-12) << i;
  EXPECT_EQ((std::vector<std::string>{"50 50 2", "51 50 2"}), calls("G7MMOV"));
  int object = 0;
  EXPECT_EQ(1, cst_docfile_jobj(a.c_str(), &object));
  EXPECT_EQ(510, object);
  EXPECT_EQ(50, swap_model());
  EXPECT_GT(jmdlo(b), 0);
}

// A CATIA call that fails on the road ends the load there: no removal,
// frames, titles or write-back; the failure table wins over CATIA's code.
TEST_F(AssemblyLoad, CatiaFailureEndsTheRoad) {
  for (bool earlier_failure : {false, true}) {
    SCOPED_TRACE(earlier_failure);
    SetUp();
    cst_storage_read_modus_set(1);
    cst_storage_swap_model_set(50);
    std::string missing;
    if (earlier_failure) missing = component(root_, "Missing.model", false);
    loaded(root_, "R.model", 50);
    catstand_fail("G7MMOV", 4711);
    run();
    EXPECT_EQ(std::vector<int>{earlier_failure ? 20641 : 4711}, catstand_shown());
    EXPECT_EQ(0, catstand_call_count("G7MREN"));
    std::string image;
    EXPECT_EQ(0, catstand_area("EDMSTORA", &image));
    if (earlier_failure) {
      EXPECT_NE(nullptr, cst_docfile_desc(missing.c_str()));
    }
    TearDown();
  }
}

TEST_F(AssemblyLoad, EarlyEnds) {
  struct Case {
    const char *what;
    bool root;
    const char *failing;
    int shown;
  } cases[] = {{"no root", false, nullptr, 20655}, {"no stack", true, "GUSINI", 4712}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    component(root_, "R.model");
    if (!c.root) cst_storage_rootdocdesc_set("");
    if (c.failing) catstand_fail(c.failing, c.shown);
    run();
    EXPECT_EQ(std::vector<int>{c.shown}, catstand_shown());
    EXPECT_TRUE(catstand_reads().empty());
    TearDown();
  }
}

// Which models have their frames redrawn: strfrm runs once per model made
// current for it (each asks CATIA for its application first).
TEST_F(AssemblyLoad, FramesRedrawn) {
  struct Case {
    const char *what;
    const char *module_name;
    const char *redraw;
    bool customer_drawing;           // "QEL_DRAWING" 1 on the first component
    std::vector<std::string> swaps;  // G7MSWA's handles, in order
    int frames;
  } cases[] = {
      {"ALL", "", "ALL", false, {"50", "53", "53"}, 2},
      {"yes", "", "yes", false, {"53"}, 1},
      {"VYX_GII", "VYX_GII", "ALL", false, {}, 0},
      {"customer drawing", "", "no", true, {"50", "53"}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    cst_storage_read_modus_set(1);
    cst_storage_swap_model_set(50);
    cst_conf_module_name_opt_set(c.module_name);
    sys_obj_slot_set(cst_conf_frame_options_get(), "redraw-default", c.redraw);
    // a and b share one model; c is not changeable, d not swappable; e is
    // the active one.
    const std::string a = loaded(root_, "A.model", 50);
    loaded(root_, "B.model", 50);
    cst_docfile_changeable_set(loaded(root_, "C.model", 51).c_str(), 0);
    cst_docfile_swap_set(loaded(root_, "D.model", 52).c_str(), 0);
    cst_docfile_set_active_set(1, loaded(root_, "E.model", 53).c_str());
    if (c.customer_drawing) {
      cst_docfile_set(a.c_str(), "CUSTOM_ATTRS", "QEL_DRAWING");
      cst_docfile_set(a.c_str(), "CUSTOM_VALS", "1");
    }
    run();
    std::vector<std::string> swaps;
    for (const std::string &args : calls("G7MSWA")) swaps.push_back(args.substr(2, 2));
    EXPECT_EQ(c.swaps, swaps);
    EXPECT_EQ(c.frames, catstand_call_count("GMAPPL"));
    EXPECT_EQ(53, active_model());
    EXPECT_EQ(std::vector<int>{20504}, catstand_shown());
    TearDown();
  }
}

// Titles, the write-back and the refresh. A write-back that fails is the
// result, with or without the refresh.
TEST_F(AssemblyLoad, TitlesWriteBackAndRefresh) {
  struct Case {
    int autorefresh;
    bool write_fails;
    int refreshes, shown;
  } cases[] = {{0, false, 0, 20504}, {1, false, 1, 20504}, {0, true, 0, 4713}, {1, true, 1, 4713}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.autorefresh) + (c.write_fails ? " failing" : ""));
    SetUp();
    cst_conf_refresh_opt_set(std::to_string(c.autorefresh).c_str());
    const std::string com = component(root_, "Plate.model");
    cst_docfile_desc_set(com.c_str(), "Plate 12 mm");
    if (c.write_fails) catstand_area_fail("GIAWRI", "EDMSTORA", 4713);
    run();
    EXPECT_EQ("Plate 12 mm", catstand_model_title(jmdlo(com)));
    EXPECT_EQ(c.refreshes, catstand_call_count("GICWWF"));
    // The write-back shows its own failure first.
    ASSERT_FALSE(catstand_shown().empty());
    EXPECT_EQ(c.shown, catstand_shown().back());
    EXPECT_EQ(c.write_fails ? 2u : 1u, catstand_shown().size());
    std::string image;
    EXPECT_EQ(c.write_fails ? 0 : 1, catstand_area("EDMSTORA", &image));
    TearDown();
  }
}

// After a READ whose request failed, the load step of the same command
// loads nothing and shows nothing; the next command loads again.
TEST_F(AssemblyLoad, NothingAfterAFailedReadRequest) {
  component(root_, "R.model");
  edbglo.read_failed = 1;
  run();
  EXPECT_TRUE(catstand_calls().empty());
  run();
  EXPECT_EQ(1u, catstand_reads().size());
  EXPECT_EQ(std::vector<int>{20504}, catstand_shown());
}

// The tree is walked a fixed number of times: every component costs the
// same CATIA calls and status lines whatever the size of the tree.
TEST_F(AssemblyLoad, CostPerComponentIsConstant) {
  // CATIA calls and status lines of a load of n components below
  // sub-assemblies of 50, every seventh failing, frames redrawn for all.
  auto cost = [&](int n) {
    SetUp();
    sys_obj_slot_set(cst_conf_frame_options_get(), "redraw-default", "ALL");
    EXPECT_EQ(1, catstand_model_file_make("MODELS", "Shared", 1, 10));
    std::string doc = root_;
    for (int i = 0; i < n; ++i) {
      if (i % 50 == 49) doc = document(root_, kIdentity);
      component(doc, i % 7 == 6 ? "Missing.model" : "Shared.model", false);
    }
    catstand_log_clear();
    run();
    EXPECT_EQ(std::vector<int>{20641}, catstand_shown());
    std::pair<long, long> c{static_cast<long>(catstand_calls().size()),
                            count_of(status_lines(), "20643")};
    TearDown();
    return c;
  };
  const int n = 1050;
  const auto one = cost(n), two = cost(2 * n), four = cost(4 * n);
  EXPECT_EQ(four.first - one.first, 3 * (two.first - one.first));
  EXPECT_EQ(n / 7, one.second);
  EXPECT_EQ(4 * n / 7, four.second);
}

}  // namespace

// Loading a tree into the stand-in CATIA session where it goes wrong: the
// frame pass's stack, failed components listed twice, the cost of taking
// many failed components out of one large document, relations without a
// usable matrix.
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
// before it, and a status line names the document whose matrix was sent
// but cannot be used.
TEST_F(AssemblyLoadEdges, RelationWithoutUsableMatrixTakesNoOtherPlacement) {
  const char *shifted = "1 0 0 0  0 1 0 0  0 0 1 0  100 0 0 1";
  struct Case {
    const char *what;
    const char *matrix;
  } cases[] = {{"no matrix", nullptr}, {"15 numbers", "1 0 0 0  0 1 0 0  0 0 1 0  0 0 0"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::string good = document(shifted), bad = document(c.matrix);
    component(good, "A.model", true);
    component(bad, "B.model", true);
    run();
    // A matrix sent but unusable: the user is told why that model sits at
    // the origin (none sent: the origin by design).
    const std::string lines = cst_storage_cmd_status() ? cst_storage_cmd_status() : "";
    EXPECT_EQ(lines.find(bad) != std::string::npos, c.matrix != nullptr) << lines;
    EXPECT_EQ(lines.find(good), std::string::npos) << lines;
    ASSERT_EQ(2u, catstand_reads().size());
    EXPECT_EQ(100, catstand_reads()[0].placement[9]);  // the good relation holds
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(identity[i], catstand_reads()[1].placement[i]) << i;
    TearDown();
  }
}

}  // namespace

}  // namespace assembly_load_test
