// Object-set text files: writing and reading a set of 10,000 and 100,000
// objects with 10 slots each, beside a memcpy of the same bytes and
// RapidJSON's DOM parse of the same content (rapidjson_ref.h), and the heap
// bytes per slot of the set read and of the DOM. The ratios come from
// interleaved rounds of the four (interleaved.h), after each has been
// checked once: the file written reads back whole, the set read is whole,
// the JSON parses.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "bench/interleaved.h"
#include "bench/rapidjson_ref.h"

namespace {

using kxbench::kSlots;

// Per size: the file, its bytes and its JSON text. No set is kept between
// benchmarks: a large set left alive would leave the heap to the next one
// in a state of its own.
struct Content {
  std::string path;
  size_t bytes = 0;
  std::string json;
};
std::map<int, Content> g_content;

Content &prepare(int objects) {
  Content &c = g_content[objects];
  if (!c.path.empty()) return c;
  char tmpl[] = "/tmp/objset_benchXXXXXX";
  int fd = mkstemp(tmpl);
  if (fd >= 0) close(fd);
  c.path = tmpl;
  sys_objset *set = kxbench::make_set(objects);
  sys_objset_file_write1(set, c.path.c_str());
  FILE *f = std::fopen(c.path.c_str(), "r");
  std::fseek(f, 0, SEEK_END);
  c.bytes = static_cast<size_t>(std::ftell(f));
  std::fclose(f);
  c.json = kxbench::set_as_json(set);
  sys_objset_rm(&set);
  return c;
}

// The objects a file holds when read whole; -1 when it does not read.
int objects_in(const std::string &path) {
  sys_objset *set = sys_objset_create();
  const int n = sys_objset_file_read1(set, path.c_str()) ? sys_objset_obj_count(set) : -1;
  sys_objset_rm(&set);
  return n;
}

void BM_ObjsetWrite(benchmark::State &state) {
  const int objects = static_cast<int>(state.range(0));
  Content &c = prepare(objects);
  sys_objset *set = kxbench::make_set(objects);
  if (!kxbench::succeeds_once(state, [&] {
        return sys_objset_file_write1(set, c.path.c_str()) && objects_in(c.path) == objects;
      })) {
    sys_objset_rm(&set);
    return;
  }
  for (auto _ : state) {
    if (!sys_objset_file_write1(set, c.path.c_str())) state.SkipWithError("write failed");
  }
  sys_objset_rm(&set);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}

void BM_ObjsetRead(benchmark::State &state) {
  int objects = static_cast<int>(state.range(0));
  Content &c = prepare(objects);
  if (!kxbench::succeeds_once(state, [&] { return objects_in(c.path) == objects; })) return;
  for (auto _ : state) {
    sys_objset *set = sys_objset_create();
    if (!sys_objset_file_read1(set, c.path.c_str())) state.SkipWithError("read failed");
    if (sys_objset_obj_count(set) != objects) state.SkipWithError("wrong count");
    state.PauseTiming();
    sys_objset_rm(&set);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}

// Freeing the DOM is not timed, as freeing the set read is not.
void BM_RapidJsonParse(benchmark::State &state) {
  const int objects = static_cast<int>(state.range(0));
  Content &c = prepare(objects);
  if (!kxbench::succeeds_once(state, [&] {
        rapidjson::Document doc;
        return kxbench::rapid_parse(c.json, doc) && static_cast<int>(doc.MemberCount()) == objects;
      }))
    return;
  for (auto _ : state) {
    auto *doc = new rapidjson::Document;
    if (!kxbench::rapid_parse(c.json, *doc)) state.SkipWithError("JSON did not parse");
    state.PauseTiming();
    delete doc;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.json.size()));
}

void BM_Memcpy(benchmark::State &state) {
  Content &c = prepare(static_cast<int>(state.range(0)));
  std::vector<char> src(c.bytes, 'x'), dst(c.bytes);
  if (!kxbench::succeeds_once(state, [&] {
        std::memcpy(dst.data(), src.data(), c.bytes);
        return dst == src;
      }))
    return;
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), c.bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}

std::vector<int> sizes() {
  if (kxbench::smoke()) return {1000};
  return {10000, 100000};
}

void shape(benchmark::internal::Benchmark *b) {
  for (int n : sizes()) b->Arg(n);
  b->MinTime(kxbench::min_time(0.25))->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_RapidJsonParse)->Apply(shape);
BENCHMARK(BM_ObjsetWrite)->Apply(shape);
BENCHMARK(BM_ObjsetRead)->Apply(shape);
BENCHMARK(BM_Memcpy)->Apply(shape);

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  benchmark::Initialize(&argc, argv);
  kxbench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int status = reporter.exit_status();
  const char *const kSides[] = {"BM_ObjsetWrite", "BM_ObjsetRead", "BM_RapidJsonParse",
                                "BM_Memcpy"};
  for (auto &entry : g_content) {
    if (status != 0) break;
    const int n = entry.first;
    const auto &c = entry.second;  // a lambda below uses it: not a binding
    const std::string arg = "/" + std::to_string(n);
    auto key = [&](const char *name) { return name + arg; };
    std::vector<std::string> names;
    for (const char *side : kSides) names.push_back(key(side));
    kxbench::Interleaved rounds;
    if (!kxbench::rounds_of(reporter, names, &rounds)) {
      status = 1;
      break;
    }
    const std::string rapid = key("BM_RapidJsonParse");
    auto rate = [&](const std::string &name, size_t bytes) {
      const double s = rounds.median_seconds(name);
      return s > 0 ? bytes / s / 1e6 : 0.0;
    };
    std::printf(
        "\n%d objects x %d slots: file %.1f MB, JSON %.1f MB; %d interleaved rounds, each figure "
        "the median, a ratio's least and greatest in brackets\n"
        "  RapidJSON DOM parse %.1f MB/s\n",
        n, kSlots, c.bytes / 1e6, c.json.size() / 1e6, kxbench::pair_rounds(),
        rate(rapid, c.json.size()));
    for (const char *name : {"BM_ObjsetWrite", "BM_ObjsetRead"}) {
      if (!rounds.has(key(name))) continue;
      std::printf(
          "  %-16s %8.1f MB/s  memcpy 1:%s  %s", name, rate(key(name), c.bytes),
          kxbench::spread_text(rounds.time_ratio(key(name), key("BM_Memcpy")), 0).c_str(),
          kxbench::spread_text(rounds.speed_ratio(key(name), rapid), 2, "x RapidJSON").c_str());
      if (std::string(name) == "BM_ObjsetWrite")
        std::printf("  %s",
                    kxbench::spread_text(rounds.speed_ratio(key(name), key("BM_ObjsetRead")), 2,
                                         "x text read")
                        .c_str());
      std::printf("\n");
    }
    long slots = static_cast<long>(n) * kSlots;
    double ours = kxbench::set_bytes_per_slot(
        [&] {
          sys_objset *set = sys_objset_create();
          sys_objset_file_read1(set, c.path.c_str());
          return set;
        },
        slots);
    std::printf("  bytes per slot: set read %.1f   RapidJSON DOM %.1f\n", ours,
                kxbench::rapid_bytes_per_slot(c.json, slots));
  }
  for (auto &[n, c] : g_content)
    if (!c.path.empty()) std::remove(c.path.c_str());
  benchmark::Shutdown();
  return status;
}
