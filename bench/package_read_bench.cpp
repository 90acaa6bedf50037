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
// Each in seconds per 1,000 Documents, with their parts, the ratio of the
// two and the growth per Document from 10,000 to 100,000, which must stay
// within 1.5. Every READ runs in a process of its own (sizes_apart.h: run
// after another in one process, a READ of 100,000 Documents finds the heap
// the first one left and runs up to three times as long), the two roads in
// interleaved rounds (interleaved.h): a figure is the median of the rounds,
// the ratio the median of the rounds' ratios with the least and the
// greatest. Before the rounds at a size, each road's READ runs once
// untimed and checked: the whole tree merged and loaded, the message of a
// loaded assembly shown last, nothing printed or logged of an error.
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
#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "bench/command_size.h"
#include "bench/frame_encode.h"
#include "bench/frame_peer.h"
#include "bench/interleaved.h"
#include "bench/reread_request.h"
#include "bench/sizes_apart.h"
#include "bench/site_data.h"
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
  kxbench::site_options();  // no X server: no window is raised or moved, and no set is dumped
}

// The tree of this size: its model files in the exchange directory, its
// frame for the peer, its text for the stand-in workbench.
bool prepare(int docs) {
  sys_objset *tree = asmgen_tree(docs);
  const char *failed = !write_frame(tree)                                                  ? "frame"
                       : sys_objset_file_write1(tree, g_wb->path("tree.set").c_str()) != 1 ? "text"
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

// "" when the READ merged the whole tree and loaded every model.
std::string whole() {
  const std::vector<int> &shown = catstand_shown();
  if (cst_storage_count_descid() != g_docs)
    return "the store holds " + std::to_string(cst_storage_count_descid()) + " Documents of " +
           std::to_string(g_docs);
  if (catstand_routine_calls("G7MREA") != g_components)
    return std::to_string(catstand_routine_calls("G7MREA")) + " models loaded of " +
           std::to_string(g_components);
  if (shown.empty() || shown.back() != MODMSG_ASSEMBLY_LOADED)
    return "the message of a loaded assembly was not shown last";
  return "";
}

bool whole(benchmark::State &state) {
  const std::string why = whole();
  if (why.empty()) return true;
  state.SkipWithError(why.c_str());
  return false;
}

void record(const char *row, double seconds, int rounds) {
  g_per_k[row][g_docs] = seconds / rounds / (g_docs / 1000.0);
}

// One READ by the package module on a fresh session: the seconds of its
// three steps.
void package_read(double *received, double *merged, double *loaded) {
  session();
  auto start = Clock::now();
  xrasin();
  *received = kxbench::seconds_since(start);
  start = Clock::now();
  xcomrq();
  *merged = kxbench::seconds_since(start);
  start = Clock::now();
  dbrass();
  *loaded = kxbench::seconds_since(start);
}

void BM_PackageRead(benchmark::State &state) {
  double receive = 0, merge = 0, load = 0;
  int rounds = 0;
  for (auto _ : state) {
    double received = 0, merged = 0, loaded = 0;
    package_read(&received, &merged, &loaded);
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

// One READ by the workbench module on a fresh session: the request's
// result and the seconds of its two steps.
int workbench_read(double *requested, double *loaded) {
  session();
  auto start = Clock::now();
  const int len = 10, mode = 4;
  char root[len];
  std::memset(root, ' ', sizeof root);
  const int result = edb_rrd_ass_f(&len, root, &mode);
  std::memcpy(edbglo.rootDocId, root, sizeof root);
  *requested = kxbench::seconds_since(start);
  start = Clock::now();
  dbrass();
  *loaded = kxbench::seconds_since(start);
  return result;
}

void BM_WorkbenchRead(benchmark::State &state) {
  double request = 0, load = 0;
  int rounds = 0;
  for (auto _ : state) {
    double requested = 0, loaded = 0;
    const int result = workbench_read(&requested, &loaded);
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

// One READ of each road, untimed, checked.
std::string package_read_checked() {
  double received, merged, loaded;
  package_read(&received, &merged, &loaded);
  return whole();
}
std::string workbench_read_checked() {
  double requested, loaded;
  const int result = workbench_read(&requested, &loaded);
  if (result != 0) return "the request answered " + std::to_string(result);
  return whole();
}

struct Road {
  const char *name;
  void (*fn)(benchmark::State &);
  std::string (*checked)();
  const char *row;  // its total in the figures
};
const Road kRoads[] = {{"BM_PackageRead", BM_PackageRead, package_read_checked, kPackage},
                       {"BM_WorkbenchRead", BM_WorkbenchRead, workbench_read_checked, kWorkbench}};

// What every READ of a size shares, made in this process before the READs
// (each of which runs in a child of its own): the package module's peer, the
// stand-in workbench and the exchange directory; the tree's files are
// written by a child, so that this process's heap stays as small as it was.
struct Size {
  kxtest::StandinWorkbench workbench;
  std::string exchange;
  bool up = false;

  bool start(int docs) {
    if (!g_peer.start("package-read-frame", true)) {
      std::printf("ERROR OCCURRED: the package module's peer did not start\n");
      return false;
    }
    char dir[] = "/tmp/kx_package_read_XXXXXX";
    if (workbench.start() == 0 || mkdtemp(dir) == nullptr) {
      std::printf("ERROR OCCURRED: the stand-in workbench did not come up\n");
      return false;
    }
    up = true;
    g_wb = &workbench;
    g_exchange = dir;
    kxbench::answer_frame_steps();
    kxbench::Figures none;
    if (!kxbench::run_apart(
            "the tree's files", [docs] { return prepare(docs); }, none, &none))
      return false;
    // What prepare set in the child, set here too for the children to come.
    g_docs = docs;
    g_components = asmgen_component_count(docs);
    return true;
  }

  ~Size() {
    commEnd();
    g_peer.stop();
    if (up) {
      std::error_code ec;
      std::filesystem::remove_all(g_exchange, ec);
    }
    g_wb = nullptr;
  }
};

// One road's READ at the size, in a child: `rounds` timed, or one checked.
bool read_apart(const Road &road, int docs, bool check, int *argc, char **argv,
                kxbench::Figures *figures) {
  auto body = [&] {
    g_per_k.clear();
    if (check) {
      const std::string why = kxbench::run_checked(road.checked);
      if (why.empty()) return true;
      std::printf("ERROR OCCURRED: %s at %d Documents: %s\n", road.name, docs, why.c_str());
      return false;
    }
    return kxbench::run_rounds(road.name, road.fn, docs, 1, argc, argv, true);
  };
  const std::string what = std::string(road.name) + " at " + std::to_string(docs) + " Documents";
  return kxbench::run_apart(what, body, g_per_k, figures);
}

// Each figure of each round at each size, row by row.
std::map<std::string, std::map<int, std::vector<double>>> g_rounds;

// The READs of a size: each road checked once, then the two in
// interleaved rounds, one READ a process.
bool run_size(int docs, int *argc, char **argv) {
  Size size;
  if (!size.start(docs)) return false;
  for (const Road &road : kRoads) {
    kxbench::Figures none;
    if (!read_apart(road, docs, true, argc, argv, &none)) return false;
  }
  const int rounds = kxbench::pair_rounds(docs >= 100000 ? 5 : 7);
  for (int r = 0; r < rounds; ++r) {
    for (int k = 0; k < 2; ++k) {
      const Road &road = kRoads[r % 2 ? 1 - k : k];
      kxbench::Figures figures;
      if (!read_apart(road, docs, false, argc, argv, &figures)) return false;
      for (const auto &[row, sizes] : figures)
        for (const auto &[n, value] : sizes) g_rounds[row][n].push_back(value);
    }
  }
  return true;
}

void print_table(const std::vector<int> &sizes) {
  std::printf("\nREAD, seconds per 1,000 Documents\n%-34s", "");
  for (int docs : sizes) std::printf("%12d", docs);
  std::printf("\n");
  const char *const rows[] = {kPackage,           "  receive (xrasin)",
                              "  merge (xcomrq)", "  load (dbrass)",
                              kWorkbench,         "  receive, merge (edb_rrd_ass_f)",
                              "  load (dbrass) "};
  for (const char *row : rows) {
    for (const auto &[docs, values] : g_rounds[row])
      g_per_k[row][docs] = kxbench::spread_of(values).median;
    std::printf("%-34s", row);
    for (int docs : sizes) kxbench::print_cell(g_per_k[row], docs, "%12.4f");
    std::printf("\n");
  }
  // Round by round: the rounds of the two roads pair up in order.
  std::printf("ratio package / workbench:");
  for (int docs : sizes) {
    const kxbench::Spread ratio =
        kxbench::round_ratios(g_rounds[kPackage][docs], g_rounds[kWorkbench][docs]);
    if (ratio.rounds > 0) std::printf("  %d x%s", docs, kxbench::spread_text(ratio).c_str());
  }
  std::printf(
      "\n(the medians of interleaved rounds, each READ a process of its own; a ratio's "
      "least-most in brackets)\n");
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
  kxbench::site_options();  // its data directory made here, not in a child
  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
  const std::vector<int> sizes = kxbench::sizes_to_run(kSizes);
  int status = 0;
  for (int docs : sizes)
    if (!run_size(docs, &argc, argv)) {
      status = 1;
      break;
    }
  print_table(sizes);
  return status;
}
