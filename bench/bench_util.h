// What the benchmarks share: the object set they move about and the
// reporter that keeps each rate for the closing ratio lines.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <map>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"

namespace kxbench {

constexpr int kSlots = 10;

// A smoke run (KX_BENCH_SMOKE in the environment, as the test run sets it):
// each benchmark runs briefly on its smallest size only, to show that it
// still builds and runs. Its figures mean nothing.
inline bool smoke() {
  static const bool on = std::getenv("KX_BENCH_SMOKE") != nullptr;
  return on;
}
// A benchmark's own minimum time: `normal`, or next to nothing in a smoke run.
inline double min_time(double normal) {
  return smoke() ? 1e-3 : normal;
}

// `objects` objects keyed "1", "2", ... with 10 slots each, shaped like a
// document's: short texts, a list of ids and a placement matrix.
inline void fill_set(sys_objset *set, int objects) {
  static const char *const kNames[kSlots] = {"DOCID",  "NAME",    "VERSION", "TYPE",  "OWNER",
                                             "STATUS", "DOCCOMS", "MATRIX",  "TITLE", "FLAGS"};
  for (int i = 0; i < objects; ++i) {
    sys_obj *o = nullptr;
    sys_objset_obj_create(set, std::to_string(i + 1).c_str(), &o);
    for (int s = 0; s < kSlots; ++s) {
      std::string v = "value-" + std::to_string(i) + "-" + std::to_string(s);
      if (s == 6) v = "{" + std::to_string(i * 3) + "} {" + std::to_string(i * 3 + 1) + "}";
      if (s == 7) v = "1.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 1.0 120.5 -33.25 8.0";
      sys_obj_slot_set(o, kNames[s], v.c_str());
    }
  }
}
inline sys_objset *make_set(int objects) {
  sys_objset *set = sys_objset_create();
  fill_set(set, objects);
  return set;
}

// Seconds from `start` until now.
inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A table's cell of 12: the size's figure in the format, "-" without one.
inline void print_cell(const std::map<int, double> &figures, int size, const char *format) {
  auto it = figures.find(size);
  if (it == figures.end())
    std::printf("%12s", "-");
  else
    std::printf(format, it->second);
}

// Time of `ours` as a multiple of the speed of `reference` for the same
// content: 2.0 is twice as fast, 0.5 half as fast.
inline double speed_ratio(double ours_seconds, double reference_seconds) {
  return ours_seconds > 0 ? reference_seconds / ours_seconds : 0.0;
}

// The heap's thresholds fixed for the whole program: glibc otherwise moves
// its mmap threshold and trims the top of the heap as it sees blocks come
// and go, so the same reference ran at rates 1.6x apart from one process to
// the next. Called first in every benchmark program's main, so both sides
// of a ratio run on the same heap. Never in the module: it lives in the
// host's process, whose allocator is the host's.
inline void pin_heap() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
  mallopt(M_TOP_PAD, 16 * 1024 * 1024);
  mallopt(M_ARENA_MAX, 1);
}

// The console's report, counting the runs a benchmark stopped with an
// error (a failed check, bench_check.h): a program that had one ends with
// status 1 (exit_status), so a run of the benchmarks fails instead of
// passing on without the figure.
class CountingReporter : public benchmark::ConsoleReporter {
 public:
  int failed = 0;
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs)
      if (r.error_occurred) ++failed;
    ConsoleReporter::ReportRuns(runs);
  }
  int exit_status() const { return failed ? 1 : 0; }
};

// A report that shows only the runs stopped by an error ("ERROR
// OCCURRED", as the console shows them), and counts them.
class QuietReporter : public benchmark::BenchmarkReporter {
 public:
  int failed = 0;
  bool ReportContext(const Context &) override { return true; }
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs)
      if (r.error_occurred) {
        ++failed;
        std::printf("%s ERROR OCCURRED: '%s'\n", r.benchmark_name().c_str(),
                    r.error_message.c_str());
      }
  }
};

// Collects the rates of the console's report, in MB/s under "name" or
// "name/argument", and the CPU time of one iteration. With
// --benchmark_repetitions a figure is the median of the repetitions; the
// other aggregate rows (mean, stddev, cv) never take its place. A ratio
// of two benchmarks comes from interleaved rounds (interleaved.h), not
// from these figures of two moments of the run.
class RateReporter : public CountingReporter {
 public:
  std::map<std::string, double> mb_per_s;
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs) {
      std::string name = r.run_name.function_name;
      if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
      auto it = r.counters.find("bytes_per_second");
      const double rate = it == r.counters.end() ? -1 : it->second.value / 1e6;
      const double secs = r.iterations > 0 ? r.cpu_accumulated_time / double(r.iterations) : -1;
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") {
          medians_.insert(name);
          if (secs >= 0) seconds[name] = secs;
          if (rate >= 0) mb_per_s[name] = rate;
        }
        continue;
      }
      if (medians_.count(name)) continue;  // a later run of the same name: the median stays
      if (r.error_occurred) continue;
      if (secs >= 0) seconds[name] = secs;
      if (rate >= 0) mb_per_s[name] = rate;
    }
    CountingReporter::ReportRuns(runs);
  }

 private:
  std::set<std::string> medians_;
};

// A benchmark at 1,000, 10,000 and 100,000 components (1,000 only in a
// smoke run), at least a fifth of a second a run: a ratio comes from many
// runs in interleaved rounds (interleaved.h), not from one long one.
inline const int kPairSizes[] = {1000, 10000, 100000};
inline void register_sized(const char *name, void (*fn)(benchmark::State &), int n) {
  benchmark::RegisterBenchmark(name, fn)
      ->Arg(n)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(min_time(0.2));
}
// A benchmark beside its reference at each size; print_pair (interleaved.h)
// sets them side by side.
inline void register_pair(const char *measured, void (*fn)(benchmark::State &),
                          const char *reference, void (*ref_fn)(benchmark::State &)) {
  for (int n : kPairSizes) {
    if (smoke() && n > 1000) break;
    register_sized(measured, fn, n);
    register_sized(reference, ref_fn, n);
  }
}

}  // namespace kxbench
