// MULT CRE in sessions of generated assemblies of 1,000, 10,000 and 100,000
// Documents (asmgen: fan-out 30, three components a leaf) that hold 2,000
// models the store does not know: the panel offers them (mulcre), the user
// selects them all (musela) and saves (mucrok), which writes each model
// through the stand-in CATIA, sends the 2,000 new documents to the stand-in
// workbench (a process of its own) and merges its reply into the session.
//
// The session as READ leaves it (every component's model loaded, each its
// own model group), and the 2,000 new models, each its own group. Each step in seconds per command
// and per 1,000 Documents, beside the merge of the same READ reply measured in the same run (the
// reference: it touches every object of the store once). Before the timed
// rounds, one MULT CRE is checked: every new model offered and created
// below the root, the message of a done creation shown last, nothing
// printed or logged of an error.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/objset.h"
#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "bench/command_size.h"
#include "bench/loaded_session.h"
#include "bench/sizes_apart.h"
#include "bench/site_data.h"
#include "catbind/catbind_state.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/writing/multi_create.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_models.h"
#include "standins/workbench/asmgen.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/document.h"
#include "store/member_list.h"
#include "store/storage.h"
#include "tests/support/standin_workbench.h"
#include "workbench/comm.h"
#include "workbench/comm_reread.h"
#include "workbench/docdesc_state.h"
#include "workbench/edb.h"
#include "tests/support/multi_create_setup.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char *kDd = "EXCH";
constexpr int kNewModels = 2000;
constexpr int kNewGroups = 3000000;  // the new models'

kxtest::StandinWorkbench *g_wb = nullptr;
int g_docs = -1;
sys_objset *g_tree = nullptr;

// Seconds per command of each step and size; CATIA calls of the command.
kxbench::Figures g_seconds;
constexpr const char *kCatia = "CATIA calls";

void prepare(int docs) {
  if (g_docs == docs) return;
  sys_objset_rm(&g_tree);
  g_tree = asmgen_tree(docs);
  g_docs = docs;
}

// The session; answers the merge's seconds.
double session() {
  cst_storage_clear();
  docdesc_state_reset();
  catbind_state_reset();
  catstand_reset();
  catstand_install();
  catstand_call_log_keep(false);  // only the counts
  dialog_state_reset();
  kxbench::site_options();
  cst_conf_edbconnfile_opt_set(g_wb->path("qellis.inf").c_str());
  cst_conf_edbconnect_opt_set("file");
  const std::string exchange = catstand_directory("exchange");
  catstand_dd_add(kDd, exchange.c_str(), "MODEL", 0);
  cst_conf_edbexmap_opt_set(exchange.c_str());
  cst_conf_exmap_ddname_set(kDd);
  kxtest::multi_create_setup();

  sys_objset *reply = sys_objset_copy(g_tree, 1);
  char root[10] = "";
  auto start = Clock::now();
  commRereadAssembly(reply, root, 4);
  const double merge = kxbench::seconds_since(start);
  sys_objset_rm(&reply);
  const int first = kxbench::load_every_component(kDd, 0) + 1;  // past the loaded ones
  for (int i = 0; i < kNewModels; ++i) {
    const int handle = first + i;
    catstand_model_add(handle, kNewGroups + i, handle);
    catstand_model_names_set(handle, kDd, ("new part " + std::to_string(i)).c_str());
  }
  catstand_active_set(first);
  cst_storage_swap_model_set(0);
  catstand_log_clear();
  return merge;
}

// The new models' components go under the session's root.
size_t root_components() {
  char root[CST_ID_BUFLEN];
  if (!cst_storage_rootdocdesc(root)) return 0;
  return cst_member_list_split(cst_document_get(root, "doccoms")).size();
}

// The seconds of one MULT CRE's steps and of the merge that made its
// session.
struct Steps {
  double merge = 0, offer = 0, select = 0, save = 0;
};

