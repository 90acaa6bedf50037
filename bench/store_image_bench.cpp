// Session store image: saving (two walks, one block) and loading (check, then
// rebuild) a store of 1,000, 10,000 and 100,000 placements, each rate beside
// a memcpy of the same image measured in the same run; and the image of the
// object set the other benchmarks move (10,000 and 100,000 objects x 10
// slots) beside RapidJSON's DOM parse of the same content.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "bench/bench_util.h"
#include "bench/rapidjson_ref.h"
#include "store/storage.h"

namespace {

const char *const kMatrix =
    " 1.0000000000000000e+00  0.0000000000000000e+00  0.0000000000000000e+00"
    "                0.0000000000000000e+00  1.0000000000000000e+00  0.0000000000000000e+00"
    "                0.0000000000000000e+00  0.0000000000000000e+00  1.0000000000000000e+00"
    "                1.2050000000000000e+02 -3.3250000000000000e+01  8.0000000000000000e+00";

sys_obj *add(const std::string &key, const char *type) {
  sys_obj *o = nullptr;
  sys_objset_obj_create(cst_storage(), key.c_str(), &o);
  sys_obj_slot_set(o, "type", type);
  return o;
}

// A store shaped like a read assembly: per placement a Document, the
// relation that places it (three matrices), its component and model
// information, and the model group of the loaded model.
void make_store(int placements) {
  cst_storage_clear();
  cst_storage_rootdocdesc_set("1");
  cst_storage_last_trafo_set(kMatrix);
  sys_obj *root = add("1", "Document");
  std::string rels;
  for (int i = 0; i < placements; ++i) {
    std::string n = std::to_string(i);
    std::string doc = std::to_string(10 + 5 * i), rel = std::to_string(11 + 5 * i),
                com = std::to_string(12 + 5 * i), info = std::to_string(13 + 5 * i);
    sys_obj *d = add(doc, "Document");
    sys_obj_slot_set(d, "ID", ("WB" + n).c_str());
    sys_obj_slot_set(d, "NAME", ("PART-" + n + " bracket, left").c_str());
    sys_obj_slot_set(d, "VERSION", "A.3");
    sys_obj_slot_set(d, "STATUS", "released");
    sys_obj_slot_set(d, "OWNER", "engineering");
    sys_obj_slot_set(d, "doccoms", ("{" + com + "}").c_str());
    sys_obj_slot_set(d, "rels", "");
    sys_obj_slot_set(d, "docrel_higher", rel.c_str());
    sys_obj_slot_set(d, "item_id", ("ITEM" + n).c_str());
    sys_obj_slot_set(d, "showstat", "1");
    sys_obj *r = add(rel, "RelDescriptor");
    sys_obj_slot_set(r, "nha_id", "1");
    sys_obj_slot_set(r, "son_id", doc.c_str());
    sys_obj_slot_set(r, "MATRIX_INDEX", n.c_str());
    sys_obj_slot_set(r, "D12matrix", kMatrix);
    sys_obj_slot_set(r, "abs_matrix", kMatrix);
    sys_obj_slot_set(r, "old_abs_matrix", kMatrix);
    sys_obj *c = add(com, "DocComponent");
    sys_obj_slot_set(c, "ID", ("WB" + n).c_str());
    sys_obj_slot_set(c, "FILENAME",
                     ("PART-" + n +
                      "\xB1"
                      "bracket.model")
                         .c_str());
    sys_obj_slot_set(c, "TITLE", ("PART-" + n + " bracket").c_str());
    sys_obj_slot_set(c, "MODELINFO", info.c_str());
    sys_obj_slot_set(c, "jmdlo", std::to_string(1000 + i).c_str());
    sys_obj *m = add(info, "ModelInfo");
    sys_obj_slot_set(m, "WEIGHT", "1.2500000000000000e+00");
    sys_obj_slot_set(m, "COG", "1.0 2.0 3.0");
    sys_obj_slot_set(m, "BBOX", "-1.0 -2.0 -3.0 4.0 5.0 6.0");
    sys_obj_slot_set(m, "COMMENT", "");
    sys_obj *g = nullptr;
    sys_objset_obj_create(cst_storage(), ("JOBJ" + std::to_string(100000 + i)).c_str(), &g);
    sys_obj_slot_set(g, "components", ("{" + com + "}").c_str());
    rels += (i ? " {" : "{") + rel + "}";
  }
  sys_obj_slot_set(root, "rels", rels.c_str());
}

// The store in place: placements (> 0), or -n for the object set of n
// objects.
int g_placements = 0;
std::string g_image;
std::map<int, size_t> g_bytes;
std::map<int, std::string> g_json;

void prepare(int placements) {
  if (g_placements == placements) return;
  if (placements > 0) {
    make_store(placements);
  } else {
    cst_storage_clear();
    kxbench::fill_set(cst_storage(), -placements);
    g_json[-placements] = kxbench::set_as_json(cst_storage());
  }
  g_placements = placements;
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

void BM_Memcpy(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  std::vector<char> dst(g_image.size());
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
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_StoreImageLoad", BM_StoreImageLoad)
        ->Arg(placements)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Memcpy", BM_Memcpy)
        ->Arg(placements)
        ->Unit(benchmark::kMillisecond);
  }
  // The object set's image: the argument is minus the object count.
  for (int objects : {10000, 100000}) {
    if (kxbench::smoke() && objects > 10000) break;
    using Fn = void (*)(benchmark::State &);
    const std::pair<const char *, Fn> kRuns[] = {{"BM_SetImageSave", BM_StoreImageSave},
                                                 {"BM_SetImageLoad", BM_StoreImageLoad},
                                                 {"BM_RapidJsonParse", BM_RapidJsonParse}};
    for (auto [name, fn] : kRuns)
      benchmark::RegisterBenchmark(name, fn)
          ->Arg(-objects)
          ->MinTime(kxbench::min_time(1.0))
          ->Unit(benchmark::kMillisecond);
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
    if (n < 0) {
      auto key = [&](const char *name) { return std::string(name) + "/" + std::to_string(n); };
      double rapid = reporter.seconds[key("BM_RapidJsonParse")];
      std::printf("%6d objects x %d slots, image %.1f MB; RapidJSON DOM parse %.1f MB/s\n", -n,
                  kxbench::kSlots, bytes / 1e6, reporter.mb_per_s[key("BM_RapidJsonParse")]);
      for (const char *name : {"BM_SetImageSave", "BM_SetImageLoad"})
        std::printf("  %-18s %9.1f MB/s   %.2fx RapidJSON\n", name, reporter.mb_per_s[key(name)],
                    kxbench::speed_ratio(reporter.seconds[key(name)], rapid));
      continue;
    }
    auto rate = [&](const char *name) {
      char key[64];
      std::snprintf(key, sizeof key, "%s/%d", name, n);
      return reporter.mb_per_s[key];
    };
    double mem = rate("BM_Memcpy");
    std::printf("%6d placements, image %.1f MB\n", n, bytes / 1e6);
    for (const char *name : {"BM_StoreImageSave", "BM_StoreImageLoad"}) {
      double r = rate(name);
      std::printf("  %-18s %9.1f MB/s   memcpy %9.1f MB/s   ratio 1:%.1f\n", name, r, mem,
                  r > 0 ? mem / r : 0.0);
    }
  }
  cst_storage_rm();
  benchmark::Shutdown();
  return 0;
}
