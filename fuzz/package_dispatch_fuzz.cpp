// Fuzz target for the package module's carrying out of a received request:
// gii_storage_request_f on a set the workbench sent, as READ (1), REREAD
// (3), WP SET (5), HL MODEL (6) and HLMODSET (7), in a session of a small
// tree whose models are loaded in the stand-in CATIA host, with an exchange
// directory holding a sheet file.
//
// Input:
//   byte 0  the type: "1", "3", "5", "6" or "7" as itself, any other byte
//           picks one of the five by its value
//   rest    the set as object-set text; one the reception would refuse (a
//           tree beyond option "reply-object-limit", set low here) is not
//           dispatched, as it never arrives
//
// Properties, beyond no crash, overrun, hang or leak:
// - the result is 0 or 1, and the set is emptied: a request runs once;
// - no command runs, and nothing is written or removed outside the
//   exchange directory (the test's directory and the working directory);
// - READ and REREAD leave the received tree (a root Document "virtual
//   root", every Document's edesc id one the set holds) when they succeed;
//   a failed READ, and WP SET, HL MODEL and HLMODSET leave the store as
//   before (WP SET may move the workplane to a Document of the store);
// - no number in the store is NaN or infinite unless the set said so;
// - CATIA's error display is left as it was.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "catbind/catbind_state.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_session.h"
#include "net/objframe.h"
#include "package/receipt.h"
#include "package/request.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_areas.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_comobj.h"

namespace {

constexpr char kTarget[] = "package_dispatch_fuzz";
constexpr int kTypes[] = {1, 3, 5, 6, 7};
constexpr int kLimit = 2000;

// Set while an input runs: a command started then is a finding.
bool g_running = false;

std::string g_dir, g_exchange;

void remove_dir() {
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
}

// A finding ends the process without its exit handlers: the test's
// directory goes first.
[[noreturn]] void fail(const char *what) {
  remove_dir();
  fuzz_check::fail(kTarget, what);
}

void check(bool ok, const char *what) {
  if (!ok) fail(what);
}

std::set<std::string> g_outside, g_cwd;
fuzz_session::Frozen *g_session = nullptr;
catstand_saved *g_catia = nullptr;

std::string text(const char *t) {
  return t ? t : "";
}

// Every file below the test's directory but the exchange directory's.
std::set<std::string> files_outside() {
  std::set<std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(g_dir, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string p = it->path().string();
    if (p.rfind(g_exchange, 0) != 0) out.insert(p);
  }
  return out;
}

// The working directory's entries (libFuzzer keeps its corpus and
// artifacts in folders below it).
std::set<std::string> cwd_entries() {
  std::set<std::string> out;
  std::error_code ec;
  for (const auto &e : std::filesystem::directory_iterator(".", ec)) out.insert(e.path().string());
  return out;
}

// A Document with the edesc id and one component of the workbench id, its
// model loaded under the handle; below the parent through a relation with
// the nha_id when one is given.
std::string document(const char *edesc, const char *wbid, int handle, const std::string &parent,
                     const char *nha_id) {
  char doc[CST_ID_BUFLEN], com[CST_ID_BUFLEN];
  cst_document_create(doc);
  cst_document_exdesc_set(doc, edesc);
  cst_docfile_create(doc, com);
  cst_docfile_id_set(com, wbid);
  cst_document_docfile_add(doc, com);
  catstand_model_add(handle, handle, handle);
  cst_docfile_jmdlo_set(com, handle);
  if (!parent.empty()) {
    char rel[CST_ID_BUFLEN];
    docdesc_reldesc_set_by_docdoc(parent.c_str(), doc, rel);
    cst_docrel_nha_id_set(rel, nha_id);
  }
  return doc;
}

// The first request, so that the module holds a communication set the
// inputs are put into: served once on a loopback connection.
void first_request() {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  check(listener >= 0 && bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
            listen(listener, 1) == 0 &&
            getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len) == 0,
        "no loopback listener");
  const int port = ntohs(a.sin_port);
  catstand_area_set("EDMPORT ", std::string(reinterpret_cast<const char *>(&port), sizeof port));
  std::string host = "127.0.0.1";
  host.resize(80, ' ');
  catstand_area_set("EDMHOST ", host);
  const pid_t pid = fork();
  check(pid >= 0, "no fork");
  if (pid == 0) {
    const int s = accept(listener, nullptr, nullptr);
    sys_objset *hello = nullptr, *request = sys_objset_create();
    sys_obj *root = nullptr;
    sys_objset_obj_create(request, "ROOT", &root);
    const bool ok =
        s >= 0 && net_preceive_objset(s, 10, &hello) == 1 && net_psend_objset(s, request) == 1;
    _exit(ok ? 0 : 1);
  }
  close(listener);
  check(gii_comm_objset_receive_f() == 0 && gii_comm_objset() != nullptr,
        "the first request was not received");
  int status = 0;
  waitpid(pid, &status, 0);
  check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the first request was not served");
  sys_objset_clear(gii_comm_objset());
}