// One MULT CRE on a fresh session, every new model selected; "" when the
// models were created as the user asked.
std::string multi_create_once(Steps *t) {
  t->merge = session();
  const int documents_before = cst_storage_count_descid();
  const size_t components_before = root_components();
  auto start = Clock::now();
  mucini();
  mulcre();
  t->offer = kxbench::seconds_since(start);
  start = Clock::now();
  musela();
  t->select = kxbench::seconds_since(start);
  start = Clock::now();
  mucrok();
  t->save = kxbench::seconds_since(start);
  const std::vector<int> &shown = catstand_shown();
  if (edbupd.upd_row_count != kNewModels)
    return std::to_string(edbupd.upd_row_count) + " models offered of " +
           std::to_string(kNewModels);
  if (shown.empty() || shown.back() != MODMSG_MULTI_CREATE_DONE)
    return "the creation's message was not shown last" +
           (shown.empty() ? std::string() : " (" + std::to_string(shown.back()) + ")");
  if (cst_storage_count_descid() != documents_before ||
      root_components() != components_before + kNewModels)
    return "the new models are not below the root";
  g_seconds[kCatia][g_docs] = catstand_routine_calls(nullptr);
  return "";
}

void BM_MultiCreate(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  if (!kxbench::succeeds_once(state, [] {
        Steps t;
        return multi_create_once(&t);
      }))
    return;
  Steps sum;
  int rounds = 0;
  for (auto _ : state) {
    Steps t;
    const std::string why = multi_create_once(&t);
    state.SetIterationTime(t.offer + t.select + t.save);
    if (!why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
    sum.merge += t.merge;
    sum.offer += t.offer;
    sum.select += t.select;
    sum.save += t.save;
    ++rounds;
  }
  g_seconds["READ merge (reference)"][g_docs] = sum.merge / rounds;
  g_seconds["offer (mulcre)"][g_docs] = sum.offer / rounds;
  g_seconds["select all (musela)"][g_docs] = sum.select / rounds;
  g_seconds["SAVE (mucrok)"][g_docs] = sum.save / rounds;
  g_seconds["MULT CRE"][g_docs] = (sum.offer + sum.select + sum.save) / rounds;
  state.counters["s_per_command"] = g_seconds["MULT CRE"][g_docs];
}

const int kSizes[] = {1000, 10000, 100000};

void print_table() {
  const char *const rows[] = {"MULT CRE", "offer (mulcre)", "select all (musela)", "SAVE (mucrok)",
                              "READ merge (reference)"};
  for (bool per_k : {false, true}) {
    std::printf("\nMULT CRE of %d new models, seconds %s\n%-24s", kNewModels,
                per_k ? "per 1,000 Documents" : "per command", "");
    for (int docs : kSizes) std::printf("%12d", docs);
    std::printf("\n");
    for (const char *row : rows) {
      std::printf("%-24s", row);
      for (int docs : kSizes) {
        auto it = g_seconds[row].find(docs);
        if (it == g_seconds[row].end())
          std::printf("%12s", "-");
        else
          std::printf("%12.4f", per_k ? it->second / (docs / 1000.0) : it->second);
      }
      std::printf("\n");
    }
  }
  std::printf("%-24s", kCatia);
  for (int docs : kSizes) kxbench::print_cell(g_seconds[kCatia], docs, "%12.0f");
  std::printf("   (per command)\n");
}

// One size, in a process of its own (sizes_apart.h).
bool run_size(int docs, int *argc, char **argv) {
  const int rounds = kxbench::smoke() ? 1 : docs >= 100000 ? 1 : 3;
  return kxbench::run_command_size("BM_MultiCreate", BM_MultiCreate, docs, rounds, argc, argv,
                                   &g_wb, &g_tree);
}

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  kxbench::site_options();  // its data directory made here, not in a child
  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
  const std::vector<int> sizes = kxbench::sizes_to_run(kSizes);
  kxbench::Figures all;
  const bool ran = kxbench::run_sizes_apart(sizes, argc, argv, run_size, g_seconds, &all);
  g_seconds = all;
  print_table();
  return ran ? 0 : 1;
}
