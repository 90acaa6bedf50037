// What the benchmarks share: the object set they move about and the
// reporter that keeps each rate for the closing ratio lines.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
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

// Collects the rates so the summary can set them side by side, in MB/s
// under "name" or "name/argument". With --benchmark_repetitions a figure is
// the median of the repetitions and its spread the standard deviation;
// without, the one run's figure and a spread of 0. The aggregate rows other
// than the median (mean, stddev, cv) never take a figure's place.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> mb_per_s, mb_per_s_spread;
  // CPU time of one iteration, as the rates
  std::map<std::string, double> seconds, seconds_spread;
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
        } else if (r.aggregate_name == "stddev") {
          if (secs >= 0) seconds_spread[name] = secs;
          if (rate >= 0) mb_per_s_spread[name] = rate;
        }
        continue;
      }
      if (medians_.count(name)) continue;  // a later run of the same name: the median stays
      if (secs >= 0) seconds[name] = secs;
      if (rate >= 0) mb_per_s[name] = rate;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // A ratio of two rates or two times with its spread worked out from the
  // spreads of both (first order), as "1.52 +- 0.08".
  static std::string ratio_text(double ratio, double a, double a_spread, double b,
                                double b_spread) {
    double rel = 0;
    if (a > 0) rel += (a_spread / a) * (a_spread / a);
    if (b > 0) rel += (b_spread / b) * (b_spread / b);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f +- %.2f", ratio, ratio * std::sqrt(rel));
    return buf;
  }
  // speed_ratio of two benchmarks by name, with its spread.
  std::string speed_text(const std::string &ours, const std::string &reference) {
    double o = seconds[ours], r = seconds[reference];
    return ratio_text(speed_ratio(o, r), o, seconds_spread[ours], r, seconds_spread[reference]);
  }

 private:
  std::set<std::string> medians_;
};

// A benchmark at 1,000, 10,000 and 100,000 components (1,000 only in a
// smoke run), at least half a second a size.
inline const int kPairSizes[] = {1000, 10000, 100000};
inline void register_sized(const char *name, void (*fn)(benchmark::State &), int n) {
  benchmark::RegisterBenchmark(name, fn)->Arg(n)->Unit(benchmark::kMillisecond)->MinTime(
      min_time(0.5));
}
// A benchmark beside its reference at each size, and the table of both per
// component with their ratio, `unit` seconds per component (1000: per 1,000
// components).
inline void register_pair(const char *measured, void (*fn)(benchmark::State &),
                          const char *reference, void (*ref_fn)(benchmark::State &)) {
  for (int n : kPairSizes) {
    if (smoke() && n > 1000) break;
    register_sized(measured, fn, n);
    register_sized(reference, ref_fn, n);
  }
}
// The table closes with the growth of the measured cost per component from
// 10,000 to 100,000, which must stay within 1.5 where the work is linear;
// `count_head` names what the sizes count.
inline void print_pair(const RateReporter &reporter, const char *measured, const char *reference,
                       const char *measured_head, const char *reference_head, double unit,
                       int decimals, const char *count_head = "components") {
  std::printf("\n%10s %22s %22s %8s\n", count_head, measured_head, reference_head, "ratio");
  std::map<int, double> per_size;
  for (int n : kPairSizes) {
    const std::string arg = "/" + std::to_string(n);
    auto it = reporter.seconds.find(measured + arg);
    auto ref = reporter.seconds.find(reference + arg);
    if (it == reporter.seconds.end() || ref == reporter.seconds.end()) continue;
    const double per = it->second / n * unit, ref_per = ref->second / n * unit;
    per_size[n] = per;
    std::printf("%10d %22.*f %22.*f %8.2f\n", n, decimals, per, decimals, ref_per,
                ref_per > 0 ? per / ref_per : 0.0);
  }
  if (per_size.count(10000) && per_size.count(100000) && per_size[10000] > 0) {
    const double growth = per_size[100000] / per_size[10000];
    std::printf("%s per one of %s, 10,000 -> 100,000: x%.2f (%s 1.5)\n", measured, count_head,
                growth, growth <= 1.5 ? "within" : "OVER");
  }
}

}  // namespace kxbench
