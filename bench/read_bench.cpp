// A whole READ (mode 4) and RESYNC (mode 3) of generated assemblies of
// 1,000, 10,000 and 100,000 Documents (asmgen: fan-out 30, three components
// a leaf) through the entry point edb_rrd_ass_f (with its store copy), the
// stand-in workbench, a process of its own, and the stand-in CATIA host
// (window moves left out: no X server); beside them, in the same run, the parts of the road:
//   receive   the request and the reply set only, nothing merged (the
//             stand-in reads its fixture text and frames it; the link reads
//             the frame)
//   build     the reply set built from its object-set text in memory
//   merge     the merge alone of an in-memory reply, as READ and as RESYNC
//   merge x2  the same of a tree whose every sub-assembly is placed twice
//             (asmgen_tree_placed): the reply names each document object
//             from two relations and a READ holds a Document per placement
//   floor     what no link can go below, measured in the same run: the
//             reply's frame moved by a raw loopback transfer (a peer process
//             of this benchmark writes the bytes, this one reads them), and
//             one hash insert per slot of the merged store into tables
//             shaped like it (objects by key, slots by name per object; open
//             addressing over arrays made beforehand, texts as views)
// Each in seconds per 1,000 Documents (of the merged store: for x2, per
// 1,000 placements, of a tree sized to hold that many), with the CATIA calls
// of a RESYNC, so the table shows where a READ spends its time, and that a
// placement costs what a Document of its own does. The closing lines give the
// growth per Document from 10,000 to 100,000, which must stay within 1.2,
// and READ and RESYNC as multiples of the floor. The floor, READ and RESYNC
// run in interleaved rounds (interleaved.h): their figures are the medians
// of the rounds, and a multiple of the floor is the median of the rounds'
// multiples, with the least and the greatest. Before any benchmark, the
// first READ of the process (not timed, and checked: the request answered
// 0, the whole tree merged, no error printed or logged) gives its fresh
// pages and its peak (the resident set's high-water mark) per Document;
// each of the other benchmarks is checked so before its first timed round.
// Below the table, the page faults of the timed parts per 1,000 Documents,
// taken from the first round of each benchmark: the round that meets the
// heap at this size, where the later rounds find the pages it left free. A
// mean over the rounds would tell the number of rounds (fewer at the
// largest size) rather than the size.
//
// Run alone, every size runs in this one process. The heap left by the
// smaller sizes then weighs on the larger ones (malloc, page faults) and
// shows as growth that a size run alone does not have, so ./run bench runs
// each size in a process of its own and prints the table afterwards:
//   read_bench --sizes                        the sizes, one a line
//   read_bench --size=N --figures=FILE        size N only, its figures added to FILE
//   read_bench --table=FILE                   the table of the figures in FILE
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_map>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "bench/frame_encode.h"
#include "bench/frame_peer.h"
#include "bench/interleaved.h"
#include "bench/reread_request.h"
#include "bench/site_data.h"
#include "catbind/catbind_state.h"
#include "standins/catia/catstand.h"
#include "standins/workbench/asmgen.h"
#include "standins/workbench/asmgen_session.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "tests/support/standin_workbench.h"
#include "workbench/comm.h"
#include "workbench/comm_reread.h"
#include "workbench/docdesc_state.h"
#include "workbench/edb.h"

