// READ as the package module carries it out when the workbench drives
// CATIA, against READ as the workbench module runs it, on generated
// assemblies of 1,000, 10,000 and 100,000 Documents (asmgen: fan-out 30,
// three components a leaf) whose every model file lies in the exchange
// directory, so both load every model into the stand-in CATIA session:
//   package READ     xrasin (the host and port from the areas, the
//                    handshake sent, the request set received), xcomrq
//                    (type 1: the store cleared and the set merged), dbrass
//                    (every model loaded, the store written back)
//   workbench READ   edb_rrd_ass_f (request, reply received and merged, with
//                    its store copy), then dbrass as above
// The workbench module asks the stand-in workbench (a process of its own).
// The package module's exchange starts with its handshake and wants the
// set at once, which the stand-in does not serve; a peer forked here reads
// the handshake and writes the tree's frame, encoded once beforehand
// (frame_encode.h), so no side pays for making its reply.
//
// Each in seconds per 1,000 Documents (the mean of a few rounds), with
// their parts, the ratio of the two and the growth per Document from
// 10,000 to 100,000, which must stay within 1.5. Each size of each road
// runs in a process of its own (sizes_apart.h).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "bench/bench_util.h"
#include "bench/command_size.h"
#include "bench/frame_encode.h"
#include "bench/frame_peer.h"
#include "bench/reread_request.h"
#include "bench/sizes_apart.h"
#include "catbind/catbind_state.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/reading/assembly_load.h"
#include "net/objframe.h"
#include "package/receipt.h"
#include "package/request.h"
#include "package/state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_geometry.h"
#include "standins/catia/catstand_models.h"
#include "standins/workbench/asmgen.h"
#include "store/conf.h"
#include "store/storage.h"
#include "tests/support/standin_workbench.h"
#include "workbench/comm.h"
#include "workbench/docdesc_state.h"
#include "workbench/edb.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char *kDd = "EXMAP";
const int kSizes[] = {1000, 10000, 100000};
constexpr const char *kPackage = "package READ", *kWorkbench = "workbench READ";

kxtest::StandinWorkbench *g_wb = nullptr;
std::string g_exchange;
int g_docs = 0, g_components = 0;
kxbench::Figures g_per_k;

// --- The package module's peer ---------------------------------------------------------

// Reads the handshake, then writes the tree's frame; started before the tree
// is made.
kxbench::FramePeer g_peer;

bool write_frame(const sys_objset *tree) {
  return g_peer.write(kxbench::encode(tree));
}

// --- The session ---------------------------------------------------------------------------

void options() {
  cst_conf_edbconnfile_opt_set(g_wb->path("qellis.inf").c_str());
  cst_conf_edbconnect_opt_set("file");
  cst_conf_edbexmap_opt_set(g_exchange.c_str());
  cst_conf_exmap_ddname_set(kDd);
  cst_conf_tmp_axis_opt_set("0");
  cst_conf_framedefredraw_opt_set(0);
  // No X server: no window is raised or moved, and no set is dumped.
  cst_conf_debug_opt_set(-1);
}

// The tree of this size: its model files in the exchange directory, its
// frame for the peer, its text for the stand-in workbench.
bool prepare(int docs) {
  sys_objset *tree = asmgen_tree(docs);
  const char *failed = !write_frame(tree) ? "frame"
                       : sys_objset_file_write1(tree, g_wb->path("tree.set").c_str()) != 1
                           ? "text"
                       : asmgen_write_models(tree, g_exchange) != asmgen_component_count(docs)
                           ? "models"
                           : nullptr;
  sys_objset_rm(&tree);
  if (failed) {
    std::printf("ERROR OCCURRED: the tree's %s was not written\n", failed);
    return false;
  }
  g_wb->write("ASSEMBLY_REREAD.reply", "code 100\nset tree.set\n");
  g_docs = docs;
  g_components = asmgen_component_count(docs);
  options();
  if (kxbench::standin_encoded(g_exchange.c_str()) == 100) return true;
  std::printf("ERROR OCCURRED: the stand-in workbench did not answer\n");
  return false;
}

// A clean store and CATIA session with a current model, the exchange
// directory's DD name, and the host and port of the package module's peer
// in the areas, as the link module leaves them.
void session() {
  cst_storage_clear();
  docdesc_state_reset();
  package_state_reset();
  dialog_state_reset();
  catbind_state_reset();
  catstand_reset();
  catstand_install();
  catstand_call_log_keep(false);  // only the counts
  catstand_dd_add(kDd, g_exchange.c_str(), "MODEL", 0);
  catstand_model_add(99, 990, 99);
  catstand_active_set(99);
  catstand_applications_set({"KALVEXAP"});
  options();
  const int port = g_peer.port();
  catstand_area_set("EDMPORT ", std::string(reinterpret_cast<const char *>(&port), sizeof port));
  std::string host = "127.0.0.1";
  host.resize(80, ' ');
  catstand_area_set("EDMHOST ", host);
  catstand_log_clear();
}

// The READ merged the whole tree and loaded every model.
bool whole(benchmark::State &state) {
  const std::vector<int> &shown = catstand_shown();
  if (cst_storage_count_descid() == g_docs && catstand_routine_calls("G7MREA") == g_components &&
      !shown.empty() && shown.back() == MODMSG_ASSEMBLY_LOADED)
    return true;
  state.SkipWithError("the READ did not load the whole tree");
  return false;
}

