// A move of the multi-position list (updmat with multiPosFlag 1, workplane
// mode 0) of 1,000 entries, in generated assemblies of 1,000, 10,000 and
// 100,000 Documents (asmgen: fan-out 30, three components a leaf), every
// model loaded in the stand-in CATIA session. The list names the relations
// placing the last 1,000 Documents (all 999 below the root at 1,000: there
// most entries lie below another listed one and move with it); each entry's
// models are placed again, and the store is written once.
//
// Beside it, in interleaved rounds (interleaved.h), the recomputation of
// every absolute placement of the tree (docdesc_abs_matrix_set_all_f from
// the root, one pass over all Documents). In seconds per 1,000 Documents:
// the list's own work stays the same whatever the tree, so what grows with
// the tree is the store's write-back and the lookups, and the column per
// 1,000 Documents falls.
//
// Before it is timed, one move there and back is checked: no error shown
// or printed, models placed, and the first listed relation's placement
// moved and put back.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "bench/interleaved.h"
#include "bench/read_session.h"
#include "bench/small_move.h"
#include "bench/site_data.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/positioning/placement_update.h"
#include "standins/catia/catstand.h"
#include "standins/workbench/asmgen.h"
#include "store/conf.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"
#include "workbench/docdesc_matrix.h"

namespace {

constexpr int kEntries = 1000;
int g_docs = 0;
std::string g_root;   // in a field of 30
std::string g_first;  // the first relation of the list

void prepare(int docs) {
  if (g_docs == docs) return;
  sys_objset *tree = asmgen_tree(docs);
  kxbench::read_session(tree);
  sys_objset_rm(&tree);
  const int mode = 0;
  cst_conf_wp_modus_opt_set_f(&mode);
  std::string list;
  int listed = 0;
  for (const kxbench::StoredDocument &d : kxbench::stored_documents()) {
    if (d.edesc.size() < 2 || d.edesc[0] != 'E') continue;
    if (std::atoi(d.edesc.c_str() + 1) < docs - kEntries) continue;
    char rel[CST_ID_BUFLEN] = "";
    cst_document_docrel_higher_get(d.id.c_str(), rel);
    if (rel[0] == '\0') continue;  // the root ("E0")
    if (listed == 0) g_first = rel;
    list += (listed++ ? " {" : "{") + std::string(rel) + "}";
  }
  sys_obj_slot_set(cst_root_obj(), "MultiPosList", list.c_str());
  edbglo.multiPosFlag = MULTI_POS_USED;
  char root[CST_ID_BUFLEN] = "";
  cst_storage_rootdocdesc(root);
  g_root = kxbench::field30(root);
  g_docs = docs;
}

std::string abs_of(const std::string &rel) {
  const char *text = cst_docrel_get(rel.c_str(), "abs_matrix");
  return text ? text : "";
}

// One move, checked: no code, nothing shown, models placed; what the first
// listed relation's placement is then.
std::string move_once(const double *trafo, std::string *placement) {
  catstand_log_clear();
  int ier = 0;
  updmat(trafo, &ier);
  if (ier != 0) return "updmat answered " + std::to_string(ier);
  if (!catstand_shown().empty()) return "updmat showed " + std::to_string(catstand_shown()[0]);
  if (catstand_routine_calls("G7MMOV") == 0) return "no model was placed";
  *placement = abs_of(g_first);
  return "";
}

void BM_MultiPosition(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  const kxbench::SmallMove move = kxbench::small_move();
  if (!kxbench::succeeds_once(state, [&] {
        const std::string before = abs_of(g_first);
        std::string there, back;
        std::string why = move_once(move.there, &there);
        if (why.empty()) why = move_once(move.back, &back);
        if (why.empty() && (before.empty() || there == before))
          why = "the first listed relation did not move";
        return why;
      }))
    return;
  bool forth = true;
  for (auto _ : state) {
    int ier = 0;
    updmat(forth ? move.there : move.back, &ier);
    if (ier != 0) {
      state.SkipWithError(("updmat failed: " + std::to_string(ier)).c_str());
      return;
    }
    forth = !forth;
  }
  if (!forth) {  // back where the next run starts
    int ier = 0;
    updmat(move.back, &ier);
  }
}

void BM_AbsoluteRecompute(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  const int len = 30;
  for (auto _ : state) docdesc_abs_matrix_set_all_f(&len, g_root.data());
}

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  kxbench::site_options();
  kxbench::register_pair("BM_MultiPosition", BM_MultiPosition, "BM_AbsoluteRecompute",
                         BM_AbsoluteRecompute);
  benchmark::Initialize(&argc, argv);
  kxbench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int status = reporter.exit_status();
  if (status == 0 && !kxbench::print_pair(reporter, "BM_MultiPosition", "BM_AbsoluteRecompute",
                                          "1,000 entries s/1000 docs", "recompute s/1000 docs",
                                          1000, 6, "documents"))
    status = 1;
  dyn_vlist_all_rm();
  catstand_reset();
  cst_storage_rm();
  benchmark::Shutdown();
  return status;
}
