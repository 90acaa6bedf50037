// DROP of a whole assembly of 1,000 and 10,000 Documents (fan-out 30, one
// component each) whose every component has an INFO copy, beside the same
// DROP without copies measured in the same run: the copies go with their
// components, and the store's searches stay current across the removals,
// so the ratio stays near one whatever the size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/obj.h"
#include "bench/bench_util.h"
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

// Keeps each rate in Documents per second for the closing lines.
class DropRateReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> per_s;
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      auto it = r.counters.find("items_per_second");
      if (it == r.counters.end()) continue;
      per_s[r.run_name.function_name + "/" + r.run_name.args] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  register_sizes();
  benchmark::Initialize(&argc, argv);
  DropRateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (int docs : {1000, 10000}) {
    const std::string arg = "/" + std::to_string(docs);
    if (!reporter.per_s.count("BM_DropPlain" + arg)) continue;
    const double plain = reporter.per_s["BM_DropPlain" + arg];
    const double info = reporter.per_s["BM_DropWithInfoCopies" + arg];
    std::printf(
        "%6d Documents: DROP %.2f k Documents/s, with INFO copies %.2f k/s   ratio 1:%.1f\n", docs,
        plain / 1e3, info / 1e3, info > 0 ? plain / info : 0.0);
  }
  cst_storage_rm();
  dyn_vlist_all_rm();
  benchmark::Shutdown();
  return 0;
}
