// The session store through CATIA application data (the stand-in's areas):
// the write-back (one serialisation, one copy into the area) and the reload
// of a claim after another module (one copy out of the area, one rebuild),
// for stores of 1,000, 10,000 and 100,000 placements, each rate beside a
// memcpy of the same image measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/store_shape.h"
#include "dialogs/appdata_store.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "store/conf.h"
#include "store/storage.h"

namespace {

int g_placements = 0;
std::map<int, size_t> g_bytes;

// The store of that size, written into the areas once.
void prepare(benchmark::State &state, int placements) {
  if (g_placements != placements) {
    catstand_reset();
    catstand_install();
    cst_conf_module_name_opt_set("GIIMOD01");
    kxbench::make_store(placements);
    g_placements = placements;
    int error = 0;
    storwr(&error);
    if (error != 0) state.SkipWithError("write-back failed");
    std::string image;
    catstand_area("EDMSTORA", &image);
    g_bytes[placements] = image.size();
  }
  catstand_log_clear();
}

void BM_AppDataWrite(benchmark::State &state) {
  const int placements = static_cast<int>(state.range(0));
  prepare(state, placements);
  for (auto _ : state) {
    int error = 0;
    storwr(&error);
    if (error != 0) state.SkipWithError("write-back failed");
    state.PauseTiming();
    catstand_log_clear();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes[placements]));
}

void BM_AppDataClaim(benchmark::State &state) {
  const int placements = static_cast<int>(state.range(0));
  prepare(state, placements);
  for (auto _ : state) {
    state.PauseTiming();  // another module held the store meanwhile
    catstand_area_set("MODULEID", "EXTLKMOD");
    catstand_log_clear();
    state.ResumeTiming();
    int error = 0;
    stlock(&error);
    if (error != 0) state.SkipWithError("claim failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes[placements]));
}

void BM_Memcpy(benchmark::State &state) {
  const int placements = static_cast<int>(state.range(0));
  prepare(state, placements);
  std::string image;
  catstand_area("EDMSTORA", &image);
  std::vector<char> dst(image.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), image.data(), image.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}

void register_sizes() {
  for (int placements : {1000, 10000, 100000}) {
    if (kxbench::smoke() && placements > 1000) break;
    using Fn = void (*)(benchmark::State &);
    const std::pair<const char *, Fn> kRuns[] = {{"BM_AppDataWrite", BM_AppDataWrite},
                                                 {"BM_AppDataClaim", BM_AppDataClaim},
                                                 {"BM_Memcpy", BM_Memcpy}};
    for (auto [name, fn] : kRuns)
      benchmark::RegisterBenchmark(name, fn)->Arg(placements)->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char **argv) {
  register_sizes();
  benchmark::Initialize(&argc, argv);
  kxbench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (auto &[n, bytes] : g_bytes) {
    auto rate = [&](const char *name) {
      return reporter.mb_per_s[std::string(name) + "/" + std::to_string(n)];
    };
    double mem = rate("BM_Memcpy");
    std::printf("%6d placements, image %.1f MB\n", n, bytes / 1e6);
    for (const char *name : {"BM_AppDataWrite", "BM_AppDataClaim"}) {
      double r = rate(name);
      std::printf("  %-18s %9.1f MB/s   memcpy %9.1f MB/s   ratio 1:%.1f\n", name, r, mem,
                  r > 0 ? mem / r : 0.0);
    }
  }
  catstand_reset();
  cst_storage_rm();
  benchmark::Shutdown();
  return 0;
}
