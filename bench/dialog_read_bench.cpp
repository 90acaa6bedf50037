// READ and REREAD RESYNC as the user runs them: the stand-in's dialog
// engine drives the loaded module (READ: dbrakt, dbrass; RESYNC: rrsini,
// dbsass and the steps around them) against the stand-in workbench, a
// process of its own, answering with a generated assembly (asmgen: balanced,
// fan-out 30, three components a leaf) whose every model file lies in the
// exchange directory, so a READ loads each model into the stand-in CATIA
// session. RESYNC runs on the session that READ left, every seventh model
// moved in CATIA.
//
// The module is loaded, not linked: that is the road of a user's command
// (the engine calls the module's routine table), and a fresh copy of the
// module per round starts from a clean state of its own without the
// benchmark knowing the module's state.
//
// Beside them, in the same run, the reference: the reply's framed receive
// alone (request sent, reply read into a set, nothing merged, no model
// loaded). Each in seconds per 1,000 Documents, the best of a few rounds (the
// machine is shared); then the CATIA calls per 1,000 Documents, an operation
// count that shows the same flatness without a clock; then the growth per
// Document from 10,000 to 100,000, which must stay within 1.5.
//
// Every round checks, once its clock has stopped, that the command did what
// it names: READ loaded every component's model, READ and RESYNC showed
// that every model was loaded, and nothing the module printed (it echoes its
// messages on standard output, kept in a file meanwhile) tells of an error;
// a failed check ends the run with "ERROR OCCURRED" and status 1.
//
// Each size runs in a process of its own (the heap of a smaller size would
// weigh on the next), as ./run bench does:
//   dialog_read_bench --sizes                   the sizes, one a line
//   dialog_read_bench --size=N --figures=FILE   size N only, its figures added to FILE
//   dialog_read_bench --table=FILE              the table of the figures in FILE
// Without options every size runs here and the table follows; a smoke run
// (KX_BENCH_SMOKE) takes 100 Documents once.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "bench/reread_request.h"
#include "bench/site_data.h"
#include "dialogs/module/module_messages.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_engine.h"
#include "standins/catia/catstand_geometry.h"
#include "standins/catia/catstand_loader.h"
#include "standins/catia/catstand_models.h"
#include "standins/workbench/asmgen.h"
#include "store/conf.h"
#include "tests/support/standin_workbench.h"
#include "workbench/comm.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace catstand_user;

const int kSizes[] = {1000, 10000, 100000};
const int kSmokeSize = 100;
const int kFirstHandle = 100;  // CATIA's current model is 99; READ's come after it

// Seconds per 1,000 Documents by row and size; CATIA calls per 1,000
// Documents by row ("calls READ", "calls RESYNC") and size.
std::map<std::string, std::map<int, double>> g_figures;

struct Run {
  kxtest::StandinWorkbench wb;
  std::string work;      // module copies, the data directory, the V5 marker
  std::string exchange;  // the model files; outside the stand-in's root, which a reset removes
  int docs = 0;
  int components = 0;
  int copies = 0;
};

// What the module writes on standard output while fn runs (its messages,
// echoed there) goes into a file, not to the screen; the lines of it that
// tell of an error (kxbench::error_lines).
template <typename Fn>
std::string silenced(Fn fn) {
  std::fflush(stdout);
  int saved = dup(1);
  FILE *out = std::tmpfile();
  if (out) dup2(fileno(out), 1);
  fn();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  return kxbench::error_lines(kxbench::file_contents(out));
}

bool fail(const std::string &why) {
  std::fprintf(stderr, "ERROR OCCURRED: %s\n", why.c_str());
  return false;
}

// The tree of this size served for every ASSEMBLY_REREAD, its model files
// written once.
bool prepare(Run &r, int docs) {
  sys_objset *tree = asmgen_tree(docs);
  int ok = sys_objset_file_write1(tree, r.wb.path("tree.set").c_str());
  int models = asmgen_write_models(tree, r.exchange);
  sys_objset_rm(&tree);
  r.wb.write("ASSEMBLY_REREAD.reply", "code 100\nset tree.set\n");
  r.docs = docs;
  r.components = asmgen_component_count(docs);
  if (!ok || models != r.components) return fail("the tree or its models were not written");
  return true;
}

