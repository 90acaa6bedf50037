// UPDATE ALL of generated assemblies of 1,000, 10,000 and 100,000 Documents
// (asmgen: fan-out 30, three components a leaf) as a user runs it: the
// update step offers the changed models on the panel (dbuass), the user
// selects every row (updlist) and presses OK (updok), which writes the
// models through the stand-in CATIA, sends the update to the stand-in
// workbench (a process of its own) and writes the store back.
//
// The session: every component's model loaded, each its own model group,
// except that the first 5,000 components (half of them in an assembly of
// fewer than 10,000 components) share one group, as one part placed 5,000 times
// does; every tenth model and that group changed in CATIA.
//
// Each step in seconds per 1,000 Documents, beside the merge of the same
// READ reply measured in the same run (the reference: it touches every
// object of the store once), with the rows offered and the CATIA calls of
// the command per 1,000 Documents. Before the timed rounds, one UPDATE ALL
// is checked: every row offered selected, every model written, the
// message of a done update shown last, nothing printed or logged of an
// error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "bench/command_size.h"
#include "bench/loaded_session.h"
#include "bench/sizes_apart.h"
#include "bench/site_data.h"
#include "catbind/catbind_state.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/writing/update_commands.h"
#include "dialogs/writing/update_panel_steps.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_models.h"
#include "standins/workbench/asmgen.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "tests/support/standin_workbench.h"
#include "workbench/comm.h"
#include "workbench/comm_reread.h"
#include "workbench/docdesc_state.h"
#include "workbench/edb.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char *kDd = "EXCH";
constexpr int kSharedGroup = 5000;  // components in the one big model group

kxtest::StandinWorkbench *g_wb = nullptr;
int g_docs = -1;
sys_objset *g_tree = nullptr;

// Seconds per 1,000 Documents of each step and size; rows offered; CATIA
// calls of the command per 1,000 Documents.
kxbench::Figures g_per_k;
constexpr const char *kRows = "rows offered", *kCatia = "CATIA calls";

void options() {
  kxbench::site_options();
  cst_conf_edbconnfile_opt_set(g_wb->path("qellis.inf").c_str());
  cst_conf_edbconnect_opt_set("file");
  for (const char *option : {"smd-weight-support", "comment-support", "qel-custom-update"})
    cst_conf_edb_opt_set(option, "0");
}

void prepare(int docs) {
  if (g_docs == docs) return;
  sys_objset_rm(&g_tree);
  g_tree = asmgen_tree(docs);
  g_docs = docs;
}

// A session as READ leaves it (the reply merged; its time is the
// reference), then every component's model loaded and the changes made.
// Answers the merge's seconds.
double session() {
  cst_storage_clear();
  docdesc_state_reset();
  catbind_state_reset();
  catstand_reset();
  catstand_install();
  catstand_call_log_keep(false);  // only the counts
  dialog_state_reset();
  options();
  const std::string exchange = catstand_directory("exchange");
  catstand_dd_add(kDd, exchange.c_str(), "MODEL", 0);
  cst_conf_edbexmap_opt_set(exchange.c_str());
  cst_conf_exmap_ddname_set(kDd);
  for (const char *name : {"PANEL", "SELECTED", "PARTLIST", "STOIDLST", "UPD_CMD", "SAVE", "CANCEL",
                           "UPDOPT", "BBOXCHK"})
    catstand_dialog_declare(name, "");

  sys_objset *reply = sys_objset_copy(g_tree, 1);
  char root[10] = "";
  auto start = Clock::now();
  commRereadAssembly(reply, root, 4);
  const double merge = kxbench::seconds_since(start);
  sys_objset_rm(&reply);

  const int components = static_cast<int>(kxbench::stored_components().size());
  const int shared = std::min(kSharedGroup, components / 2);
  const int models = kxbench::load_every_component(kDd, shared);
  // The big group's first model stands for the group's change.
  for (int handle = 1; handle <= models; ++handle)
    if (handle % 10 == 0 || handle == 1) catstand_model_swap_set(handle, 1);
  catstand_active_set(1);
  catstand_log_clear();
  return merge;
}

void record(const char *name, double seconds, int rounds) {
  g_per_k[name][g_docs] = seconds / rounds / (g_docs / 1000.0);
}

// The seconds of one UPDATE ALL's steps and of the merge that made its
// session.
struct Steps {
  double merge = 0, offer = 0, select = 0, ok = 0;
};

