// Ratios from interleaved rounds. The machine's speed swings from one
// moment of a run to the next (by half and more on a shared machine), so a
// subject and its reference measured at different moments give a ratio of
// those moments, not of the two. Here they run in turn, round after round
// on the same input, each round a run of the benchmark as the library makes
// it (its minimum time or its iterations), the order reversed every other
// round; a ratio is taken within each round, and what is printed is the
// median of the rounds' ratios with the least and the greatest of them.
//
// The runs go through the benchmark library, by name, so a benchmark's body
// (its pauses, manual times, checks) is the one its plain run uses. A run
// stopped by an error ends the rounds with that error.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_util.h"

namespace kxbench {

// Rounds of a ratio: at least five pairs; one in a smoke run, whose figures
// mean nothing (it shows that the rounds still run).
inline int pair_rounds(int normal = 7) {
  return smoke() ? 1 : std::max(5, normal);
}

// The line under a table whose figures come from pair_rounds() rounds.
inline void print_rounds_legend() {
  std::printf(
      "\n%d interleaved rounds, each figure the median, a ratio's least and greatest in "
      "brackets\n",
      pair_rounds());
}

// The median, the least and the greatest of a round's figures.
struct Spread {
  double median = 0, min = 0, max = 0;
  size_t rounds = 0;
};

inline Spread spread_of(std::vector<double> v) {
  Spread s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  s.min = v.front();
  s.max = v.back();
  s.rounds = n;
  return s;
}

// x's figures over y's, round by round (the rounds pair up in order; a
// round where y has none is left out).
inline Spread round_ratios(const std::vector<double> &x, const std::vector<double> &y) {
  std::vector<double> ratios;
  for (size_t i = 0; i < x.size() && i < y.size(); ++i)
    if (y[i] > 0) ratios.push_back(x[i] / y[i]);
  return spread_of(ratios);
}

// "1.23 (0.98-1.41)": the median, then the least and the greatest; with
// `after` ("x RapidJSON") right after the median: "1.23x RapidJSON
// (0.98-1.41)".
inline std::string spread_text(const Spread &s, int decimals = 2, const char *after = "") {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.*f%s (%.*f-%.*f)", decimals, s.median, after, decimals, s.min,
                decimals, s.max);
  return buf;
}

class Interleaved {
 public:
  // Which time of a run counts: the CPU time (the rates of the library's
  // own report), or the real time, which a benchmark with manual time sets.
  enum Clock { kCpu, kReal };
  explicit Interleaved(Clock clock = kCpu) : clock_(clock) {}

  // The benchmarks named ("BM_Read/1000": function and arguments, as in
  // the report without "/min_time:..." and the like) in turn, `rounds`
  // times; with `warm_up`, each runs once first and that run is not kept
  // (not in a smoke run).
  // False when a run failed or a name matches no benchmark (failure()).
  bool run(const std::vector<std::string> &names, int rounds, bool warm_up = true) {
    if (warm_up && !smoke())
      for (const std::string &name : names)
        if (once(name) < 0) return false;
    for (int r = 0; r < rounds; ++r) {
      std::vector<std::string> order = names;
      if (r % 2) std::reverse(order.begin(), order.end());
      for (const std::string &name : order) {
        const double s = once(name);
        if (s < 0) return false;
        seconds_[name].push_back(s);
      }
    }
    return true;
  }

  // Seconds per iteration, one figure a round.
  const std::vector<double> &seconds(const std::string &name) const {
    static const std::vector<double> none;
    auto it = seconds_.find(name);
    return it == seconds_.end() ? none : it->second;
  }
  double median_seconds(const std::string &name) const { return spread_of(seconds(name)).median; }
  bool has(const std::string &name) const { return !seconds(name).empty(); }

  // a's time over b's, round by round: how many times as long a takes.
  Spread time_ratio(const std::string &a, const std::string &b) const {
    return round_ratios(seconds(a), seconds(b));
  }
  // b's time over a's, round by round: how many times as fast a runs
  // (speed_ratio of bench_util.h, per round).
  Spread speed_ratio(const std::string &a, const std::string &b) const { return time_ratio(b, a); }

