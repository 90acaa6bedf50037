// The panels and highlight passes that walk a whole read assembly, on
// generated assemblies of 1,000, 10,000 and 100,000 Documents (asmgen:
// fan-out 30, three components a leaf), every model loaded in the stand-in
// CATIA session:
//   model list   YES of "YES:LIST" (ovmpli): the components below the
//                workplane (the root) listed and the panel filled through
//                the stand-in's dialog objects
//   part list    YES of "YES:PART LIST" (ovmwli): every document below the
//                main part, indented, filled the same way
//   dehlta       every highlight of the tree switched off
//   wpshow       the root chosen in the part list: every model unlit, then
//                every model from the root down lit, the store written back
// Each beside the loaded-model list (the store walk every registration
// starts with: one visit per component), in seconds per 1,000 Documents, the
// ratios from interleaved rounds (interleaved.h); a flat column shows
// linear cost. Each is checked once before it is timed: the list filled
// whole, the tree lit, nothing shown, printed or logged of an error.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "bench/interleaved.h"
#include "bench/read_session.h"
#include "bench/site_data.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/selection/model_list.h"
#include "dialogs/selection/part_list.h"
#include "dialogs/selection/subassembly_select.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/workbench/asmgen.h"
#include "base/vlist.h"
#include "store/storage.h"
#include "workbench/docdesc_jmdlo_list.h"

namespace {

int g_docs = 0;
int g_models = 0;
std::string g_root;  // the root's id in a field of 30

void prepare(int docs) {
  if (g_docs == docs) return;
  sys_objset *tree = asmgen_tree(docs);
  g_models = kxbench::read_session(tree);
  sys_objset_rm(&tree);
  for (const char *name : {"PANEL", "SEARCH", "SELECTED", "MULTISEL", "STOIDLST", "MODELLST",
                           "FRSTLINE", "COMMAND", "OK", "CANCEL", "PARTLIST"})
    catstand_dialog_declare(name, "");
  std::memcpy(edbglo.funcCode, "HWBINJ", 6);  // a command's own list, not multiselection
  char root[CST_ID_BUFLEN] = "";
  cst_storage_rootdocdesc(root);
  g_root = kxbench::field30(root);
  g_docs = docs;
}

// The lines a list object holds.
size_t lines_of(const char *name) {
  const catstand_object *o = catstand_dialog_object(name);
  return o ? o->lines.size() : 0;
}

// The panel filled once by `fill`: "" when its column holds `expected`
// lines and nothing was shown.
std::string listed(int (*fill)(), const char *column, size_t expected) {
  catstand_log_clear();
  edbovm.lstState = LST_NONE;
  fill();
  if (edbovm.lstState != LST_SHOWN || !catstand_shown().empty() || lines_of(column) != expected)
    return "the list was not filled whole: state " + std::to_string(edbovm.lstState) + ", " +
           std::to_string(catstand_shown().size()) + " shown, " + std::to_string(lines_of(column)) +
           " lines of " + std::to_string(expected);
  return "";
}

void BM_ModelList(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  if (!kxbench::succeeds_once(
          state, [] { return listed(ovmpli, "MODELLST", static_cast<size_t>(g_models)); }))
    return;
  for (auto _ : state) {
    edbovm.lstState = LST_NONE;
    ovmpli();
  }
}

void BM_PartList(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  // The root has a component of its own: it is the main part, and every
  // Document is listed.
  if (!kxbench::succeeds_once(
          state, [] { return listed(ovmwli, "PARTLIST", static_cast<size_t>(g_docs)); }))
    return;
  for (auto _ : state) {
    edbovm.lstState = LST_NONE;
    ovmwli();
  }
}

void BM_Dehlta(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  if (!kxbench::succeeds_once(state, [] {
        catstand_log_clear();
        int ier = 0;
        dehlta(&ier);
        return ier == 0 && catstand_shown().empty() && !catstand_model_highlighted(g_models);
      }))
    return;
  for (auto _ : state) {
    int ier = 0;
    dehlta(&ier);
    if (ier != 0) state.SkipWithError("dehlta failed");
  }
}

void BM_Wpshow(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  if (!kxbench::succeeds_once(state, [] {
        catstand_log_clear();
        wpshow(g_root.data());
        return catstand_shown().empty() && catstand_model_highlighted(1) &&
               catstand_model_highlighted(g_models);
      }))
    return;
  for (auto _ : state) wpshow(g_root.data());
}

void BM_LoadedModelList(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  if (!kxbench::succeeds_once(state, [] {
        docdesc_jmdlo_list_create();
        const int entries = sys_vlist_len(docdesc_jmdlo_list());
        docdesc_jmdlo_list_rm();
        return entries == g_models;
      }))
    return;
  for (auto _ : state) {
    docdesc_jmdlo_list_create();
    docdesc_jmdlo_list_rm();
  }
}

struct Measured {
  const char *name;
  void (*fn)(benchmark::State &);
  const char *head;
} const kMeasured[] = {{"BM_ModelList", BM_ModelList, "model list s/1000 docs"},
                       {"BM_PartList", BM_PartList, "part list s/1000 docs"},
                       {"BM_Dehlta", BM_Dehlta, "dehlta s/1000 docs"},
                       {"BM_Wpshow", BM_Wpshow, "wpshow s/1000 docs"}};

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  kxbench::site_options();
  // One size at a time, so each session is made once.
  for (int n : kxbench::kPairSizes) {
    if (kxbench::smoke() && n > 1000) break;
    for (const Measured &m : kMeasured) kxbench::register_sized(m.name, m.fn, n);
    kxbench::register_sized("BM_LoadedModelList", BM_LoadedModelList, n);
  }
  benchmark::Initialize(&argc, argv);
  kxbench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int status = reporter.exit_status();
  for (const Measured &m : kMeasured)
    if (status == 0 && !kxbench::print_pair(reporter, m.name, "BM_LoadedModelList", m.head,
                                            "walk s/1000 docs", 1000, 6, "documents"))
      status = 1;
  dyn_vlist_all_rm();
  catstand_reset();
  cst_storage_rm();
  benchmark::Shutdown();
  return status;
}