// One UPDATE ALL on a fresh session, every row offered selected; "" when it
// went as the user asked.
std::string update_all_once(Steps *t) {
  t->merge = session();
  auto start = Clock::now();
  updini();
  dbuass();
  t->offer = kxbench::seconds_since(start);
  const int rows = edbupd.upd_row_count;
  start = Clock::now();
  for (int row = 1; row <= rows; ++row) catstand_dialog_select("SELECTED", row, 1);
  updlist();
  t->select = kxbench::seconds_since(start);
  start = Clock::now();
  updok();
  t->ok = kxbench::seconds_since(start);
  const std::vector<int> &shown = catstand_shown();
  if (rows == 0) return "no row was offered";
  if (edbupd.upd_selected_count != rows)
    return std::to_string(edbupd.upd_selected_count) + " rows of " + std::to_string(rows) +
           " selected";
  if (shown.empty() || shown.back() != MODMSG_ASSEMBLY_UPDATED)
    return "the update's message was not shown last" +
           (shown.empty() ? std::string() : " (" + std::to_string(shown.back()) + ")");
  if (catstand_routine_calls("G7MWRI") != rows)
    return std::to_string(catstand_routine_calls("G7MWRI")) + " models written of " +
           std::to_string(rows);
  g_per_k[kRows][g_docs] = rows;
  g_per_k[kCatia][g_docs] = catstand_routine_calls(nullptr) / (g_docs / 1000.0);
  return "";
}

void BM_UpdateAll(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  g_wb->write("ASSEMBLY_UPDATE.set", "@ROOT\n{STATS} {Assembly updated}\n");
  g_wb->write("ASSEMBLY_UPDATE.reply", "code 100\nset ASSEMBLY_UPDATE.set\n");
  if (!kxbench::succeeds_once(state, [] {
        Steps t;
        return update_all_once(&t);
      }))
    return;
  Steps sum;
  int rounds = 0;
  for (auto _ : state) {
    Steps t;
    const std::string why = update_all_once(&t);
    state.SetIterationTime(t.offer + t.select + t.ok);
    if (!why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
    sum.merge += t.merge;
    sum.offer += t.offer;
    sum.select += t.select;
    sum.ok += t.ok;
    ++rounds;
  }
  record("READ merge (reference)", sum.merge, rounds);
  record("offer (dbuass)", sum.offer, rounds);
  record("select (updlist)", sum.select, rounds);
  record("OK (updok)", sum.ok, rounds);
  record("UPDATE ALL", sum.offer + sum.select + sum.ok, rounds);
  state.counters["s_per_1000_docs"] = g_per_k["UPDATE ALL"][g_docs];
}

const int kSizes[] = {1000, 10000, 100000};

void print_table() {
  const char *const rows[] = {"UPDATE ALL", "offer (dbuass)", "select (updlist)", "OK (updok)",
                              "READ merge (reference)"};
  std::printf("\nUPDATE ALL, seconds per 1,000 Documents\n%-24s", "");
  for (int docs : kSizes) std::printf("%12d", docs);
  std::printf("\n");
  for (const char *row : rows) {
    std::printf("%-24s", row);
    for (int docs : kSizes) kxbench::print_cell(g_per_k[row], docs, "%12.4f");
    std::printf("\n");
  }
  std::printf("%-24s", kRows);
  for (int docs : kSizes) kxbench::print_cell(g_per_k[kRows], docs, "%12.0f");
  std::printf("\n%-24s", kCatia);
  for (int docs : kSizes) kxbench::print_cell(g_per_k[kCatia], docs, "%12.0f");
  std::printf("   (per 1,000 Documents)\n");
}

// One size, in a process of its own (sizes_apart.h).
bool run_size(int docs, int *argc, char **argv) {
  const int rounds = kxbench::smoke() ? 1 : docs >= 100000 ? 1 : docs >= 10000 ? 2 : 5;
  return kxbench::run_command_size("BM_UpdateAll", BM_UpdateAll, docs, rounds, argc, argv, &g_wb,
                                   &g_tree);
}

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  kxbench::site_options();  // its data directory made here, not in a child
  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
  const std::vector<int> sizes = kxbench::sizes_to_run(kSizes);
  kxbench::Figures all;
  const bool ran = kxbench::run_sizes_apart(sizes, argc, argv, run_size, g_per_k, &all);
  g_per_k = all;
  print_table();
  return ran ? 0 : 1;
}
