// DROP of a whole assembly of 1,000 and 10,000 Documents (fan-out 30, one
// component each) whose every component has an INFO copy, beside the same
// DROP without copies, the two in interleaved rounds (interleaved.h): the
// copies go with their components, and the store's searches stay current
// across the removals, so the ratio stays near one whatever the size. Each
// DROP is checked once, untimed, to leave no object of the tree behind.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "bench/interleaved.h"
#include "standins/catia/catstand.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "store/storage_info.h"
#include "store/storage_search.h"
#include "tests/support/doc_tree.h"
#include "workbench/docdesc.h"

namespace {

// The tree made afresh, with an INFO copy per component when asked, and the
// index built as a session has it; not timed.
std::string prepare(int docs, bool info) {
  // DROP asks CATIA for the active model and switches its error display:
  // the stand-in answers, its call log not kept.
  catstand_reset();
  catstand_install();
  catstand_call_log_keep(false);
  cst_storage_clear();
  dyn_vlist_all_rm();
  const kxtest::DocTree tree = kxtest::make_doc_tree(docs);
  if (info) {
    sys_obj *answer = sys_obj_create();
    sys_obj_slot_set(answer, "WEIGHT", "3");
    for (const std::string &c : tree.components) cst_storage_info_set(c.c_str(), answer);
    sys_obj_rm(&answer);
  }
  cst_storage_search_first_jmdlo(1);
  return tree.docs[0];
}

void run(benchmark::State &state, bool info) {
  const int docs = static_cast<int>(state.range(0));
  // The tree and its copies gone whole: the store keeps its root object
  // alone, if that.
  if (!kxbench::succeeds_once(state, docs * 2 + (info ? 1 : 0), [&]() -> std::string {
        const std::string root = prepare(docs, info);
        docdesc_remove_subass(root.c_str());
        const int left = sys_objset_obj_count(cst_storage());
        if (left > 1) return std::to_string(left) + " objects left after the DROP";
        // The one object a store may keep is never a copy left behind (it
        // holds the answer's slot).
        const sys_obj *kept = left == 1 ? sys_objset_obj_first(cst_storage()) : nullptr;
        if (kept && sys_obj_slot_exists(kept, "WEIGHT")) return "an INFO copy left after the DROP";
        return "";
      }))
    return;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string root = prepare(docs, info);
    state.ResumeTiming();
    docdesc_remove_subass(root.c_str());
  }
  state.SetItemsProcessed(state.iterations() * docs);
}

void BM_DropWithInfoCopies(benchmark::State &state) {
  run(state, true);
}
void BM_DropPlain(benchmark::State &state) {
  run(state, false);
}

void register_sizes() {
  for (int docs : {1000, 10000}) {
    if (kxbench::smoke() && docs > 1000) break;
    benchmark::RegisterBenchmark("BM_DropPlain", BM_DropPlain)
        ->Arg(docs)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(kxbench::min_time(0.5));
    benchmark::RegisterBenchmark("BM_DropWithInfoCopies", BM_DropWithInfoCopies)
        ->Arg(docs)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(kxbench::min_time(0.5));
  }
}

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  register_sizes();
  benchmark::Initialize(&argc, argv);
  int status = 0;
  std::printf("%10s %26s %26s %20s\n", "Documents", "DROP k Documents/s", "with INFO copies k/s",
              "time ratio (least-most)");
  for (int docs : {1000, 10000}) {
    if (kxbench::smoke() && docs > 1000) break;
    const std::string arg = "/" + std::to_string(docs);
    const std::string plain = "BM_DropPlain" + arg, info = "BM_DropWithInfoCopies" + arg;
    kxbench::Interleaved rounds;
    if (!rounds.run({plain, info}, kxbench::pair_rounds())) {
      std::printf("ERROR OCCURRED: %s\n", rounds.failure().c_str());
      status = 1;
      break;
    }
    std::printf("%10d %26.2f %26.2f %20s\n", docs, docs / rounds.median_seconds(plain) / 1e3,
                docs / rounds.median_seconds(info) / 1e3,
                kxbench::spread_text(rounds.time_ratio(info, plain)).c_str());
  }
  cst_storage_rm();
  dyn_vlist_all_rm();
  benchmark::Shutdown();
  return status;
}