// The root ROOT (component r), its top documents A and C (nha_ids "a" and
// "c"), A placing B and C placing D through "n2"; A the workplane. Models
// 21 to 25 loaded.
void set_up() {
  fuzz_session::reset_layers();
  catstand_reset();
  catstand_call_log_keep(false);
  catstand_install();
  cst_conf_edbexmap_opt_set(g_exchange.c_str());
  cst_conf_edb_opt_set("reply-object-limit", std::to_string(kLimit).c_str());
  first_request();
  const std::string root = document("ROOT", "r", 21, "", "");
  cst_storage_rootdocdesc_set(root.c_str());
  const std::string a = document("A", "a", 22, root, "a");
  const std::string c = document("C", "c", 23, root, "c");
  document("B", "b", 24, a, "n2");
  document("D", "d", 25, c, "n2");
  cst_document_workplane_set(a.c_str());
  cst_storage_workplane_set(a.c_str());
  catbind_state_reset();
  catstand_install();
}

void put_back() {
  g_session->put_back();
  catstand_restore(g_catia);
  catstand_install();
  // The sheet file a READ removes.
  std::ofstream(g_exchange + "/old.sheet") << "sheet\n";
}

// The slot's value of every object, as the set's text would hold it.
template <typename Each>
void each_value(const sys_objset *set, Each each) {
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    const sys_obj *o = sys_objset_obj_cget(c);
    sys_obj_cursor *s = nullptr;
    while (sys_obj_slot_cursor_next(o, &s))
      each(o, sys_obj_slotname_cget(s), sys_obj_slotvalue_cget(s));
  }
}

// A number of the store that is not finite and not a text the input holds.
bool computed_nan(const std::string &input) {
  bool found = false;
  each_value(cst_storage(), [&](const sys_obj *, const char *, const char *value) {
    const std::string v = text(value);
    size_t at = 0;
    while (!found && at < v.size()) {
      const size_t start = v.find_first_not_of(" \t{}", at);
      if (start == std::string::npos) break;
      const size_t end = std::min(v.find_first_of(" \t{}", start), v.size());
      const std::string token = v.substr(start, end - start);
      char *rest = nullptr;
      const double d = std::strtod(token.c_str(), &rest);
      if (rest && *rest == '\0' && rest != token.c_str() && !std::isfinite(d) &&
          input.find(token) == std::string::npos)
        found = true;
      at = end;
    }
  });
  return found;
}

// The Documents' edesc ids all values of the set's "EDESC_ID" slots.
bool documents_from(const std::set<std::string> &edescs) {
  bool ok = true;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    if (text(sys_obj_slotvalue_get(sys_objset_obj_cget(c), "type")) != "Document") continue;
    if (!edescs.count(text(cst_document_exdesc_get(sys_objset_key_cget(c))))) ok = false;
  }
  return ok;
}

std::string store_text() {
  return fuzz_session::dump(cst_storage());
}

// The store's text without the workplane's marks.
std::string without_workplane(const std::string &store) {
  std::string out;
  size_t at = 0;
  while (at < store.size()) {
    size_t end = store.find('\n', at);
    end = end == std::string::npos ? store.size() : end + 1;
    const std::string line = store.substr(at, end - at);
    if (line.rfind("{WORKPLANE} ", 0) != 0 && line.rfind("{workplane_desc_id} ", 0) != 0)
      out += line;
    at = end;
  }
  return out;
}

std::string catia_state() {
  std::string out = "shown:";
  for (int n : catstand_shown()) out += " " + std::to_string(n);
  out += "\nlit:";
  for (int handle = 21; handle <= 25; ++handle)
    if (catstand_model_highlighted(handle)) out += " " + std::to_string(handle);
  out += "\nloaded:";
  for (int handle = 21; handle <= 25; ++handle)
    if (catstand_model_loaded(handle)) out += " " + std::to_string(handle);
  return out + "\nerror mode: " + std::to_string(catstand_error_mode()) + "\n";
}