  const std::string &failure() const { return failure_; }

 private:
  // Keeps the runs of one benchmark, shows none.
  class Collector : public benchmark::BenchmarkReporter {
   public:
    std::vector<Run> runs;
    bool ReportContext(const Context &) override { return true; }
    void ReportRuns(const std::vector<Run> &r) override {
      for (const Run &run : r)
        if (run.run_type == Run::RT_Iteration) runs.push_back(run);
    }
  };

  // One run of the named benchmark: its seconds per iteration, or -1.
  double once(const std::string &name) {
    Collector collector;
    const size_t matched = benchmark::RunSpecifiedBenchmarks(&collector, "^" + name + "(/|$)");
    if (matched == 0 || collector.runs.empty()) {
      failure_ = "no benchmark named " + name;
      return -1;
    }
    double total = 0;
    benchmark::IterationCount iterations = 0;
    for (const auto &r : collector.runs) {
      if (r.error_occurred) {
        failure_ = name + ": " + r.error_message;
        return -1;
      }
      total += clock_ == kCpu ? r.cpu_accumulated_time : r.real_accumulated_time;
      iterations += r.iterations;
    }
    return iterations > 0 ? total / static_cast<double>(iterations) : -1;
  }

  Clock clock_;
  std::map<std::string, std::vector<double>> seconds_;
  std::string failure_;
};

// The sides the reporter timed, run in interleaved rounds; false, with the
// reason printed ("ERROR OCCURRED"), when a round failed.
inline bool rounds_of(const RateReporter &reporter, const std::vector<std::string> &sides,
                      Interleaved *rounds) {
  std::vector<std::string> names;
  for (const std::string &name : sides)
    if (reporter.seconds.count(name)) names.push_back(name);
  if (rounds->run(names, pair_rounds())) return true;
  std::printf("ERROR OCCURRED: %s\n", rounds->failure().c_str());
  return false;
}

// The table of a benchmark beside its reference at each size
// (register_pair), per component, `unit` seconds per component (1000: per
// 1,000 components): the medians of interleaved rounds at each size both
// ran at, and the median of the rounds' ratios with their least and
// greatest. It closes with the growth of the measured cost per component
// from 10,000 to 100,000, which must stay within 1.5 where the work is
// linear; `count_head` names what the sizes count. False, with the reason
// printed, when a round failed.
inline bool print_pair(const RateReporter &reporter, const char *measured, const char *reference,
                       const char *measured_head, const char *reference_head, double unit,
                       int decimals, const char *count_head = "components") {
  std::printf("\n%10s %22s %22s %20s\n", count_head, measured_head, reference_head,
              "ratio (least-most)");
  std::map<int, double> per_size;
  for (int n : kPairSizes) {
    const std::string arg = "/" + std::to_string(n);
    const std::string m = measured + arg, r = reference + arg;
    if (!reporter.seconds.count(m) || !reporter.seconds.count(r)) continue;
    Interleaved rounds;
    if (!rounds.run({m, r}, pair_rounds(n >= 100000 ? 5 : 7))) {
      std::printf("ERROR OCCURRED: %s\n", rounds.failure().c_str());
      return false;
    }
    const double per = rounds.median_seconds(m) / n * unit,
                 ref_per = rounds.median_seconds(r) / n * unit;
    per_size[n] = per;
    std::printf("%10d %22.*f %22.*f %20s\n", n, decimals, per, decimals, ref_per,
                spread_text(rounds.time_ratio(m, r)).c_str());
  }
  if (per_size.count(10000) && per_size.count(100000) && per_size[10000] > 0) {
    const double growth = per_size[100000] / per_size[10000];
    std::printf("%s per one of %s, 10,000 -> 100,000: x%.2f (%s 1.5)\n", measured, count_head,
                growth, growth <= 1.5 ? "within" : "OVER");
  }
  return true;
}

}  // namespace kxbench
