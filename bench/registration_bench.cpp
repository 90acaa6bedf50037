// The registration of the session's models that every module start runs
// (nmofnd), on a store of 1,000, 10,000 and 100,000 components each holding
// a model loaded in the stand-in session: the walk over CATIA's model
// objects, one lookup per model handle, and the removal check. The closing
// lines give the cost per component at each size, beside the cost per
// component of building the loaded-model list alone (the store walk every
// registration starts with), the ratios from interleaved rounds
// (interleaved.h); a flat column shows linear cost. Each is checked once
// before it is timed: the registration answers no error and shows nothing,
// the list holds every component, nothing is printed or logged of an error.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "base/vlist.h"
#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "bench/interleaved.h"
#include "dialogs/module/model_register.h"
#include "standins/catia/catstand.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/document.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "workbench/docdesc_jmdlo_list.h"

namespace {

int g_components = 0;

// A root document with n components, component i holding model i of
// group i, loaded and swapped in.
void prepare(int components) {
  if (g_components == components) return;
  catstand_reset();
  catstand_install();
  cst_storage_clear();
  char root[CST_ID_BUFLEN];
  cst_document_create(root);
  cst_document_set(root, "edesc_id", "ROOT");
  cst_storage_rootdocdesc_set(root);
  for (int i = 1; i <= components; ++i) {
    char com[CST_ID_BUFLEN];
    cst_docfile_create(root, com);
    cst_document_docfile_add(root, com);
    cst_docfile_jmdlo_set(com, i);
    cst_docfile_jobj_set(com, i);
    cst_jobj_jmdlo_append(i, com);
    catstand_model_add(i, i, i);
    catstand_model_swap_set(i, 1);
  }
  g_components = components;
}

void BM_Registration(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  prepare(n);
  if (!kxbench::succeeds_once(state, [] {
        catstand_log_clear();
        int error = 0;
        nmofnd(&error);
        return error == 0 && catstand_shown().empty();
      }))
    return;
  for (auto _ : state) {
    int error = 0;
    nmofnd(&error);
    if (error != 0) state.SkipWithError("registration failed");
    state.PauseTiming();
    catstand_log_clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_LoadedModelList(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  prepare(n);
  if (!kxbench::succeeds_once(state, [n] {
        docdesc_jmdlo_list_create();
        const int entries = sys_vlist_len(docdesc_jmdlo_list());
        docdesc_jmdlo_list_rm();
        return entries == n;
      }))
    return;
  for (auto _ : state) {
    docdesc_jmdlo_list_create();
    docdesc_jmdlo_list_rm();
    state.PauseTiming();
    catstand_log_clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  kxbench::register_pair("BM_Registration", BM_Registration, "BM_LoadedModelList",
                         BM_LoadedModelList);
  benchmark::Initialize(&argc, argv);
  kxbench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int status = reporter.exit_status();
  if (status == 0 && !kxbench::print_pair(reporter, "BM_Registration", "BM_LoadedModelList",
                                          "registration us/comp", "list alone us/comp", 1e6, 3))
    status = 1;
  catstand_reset();
  cst_storage_rm();
  benchmark::Shutdown();
  return status;
}