namespace {

using Clock = std::chrono::steady_clock;

kxtest::StandinWorkbench *g_wb = nullptr;
int g_docs = -1;
sys_objset *g_tree = nullptr;  // the reply, as the stand-in sends it
// The tree of the same size with every sub-assembly placed twice, and the
// Documents a READ of it holds (one per placement, g_docs or a few more).
sys_objset *g_twice = nullptr;
long long g_twice_docs = 0;

// Seconds per 1,000 Documents of each benchmark and size; CATIA calls of a
// RESYNC per 1,000 Documents; page faults per 1,000 Documents inside the
// timed part of the first round of each benchmark that builds a store (the
// kernel's work of handing the heap fresh pages).
std::map<std::string, std::map<int, double>> g_per_k;
std::map<int, double> g_catia_per_k;
std::map<std::string, std::map<int, double>> g_faults_per_k;

long minor_faults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

void quiet() {
  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
}

void options() {
  kxbench::site_options();
  cst_conf_edbconnfile_opt_set(g_wb->path("qellis.inf").c_str());
  cst_conf_edbconnect_opt_set("file");
  cst_conf_edbexmap_opt_set(g_wb->dir().c_str());
  cst_conf_session_mgr_set(4096);
  cst_conf_max_act_idx_set(300);
  cst_conf_max_act_data_set(2000);
  cst_conf_glob_ext_data_set(7);
  cst_conf_total_ovl_idx_set(-12);
}

// A clean store and CATIA session. The stand-in keeps counts of its calls
// but no log of each: a log of a large READ's calls would weigh on the
// figures as the stand-in's work, not the module's.
void fresh() {
  cst_storage_clear();
  docdesc_state_reset();
  catbind_state_reset();
  catstand_reset();
  catstand_install();
  catstand_call_log_keep(false);
}

// The fixture of this size, written once: the stand-in answers every
// ASSEMBLY_REREAD with it.
void prepare(int docs) {
  if (g_docs == docs) return;
  sys_objset_rm(&g_tree);
  sys_objset_rm(&g_twice);
  const int twice = asmgen_size_for_placements(docs, 2);
  g_twice = asmgen_tree_placed(twice, 2);
  g_twice_docs = asmgen_placement_count(twice, 2);
  g_tree = asmgen_tree(docs);
  sys_objset_file_write1(g_tree, g_wb->path("tree.set").c_str());
  g_wb->write("ASSEMBLY_REREAD.reply", "code 100\nset tree.set\n");
  g_docs = docs;
  kxbench::standin_encoded(g_wb->dir().c_str());
}

// The figures of a run at size g_docs, per 1,000 of the Documents it made
// (g_docs unless said); faults: those of the first round.
void record(benchmark::State &state, const char *name, double seconds, long faults = -1,
            double documents = 0) {
  if (documents <= 0) documents = g_docs;
  double per_k = seconds / static_cast<double>(state.iterations()) / (documents / 1000.0);
  state.counters["s_per_1000_docs"] = per_k;
  g_per_k[name][g_docs] = per_k;
  if (faults < 0) return;
  double faults_per_k = static_cast<double>(faults) / (documents / 1000.0);
  state.counters["faults_per_1000_docs"] = faults_per_k;
  g_faults_per_k[name].emplace(g_docs, faults_per_k);  // the first round's stays
}

// The session as a READ left it and then worked on in CATIA: every third
// component's model loaded, every seventh moved, every fifth relation moved.
void worked_session(const sys_objset *tree = g_tree) {
  fresh();
  sys_objset *reply = sys_objset_copy(tree, 1);
  char root[10];
  commRereadAssembly(reply, root, 4);
  sys_objset_rm(&reply);
  asmgen_session_work(1000000);
  catstand_log_clear();
}

bool whole_tree(benchmark::State &state, long long documents = 0) {
  if (cst_storage_count_descid() == (documents > 0 ? documents : g_docs)) return true;
  state.SkipWithError("the merged tree is not the reply's");
  return false;
}

// --- The whole road ---------------------------------------------------------------------

// One request in mode 4 or 3 on the session set up for it; "" when it
// answered 0 and merged the whole tree.
std::string request_once(int mode) {
  const int len = 10;
  char field[len] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  const int result = edb_rrd_ass_f(&len, field, &mode);
  if (result != 0) return "the request answered " + std::to_string(result);
  if (cst_storage_count_descid() != g_docs)
    return "the merged tree holds " + std::to_string(cst_storage_count_descid()) +
           " Documents of " + std::to_string(g_docs);
  return "";
}

void request(benchmark::State &state, int mode, const char *name) {
  prepare(static_cast<int>(state.range(0)));
  if (mode == 3 && !kxbench::succeeds_once(state, [&] {
        worked_session();
        return request_once(mode);
      }))
    return;
  double total = 0;
  long faults = -1;  // the first round's
  for (auto _ : state) {
    if (mode == 4)
      fresh();
    else
      worked_session();
    long faults_before = minor_faults();
    auto start = Clock::now();
    const int len = 10;
    char field[len] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    int result = edb_rrd_ass_f(&len, field, &mode);
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    if (faults < 0) faults = minor_faults() - faults_before;
    state.SetIterationTime(s);
    total += s;
    if (result != 0) {
      state.SkipWithError("the request failed");
      return;
    }
    if (!whole_tree(state)) return;
    if (mode == 3) g_catia_per_k[g_docs] = catstand_routine_calls(nullptr) / (g_docs / 1000.0);
  }
  record(state, name, total, faults);
}

void BM_Read(benchmark::State &state) {
  request(state, 4, "READ");
}
void BM_Resync(benchmark::State &state) {
  request(state, 3, "RESYNC");
}

// --- The floor ---------------------------------------------------------------------------

// An array mapped apart from the heap: what the floor keeps between
// benchmarks must not hold heap pages that READ would otherwise reuse, or
// READ's fresh pages would count the benchmark's own keeping.
template <class T>
class Mapped {
 public:
  Mapped() = default;
  Mapped(const Mapped &) = delete;
  Mapped &operator=(const Mapped &) = delete;
  ~Mapped() { reset(0); }
  bool reset(size_t n) {
    if (at_ != nullptr) munmap(at_, bytes_);
    at_ = nullptr;
    n_ = 0;
    bytes_ = n * sizeof(T);
    if (n == 0) return true;
    void *m = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return false;
    at_ = static_cast<T *>(m);
    n_ = n;
    return true;
  }
  T *data() { return at_; }
  T &operator[](size_t i) { return at_[i]; }
  const T &operator[](size_t i) const { return at_[i]; }
  size_t size() const { return n_; }

