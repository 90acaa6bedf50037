// The bounding box of a model whose details nest `depth` levels deep with
// two instances at each level: 2^depth placements of the innermost element
// but 2 x depth instance elements. The counters show the CATIA calls per
// instance element staying flat while the placements double per level.
#include <benchmark/benchmark.h>

#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "catbind/catbind_state.h"
#include "dialogs/info/bbox.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_geometry.h"

namespace {

// The innermost detail holds one element with box (0,0,0)-(1,1,1). Each level adds two instances
// of the level below it. Their arrays differ only in the tenth number, 0 against 2. The last
// level's instances go into 0 rather than a new detail.
void nested_model(int depth) {
  catbind_state_reset();
  catstand_reset();
  catstand_install();
  int below = catstand_detail_add();
  int element = catstand_element_add(below, "SOL");
  double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  catstand_element_box_set(element, lo, hi);
  for (int level = 0; level < depth; ++level) {
    int workspace = level == depth - 1 ? 0 : catstand_detail_add();
    double left[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    double right[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 0};
    catstand_instance_add(workspace, below, left);
    catstand_instance_add(workspace, below, right);
    below = workspace;
  }
}

void BM_BboxNested(benchmark::State &state) {
  int depth = static_cast<int>(state.range(0));
  nested_model(depth);
  double lo[3], hi[3];
  long calls = 0;
  if (!kxbench::succeeds_once(state, [&] {
        // Each level adds 2 to the expected x extent. For depth 3, hi x is 2 * 3 + 1 = 7, while y
        // and z stay at 1.
        const double span = 2.0 * depth + 1;
        const int result = bbox_f(lo, hi);
        if (result != 0) return "bbox_f answered " + std::to_string(result);
        if (lo[0] != 0 || lo[1] != 0 || lo[2] != 0 || hi[0] != span || hi[1] != 1 || hi[2] != 1)
          return "the box is (" + std::to_string(lo[0]) + " " + std::to_string(lo[1]) + " " +
                 std::to_string(lo[2]) + ") - (" + std::to_string(hi[0]) + " " +
                 std::to_string(hi[1]) + " " + std::to_string(hi[2]) + ")";
        return std::string();
      }))
    return;
  for (auto _ : state) {
    // The log is cleared before each run, so the calls counted belong to one bbox_f only. The
    // figure kept is the last iteration's.
    catstand_log_clear();
    bbox_f(lo, hi);
    calls = static_cast<long>(catstand_calls().size());
    benchmark::DoNotOptimize(lo);
  }
  // For depth 12 this gives 4096 placements but only 24 instance elements.
  state.counters["placements"] = static_cast<double>(1L << depth);
  state.counters["instance_elements"] = 2.0 * depth;
  state.counters["calls_per_instance_element"] = static_cast<double>(calls) / (2.0 * depth);
  catstand_reset();
}
// Depths 3, 6, 9 and 12, or 3 alone in a smoke run.
BENCHMARK(BM_BboxNested)
    ->DenseRange(3, kxbench::smoke() ? 3 : 12, 3)
    ->MinTime(kxbench::min_time(0.2));

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  benchmark::Initialize(&argc, argv);
  // Unknown arguments end the program with status 1 before anything runs. Otherwise the reporter's
  // exit status is returned.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  kxbench::CountingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.exit_status();
}
