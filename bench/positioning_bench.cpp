// A move of a sub-assembly (updmat, workplane mode 0) against the stand-in
// CATIA session: the picked model moved, the new relative placement found,
// every absolute placement below recomputed, every model of the
// sub-assembly placed again, the store written once; and its undo (posmon):
// the placements put back along the same path, every model placed again,
// the store written once. Sub-assemblies of
// 1,000, 10,000 and 100,000 components (documents of 10 components each,
// below one sub-assembly under the root). The closing lines give seconds per
// 1,000 components at each size, beside the recomputation of the absolute
// placements below the sub-assembly alone (docdesc_abs_matrix_set_all_f,
// one pass over the same documents), the ratios from interleaved rounds
// (interleaved.h): a flat column shows linear cost. The move and its undo
// are checked once before they are timed: the sub-assembly's placement
// moved and put back, nothing shown, printed or logged of an error.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "bench/interleaved.h"
#include "bench/small_move.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/positioning/placement_update.h"
#include "dialogs/positioning/undo.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "workbench/docdesc_list.h"
#include "workbench/docdesc_matrix.h"

namespace {

constexpr int kPerDocument = 10;
int g_components = 0;
std::string g_sub;      // the moved sub-assembly
std::string g_sub_rel;  // the relation placing it, which the move changes

std::string field(const char *id) {
  std::string f(id);
  f.resize(30, ' ');
  return f;
}

// R -> S -> n/10 documents of 10 components each; every model loaded at its
// placement; the first component of the first document picked.
void prepare(int components) {
  if (g_components == components) return;
  catstand_reset();
  catstand_install();
  catstand_call_log_keep(false);
  cst_storage_clear();
  dyn_vlist_all_rm();
  dialog_state_reset();
  const int mode = 0;
  cst_conf_wp_modus_opt_set_f(&mode);
  char root[CST_ID_BUFLEN], sub[CST_ID_BUFLEN], rel[CST_ID_BUFLEN];
  cst_document_create(root);
  cst_storage_rootdocdesc_set(root);
  cst_document_create(sub);
  cst_docrel_create(rel);
  cst_docrel_nha_id_set(rel, "NS");
  const double shift[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};
  cst_docrel_D12matrix_set(rel, shift);
  cst_document_docrel_add(root, rel);
  cst_docrel_set(rel, "lower", sub);
  cst_document_set(sub, "higher", rel);
  g_sub_rel = rel;
  std::string first_doc, first_com;
  int handle = 0;
  for (int d = 0; d < components / kPerDocument; ++d) {
    char doc[CST_ID_BUFLEN], r[CST_ID_BUFLEN];
    cst_document_create(doc);
    cst_docrel_create(r);
    cst_docrel_nha_id_set(r, ("N" + std::to_string(d)).c_str());
    const double at[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, double(d), 0, 0};
    cst_docrel_D12matrix_set(r, at);
    cst_document_docrel_add(sub, r);
    cst_docrel_set(r, "lower", doc);
    cst_document_set(doc, "higher", r);
    for (int c = 0; c < kPerDocument; ++c) {
      char com[CST_ID_BUFLEN];
      cst_docfile_create(doc, com);
      cst_document_docfile_add(doc, com);
      ++handle;
      cst_docfile_jmdlo_set(com, handle);
      cst_docfile_jobj_set(com, handle);
      cst_jobj_jmdlo_append(handle, com);
      catstand_model_add(handle, handle, handle);
      const double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, double(c), 0};
      cst_docfile_D12matrix_set(com, m);
      if (first_com.empty()) {
        first_doc = doc;
        first_com = com;
      }
    }
  }
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  docdesc_abs_matrix_set_all(root, identity);
  catstand_model_add(handle + 1, handle + 1, handle + 1);  // the swap model, active
  catstand_active_set(handle + 1);
  cst_storage_swap_model_set(handle + 1);
  const int len = 30;
  std::memcpy(edbglo.curDocId, field(first_doc.c_str()).data(), 30);
  std::memcpy(edbglo.curComId, field(first_com.c_str()).data(), 30);
  edbglo.multiPosFlag = MULTI_POS_NOT_ASKED;
  edbglo.sameRelCount = docdesc_all_docid_by_nha_get_f(&len, edbglo.curDocId, &edbglo.sameRelList);
  g_sub = field(sub);
  g_components = components;
}

