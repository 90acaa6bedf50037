// The session store through CATIA application data (the stand-in's areas):
// the write-back every command ends with (storwr: one serialisation, one
// copy into the area) and the reload of a claim after another module
// (stlock, which runs storgt: one copy out of the area, one rebuild), for
// the sessions of generated assemblies of 1,000, 10,000 and 100,000
// Documents (asmgen: fan-out 30, three components a leaf, every component's
// model loaded, as READ leaves them), each in seconds per command and as a
// rate beside a memcpy of the same image, the ratio from interleaved rounds
// (interleaved.h). Each is checked once before it is timed: the write-back
// leaves the image in the area, the claim reloads every object, nothing is
// printed or logged of an error.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "bench/interleaved.h"
#include "bench/loaded_session.h"
#include "dialogs/module/appdata_store.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/workbench/asmgen.h"
#include "store/conf.h"
#include "store/storage.h"
#include "workbench/comm_reread.h"
#include "workbench/docdesc_state.h"

namespace {

int g_docs = 0;
int g_objects = 0;  // of the store read
std::map<int, size_t> g_bytes;

// The session store of that size, written into the areas once.
void prepare(benchmark::State &state, int docs) {
  if (g_docs != docs) {
    catstand_reset();
    catstand_install();
    catstand_call_log_keep(false);
    cst_conf_module_name_opt_set("GIIMOD01");
    cst_storage_clear();
    docdesc_state_reset();
    sys_objset *reply = asmgen_tree(docs);
    char root[10] = "";
    commRereadAssembly(reply, root, 4);
    sys_objset_rm(&reply);
    kxbench::load_every_component("EXCH", 0);
    g_docs = docs;
    g_objects = sys_objset_obj_count(cst_storage());
    int error = 0;
    storwr(&error);
    if (error != 0) state.SkipWithError("write-back failed");
    std::string image;
    catstand_area("EDMSTORA", &image);
    g_bytes[docs] = image.size();
  }
  catstand_log_clear();
}

void BM_AppDataWrite(benchmark::State &state) {
  const int docs = static_cast<int>(state.range(0));
  prepare(state, docs);
  if (!kxbench::succeeds_once(state, [&] {
        int error = 0;
        storwr(&error);
        std::string image;
        catstand_area("EDMSTORA", &image);
        return error == 0 && image.size() == g_bytes[docs];
      }))
    return;
  for (auto _ : state) {
    int error = 0;
    storwr(&error);
    if (error != 0) state.SkipWithError("write-back failed");
    state.PauseTiming();
    catstand_log_clear();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes[docs]));
}

void BM_AppDataClaim(benchmark::State &state) {
  const int docs = static_cast<int>(state.range(0));
  prepare(state, docs);
  if (!kxbench::succeeds_once(state, [&] {
        catstand_area_set("MODULEID", "EXTLKMOD");
        catstand_log_clear();
        int error = 0;
        stlock(&error);
        return error == 0 && catstand_shown().empty() &&
               sys_objset_obj_count(cst_storage()) == g_objects;
      }))
    return;
  for (auto _ : state) {
    state.PauseTiming();  // another module held the store meanwhile
    catstand_area_set("MODULEID", "EXTLKMOD");
    catstand_log_clear();
    state.ResumeTiming();
    int error = 0;
    stlock(&error);
    if (error != 0) state.SkipWithError("claim failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes[docs]));
}

void BM_Memcpy(benchmark::State &state) {
  const int docs = static_cast<int>(state.range(0));
  prepare(state, docs);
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
  for (int docs : {1000, 10000, 100000}) {
    if (kxbench::smoke() && docs > 1000) break;
    using Fn = void (*)(benchmark::State &);
    const std::pair<const char *, Fn> kRuns[] = {{"BM_AppDataWrite", BM_AppDataWrite},
                                                 {"BM_AppDataClaim", BM_AppDataClaim},
                                                 {"BM_Memcpy", BM_Memcpy}};
    for (auto [name, fn] : kRuns)
      benchmark::RegisterBenchmark(name, fn)
          ->Arg(docs)
          ->MinTime(kxbench::min_time(0.2))
          ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  register_sizes();
  benchmark::Initialize(&argc, argv);
  kxbench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int status = reporter.exit_status();
  if (status == 0) kxbench::print_rounds_legend();
  for (auto &entry : g_bytes) {
    if (status != 0) break;
    const int n = entry.first;  // a lambda below uses it: not a binding
    const auto &bytes = entry.second;
    auto key = [&](const char *name) { return std::string(name) + "/" + std::to_string(n); };
    const std::vector<std::string> names = {key("BM_AppDataWrite"), key("BM_AppDataClaim"),
                                            key("BM_Memcpy")};
    kxbench::Interleaved rounds;
    if (!kxbench::rounds_of(reporter, names, &rounds)) {
      status = 1;
      break;
    }
    auto seconds = [&](const char *name) { return rounds.median_seconds(key(name)); };
    auto rate = [&](const char *name) {
      return seconds(name) > 0 ? bytes / seconds(name) / 1e6 : 0.0;
    };
    std::printf("%6d Documents, image %.1f MB, memcpy %.6f s\n", n, bytes / 1e6,
                seconds("BM_Memcpy"));
    for (auto [name, what] :
         {std::pair{"BM_AppDataWrite", "storwr"}, std::pair{"BM_AppDataClaim", "storgt (claim)"}}) {
      std::printf("  %-15s %9.6f s per command %9.1f MB/s   memcpy %9.1f MB/s   ratio 1:%s\n", what,
                  seconds(name), rate(name), rate("BM_Memcpy"),
                  kxbench::spread_text(rounds.time_ratio(key(name), key("BM_Memcpy")), 1).c_str());
    }
  }
  catstand_reset();
  cst_storage_rm();
  benchmark::Shutdown();
  return status;
}
