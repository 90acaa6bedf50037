// Binary framing over loopback: a peer process sends an object set of
// 1,000, 10,000 and 100,000 objects with 10 slots each and this process
// receives it with net_preceive_objset, beside a raw loopback transfer of
// the same number of bytes from the same peer in the same run.
//
// The peer writes frames it encoded once beforehand, in large writes, so
// what is measured is the receiving side. The ratios come from interleaved
// rounds (interleaved.h), after each side has been checked once: the set
// received whole, the transfer complete, the JSON parsed.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/objset.h"
#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "bench/interleaved.h"
#include "bench/frame_encode.h"
#include "bench/rapidjson_ref.h"
#include "net/connect.h"
#include "net/objframe.h"

namespace {

using kxbench::kSlots;
using kxbench::make_set;
const int kCounts[] = {1000, 10000, 100000};

using kxbench::encode;

std::vector<std::string> g_frames;  // by index into kCounts
std::vector<std::string> g_json;    // the same content as JSON
int g_port = 0;
pid_t g_peer = -1;

bool write_all(int fd, const char *p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// The peer: per connection one request byte, the index of the count; it
// answers with that frame's bytes and closes.
void serve(int server) {
  signal(SIGPIPE, SIG_IGN);
  for (;;) {
    int fd = accept(server, nullptr, nullptr);
    if (fd < 0) continue;
    unsigned char which = 0;
    if (read(fd, &which, 1) == 1 && which < g_frames.size())
      write_all(fd, g_frames[which].data(), g_frames[which].size());
    close(fd);
  }
}

// Sizes measured: all three, or the smallest in a smoke run.
int sizes() {
  return kxbench::smoke() ? 1 : 3;
}

void start_peer() {
  if (g_peer > 0) return;
  for (int i = 0; i < sizes(); ++i) {
    sys_objset *set = make_set(kCounts[i]);
    g_frames.push_back(encode(set));
    g_json.push_back(kxbench::set_as_json(set));
    sys_objset_rm(&set);
  }
  int server = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(server, reinterpret_cast<sockaddr *>(&a), sizeof a);
  listen(server, 8);
  getsockname(server, reinterpret_cast<sockaddr *>(&a), &len);
  g_port = ntohs(a.sin_port);
  std::fflush(nullptr);
  g_peer = fork();
  if (g_peer == 0) {
    serve(server);
    _exit(0);
  }
  close(server);
}

int ask(int index);

// One receive of the largest set before any is timed, so that neither side
// pays for first touching the memory of its heap.
void warm_up() {
  static bool done = false;
  if (done) return;
  done = true;
  int sock = ask(sizes() - 1);
  sys_objset *set = nullptr;
  net_preceive_objset(sock, 0, &set);
  sys_objset_rm(&set);
  clnt_server_disconnect(&sock);
}

int ask(int index) {
  int sock = 0;
  if (clnt_server_connect("127.0.0.1", g_port, &sock) != 1) return 0;
  unsigned char which = static_cast<unsigned char>(index);
  if (write(sock, &which, 1) != 1) clnt_server_disconnect(&sock);
  return sock;
}

// One receive of the set at `index`: whether it came whole.
bool receive_whole(int index) {
  int sock = ask(index);
  sys_objset *set = nullptr;
  const bool whole =
      net_preceive_objset(sock, 0, &set) == 1 && sys_objset_obj_count(set) == kCounts[index];
  sys_objset_rm(&set);
  clnt_server_disconnect(&sock);
  return whole;
}

void BM_FramedReceive(benchmark::State &state) {
  start_peer();
  warm_up();
  int index = static_cast<int>(state.range(0));
  if (!kxbench::succeeds_once(state, [&] { return receive_whole(index); })) return;
  for (auto _ : state) {
    int sock = ask(index);
    sys_objset *set = nullptr;
    if (net_preceive_objset(sock, 0, &set) != 1 || sys_objset_obj_count(set) != kCounts[index])
      state.SkipWithError("receive failed");
    state.PauseTiming();
    sys_objset_rm(&set);
    clnt_server_disconnect(&sock);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_frames[index].size()));
  state.SetLabel(std::to_string(kCounts[index]) + " objects");
}

void BM_RawLoopback(benchmark::State &state) {
  start_peer();
  warm_up();
  int index = static_cast<int>(state.range(0));
  std::vector<char> buf(64 * 1024);
  if (!kxbench::succeeds_once(state, [&] {
        int sock = ask(index);
        size_t got = 0;
        ssize_t n;
        while ((n = read(sock, buf.data(), buf.size())) > 0) got += static_cast<size_t>(n);
        clnt_server_disconnect(&sock);
        return got == g_frames[index].size();
      }))
    return;
  for (auto _ : state) {
    int sock = ask(index);
    size_t got = 0;
    ssize_t n;
    while ((n = read(sock, buf.data(), buf.size())) > 0) got += static_cast<size_t>(n);
    if (got != g_frames[index].size()) state.SkipWithError("short transfer");
    benchmark::DoNotOptimize(buf.data());
    state.PauseTiming();
    clnt_server_disconnect(&sock);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_frames[index].size()));
  state.SetLabel(std::to_string(kCounts[index]) + " objects");
}