// The sub-assembly's relative placement.
std::string placement() {
  const char *text = cst_docrel_get(g_sub_rel.c_str(), "matrix");
  return text ? text : "";
}

// One move by `trafo`: "" when it answered 0, showed nothing and moved the
// sub-assembly.
std::string moved(const double *trafo) {
  const std::string before = placement();
  catstand_log_clear();
  int ier = 0;
  updmat(trafo, &ier);
  if (ier != 0) return "updmat answered " + std::to_string(ier);
  if (!catstand_shown().empty()) return "updmat showed " + std::to_string(catstand_shown()[0]);
  if (before.empty() || placement() == before) return "the sub-assembly did not move";
  return "";
}

void BM_MoveSubAssembly(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  prepare(n);
  const kxbench::SmallMove move = kxbench::small_move();
  if (!kxbench::succeeds_once(state, [&] {
        std::string why = moved(move.there);
        return why.empty() ? moved(move.back) : why;
      }))
    return;
  bool forth = true;
  for (auto _ : state) {
    int ier = 0;
    updmat(forth ? move.there : move.back, &ier);
    if (ier != 0) state.SkipWithError("updmat failed");
    forth = !forth;
  }
  if (!forth) {  // back where the next run starts
    int ier = 0;
    updmat(move.back, &ier);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The move made untimed, its undo timed.
void BM_UndoMove(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  prepare(n);
  const kxbench::SmallMove move = kxbench::small_move();
  if (!kxbench::succeeds_once(state, [&] {
        const std::string before = placement();
        std::string why = moved(move.there);
        if (!why.empty()) return why;
        catstand_log_clear();
        posmon();
        if (!catstand_shown().empty())
          return "posmon showed " + std::to_string(catstand_shown()[0]);
        if (placement() != before) return std::string("the move was not taken back");
        return std::string();
      }))
    return;
  for (auto _ : state) {
    state.PauseTiming();
    int ier = 0;
    updmat(move.there, &ier);
    if (ier != 0) state.SkipWithError("updmat failed");
    catstand_log_clear();
    state.ResumeTiming();
    posmon();
  }
  if (!catstand_shown().empty()) state.SkipWithError("posmon reported an error");
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_AbsoluteRecompute(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  prepare(n);
  const int len = 30;
  if (!kxbench::succeeds_once(state, [&] {
        docdesc_abs_matrix_set_all_f(&len, g_sub.data());
        return true;
      }))
    return;
  for (auto _ : state) docdesc_abs_matrix_set_all_f(&len, g_sub.data());
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  for (int n : kxbench::kPairSizes) {
    if (kxbench::smoke() && n > 1000) break;
    kxbench::register_sized("BM_MoveSubAssembly", BM_MoveSubAssembly, n);
    kxbench::register_sized("BM_UndoMove", BM_UndoMove, n);
    kxbench::register_sized("BM_AbsoluteRecompute", BM_AbsoluteRecompute, n);
  }
  benchmark::Initialize(&argc, argv);
  kxbench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int status = reporter.exit_status();
  if (status == 0 && (!kxbench::print_pair(reporter, "BM_MoveSubAssembly", "BM_AbsoluteRecompute",
                                           "move s/1000 comp", "recompute s/1000 comp", 1000, 6) ||
                      !kxbench::print_pair(reporter, "BM_UndoMove", "BM_AbsoluteRecompute",
                                           "undo s/1000 comp", "recompute s/1000 comp", 1000, 6)))
    status = 1;
  if (edbglo.sameRelList >= 0) dyn_ele_free_f(&edbglo.sameRelList);
  catstand_reset();
  cst_storage_rm();
  benchmark::Shutdown();
  return status;
}
