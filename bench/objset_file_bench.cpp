// Object-set text files: writing and reading a set of 10,000 and 100,000
// objects with 10 slots each, beside a memcpy of the same bytes and
// RapidJSON's DOM parse of the same content (rapidjson_ref.h) in the same
// run, and the heap bytes per slot of the set read and of the DOM.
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
#include "bench/bench_util.h"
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

void BM_ObjsetWrite(benchmark::State &state) {
  Content &c = prepare(static_cast<int>(state.range(0)));
  sys_objset *set = kxbench::make_set(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!sys_objset_file_write1(set, c.path.c_str())) state.SkipWithError("write failed");
  }
  sys_objset_rm(&set);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}

void BM_ObjsetRead(benchmark::State &state) {
  int objects = static_cast<int>(state.range(0));
  Content &c = prepare(objects);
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
  Content &c = prepare(static_cast<int>(state.range(0)));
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
  b->MinTime(kxbench::min_time(1.0))->Unit(benchmark::kMillisecond);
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
  for (auto &entry : g_content) {
    const int n = entry.first;
    const auto &c = entry.second;  // a lambda below uses it: not a binding
    std::string arg = "/" + std::to_string(n);
    double rapid = reporter.seconds["BM_RapidJsonParse" + arg];
    double mem = reporter.mb_per_s["BM_Memcpy" + arg];
    std::printf(
        "\n%d objects x %d slots: file %.1f MB, JSON %.1f MB; RapidJSON DOM parse %.1f MB/s\n", n,
        kSlots, c.bytes / 1e6, c.json.size() / 1e6, reporter.mb_per_s["BM_RapidJsonParse" + arg]);
    double read = reporter.seconds["BM_ObjsetRead" + arg];
    for (const char *name : {"BM_ObjsetWrite", "BM_ObjsetRead"}) {
      double r = reporter.mb_per_s[name + arg];
      double t = reporter.seconds[name + arg];
      (void)t;
      (void)rapid;
      (void)read;
      std::printf("  %-16s %8.1f MB/s  memcpy 1:%-5.0f  %sx RapidJSON  %sx text read\n", name, r,
                  r > 0 ? mem / r : 0.0,
                  reporter.speed_text(name + arg, "BM_RapidJsonParse" + arg).c_str(),
                  reporter.speed_text(name + arg, "BM_ObjsetRead" + arg).c_str());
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
  return 0;
}