// A clean CATIA session with a current model, the exchange directory's DD
// name, and a fresh copy of the module loaded and started in it.
bool session(Run &r) {
  catstand_reset();
  catstand_call_log_keep(false);
  catstand_dd_add("EXMAP", r.exchange.c_str(), "MODEL", 1);
  catstand_model_add(kFirstHandle - 1, 990, kFirstHandle - 1);
  catstand_model_version_set(kFirstHandle - 1, "CATIA V4.2.4");
  catstand_active_set(kFirstHandle - 1);
  catstand_declare("CATIA.ENVTV5", (r.work + "/envtv5").c_str());
  catstand_applications_set({"KALVEXAP"});
  std::string copy = r.work + "/wbsync" + std::to_string(++r.copies) + ".so";
  std::error_code ec;
  std::filesystem::copy_file(KX_MODULE, copy, ec);
  catstand_module module;
  std::string message;
  int loaded = 0;
  const std::string told = silenced([&] {
    loaded =
        !ec && catstand_load(copy.c_str(), &module, &message) && catstand_engine_start(&message);
  });
  if (!loaded) return fail("the module did not load and start: " + message);
  if (!told.empty()) return fail("the module's start told of an error: " + told);
  return true;
}

bool command(const std::vector<std::string> &path, const char *what) {
  std::string failure;
  int ran = 0;
  const std::string told = silenced([&] { ran = catstand_engine_menu(path, {Yes()}, &failure); });
  if (!ran) return fail(std::string(what) + " did not run: " + failure);
  if (!told.empty()) return fail(std::string(what) + " told of an error: " + told);
  return true;
}

// The command showed last that every model was loaded.
bool loaded_shown(const char *what) {
  const std::vector<int> &shown = catstand_shown();
  if (!shown.empty() && shown.back() == MODMSG_ASSEMBLY_LOADED) return true;
  return fail(std::string(what) + " did not show that every model was loaded" +
              (shown.empty() ? std::string() : " (" + std::to_string(shown.back()) + ")"));
}

// READ loaded every component's model, and nothing else.
bool all_loaded(const Run &r) {
  if (catstand_routine_calls("G7MREA") != r.components)
    return fail("READ read " + std::to_string(catstand_routine_calls("G7MREA")) + " models of " +
                std::to_string(r.components));
  for (int h = kFirstHandle; h < kFirstHandle + r.components; ++h)
    if (!catstand_model_loaded(h)) return fail("model " + std::to_string(h) + " is not loaded");
  return loaded_shown("READ");
}

void keep(const char *row, int docs, double value) {
  auto &cell = g_figures[row];
  auto it = cell.find(docs);
  if (it == cell.end() || value < it->second) cell[docs] = value;
}

double per_k(double value, int docs) {
  return value / (docs / 1000.0);
}

bool read_round(Run &r) {
  if (!session(r)) return false;
  auto start = Clock::now();
  if (!command({"READ"}, "READ")) return false;
  double s = kxbench::seconds_since(start);
  if (!all_loaded(r)) return false;
  keep("READ", r.docs, per_k(s, r.docs));
  keep("calls READ", r.docs, per_k(static_cast<double>(catstand_routine_calls(nullptr)), r.docs));
  return true;
}

bool resync_round(Run &r) {
  if (!session(r) || !command({"READ"}, "READ") || !all_loaded(r)) return false;
  // The user moved every seventh model in CATIA.
  const double moved[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 5, 5};
  for (int h = kFirstHandle; h < kFirstHandle + r.components; h += 7)
    catstand_model_placement_set(h, moved);
  catstand_log_clear();
  auto start = Clock::now();
  if (!command({"REREAD", "RESYNC"}, "REREAD RESYNC")) return false;
  double s = kxbench::seconds_since(start);
  if (catstand_routine_calls(nullptr) == 0) return fail("RESYNC made no CATIA call");
  if (!loaded_shown("RESYNC")) return false;
  keep("RESYNC", r.docs, per_k(s, r.docs));
  keep("calls RESYNC", r.docs, per_k(static_cast<double>(catstand_routine_calls(nullptr)), r.docs));
  return true;
}

