// String lists of 100,000 ids: splitting beside Tcl's own list parser
// (Tcl_SplitList) on the same text in the same run, reading by successive
// indexes, and building by appends. A closing line prints both split rates
// and their ratio.
#include <benchmark/benchmark.h>
#include <tcl.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "base/strlist.h"
#include "base/strutil.h"
#include "bench/bench_util.h"

namespace {

const int kIds = kxbench::smoke() ? 1000 : 100000;

// The list as the system writes it: every id appended in braces.
const std::string &IdList() {
  static const std::string text = [] {
    std::string s;
    for (int i = 0; i < kIds; i++) {
      if (i) s += ' ';
      s += '{' + std::to_string(100000 + i * 7) + '}';
    }
    return s;
  }();
  return text;
}

void SplitSys(benchmark::State &state) {
  const char *text = IdList().c_str();
  for (auto _ : state) {
    int argc;
    char **argv;
    sys_strlist_split(text, &argc, &argv);
    benchmark::DoNotOptimize(argv);
    sys_strlist_split_free(argc, argv);
  }
  state.SetItemsProcessed(state.iterations() * kIds);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(IdList().size()));
}
BENCHMARK(SplitSys)->Unit(benchmark::kMillisecond);

void SplitTcl(benchmark::State &state) {
  const char *text = IdList().c_str();
  for (auto _ : state) {
    int argc;
    const char **argv;
    Tcl_SplitList(nullptr, text, &argc, &argv);
    benchmark::DoNotOptimize(argv);
    Tcl_Free(reinterpret_cast<char *>(argv));
  }
  state.SetItemsProcessed(state.iterations() * kIds);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(IdList().size()));
}
BENCHMARK(SplitTcl)->Unit(benchmark::kMillisecond);

// len, then every element by index: linear thanks to the kept positions.
void IndexLoop(benchmark::State &state) {
  char *text = sys_string_dup(IdList().c_str());
  for (auto _ : state) {
    int n = sys_strlist_len(text);
    for (int i = 0; i < n; i++) benchmark::DoNotOptimize(sys_strlist_index(text, i));
  }
  sys_string_free(&text);
  state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(IndexLoop)->Unit(benchmark::kMillisecond);

// l = append(l, id) from nothing: the list grows in place.
void AppendBuild(benchmark::State &state) {
  char id[16];
  for (auto _ : state) {
    char *list = nullptr;
    for (int i = 0; i < kIds; i++) {
      std::snprintf(id, sizeof id, "%d", 100000 + i * 7);
      list = sys_strlist_item_append(list, id);
    }
    benchmark::DoNotOptimize(list);
  }
  state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(AppendBuild)->Unit(benchmark::kMillisecond);

// Best of a few rounds, in elements per second.
template <class Fn>
double Rate(Fn fn) {
  double best = 1e30;
  for (int round = 0; round < 15; round++) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s < best) best = s;
  }
  return kIds / best;
}

void PrintSplitRatio() {
  const char *text = IdList().c_str();
  double sys = Rate([&] {
    int argc;
    char **argv;
    sys_strlist_split(text, &argc, &argv);
    sys_strlist_split_free(argc, argv);
  });
  double tcl = Rate([&] {
    int argc;
    const char **argv;
    Tcl_SplitList(nullptr, text, &argc, &argv);
    Tcl_Free(reinterpret_cast<char *>(argv));
  });
  std::printf(
      "split of %d ids (%zu bytes): sys_strlist_split %.1f M elements/s, "
      "Tcl_SplitList %.1f M elements/s, ratio %.2f\n",
      kIds, IdList().size(), sys / 1e6, tcl / 1e6, sys / tcl);
}

}  // namespace

int main(int argc, char **argv) {
  Tcl_FindExecutable(argv[0]);  // sets up Tcl's allocator
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSplitRatio();
  return 0;
}