// The ceiling the object layer sets: the same set built from texts already
// in memory (no socket, no framing), counted against the frame's bytes.
void BM_BuildOnly(benchmark::State &state) {
  int index = static_cast<int>(state.range(0));
  sys_objset *model = make_set(kCounts[index]);
  std::vector<std::string> keys;
  std::vector<std::vector<std::pair<std::string, std::string>>> objs;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(model, &c)) {
    keys.push_back(sys_objset_key_cget(c));
    objs.emplace_back();
    sys_obj_cursor *s = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(c), &s))
      objs.back().emplace_back(sys_obj_slotname_cget(s), sys_obj_slotvalue_cget(s));
  }
  sys_objset_rm(&model);
  auto build = [&] {
    sys_objset *set = sys_objset_create();
    for (size_t i = 0; i < keys.size(); ++i) {
      sys_obj *obj = sys_obj_create();
      for (auto &slot : objs[i]) sys_obj_slot_set(obj, slot.first.c_str(), slot.second.c_str());
      sys_objset_obj_ins(set, keys[i].c_str(), obj);
    }
    return set;
  };
  if (!kxbench::succeeds_once(state, [&] {
        sys_objset *set = build();
        const bool whole = sys_objset_obj_count(set) == kCounts[index];
        sys_objset_rm(&set);
        return whole;
      }))
    return;
  for (auto _ : state) {
    sys_objset *set = build();
    state.PauseTiming();
    sys_objset_rm(&set);
    state.ResumeTiming();
  }
  start_peer();  // for the frame's size
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_frames[index].size()));
  state.SetLabel(std::to_string(kCounts[index]) + " objects");
}

// RapidJSON's DOM parse of the same content, the reference of the ratios.
void BM_RapidJsonParse(benchmark::State &state) {
  start_peer();  // for the JSON texts
  int index = static_cast<int>(state.range(0));
  if (!kxbench::succeeds_once(state, [&] {
        rapidjson::Document doc;
        return kxbench::rapid_parse(g_json[index], doc) &&
               static_cast<int>(doc.MemberCount()) == kCounts[index];
      }))
    return;
  for (auto _ : state) {
    auto *doc = new rapidjson::Document;
    if (!kxbench::rapid_parse(g_json[index], *doc)) state.SkipWithError("JSON did not parse");
    state.PauseTiming();
    delete doc;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_json[index].size()));
}

void shape(benchmark::internal::Benchmark *b) {
  b->DenseRange(0, sizes() - 1)->MinTime(kxbench::min_time(0.3))->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_FramedReceive)->Apply(shape);
BENCHMARK(BM_RawLoopback)->Apply(shape);
BENCHMARK(BM_BuildOnly)->Apply(shape);
BENCHMARK(BM_RapidJsonParse)->Apply(shape);

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  benchmark::Initialize(&argc, argv);
  kxbench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int status = reporter.exit_status();
  if (status == 0) kxbench::print_rounds_legend();
  for (size_t i = 0; status == 0 && i < g_frames.size(); ++i) {
    const std::string arg = "/" + std::to_string(i);
    const std::string framed = "BM_FramedReceive" + arg, raw = "BM_RawLoopback" + arg,
                      build = "BM_BuildOnly" + arg, rapid = "BM_RapidJsonParse" + arg;
    const std::vector<std::string> names = {framed, raw, build, rapid};
    kxbench::Interleaved rounds;
    if (!kxbench::rounds_of(reporter, names, &rounds)) {
      status = 1;
      break;
    }
    auto rate = [&](const std::string &name, size_t bytes) {
      const double s = rounds.median_seconds(name);
      return s > 0 ? bytes / s / 1e6 : 0.0;
    };
    const size_t bytes = g_frames[i].size();
    std::printf(
        "%6d objects x %d slots, %5.1f MB: framed receive %7.1f MB/s   raw loopback "
        "%7.1f MB/s   framed/raw %s   (set built in memory %7.1f MB/s)\n"
        "    framed receive %s (RapidJSON %.1f MB/s)\n",
        kCounts[i], kSlots, bytes / 1e6, rate(framed, bytes), rate(raw, bytes),
        kxbench::spread_text(rounds.speed_ratio(framed, raw)).c_str(), rate(build, bytes),
        kxbench::spread_text(rounds.speed_ratio(framed, rapid), 2,
                             "x RapidJSON DOM parse of the same content")
            .c_str(),
        rate(rapid, g_json[i].size()));
  }
  if (g_peer > 0) {
    kill(g_peer, SIGKILL);
    waitpid(g_peer, nullptr, 0);
  }
  benchmark::Shutdown();
  return status;
}