// The reference: the request sent and the reply read, as READ's request
// step does before it merges anything.
bool receive_round(Run &r) {
  sys_objset *request = kxbench::assembly_reread_request(r.exchange.c_str());
  auto start = Clock::now();
  int code = 0;
  sys_objset *reply = nullptr;
  int ok = commInit() && commSend(request) && commReceive(&code, &reply);
  commEnd();
  double s = kxbench::seconds_since(start);
  int documents = 0;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(reply, &c))
    documents += sys_obj_slotvalue_get(sys_objset_obj_cget(c), "EDESC_ID") != nullptr;
  sys_objset_rm(&reply);
  sys_objset_rm(&request);
  if (!ok || code != 100 || documents != r.docs) return fail("the reply did not come whole");
  keep("receive", r.docs, per_k(s, r.docs));
  return true;
}

bool run_size(Run &r, int docs) {
  if (!prepare(r, docs)) return false;
  const int rounds = kxbench::smoke() || docs >= 100000 ? 1 : docs >= 10000 ? 2 : 3;
  for (int i = 0; i < rounds; ++i) {
    std::fprintf(stderr, "%d Documents, round %d of %d\n", docs, i + 1, rounds);
    if (!receive_round(r) || !read_round(r) || !resync_round(r)) return false;
  }
  catstand_reset();
  return true;
}

// The figures, one a line: row, tab, size, tab, value.
bool write_figures(const char *path) {
  std::FILE *f = std::fopen(path, "a");
  if (f == nullptr) return false;
  for (const auto &[row, sizes] : g_figures)
    for (const auto &[docs, value] : sizes)
      std::fprintf(f, "%s\t%d\t%.9g\n", row.c_str(), docs, value);
  return std::fclose(f) == 0;
}

bool read_figures(const char *path) {
  std::FILE *f = std::fopen(path, "r");
  if (f == nullptr) return false;
  char line[256];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    char *tab1 = std::strchr(line, '\t');
    char *tab2 = tab1 ? std::strchr(tab1 + 1, '\t') : nullptr;
    if (tab2 == nullptr) continue;
    *tab1 = '\0';
    g_figures[line][std::atoi(tab1 + 1)] = std::strtod(tab2 + 1, nullptr);
  }
  std::fclose(f);
  return true;
}

void print_table(const std::vector<int> &sizes) {
  auto row = [&](const char *name, const char *format) {
    std::printf("%-14s", name);
    for (int docs : sizes) {
      auto it = g_figures[name].find(docs);
      if (it == g_figures[name].end())
        std::printf("%12s", "-");
      else
        std::printf(format, it->second);
    }
    std::printf("\n");
  };
  std::printf("\nseconds per 1,000 Documents (best round)\n%-14s", "");
  for (int docs : sizes) std::printf("%12d", docs);
  std::printf("\n");
  for (const char *name : {"READ", "RESYNC", "receive"}) row(name, "%12.4f");
  std::printf("\nCATIA calls per 1,000 Documents\n");
  for (const char *name : {"calls READ", "calls RESYNC"}) row(name, "%12.0f");
  std::printf("\n");
  for (const char *name : {"READ", "RESYNC"}) {
    auto &m = g_figures[name];
    if (!m.count(10000) || !m.count(100000)) continue;
    double growth = m[100000] / m[10000];
    std::printf("%s per Document, 10,000 -> 100,000: x%.2f (%s 1.5)\n", name, growth,
                growth <= 1.5 ? "within" : "OVER");
  }
}

struct Options {
  bool sizes = false;
  int size = 0;
  const char *figures = nullptr;
  const char *table = nullptr;
};