void run(const uint8_t *data, size_t size, std::string *outcome) {
  put_back();
  if (size < 1) return;
  int type = kTypes[data[0] % 5];
  for (int t : kTypes)
    if (data[0] == '0' + t) type = t;
  const std::string input(reinterpret_cast<const char *>(data) + 1, size - 1);
  sys_objset *received = fuzz_input::read_set(data + 1, size - 1);
  // The reception refuses a tree beyond the limit before anything is done.
  if (!docdesc_comobj_within_limit(received)) {
    sys_objset_rm(&received);
    return;
  }
  const bool has_root = sys_objset_obj_exists(received, "ROOT");
  // A Document read from an object without one has none.
  std::set<std::string> edescs{""};
  each_value(received, [&](const sys_obj *, const char *slot, const char *value) {
    if (text(slot) == "EDESC_ID") edescs.insert(text(value));
  });
  sys_objset_swap(gii_comm_objset(), received);
  sys_objset_rm(&received);

  const std::string before = store_text();
  char workplane[CST_ID_BUFLEN];
  cst_storage_workplane(workplane);
  const int mode = catstand_error_mode();

  g_running = true;
  const int result = gii_storage_request_f(&type);
  g_running = false;

  check(result == 0 || result == 1, "a result beyond 0 and 1");
  // A set without ROOT never arrives (the reception refuses it) and is
  // not carried out.
  if (has_root) check(sys_objset_empty(gii_comm_objset()) == 1, "the request was not emptied");
  check(catstand_error_mode() == mode, "CATIA's error display not put back");
  check(files_outside() == g_outside, "a file written or removed outside the exchange directory");
  check(cwd_entries() == g_cwd, "a file written or removed in the working directory");
  check(!computed_nan(input), "a number of the store not finite");
  const std::string after = store_text();
  if (!has_root) check(result == 1 && after == before, "a set without ROOT was carried out");
  if ((type == 1 || type == 3) && result == 0) {
    char root[CST_ID_BUFLEN];
    check(cst_storage_rootdocdesc(root) == 1 && cst_document_exists(root) &&
              text(cst_document_desc(root)) == "virtual root",
          "no virtual root after a READ");
    check(documents_from(edescs), "a Document the received tree does not hold");
  } else if (type == 1) {
    check(after == before, "a failed READ changed the store");
  } else if (type == 3) {
    // A failed REREAD has dropped what the tree did not name.
    check(after == before || documents_from(edescs), "a failed REREAD left a Document of neither");
  } else if (type == 5) {
    char moved[CST_ID_BUFLEN];
    cst_storage_workplane(moved);
    check(cst_document_exists(moved), "the workplane is no Document");
    check(without_workplane(after) == without_workplane(before),
          "WP SET changed more than the workplane");
  } else if (type == 6 || type == 7) {
    check(after == before, "a highlight changed the store");
  }
  if (outcome)
    *outcome = "type " + std::to_string(type) + " result " + std::to_string(result) + "\n" +
               fuzz_session::Frozen::state() + catia_state();
}

}  // namespace

// No input may start a command: each way the code base has to start one
// traps while an input runs, and passes on otherwise (libFuzzer's own jobs).
extern "C" int system(const char *command) {
  if (g_running) fail("a command was run");
  using Fn = int (*)(const char *);
  static Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "system"));
  return next(command);
}

extern "C" FILE *popen(const char *command, const char *mode) {
  if (g_running) fail("a command was run");
  using Fn = FILE *(*)(const char *, const char *);
  static Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "popen"));
  return next(command, mode);
}

extern "C" int execve(const char *path, char *const argv[], char *const envp[]) {
  if (g_running) fail("a program was started");
  using Fn = int (*)(const char *, char *const[], char *const[]);
  static Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "execve"));
  return next(path, argv, envp);
}

extern "C" int posix_spawn(pid_t *pid, const char *path, const posix_spawn_file_actions_t *actions,
                           const posix_spawnattr_t *attr, char *const argv[], char *const envp[]) {
  if (g_running) fail("a program was started");
  using Fn = int (*)(pid_t *, const char *, const posix_spawn_file_actions_t *,
                     const posix_spawnattr_t *, char *const[], char *const[]);
  static Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "posix_spawn"));
  return next(pid, path, actions, attr, argv, envp);
}

// The session is set up once; what comes back before each input must be
// what the set-up built, and an input's outcome must not depend on what
// ran before it.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // Malformed lists are reported on standard output.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  char dir[] = "/tmp/package_dispatch_fuzz.XXXXXX";
  check(mkdtemp(dir) != nullptr, "no test directory");
  g_dir = dir;
  g_exchange = g_dir + "/exchange";
  std::filesystem::create_directories(g_exchange);
  std::filesystem::create_directories(g_dir + "/outside");
  std::ofstream(g_dir + "/outside/kept.sheet") << "sheet\n";
  std::atexit(remove_dir);
  set_up();
  const std::string built = fuzz_session::Frozen::state() + catia_state();
  g_session = new fuzz_session::Frozen;
  g_session->take();
  g_catia = catstand_save();
  put_back();
  fuzz_session::check_put_back(kTarget, built, fuzz_session::Frozen::state() + catia_state());
  g_outside = files_outside();
  g_cwd = cwd_entries();
  fuzz_check::check_order(kTarget, run, "1\n@ROOT\n{EDESC_ID} T\n{DOCCOMS} {KT}\n\n@KT\n{ID} t\n\n",
                          "6\n@ROOT\n{NHA_ID_LIST}\n{EDESC_ID} A\n{ID} a\n\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  run(data, size, nullptr);
  return 0;
}