void record(const char *row, double seconds, int rounds) {
  g_per_k[row][g_docs] = seconds / rounds / (g_docs / 1000.0);
}

void BM_PackageRead(benchmark::State &state) {
  double receive = 0, merge = 0, load = 0;
  int rounds = 0;
  for (auto _ : state) {
    session();
    auto start = Clock::now();
    xrasin();
    const double received = kxbench::seconds_since(start);
    start = Clock::now();
    xcomrq();
    const double merged = kxbench::seconds_since(start);
    start = Clock::now();
    dbrass();
    const double loaded = kxbench::seconds_since(start);
    state.SetIterationTime(received + merged + loaded);
    receive += received;
    merge += merged;
    load += loaded;
    ++rounds;
    if (!whole(state)) return;
  }
  record("  receive (xrasin)", receive, rounds);
  record("  merge (xcomrq)", merge, rounds);
  record("  load (dbrass)", load, rounds);
  record(kPackage, receive + merge + load, rounds);
}

void BM_WorkbenchRead(benchmark::State &state) {
  double request = 0, load = 0;
  int rounds = 0;
  for (auto _ : state) {
    session();
    auto start = Clock::now();
    const int len = 10, mode = 4;
    char root[len];
    std::memset(root, ' ', sizeof root);
    const int result = edb_rrd_ass_f(&len, root, &mode);
    std::memcpy(edbglo.rootDocId, root, sizeof root);
    const double requested = kxbench::seconds_since(start);
    start = Clock::now();
    dbrass();
    const double loaded = kxbench::seconds_since(start);
    state.SetIterationTime(requested + loaded);
    request += requested;
    load += loaded;
    ++rounds;
    if (result != 0) {
      state.SkipWithError("the request failed");
      return;
    }
    if (!whole(state)) return;
  }
  record("  receive, merge (edb_rrd_ass_f)", request, rounds);
  record("  load (dbrass) ", load, rounds);
  record(kWorkbench, request + load, rounds);
}

struct Road {
  const char *name;
  void (*fn)(benchmark::State &);
};
const Road kRoads[] = {{"BM_PackageRead", BM_PackageRead}, {"BM_WorkbenchRead", BM_WorkbenchRead}};

// One size of one road, in a process of its own (sizes_apart.h): run after
// the other in one process, a READ of 100,000 Documents finds the heap the
// first one left and runs up to three times as long.
void run_size(const Road &road, int docs, int *argc, char **argv) {
  if (!g_peer.start("package-read-frame", true)) {
    std::printf("ERROR OCCURRED: the package module's peer did not start\n");
    return;
  }
  kxtest::StandinWorkbench workbench;
  char dir[] = "/tmp/kx_package_read_XXXXXX";
  if (workbench.start() == 0 || mkdtemp(dir) == nullptr) {
    std::printf("ERROR OCCURRED: the stand-in workbench did not come up\n");
    g_peer.stop();
    return;
  }
  g_wb = &workbench;
  g_exchange = dir;
  kxbench::answer_frame_steps();
  if (prepare(docs)) {
    const int rounds = kxbench::smoke() || docs >= 100000 ? 1 : docs >= 10000 ? 2 : 5;
    kxbench::run_rounds(road.name, road.fn, docs, rounds, argc, argv);
  }
  commEnd();
  g_peer.stop();
  cst_storage_clear();
  catstand_reset();
  cst_storage_rm();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  g_wb = nullptr;
}

void print_table(const std::vector<int> &sizes) {
  std::printf("\nREAD, seconds per 1,000 Documents\n%-34s", "");
  for (int docs : sizes) std::printf("%12d", docs);
  std::printf("\n");
  const char *const rows[] = {kPackage,
                              "  receive (xrasin)",
                              "  merge (xcomrq)",
                              "  load (dbrass)",
                              kWorkbench,
                              "  receive, merge (edb_rrd_ass_f)",
                              "  load (dbrass) "};
  for (const char *row : rows) {
    std::printf("%-34s", row);
    for (int docs : sizes) kxbench::print_cell(g_per_k[row], docs, "%12.4f");
    std::printf("\n");
  }
  auto &package = g_per_k[kPackage];
  auto &workbench = g_per_k[kWorkbench];
  std::printf("%-34s", "ratio package / workbench");
  for (int docs : sizes) {
    if (package.count(docs) && workbench.count(docs) && workbench[docs] > 0)
      std::printf("%12.2f", package[docs] / workbench[docs]);
    else
      std::printf("%12s", "-");
  }
  std::printf("\n");
  for (const char *row : {kPackage, kWorkbench}) {
    auto &m = g_per_k[row];
    if (!m.count(10000) || !m.count(100000) || m[10000] <= 0) continue;
    const double growth = m[100000] / m[10000];
    std::printf("%s per Document, 10,000 -> 100,000: x%.2f (%s 1.5)\n", row, growth,
                growth <= 1.5 ? "within" : "OVER");
  }
}

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
  const std::vector<int> sizes = kxbench::sizes_to_run(kSizes);
  kxbench::Figures all;
  for (const Road &road : kRoads) {
    auto one = [&road](int docs, int *c, char **v) { run_size(road, docs, c, v); };
    for (auto &[row, figures] : kxbench::run_sizes_apart(sizes, argc, argv, one, g_per_k))
      all[row].insert(figures.begin(), figures.end());
  }
  g_per_k = all;
  print_table(sizes);
  return 0;
}
