// String lists of 100,000 ids: splitting beside Tcl's own list parser
// (Tcl_SplitList) on the same text in the same run, walking the list with
// the list reader and building it with the list builder. A closing line
// prints each rate beside Tcl_SplitList's and their ratios.
#include <benchmark/benchmark.h>
#include <tcl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/strlist.h"
#include "base/strlist_builder.h"
#include "base/strlist_reader.h"
#include "base/strutil.h"
#include "bench/bench_util.h"

namespace {

const int kIds = kxbench::smoke() ? 1000 : 100000;

// The list of the first n ids as the system writes it: every id appended in
// braces.
std::string MakeIdList(int n) {
  std::string s;
  for (int i = 0; i < n; i++) {
    if (i) s += ' ';
    s += '{' + std::to_string(100000 + i * 7) + '}';
  }
  return s;
}

const std::string &IdList() {
  static const std::string text = MakeIdList(kIds);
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

// Every element in order through the reader, each as a temporary string.
void ReaderWalk(const char *text, int ids = kIds) {
  sys_strlist_reader *r = sys_strlist_reader_create(text);
  char *id;
  int n = 0;
  while (sys_strlist_reader_next(r, &id) == 1) n++;
  sys_strlist_reader_free(&r);
  if (n != ids) std::abort();
}

void ReaderLoop(benchmark::State &state) {
  for (auto _ : state) ReaderWalk(IdList().c_str());
  state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(ReaderLoop)->Unit(benchmark::kMillisecond);

// Every id appended through the builder, from nothing; the finished list is
// the one repeated sys_strlist_item_append gives.
char *BuildIds(int n = kIds) {
  char id[16];
  sys_strlist_builder *b = sys_strlist_builder_create(nullptr);
  for (int i = 0; i < n; i++) {
    std::snprintf(id, sizeof id, "%d", 100000 + i * 7);
    sys_strlist_builder_item_append(b, id);
  }
  return sys_strlist_builder_finish(&b);
}

void BuilderBuild(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(BuildIds());
  state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BuilderBuild)->Unit(benchmark::kMillisecond);

// Best of a few rounds, in elements per second for n elements.
template <class Fn>
double Rate(Fn fn, int n = kIds) {
  double best = 1e30;
  for (int round = 0; round < 15; round++) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s < best) best = s;
  }
  return n / best;
}

void PrintRates() {
  const char *text = IdList().c_str();
  if (IdList() != BuildIds()) std::abort();  // the builder writes what the appends write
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
  double reader = Rate([&] { ReaderWalk(text); });
  double builder = Rate([] { BuildIds(); });
  std::printf(
      "%d ids (%zu bytes), M elements/s: Tcl_SplitList %.1f, sys_strlist_split %.1f (ratio "
      "%.2f), list reader %.1f (ratio %.2f), list builder %.1f (ratio %.2f)\n",
      kIds, IdList().size(), tcl / 1e6, sys / 1e6, sys / tcl, reader / 1e6, reader / tcl,
      builder / 1e6, builder / tcl);
  // Linear: a quarter of the ids goes at the same rate per element.
  const int kQuarter = kIds / 4;
  std::string quarter = MakeIdList(kQuarter);
  double reader4 = Rate([&] { ReaderWalk(quarter.c_str(), kQuarter); }, kQuarter);
  double builder4 = Rate([&] { BuildIds(kQuarter); }, kQuarter);
  std::printf(
      "rate at %d ids over rate at %d: list reader %.2f, list builder %.2f (1.00 is linear)\n",
      kIds, kQuarter, reader / reader4, builder / builder4);
}

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  Tcl_FindExecutable(argv[0]);  // sets up Tcl's allocator
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRates();
  return 0;
}
