// A move of the multi-position list (updmat with multiPosFlag 1, workplane
// mode 0) of 1,000 entries, in generated assemblies of 1,000, 10,000 and
// 100,000 Documents (asmgen: fan-out 30, three components a leaf), every
// model loaded in the stand-in CATIA session. The list names the relations
// placing the last 1,000 Documents (all 999 below the root at 1,000: there
// most entries lie below another listed one and move with it); each entry's
// models are placed again, and the store is written once.
//
// Beside it, in the same run, the recomputation of every absolute placement
// of the tree (docdesc_abs_matrix_set_all_f from the root, one pass over
// all Documents). In seconds per 1,000 Documents: the list's own work stays
// the same whatever the tree, so what grows with the tree is the store's
// write-back and the lookups, and the column per 1,000 Documents falls.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/read_session.h"
#include "bench/small_move.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/positioning/placement_update.h"
#include "standins/catia/catstand.h"
#include "standins/workbench/asmgen.h"
#include "store/conf.h"
#include "store/document.h"
#include "store/storage.h"
#include "workbench/docdesc_matrix.h"

namespace {

constexpr int kEntries = 1000;
int g_docs = 0;
std::string g_root;  // in a field of 30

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
    list += (listed++ ? " {" : "{") + std::string(rel) + "}";
  }
  sys_obj_slot_set(cst_root_obj(), "MultiPosList", list.c_str());
  edbglo.multiPosFlag = MULTI_POS_USED;
  char root[CST_ID_BUFLEN] = "";
  cst_storage_rootdocdesc(root);
  g_root = kxbench::field30(root);
  g_docs = docs;
}

void BM_MultiPosition(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  const kxbench::SmallMove move = kxbench::small_move();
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
  if (catstand_routine_calls("G7MMOV") == 0) state.SkipWithError("no model was placed");
}

void BM_AbsoluteRecompute(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  const int len = 30;
  for (auto _ : state) docdesc_abs_matrix_set_all_f(&len, g_root.data());
}

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  kxbench::register_pair("BM_MultiPosition", BM_MultiPosition, "BM_AbsoluteRecompute",
                         BM_AbsoluteRecompute);
  benchmark::Initialize(&argc, argv);
  kxbench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  kxbench::print_pair(reporter, "BM_MultiPosition", "BM_AbsoluteRecompute",
                      "1,000 entries s/1000 docs", "recompute s/1000 docs", 1000, 6, "documents");
  dyn_vlist_all_rm();
  catstand_reset();
  cst_storage_rm();
  benchmark::Shutdown();
  return 0;
}