// The benchmark library's options (a smoke run passes one) are ignored.
bool take_options(int argc, char **argv, Options *o) {
  for (int i = 1; i < argc; ++i) {
    const char *a = argv[i];
    if (std::strcmp(a, "--sizes") == 0) {
      o->sizes = true;
    } else if (std::strncmp(a, "--size=", 7) == 0) {
      o->size = std::atoi(a + 7);
      if (std::find(std::begin(kSizes), std::end(kSizes), o->size) == std::end(kSizes))
        return false;
    } else if (std::strncmp(a, "--figures=", 10) == 0 && a[10] != '\0') {
      o->figures = a + 10;
    } else if (std::strncmp(a, "--table=", 8) == 0 && a[8] != '\0') {
      o->table = a + 8;
    } else if (std::strncmp(a, "--benchmark_", 12) != 0) {
      return false;
    }
  }
  return true;
}

std::string temp_dir(const char *pattern) {
  std::string t = std::string("/tmp/") + pattern + "XXXXXX";
  std::vector<char> buffer(t.begin(), t.end());
  buffer.push_back('\0');
  return mkdtemp(buffer.data()) ? buffer.data() : "";
}

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  Options opt;
  if (!take_options(argc, argv, &opt)) {
    std::fprintf(stderr,
                 "usage: dialog_read_bench [--sizes | --size=N [--figures=FILE] |"
                 " --table=FILE]; N one of 1000, 10000, 100000\n");
    return 2;
  }
  std::vector<int> sizes(std::begin(kSizes), std::end(kSizes));
  if (opt.sizes) {
    for (int docs : sizes) std::printf("%d\n", docs);
    return 0;
  }
  if (opt.table != nullptr) {
    if (!read_figures(opt.table)) {
      std::fprintf(stderr, "dialog_read_bench: cannot read %s\n", opt.table);
      return 1;
    }
    print_table(sizes);
    return 0;
  }
  if (kxbench::smoke()) sizes = {kSmokeSize};
  if (opt.size != 0) sizes = {opt.size};

  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
  Run r;
  r.work = temp_dir("kx_dialog_bench_");
  r.exchange = temp_dir("kx_dialog_exchange_");
  if (r.work.empty() || r.exchange.empty() || r.wb.start() == 0) {
    std::fprintf(stderr, "ERROR OCCURRED: the stand-in workbench did not come up\n");
    return 1;
  }
  std::filesystem::create_directory(r.work + "/data");
  std::ofstream(r.work + "/envtv5") << "V5";
  if (!kxbench::write_site_messages(r.work + "/data")) {
    std::fprintf(stderr, "ERROR OCCURRED: no message file in %s/data\n", r.work.c_str());
    return 1;
  }
  // The module reads its connection and directories from the environment;
  // the reference's receive reads them from this process's options.
  setenv("KALVEX_CONN", "file", 1);
  setenv("KALVEX_CONNFILE", r.wb.path("qellis.inf").c_str(), 1);
  setenv("KALVEX_EXCHANGEMAP", r.exchange.c_str(), 1);
  setenv("KALVEX_TMPAXIS", "0", 1);
  // The stand-in workbench delivers no model files: the exchange directory
  // holds them as delivered, and the module's start must not clear it.
  setenv("KALVEX_RM_MODELS", "0", 1);
  setenv("KALVEX_SCRIPTDIR", (r.work + "/data").c_str(), 1);
  // No X server: the module moves no window (site_data.h).
  setenv("KALVEX_DEBUG", "-1", 1);
  cst_conf_edbconnfile_opt_set(r.wb.path("qellis.inf").c_str());
  cst_conf_edbconnect_opt_set("file");
  cst_conf_edbexmap_opt_set(r.exchange.c_str());

  int status = 0;
  for (int docs : sizes)
    if (!run_size(r, docs)) {
      status = 1;
      break;
    }
  if (status == 0 && opt.figures != nullptr) {
    if (!write_figures(opt.figures)) {
      std::fprintf(stderr, "dialog_read_bench: cannot write %s\n", opt.figures);
      status = 1;
    }
  } else if (status == 0) {
    print_table(sizes);
  }
  r.wb.stop();
  std::error_code ec;
  std::filesystem::remove_all(r.work, ec);
  std::filesystem::remove_all(r.exchange, ec);
  return status;
}
