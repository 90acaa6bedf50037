// Session store image: saving (two walks, one block) and loading (check, then
// rebuild) a store of 1,000, 10,000 and 100,000 placements, each rate beside
// a memcpy of the same image measured in the same run; and the image of the
// object set the other benchmarks move (10,000 and 100,000 objects x 10
// slots) beside RapidJSON's DOM parse of the same content and the read of
// the set's object-set text file. The ratios come from interleaved rounds
// (interleaved.h), after each side has been checked once: the image saved
// is the one made beforehand, the store loaded from it holds every object,
// the text file reads back whole, the JSON parses.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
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
#include "bench/store_shape.h"
#include "store/storage.h"

namespace {

// The store in place: placements (> 0), or -n for the object set of n
// objects.
int g_placements = 0;
std::string g_image;
std::map<int, size_t> g_bytes;
std::map<int, std::string> g_json;
std::map<int, std::string> g_text_file;  // the set's object-set text file, by object count

int g_objects = 0;  // of the store in place

void prepare(int placements) {
  if (g_placements == placements) return;
  if (placements > 0) {
    kxbench::make_store(placements);
  } else {
    cst_storage_clear();
    kxbench::fill_set(cst_storage(), -placements);
    g_json[-placements] = kxbench::set_as_json(cst_storage());
    char tmpl[] = "/tmp/set_image_benchXXXXXX";
    int fd = mkstemp(tmpl);
    if (fd >= 0) close(fd);
    g_text_file[-placements] = tmpl;
    sys_objset_file_write1(cst_storage(), tmpl);
  }
  g_placements = placements;
  g_objects = sys_objset_obj_count(cst_storage());
  char anchor[1] = {0};
  int length = 0;
  intptr_t offset = 0;
  cst_storage_datbl_create_f(anchor, &length, &offset);
  g_image.assign(cst_storage_datbl(nullptr), static_cast<size_t>(length));
  cst_storage_datbl_free();
  g_bytes[placements] = g_image.size();
}

void BM_StoreImageSave(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  char anchor[1] = {0};
  if (!kxbench::succeeds_once(state, [&] {
        int length = 0;
        intptr_t offset = 0;
        cst_storage_datbl_create_f(anchor, &length, &offset);
        const bool same =
            length > 0 && static_cast<size_t>(length) == g_image.size() &&
            std::memcmp(cst_storage_datbl(nullptr), g_image.data(), g_image.size()) == 0;
        cst_storage_datbl_free();
        return same;
      }))
    return;
  for (auto _ : state) {
    int length = 0;
    intptr_t offset = 0;
    cst_storage_datbl_create_f(anchor, &length, &offset);
    benchmark::DoNotOptimize(cst_storage_datbl(nullptr));
    cst_storage_datbl_free();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_image.size()));
}

void BM_StoreImageLoad(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  char anchor[1] = {0};
  int length = static_cast<int>(g_image.size());
  if (!kxbench::succeeds_once(state, [&] {
        intptr_t offset = 0;
        cst_storage_datbl_alloc_f(anchor, &length, &offset);
        std::memcpy(cst_storage_datbl(nullptr), g_image.data(), g_image.size());
        int result = -1;
        cst_storage_create_from_datbl_f(&length, &result);
        return result == 0 && sys_objset_obj_count(cst_storage()) == g_objects;
      }))
    return;
  for (auto _ : state) {
    state.PauseTiming();  // CATIA's part: filling the block
    intptr_t offset = 0;
    cst_storage_datbl_alloc_f(anchor, &length, &offset);
    std::memcpy(cst_storage_datbl(nullptr), g_image.data(), g_image.size());
    state.ResumeTiming();
    int result = -1;
    cst_storage_create_from_datbl_f(&length, &result);
    if (result != 0) state.SkipWithError("image rejected");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_image.size()));
}

// The same set read from its object-set text file, the reference of the
// image's save; the set read is freed untimed.
void BM_SetTextRead(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  const std::string &path = g_text_file[static_cast<int>(-state.range(0))];
  if (!kxbench::succeeds_once(state, [&] {
        sys_objset *set = sys_objset_create();
        const bool whole =
            sys_objset_file_read1(set, path.c_str()) && sys_objset_obj_count(set) == g_objects;
        sys_objset_rm(&set);
        return whole;
      }))
    return;
  for (auto _ : state) {
    sys_objset *set = sys_objset_create();
    if (!sys_objset_file_read1(set, path.c_str())) state.SkipWithError("read failed");
    state.PauseTiming();
    sys_objset_rm(&set);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_image.size()));
}

