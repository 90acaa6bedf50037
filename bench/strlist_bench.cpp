// String lists of 100,000 ids: splitting beside Tcl's own list parser
// (Tcl_SplitList) on the same text in the same run, walking the list with
// the list reader and building it with the list builder. A closing line
// prints each rate beside Tcl_SplitList's and their ratios, from
// interleaved rounds (each round runs each of them, the order reversed
// every other round; the median of the rounds' ratios, the least and the
// greatest). Each is checked once before it is timed: every id split,
// walked or appended, the list built the one the appends write.
#include <benchmark/benchmark.h>
#include <tcl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/strlist.h"
#include "base/strlist_builder.h"
#include "base/strlist_reader.h"
#include "base/strutil.h"
#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "bench/interleaved.h"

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
  if (!kxbench::succeeds_once(state, 0, [&] {
        int argc = 0;
        char **argv = nullptr;
        const bool whole = sys_strlist_split(text, &argc, &argv) && argc == kIds;
        sys_strlist_split_free(argc, argv);
        return whole;
      }))
    return;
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
  if (!kxbench::succeeds_once(state, 0, [&] {
        int argc = 0;
        const char **argv = nullptr;
        const bool whole = Tcl_SplitList(nullptr, text, &argc, &argv) == TCL_OK && argc == kIds;
        Tcl_Free(reinterpret_cast<char *>(argv));
        return whole;
      }))
    return;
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

// Every element in order through the reader, each as a temporary string;
// the number of them.
int ReaderWalk(const char *text) {
  sys_strlist_reader *r = sys_strlist_reader_create(text);
  char *id;
  int n = 0;
  while (sys_strlist_reader_next(r, &id) == 1) n++;
  sys_strlist_reader_free(&r);
  return n;
}

void ReaderLoop(benchmark::State &state) {
  if (!kxbench::succeeds_once(state, 0, [] { return ReaderWalk(IdList().c_str()) == kIds; }))
    return;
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
  if (!kxbench::succeeds_once(state, 0, [] {
        const char *built = BuildIds();  // a temporary string
        return built != nullptr && IdList() == built;
      }))
    return;
  for (auto _ : state) benchmark::DoNotOptimize(BuildIds());
  state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BuilderBuild)->Unit(benchmark::kMillisecond);

// Seconds of one call of fn.
template <class Fn>
double Seconds(Fn fn) {
  auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void PrintRates() {
  const char *text = IdList().c_str();
  const int kQuarter = kIds / 4;
  const std::string quarter = MakeIdList(kQuarter);
  // In each round each of them once, the order reversed every other round;
  // warmed by a round that is not kept.
  const std::vector<std::function<void()>> runs = {
      [&] {
        int argc;
        char **argv;
        sys_strlist_split(text, &argc, &argv);
        sys_strlist_split_free(argc, argv);
      },
      [&] {
        int argc;
        const char **argv;
        Tcl_SplitList(nullptr, text, &argc, &argv);
        Tcl_Free(reinterpret_cast<char *>(argv));
      },
      [&] { ReaderWalk(text); },
      [] { benchmark::DoNotOptimize(BuildIds()); },
      [&] { ReaderWalk(quarter.c_str()); },
      [&] { benchmark::DoNotOptimize(BuildIds(kQuarter)); }};
  enum { kSys, kTcl, kReader, kBuilder, kReader4, kBuilder4 };
  std::vector<std::vector<double>> seconds(runs.size());
  const int rounds = kxbench::smoke() ? 1 : 15;
  for (int round = -1; round < rounds; ++round) {
    for (size_t k = 0; k < runs.size(); ++k) {
      const size_t i = round % 2 ? runs.size() - 1 - k : k;
      const double s = Seconds(runs[i]);
      if (round >= 0) seconds[i].push_back(s);
    }
  }
  // Per round: how many times as fast as a, in elements per second.
  auto speed = [&](int a, int b, double per_a = 1, double per_b = 1) {
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r)
      ratios.push_back(seconds[b][r] / per_b / (seconds[a][r] / per_a));
    return kxbench::spread_of(ratios);
  };
  auto rate = [&](int a, int n) { return n / kxbench::spread_of(seconds[a]).median / 1e6; };
  std::printf(
      "%d ids (%zu bytes), M elements/s, %d interleaved rounds (medians; a ratio's least-most in "
      "brackets): Tcl_SplitList %.1f, sys_strlist_split %.1f (ratio %s), list reader %.1f "
      "(ratio %s), list builder %.1f (ratio %s)\n",
      kIds, IdList().size(), rounds, rate(kTcl, kIds), rate(kSys, kIds),
      kxbench::spread_text(speed(kSys, kTcl)).c_str(), rate(kReader, kIds),
      kxbench::spread_text(speed(kReader, kTcl)).c_str(), rate(kBuilder, kIds),
      kxbench::spread_text(speed(kBuilder, kTcl)).c_str());
  // Linear: a quarter of the ids goes at the same rate per element.
  std::printf("rate at %d ids over rate at %d: list reader %s, list builder %s (1.00 is linear)\n",
              kIds, kQuarter,
              kxbench::spread_text(speed(kReader, kReader4, kIds, kQuarter)).c_str(),
              kxbench::spread_text(speed(kBuilder, kBuilder4, kIds, kQuarter)).c_str());
}

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  Tcl_FindExecutable(argv[0]);  // sets up Tcl's allocator
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  kxbench::CountingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.failed) return 1;
  PrintRates();
  return 0;
}