 private:
  T *at_ = nullptr;
  size_t n_ = 0, bytes_ = 0;
};

// The reply's frame, as the stand-in sends it, in a memory file the floor's
// peer sends from; the peer is forked first thing, while the heap is small,
// so that READ's writes to the heap are not copies of pages it shares.
kxbench::FramePeer g_floor_peer;
size_t g_frame_size = 0;
int g_frame_docs = -1;
// The store a READ of the reply makes: its texts in one block, and views.
struct ShapeObject {
  std::string_view key;
  size_t first, count;  // its slots in g_shape_slots
};
using ShapeSlot = std::pair<std::string_view, std::string_view>;
Mapped<char> g_shape_text;
Mapped<ShapeSlot> g_shape_slots;
Mapped<ShapeObject> g_shape;

// The frame of this size into the peer's file, and the shape of the store
// it merges into.
bool prepare_floor() {
  if (g_frame_docs == g_docs) return true;
  if (!g_floor_peer.running()) return false;
  {
    std::string frame = kxbench::encode(g_tree);
    if (!g_floor_peer.write(frame)) return false;
    g_frame_size = frame.size();
  }
  fresh();
  sys_objset *reply = sys_objset_copy(g_tree, 1);
  char root[10] = "";
  commRereadAssembly(reply, root, 4);
  sys_objset_rm(&reply);
  // Twice over the store: the sizes, then the texts and views.
  for (int pass = 0; pass < 2; ++pass) {
    size_t at = 0, slot = 0, object = 0;
    auto keep = [&](const char *text) {
      size_t n = std::strlen(text);
      if (pass == 1) std::memcpy(g_shape_text.data() + at, text, n);
      std::string_view v(pass == 1 ? g_shape_text.data() + at : nullptr, n);
      at += n;
      return v;
    };
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(cst_storage(), &c)) {
      std::string_view key = keep(sys_objset_key_cget(c));
      const size_t first = slot;
      sys_obj_cursor *s = nullptr;
      while (sys_obj_slot_cursor_next(sys_objset_obj_cget(c), &s)) {
        std::string_view name = keep(sys_obj_slotname_cget(s));
        std::string_view value = keep(sys_obj_slotvalue_cget(s));
        if (pass == 1) g_shape_slots[slot] = {name, value};
        ++slot;
      }
      if (pass == 1) g_shape[object] = {key, first, slot - first};
      ++object;
    }
    if (pass == 0 &&
        !(g_shape_text.reset(at + 1) && g_shape_slots.reset(slot + 1) && g_shape.reset(object)))
      return false;
  }
  fresh();
  g_frame_docs = g_docs;
  return true;
}

// The frame's bytes over loopback into a buffer; the bytes that came.
size_t raw_transfer(std::vector<char> &buf) {
  int sock = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(g_floor_peer.port()));
  size_t got = 0;
  if (sock >= 0 && connect(sock, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
    ssize_t n;
    while ((n = read(sock, buf.data(), buf.size())) > 0) got += static_cast<size_t>(n);
  }
  if (sock >= 0) close(sock);
  return got;
}