void BM_Memcpy(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  std::vector<char> dst(g_image.size());
  if (!kxbench::succeeds_once(state, [&] {
        std::memcpy(dst.data(), g_image.data(), g_image.size());
        return std::memcmp(dst.data(), g_image.data(), g_image.size()) == 0;
      }))
    return;
  for (auto _ : state) {
    std::memcpy(dst.data(), g_image.data(), g_image.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_image.size()));
}

void BM_RapidJsonParse(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  const std::string &json = g_json[static_cast<int>(-state.range(0))];
  if (!kxbench::succeeds_once(state, [&] {
        rapidjson::Document doc;
        return kxbench::rapid_parse(json, doc) && static_cast<int>(doc.MemberCount()) == g_objects;
      }))
    return;
  for (auto _ : state) {
    auto *doc = new rapidjson::Document;
    if (!kxbench::rapid_parse(json, *doc)) state.SkipWithError("JSON did not parse");
    state.PauseTiming();
    delete doc;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}

// One size at a time, so each store is built once; a smoke run takes the
// smallest only.
void register_sizes() {
  for (int placements : {1000, 10000, 100000}) {
    if (kxbench::smoke() && placements > 1000) break;
    benchmark::RegisterBenchmark("BM_StoreImageSave", BM_StoreImageSave)
        ->Arg(placements)
        ->MinTime(kxbench::min_time(0.2))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_StoreImageLoad", BM_StoreImageLoad)
        ->Arg(placements)
        ->MinTime(kxbench::min_time(0.2))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Memcpy", BM_Memcpy)
        ->Arg(placements)
        ->MinTime(kxbench::min_time(0.2))
        ->Unit(benchmark::kMillisecond);
  }
  // The object set's image: the argument is minus the object count.
  for (int objects : {10000, 100000}) {
    if (kxbench::smoke() && objects > 10000) break;
    using Fn = void (*)(benchmark::State &);
    const std::pair<const char *, Fn> kRuns[] = {{"BM_SetImageSave", BM_StoreImageSave},
                                                 {"BM_SetImageLoad", BM_StoreImageLoad},
                                                 {"BM_RapidJsonParse", BM_RapidJsonParse},
                                                 {"BM_SetTextRead", BM_SetTextRead}};
    for (auto [name, fn] : kRuns)
      benchmark::RegisterBenchmark(name, fn)
          ->Arg(-objects)
          ->MinTime(kxbench::min_time(0.25))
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
    const int n = entry.first;  // lambdas below use it: not a binding
    const auto &bytes = entry.second;
    auto key = [&](const char *name) { return std::string(name) + "/" + std::to_string(n); };
    kxbench::Interleaved rounds;
    auto rate = [&](const char *name, size_t of) {
      const double s = rounds.median_seconds(key(name));
      return s > 0 ? of / s / 1e6 : 0.0;
    };
    if (n < 0) {
      if (!kxbench::rounds_of(reporter,
                              {key("BM_SetImageSave"), key("BM_SetImageLoad"),
                               key("BM_RapidJsonParse"), key("BM_SetTextRead")},
                              &rounds)) {
        status = 1;
        break;
      }
      std::printf("%6d objects x %d slots, image %.1f MB; RapidJSON DOM parse %.1f MB/s\n", -n,
                  kxbench::kSlots, bytes / 1e6, rate("BM_RapidJsonParse", g_json[-n].size()));
      for (const char *name : {"BM_SetImageSave", "BM_SetImageLoad"})
        std::printf("  %-18s %9.1f MB/s   %s   %s\n", name, rate(name, bytes),
                    kxbench::spread_text(rounds.speed_ratio(key(name), key("BM_RapidJsonParse")), 2,
                                         "x RapidJSON")
                        .c_str(),
                    kxbench::spread_text(rounds.speed_ratio(key(name), key("BM_SetTextRead")), 2,
                                         "x text read")
                        .c_str());
      continue;
    }
    if (!kxbench::rounds_of(reporter,
                            {key("BM_StoreImageSave"), key("BM_StoreImageLoad"), key("BM_Memcpy")},
                            &rounds)) {
      status = 1;
      break;
    }
    std::printf("%6d placements, image %.1f MB\n", n, bytes / 1e6);
    for (const char *name : {"BM_StoreImageSave", "BM_StoreImageLoad"})
      std::printf("  %-18s %9.1f MB/s   memcpy %9.1f MB/s   ratio 1:%s\n", name, rate(name, bytes),
                  rate("BM_Memcpy", bytes),
                  kxbench::spread_text(rounds.time_ratio(key(name), key("BM_Memcpy")), 1).c_str());
  }
  cst_storage_rm();
  for (auto &[n, path] : g_text_file) std::remove(path.c_str());
  benchmark::Shutdown();
  return status;
}
