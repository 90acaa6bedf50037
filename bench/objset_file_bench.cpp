// Object-set text files: writing and reading a set of 100,000 objects with
// 10 slots each, beside a memcpy of the same number of bytes in the same run.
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

namespace {

using kxbench::kSlots;
const int kObjects = kxbench::smoke() ? 1000 : 100000;

std::string g_path;
size_t g_bytes = 0;

sys_objset *g_set = nullptr;

void prepare() {
  if (g_set) return;
  char tmpl[] = "/tmp/objset_benchXXXXXX";
  int fd = mkstemp(tmpl);
  if (fd >= 0) close(fd);
  g_path = tmpl;
  g_set = kxbench::make_set(kObjects);
  sys_objset_file_write1(g_set, g_path.c_str());
  FILE *f = std::fopen(g_path.c_str(), "r");
  std::fseek(f, 0, SEEK_END);
  g_bytes = static_cast<size_t>(std::ftell(f));
  std::fclose(f);
}

void BM_ObjsetWrite(benchmark::State &state) {
  prepare();
  for (auto _ : state) {
    if (!sys_objset_file_write1(g_set, g_path.c_str())) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
}

void BM_ObjsetRead(benchmark::State &state) {
  prepare();
  for (auto _ : state) {
    sys_objset *set = sys_objset_create();
    if (!sys_objset_file_read1(set, g_path.c_str())) state.SkipWithError("read failed");
    if (sys_objset_obj_count(set) != kObjects) state.SkipWithError("wrong count");
    sys_objset_rm(&set);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
}

void BM_Memcpy(benchmark::State &state) {
  prepare();
  std::vector<char> src(g_bytes, 'x'), dst(g_bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), g_bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
}

BENCHMARK(BM_ObjsetWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjsetRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  kxbench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double mem = reporter.mb_per_s["BM_Memcpy"];
  std::printf("\nfile: %d objects x %d slots, %.1f MB\n", kObjects, kSlots, g_bytes / 1e6);
  for (const char *name : {"BM_ObjsetWrite", "BM_ObjsetRead"}) {
    double r = reporter.mb_per_s[name];
    std::printf("%-16s %9.1f MB/s   memcpy %9.1f MB/s   ratio 1:%.0f\n", name, r, mem,
                r > 0 ? mem / r : 0.0);
  }
  sys_objset_rm(&g_set);
  if (!g_path.empty()) std::remove(g_path.c_str());
  benchmark::Shutdown();
  return 0;
}
