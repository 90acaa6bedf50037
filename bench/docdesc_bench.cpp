// Document tree lists of 1,000, 10,000 and 100,000 Documents (fan-out 30):
// a list handed to a dialog routine and read back element by element, the
// level-order list, and the same-part groups, each in Documents per second
// beside a raw reference: two store lookups per Document (the Document and
// the relation above it), the least any walk of the tree does; the ratios
// from interleaved rounds (interleaved.h). Each list is checked once before
// it is timed: as long as the tree says, its last element readable.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/objset.h"
#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "bench/interleaved.h"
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

// A list twin: the list handed over, read back, and the handle freed. The
// list holds an element per Document (each has one component). A template
// on the twin: the check's place is then each twin's own (bench_check.h
// checks once per place and argument), not the first list's at each size.
template <int (*twin)(const int *, const char *, int *)>
void run_list(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  const int expected = g_docs;
  std::string root = g_tree.docs[0];
  const int len = static_cast<int>(root.size());
  if (!kxbench::succeeds_once(state, [&] {
        int handle = -1;
        const int n = twin(&len, root.c_str(), &handle);
        const int last = n - 1, width = 10;
        char field[width];
        const bool whole = n == expected &&
                           docdesc_all_id_index_f(&handle, &last, &width, field) == 0 &&
                           field[0] != ' ';
        dyn_ele_free_f(&handle);
        return whole;
      }))
    return;
  for (auto _ : state) {
    int handle = -1;
    int n = twin(&len, root.c_str(), &handle);
    read_back(handle, n);
    dyn_ele_free_f(&handle);
  }
  state.SetItemsProcessed(state.iterations() * g_docs);
}

void BM_DepthFirstList(benchmark::State &state) {
  run_list<docdesc_all_ass_get_f>(state);
}

void BM_LevelOrderList(benchmark::State &state) {
  run_list<docdesc_all_descid_get_f>(state);
}

void BM_ComponentList(benchmark::State &state) {
  run_list<docdesc_all_comid_get_f>(state);
}

void BM_SamePartGroups(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  std::string root = g_tree.docs[0];
  const int len = static_cast<int>(root.size());
  if (!kxbench::succeeds_once(state, [&] {
        int handle = -1;
        const int groups = docdesc_spart_list_f(&len, root.c_str(), &handle);
        dyn_ele_free_f(&handle);
        return groups > 0;
      }))
    return;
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
  if (!kxbench::succeeds_once(state, [&] {
        for (const std::string &doc : g_tree.docs) {
          sys_obj *d = sys_objset_obj_get(store, doc.c_str());
          if (d == nullptr) return false;
          const char *higher = sys_obj_slotvalue_get(d, "higher");
          if (doc != g_tree.docs[0] && (higher == nullptr || !sys_objset_obj_get(store, higher)))
            return false;
        }
        return true;
      }))
    return;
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
      benchmark::RegisterBenchmark(kNames[i], fns[i])
          ->Arg(docs)
          ->MinTime(kxbench::min_time(0.2))
          ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_StoreLookups", BM_StoreLookups)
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
  for (int docs : {1000, 10000, 100000}) {
    if (status != 0) break;
    const std::string arg = "/" + std::to_string(docs);
    const std::string ref = "BM_StoreLookups" + arg;
    if (!reporter.seconds.count(ref)) continue;
    std::vector<std::string> names;
    for (const char *name : kNames) names.push_back(name + arg);
    names.push_back(ref);
    kxbench::Interleaved rounds;
    if (!kxbench::rounds_of(reporter, names, &rounds)) {
      status = 1;
      break;
    }
    auto per_s = [&](const std::string &name) {
      const double s = rounds.median_seconds(name);
      return s > 0 ? docs / s : 0.0;
    };
    std::printf("%6d Documents: store lookups %.2f M/s\n", docs, per_s(ref) / 1e6);
    for (const char *name : kNames) {
      if (!rounds.has(name + arg)) continue;
      std::printf("  %-18s %8.2f M Documents/s   ratio 1:%s\n", name, per_s(name + arg) / 1e6,
                  kxbench::spread_text(rounds.time_ratio(name + arg, ref), 1).c_str());
    }
  }
  cst_storage_rm();
  dyn_vlist_all_rm();
  benchmark::Shutdown();
  return status;
}
