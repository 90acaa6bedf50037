// Document tree lists of 1,000, 10,000 and 100,000 Documents (fan-out 30):
// a list handed to a dialog routine and read back element by element, the
// level-order list, and the same-part groups, each in Documents per second
// beside a raw reference measured in the same run: two store lookups per
// Document (the Document and the relation above it), the least any walk of
// the tree does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/objset.h"
#include "bench/bench_util.h"
#include "store/dyn.h"
#include "store/storage.h"
#include "tests/support/doc_tree.h"
#include "workbench/docdesc_list.h"
#include "workbench/docdesc_spart.h"

namespace {

int g_docs = -1;
kxtest::DocTree g_tree;

void prepare(int docs) {
  if (g_docs == docs) return;
  cst_storage_clear();
  dyn_vlist_all_rm();
  g_tree = kxtest::make_doc_tree(docs);
  g_docs = docs;
}

void read_back(int handle, int count) {
  const int len = 10;
  char field[len];
  for (int i = 0; i < count; ++i) docdesc_all_id_index_f(&handle, &i, &len, field);
  benchmark::DoNotOptimize(field);
}

// A list twin: the list handed over, read back, and the handle freed.
void run_list(benchmark::State &state, int (*twin)(const int *, const char *, int *)) {
  prepare(static_cast<int>(state.range(0)));
  std::string root = g_tree.docs[0];
  const int len = static_cast<int>(root.size());
  for (auto _ : state) {
    int handle = -1;
    int n = twin(&len, root.c_str(), &handle);
    read_back(handle, n);
    dyn_ele_free_f(&handle);
  }
  state.SetItemsProcessed(state.iterations() * g_docs);
}

void BM_DepthFirstList(benchmark::State &state) {
  run_list(state, docdesc_all_ass_get_f);
}

void BM_LevelOrderList(benchmark::State &state) {
  run_list(state, docdesc_all_descid_get_f);
}

void BM_ComponentList(benchmark::State &state) {
  run_list(state, docdesc_all_comid_get_f);
}

void BM_SamePartGroups(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  std::string root = g_tree.docs[0];
  const int len = static_cast<int>(root.size());
  for (auto _ : state) {
    int handle = -1;
    benchmark::DoNotOptimize(docdesc_spart_list_f(&len, root.c_str(), &handle));
    dyn_ele_free_f(&handle);
  }
  state.SetItemsProcessed(state.iterations() * g_docs);
}

void BM_StoreLookups(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  sys_objset *store = cst_storage();
  for (auto _ : state) {
    for (const std::string &doc : g_tree.docs) {
      sys_obj *d = sys_objset_obj_get(store, doc.c_str());
      const char *higher = sys_obj_slotvalue_get(d, "higher");
      benchmark::DoNotOptimize(higher ? sys_objset_obj_get(store, higher) : d);
    }
  }
  state.SetItemsProcessed(state.iterations() * g_docs);
}

const char *const kNames[] = {"BM_DepthFirstList", "BM_LevelOrderList", "BM_ComponentList",
                              "BM_SamePartGroups"};

// One size at a time, so each tree is built once; a smoke run takes the
// smallest only.
void register_sizes() {
  benchmark::internal::Function *const fns[] = {BM_DepthFirstList, BM_LevelOrderList,
                                                BM_ComponentList, BM_SamePartGroups};
  for (int docs : {1000, 10000, 100000}) {
    if (kxbench::smoke() && docs > 1000) break;
    for (size_t i = 0; i < 4; ++i)
      benchmark::RegisterBenchmark(kNames[i], fns[i])->Arg(docs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_StoreLookups", BM_StoreLookups)
        ->Arg(docs)
        ->Unit(benchmark::kMillisecond);
  }
}

// Keeps each rate in Documents per second for the closing lines.
class DocRateReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> per_s;
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs) {
      // With repetitions: the median, not the mean, stddev or cv rows.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      auto it = r.counters.find("items_per_second");
      if (it == r.counters.end()) continue;
      per_s[r.run_name.function_name + "/" + r.run_name.args] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  register_sizes();
  benchmark::Initialize(&argc, argv);
  DocRateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (int docs : {1000, 10000, 100000}) {
    std::string arg = "/" + std::to_string(docs);
    if (!reporter.per_s.count("BM_StoreLookups" + arg)) continue;
    double ref = reporter.per_s["BM_StoreLookups" + arg];
    std::printf("%6d Documents: store lookups %.2f M/s\n", docs, ref / 1e6);
    for (const char *name : kNames) {
      double r = reporter.per_s[name + arg];
      std::printf("  %-18s %8.2f M Documents/s   ratio 1:%.1f\n", name, r / 1e6,
                  r > 0 ? ref / r : 0.0);
    }
  }
  cst_storage_rm();
  dyn_vlist_all_rm();
  benchmark::Shutdown();
  return 0;
}