// Tables shaped like the store at their cheapest: open addressing over
// arrays made before the clock starts, names and values as views, so an
// insert is a hash, a probe and a store, with no allocation: objects by
// key, and per object its slots by name in a section of one array.
struct FlatEntry {
  std::string_view name, value;
};
struct FlatObject {
  std::string_view key;
  size_t at = 0, room = 0;
};
struct FlatTables {
  std::vector<FlatObject> objects;
  std::vector<FlatEntry> slots;
  std::vector<size_t> rooms;  // per object of g_shape, a power of two
};

uint64_t hash_of(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

size_t room_for(size_t n) {
  size_t room = 4;
  while (room < 2 * n) room *= 2;
  return room;
}

void flat_make(FlatTables &t) {
  t.rooms.clear();
  size_t total = 0;
  for (size_t i = 0; i < g_shape.size(); ++i) {
    t.rooms.push_back(room_for(g_shape[i].count));
    total += t.rooms.back();
  }
  t.objects.assign(room_for(g_shape.size()), FlatObject{});
  t.slots.assign(total, FlatEntry{});
}

// One insert per slot of the store (a slot of the same name replaced).
size_t insert_all(FlatTables &t) {
  size_t slots = 0, base = 0;
  const size_t omask = t.objects.size() - 1;
  for (size_t i = 0; i < g_shape.size(); ++i) {
    const ShapeObject &o = g_shape[i];
    size_t p = hash_of(o.key) & omask;
    while (t.objects[p].key.data() && t.objects[p].key != o.key) p = (p + 1) & omask;
    const size_t room = t.rooms[i], mask = room - 1;
    t.objects[p] = {o.key, base, room};
    for (size_t k = o.first; k < o.first + o.count; ++k) {
      const auto &[name, value] = g_shape_slots[k];
      size_t q = hash_of(name) & mask;
      while (t.slots[base + q].name.data() && t.slots[base + q].name != name) q = (q + 1) & mask;
      t.slots[base + q] = {name, value};
    }
    base += room;
    slots += o.count;
  }
  return slots;
}

void BM_Floor(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  if (!prepare_floor()) {
    state.SkipWithError("the floor's frame or peer is missing");
    return;
  }
  std::vector<char> buf(64 * 1024);
  FlatTables tables;
  flat_make(tables);
  // Once untimed: the tables' pages are touched before the clock runs.
  if (!kxbench::succeeds_once(
          state, [&] { return raw_transfer(buf) == g_frame_size && insert_all(tables) > 0; }))
    return;
  double total = 0;
  size_t slots = 0;
  for (auto _ : state) {
    flat_make(tables);
    auto start = Clock::now();
    size_t got = raw_transfer(buf);
    slots = insert_all(tables);
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(s);
    total += s;
    if (got != g_frame_size) {
      state.SkipWithError("short transfer");
      return;
    }
  }
  state.counters["slots"] = static_cast<double>(slots);
  state.counters["frame_MB"] = static_cast<double>(g_frame_size) / 1e6;
  record(state, "floor", total);
}

// --- Its parts --------------------------------------------------------------------------

// The request as commRequestAssemblySelection sends it, and the reply read.
// The request sent and the reply read; "" when it came whole.
std::string receive_once() {
  sys_objset *set = kxbench::assembly_reread_request(g_wb->dir().c_str());
  int code = 0;
  sys_objset *reply = nullptr;
  const int ok = commInit() && commSend(set) && commReceive(&code, &reply);
  commEnd();
  const int objects = sys_objset_obj_count(reply);
  sys_objset_rm(&reply);
  sys_objset_rm(&set);
  if (!ok || code != 100) return "the reply did not come (code " + std::to_string(code) + ")";
  if (objects != sys_objset_obj_count(g_tree)) return "the reply did not come whole";
  return "";
}

void BM_Receive(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  if (!kxbench::succeeds_once(state, receive_once)) return;
  double total = 0;
  for (auto _ : state) {
    sys_objset *set = kxbench::assembly_reread_request(g_wb->dir().c_str());
    auto start = Clock::now();
    int code = 0;
    sys_objset *reply = nullptr;
    int ok = commInit() && commSend(set) && commReceive(&code, &reply);
    commEnd();
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(s);
    total += s;
    int objects = sys_objset_obj_count(reply);
    sys_objset_rm(&reply);
    sys_objset_rm(&set);
    if (!ok || code != 100 || objects != sys_objset_obj_count(g_tree)) {
      state.SkipWithError("the reply did not come whole");
      return;
    }
  }
  record(state, "receive", total);
}

void BM_BuildFromText(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  std::string path = g_wb->path("tree.set");
  if (!kxbench::succeeds_once(state, [&] {
        sys_objset *set = sys_objset_create();
        const bool whole = sys_objset_file_read1(set, path.c_str()) &&
                           sys_objset_obj_count(set) == sys_objset_obj_count(g_tree);
        sys_objset_rm(&set);
        return whole;
      }))
    return;
  double total = 0;
  for (auto _ : state) {
    sys_objset *set = sys_objset_create();
    auto start = Clock::now();
    sys_objset_file_read1(set, path.c_str());
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(s);
    total += s;
    int objects = sys_objset_obj_count(set);
    sys_objset_rm(&set);
    if (objects != sys_objset_obj_count(g_tree)) {
      state.SkipWithError("the text did not read back whole");
      return;
    }
  }
  record(state, "build", total);
}

void merge(benchmark::State &state, int mode, const char *name, bool twice = false) {
  prepare(static_cast<int>(state.range(0)));
  const sys_objset *tree = twice ? g_twice : g_tree;
  const long long documents = twice ? g_twice_docs : g_docs;
  // One check for each of the four merges at each size.
  const int64_t key = state.range(0) * 8 + mode * 2 + (twice ? 1 : 0);
  if (!kxbench::succeeds_once(state, key, [&] {
        if (mode == 4)
          fresh();
        else
          worked_session(tree);
        sys_objset *reply = sys_objset_copy(tree, 1);
        char root[10] = "";
        commRereadAssembly(reply, root, mode);
        sys_objset_rm(&reply);
        return cst_storage_count_descid() == documents;
      }))
    return;
  double total = 0;
  long faults = -1;  // the first round's
  for (auto _ : state) {
    if (mode == 4)
      fresh();
    else
      worked_session(tree);
    sys_objset *reply = sys_objset_copy(tree, 1);
    long faults_before = minor_faults();
    auto start = Clock::now();
    char root[10] = "";
    commRereadAssembly(reply, root, mode);
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    if (faults < 0) faults = minor_faults() - faults_before;
    state.SetIterationTime(s);
    total += s;
    sys_objset_rm(&reply);
    if (!whole_tree(state, documents)) return;
  }
  record(state, name, total, faults, static_cast<double>(documents));
}

void BM_MergeRead(benchmark::State &state) {
  merge(state, 4, "merge READ");
}
void BM_MergeResync(benchmark::State &state) {
  merge(state, 3, "merge RESYNC");
}
void BM_MergeReadTwice(benchmark::State &state) {
  merge(state, 4, "merge READ x2", true);
}
void BM_MergeResyncTwice(benchmark::State &state) {
  merge(state, 3, "merge RESYNC x2", true);
}

const int kSizes[] = {1000, 10000, 100000};

// The benchmarks run in interleaved rounds, and the iterations of one round
// at a size.
const char *const kInRounds[] = {"BM_Floor", "BM_Read", "BM_Resync"};
int round_iterations(int docs) {
  return kxbench::smoke() || docs >= 10000 ? 1 : 3;
}
// The rounds at a size: fewer at the largest, where a READ and a RESYNC
// take many seconds each.
int rounds_at(int docs) {
  return kxbench::pair_rounds(docs >= 100000 ? 5 : 7);
}

// One size at a time, so each tree is generated once; a few rounds at each
// size (two at the largest, which takes a minute a round); a smoke run takes
// the smallest once.
void register_sizes(int only) {
  struct Bench {
    const char *name;
    void (*fn)(benchmark::State &);
  } const benches[] = {{"BM_Floor", BM_Floor},
                       {"BM_Read", BM_Read},
                       {"BM_Resync", BM_Resync},
                       {"BM_Receive", BM_Receive},
                       {"BM_BuildFromText", BM_BuildFromText},
                       {"BM_MergeRead", BM_MergeRead},
                       {"BM_MergeResync", BM_MergeResync},
                       {"BM_MergeReadTwice", BM_MergeReadTwice},
                       {"BM_MergeResyncTwice", BM_MergeResyncTwice}};
  for (int docs : kSizes) {
    if (only != 0 && docs != only) continue;
    if (kxbench::smoke() && docs > 1000) break;
    int rounds = kxbench::smoke() ? 1 : docs >= 100000 ? 2 : docs >= 10000 ? 3 : 10;
    for (const Bench &b : benches) {
      bool in_rounds = false;
      for (const char *name : kInRounds) in_rounds = in_rounds || std::strcmp(name, b.name) == 0;
      benchmark::RegisterBenchmark(b.name, b.fn)
          ->Arg(docs)
          ->Iterations(in_rounds ? round_iterations(docs) : rounds)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

// The figures of a size run, one a line: row, tab, size, tab, value. The
// CATIA calls go under the row "CATIA calls", the page faults under the
// benchmark's row with kFaults in front.
const char kCatiaRow[] = "CATIA calls";
const char kFaults[] = "faults ";
const char kPeak[] = "peak bytes per Document";
std::map<int, double> g_peak_per_doc;

std::map<int, double> g_first_faults_per_k;
const char kFirstFaults[] = "first READ faults";

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when absent.
long status_kb(const char *field) {
  std::FILE *f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kb = -1;
  const size_t n = std::strlen(field);
  while (kb < 0 && std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atol(line + n + 1);
  std::fclose(f);
  return kb;
}

// The first READ of the process, before any benchmark has grown the heap
// (the later ones find the pages the first left free): the fresh pages it
// touches, and its peak as the resident set's high-water mark over what
// was resident before, per Document (the store, the reply, the merge's
// scratch and what the allocator keeps around them).
bool first_read_pass(int docs) {
  prepare(docs);
  fresh();
  std::FILE *clear = std::fopen("/proc/self/clear_refs", "w");
  bool hwm_reset = clear != nullptr && std::fputs("5", clear) >= 0;
  if (clear != nullptr) hwm_reset = std::fclose(clear) == 0 && hwm_reset;
  const long rss_before = status_kb("VmRSS");
  long faults = 0;
  const std::string why = kxbench::run_checked([&] {
    const long faults_before = minor_faults();
    std::string failed = request_once(4);
    faults = minor_faults() - faults_before;
    return failed;
  });
  const long hwm = status_kb("VmHWM");
  fresh();
  if (!why.empty()) {
    std::printf("ERROR OCCURRED: READ of %d Documents: %s\n", docs, why.c_str());
    return false;
  }
  g_first_faults_per_k[docs] = static_cast<double>(faults) / (docs / 1000.0);
  if (hwm_reset && hwm >= rss_before && rss_before >= 0)
    g_peak_per_doc[docs] = static_cast<double>(hwm - rss_before) * 1024.0 / docs;
  return true;
}

// The floor, READ and RESYNC at a size in interleaved rounds: their rows
// take the medians, and kOverFloor rows the multiples of the floor.
const char kOverFloor[] = " / floor";
const char *const kSpreadRows[] = {"", " least", " most"};

bool rounds_at_size(int docs) {
  std::vector<std::string> names;
  for (const char *name : kInRounds)
    names.push_back(std::string(name) + "/" + std::to_string(docs));
  kxbench::Interleaved rounds(kxbench::Interleaved::kReal);
  // Warmed: the first READ above, and each benchmark's session made before
  // its clock starts.
  if (!rounds.run(names, rounds_at(docs), false)) {
    std::printf("ERROR OCCURRED: %s\n", rounds.failure().c_str());
    return false;
  }
  const char *const rows[] = {"floor", "READ", "RESYNC"};
  for (int i = 0; i < 3; ++i)
    g_per_k[rows[i]][docs] = rounds.median_seconds(names[i]) / (docs / 1000.0);
  for (int i = 1; i < 3; ++i) {
    const kxbench::Spread s = rounds.time_ratio(names[i], names[0]);
    const double values[] = {s.median, s.min, s.max};
    for (int k = 0; k < 3; ++k)
      g_per_k[std::string(rows[i]) + kOverFloor + kSpreadRows[k]][docs] = values[k];
  }
  return true;
}

bool write_figures(const char *path) {
  std::FILE *f = std::fopen(path, "a");
  if (f == nullptr) return false;
  for (const auto &[row, sizes] : g_per_k)
    for (const auto &[docs, value] : sizes)
      std::fprintf(f, "%s\t%d\t%.9g\n", row.c_str(), docs, value);
  for (const auto &[docs, value] : g_catia_per_k)
    std::fprintf(f, "%s\t%d\t%.9g\n", kCatiaRow, docs, value);
  for (const auto &[row, sizes] : g_faults_per_k)
    for (const auto &[docs, value] : sizes)
      std::fprintf(f, "%s%s\t%d\t%.9g\n", kFaults, row.c_str(), docs, value);
  for (const auto &[docs, value] : g_peak_per_doc)
    std::fprintf(f, "%s\t%d\t%.9g\n", kPeak, docs, value);
  for (const auto &[docs, value] : g_first_faults_per_k)
    std::fprintf(f, "%s\t%d\t%.9g\n", kFirstFaults, docs, value);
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
    int docs = std::atoi(tab1 + 1);
    double value = std::strtod(tab2 + 1, nullptr);
    if (std::strcmp(line, kCatiaRow) == 0)
      g_catia_per_k[docs] = value;
    else if (std::strcmp(line, kPeak) == 0)
      g_peak_per_doc[docs] = value;
    else if (std::strcmp(line, kFirstFaults) == 0)
      g_first_faults_per_k[docs] = value;
    else if (std::strncmp(line, kFaults, sizeof kFaults - 1) == 0)
      g_faults_per_k[line + sizeof kFaults - 1][docs] = value;
    else
      g_per_k[line][docs] = value;
  }
  std::fclose(f);
  return true;
}

void print_table() {
  const char *const rows[] = {"floor",        "READ",          "RESYNC",
                              "receive",      "build",         "merge READ",
                              "merge RESYNC", "merge READ x2", "merge RESYNC x2"};
  std::printf("\nseconds per 1,000 Documents (x2: per 1,000 placements)\n%-16s", "");
  for (int docs : kSizes) std::printf("%12d", docs);
  std::printf("\n");
  for (const char *row : rows) {
    std::printf("%-16s", row);
    for (int docs : kSizes) kxbench::print_cell(g_per_k[row], docs, "%12.4f");
    std::printf("\n");
  }
  std::printf("%-16s", kCatiaRow);
  for (int docs : kSizes) kxbench::print_cell(g_catia_per_k, docs, "%12.0f");
  std::printf("   (per 1,000 Documents, RESYNC)\n");
  std::printf("\npage faults per 1,000 Documents (the heap's fresh pages; first round)\n%-16s",
              "first READ");
  for (int docs : kSizes) kxbench::print_cell(g_first_faults_per_k, docs, "%12.0f");
  std::printf("   (the process's first, before any benchmark grew its heap)\n");
  for (const char *row :
       {"READ", "RESYNC", "merge READ", "merge RESYNC", "merge READ x2", "merge RESYNC x2"}) {
    std::printf("%-16s", row);
    for (int docs : kSizes) kxbench::print_cell(g_faults_per_k[row], docs, "%12.0f");
    std::printf("\n");
  }
  std::printf("%-16s", "peak bytes/Doc");
  for (int docs : kSizes) kxbench::print_cell(g_peak_per_doc, docs, "%12.0f");
  std::printf("   (first READ: resident high-water mark over before, per Document)\n\n");
  // READ and RESYNC against the floor, from the interleaved rounds: the
  // median of the rounds' multiples, the least and the greatest.
  for (const auto &[row, goal] :
       {std::pair<const char *, double>{"READ", 10.0}, {"RESYNC", 20.0}}) {
    std::printf("%s / floor:", row);
    const std::string base = std::string(row) + kOverFloor;
    for (int docs : kSizes) {
      auto &m = g_per_k[base], &least = g_per_k[base + kSpreadRows[1]],
           &most = g_per_k[base + kSpreadRows[2]];
      if (m.count(docs) && least.count(docs) && most.count(docs))
        std::printf("  %d x%.1f (%.1f-%.1f)", docs, m[docs], least[docs], most[docs]);
    }
    std::printf("   (goal at 100,000: at most x%.0f; median of interleaved rounds, least-most)\n",
                goal);
  }
  for (const char *row : {"READ", "RESYNC"}) {
    auto &m = g_per_k[row];
    if (!m.count(10000) || !m.count(100000)) continue;
    double growth = m[100000] / m[10000];
    std::printf("%s per Document, 10,000 -> 100,000: x%.2f (%s 1.2)\n", row, growth,
                growth <= 1.2 ? "within" : "OVER");
  }
  // A placement of a shared sub-assembly against a Document of its own.
  for (const char *row : {"merge READ", "merge RESYNC"}) {
    auto &plain = g_per_k[row];
    auto &twice = g_per_k[std::string(row) + " x2"];
    std::printf("%s x2 per placement / per Document:", row);
    for (int docs : kSizes) {
      if (plain.count(docs) && twice.count(docs))
        std::printf("  %d x%.2f", docs, twice[docs] / plain[docs]);
    }
    std::printf("\n");
  }
}

// Takes this program's own options out of argv, leaving the benchmark
// library's. False on a malformed one.
struct Options {
  bool sizes = false;
  int size = 0;
  const char *figures = nullptr;
  const char *table = nullptr;
};

bool take_options(int *argc, char **argv, Options *o) {
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    const char *a = argv[i];
    if (std::strcmp(a, "--sizes") == 0) {
      o->sizes = true;
    } else if (std::strncmp(a, "--size=", 7) == 0) {
      o->size = std::atoi(a + 7);
      bool known = false;
      for (int docs : kSizes) known = known || docs == o->size;
      if (!known) return false;
    } else if (std::strncmp(a, "--figures=", 10) == 0 && a[10] != '\0') {
      o->figures = a + 10;
    } else if (std::strncmp(a, "--table=", 8) == 0 && a[8] != '\0') {
      o->table = a + 8;
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
  argv[kept] = nullptr;
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  kxbench::site_options();  // its data directory made here, not in a child
  Options opt;
  if (!take_options(&argc, argv, &opt)) {
    std::fprintf(stderr,
                 "usage: read_bench [--sizes | --size=N [--figures=FILE] | --table=FILE]"
                 " [benchmark options]; N one of 1000, 10000, 100000\n");
    return 2;
  }
  if (opt.sizes) {
    for (int docs : kSizes) std::printf("%d\n", docs);
    return 0;
  }
  if (opt.table != nullptr) {
    if (!read_figures(opt.table)) {
      std::fprintf(stderr, "read_bench: cannot read %s\n", opt.table);
      return 1;
    }
    print_table();
    return 0;
  }
  quiet();
  kxtest::StandinWorkbench wb;
  if (wb.start() == 0) {
    std::fprintf(stderr, "ERROR OCCURRED: the stand-in workbench did not come up\n");
    return 1;
  }
  g_wb = &wb;
  options();
  static const edb_frame_steps steps = {
      nullptr, nullptr, nullptr, nullptr, [](int) { return 1; }, [](int) { return 1; }};
  edb_frame_steps_set(&steps);
  register_sizes(opt.size);
  benchmark::Initialize(&argc, argv);
  if (!g_floor_peer.start("read-bench-frame", false))
    std::fprintf(stderr, "read_bench: the floor's peer did not start\n");
  kxbench::CountingReporter reporter;
  int status = 0;
  for (int docs : kSizes) {
    if (opt.size != 0 && docs != opt.size) continue;
    if (kxbench::smoke() && docs > 1000) break;
    if (!first_read_pass(docs) || !rounds_at_size(docs)) {
      status = 1;
      break;
    }
    if (benchmark::RunSpecifiedBenchmarks(&reporter, "^BM_(Receive|BuildFromText|Merge[A-Za-z]*)/" +
                                                         std::to_string(docs) + "/") == 0) {
      std::printf("ERROR OCCURRED: no benchmark of the parts at %d Documents\n", docs);
      status = 1;
      break;
    }
  }
  g_floor_peer.stop();

  if (reporter.failed) status = 1;
  if (status == 0 && opt.figures == nullptr) {
    print_table();
  } else if (status == 0 && !write_figures(opt.figures)) {
    std::fprintf(stderr, "read_bench: cannot write %s\n", opt.figures);
    status = 1;
  }
  sys_objset_rm(&g_tree);
  sys_objset_rm(&g_twice);
  fresh();
  cst_storage_rm();
  g_wb = nullptr;
  benchmark::Shutdown();
  return status;
}
