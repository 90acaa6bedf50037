// What the benchmarks share: the object set they move about and the
// reporter that keeps each rate for the closing ratio lines.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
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

// Time of `ours` as a multiple of the speed of `reference` for the same
// content: 2.0 is twice as fast, 0.5 half as fast.
inline double speed_ratio(double ours_seconds, double reference_seconds) {
  return ours_seconds > 0 ? reference_seconds / ours_seconds : 0.0;
}

// Collects the rates so the summary can set them side by side, in MB/s
// under "name" or "name/argument".
class RateReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> mb_per_s;
  std::map<std::string, double> seconds;  // CPU time of one iteration, as the rates
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs) {
      std::string name = r.run_name.function_name;
      if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
      if (r.iterations > 0) seconds[name] = r.cpu_accumulated_time / double(r.iterations);
      auto it = r.counters.find("bytes_per_second");
      if (it == r.counters.end()) continue;
      mb_per_s[name] = it->second.value / 1e6;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace kxbench
