// Fuzz target for the reader of the model-information reply: the entry point
// INFO (edb_model_info_f) on a component of a small session, against a
// workbench that answers with the fuzzed reply over a real connection, then
// the INFO panel lines of what was stored, read element by element as the
// dialog reads them.
//
// Input: the first byte picks the reply code (its value modulo 8 indexes
// 100 101 102 103 105 110 120 130), the rest is the reply set as object-set
// text, framed as the workbench would send it.
//
// No input may crash, overrun, leak or hang. Only code 100 with a "ROOT" of
// at least one slot is taken (result 0): the component's INFO copy then
// holds exactly ROOT's slots, and the copy it had before is gone. Any other
// reply gives 11 and leaves the store as it was: the same objects, the same
// INFO copy with the same slots.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_session.h"
#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "net/frame.h"
#include "net/objframe.h"
#include "standins/workbench/asmgen.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/state.h"
#include "store/storage.h"
#include "store/storage_info.h"
#include "workbench/comm.h"
#include "workbench/comm_reread.h"
#include "workbench/docdesc_list.h"
#include "workbench/docdesc_state.h"
#include "workbench/edb.h"

namespace {

const int kCodes[] = {100, 101, 102, 103, 105, 110, 120, 130};

int g_listener = -1;  // the workbench's port, open for the whole run
int g_peer = -1;      // the workbench's end of the request's connection
int g_code = 0;
const sys_objset *g_reply = nullptr;

// The session below as the set-up left it, and its component.
fuzz_session::Frozen *g_session = nullptr;
std::string g_component;

using fuzz_input::read_set;

// The session opens as usual; the workbench takes the connection and has
// its whole reply written before the request goes out (its send buffer
// holds the reply of any input: see LLVMFuzzerInitialize), so one thread
// plays both sides.
int session_open() {
  if (commInit() != 1) return 0;
  g_peer = accept(g_listener, nullptr, nullptr);
  if (g_peer < 0) return 1;  // the receive then fails, as for a lost peer
  if (net_psend_code_string(g_peer, g_code, "%s", "fuzzed") == 1 && g_code >= 100 && g_code <= 103)
    net_psend_objset(g_peer, g_reply);
  shutdown(g_peer, SHUT_WR);
  return 1;
}

void session_close() {
  commEnd();
  if (g_peer >= 0) close(g_peer);
  g_peer = -1;
}

// The entry points' frame steps: this connection. The layers' reset puts
// the real steps back.
void frame_steps() {
  static const edb_frame_steps steps = {
      nullptr, nullptr, session_open, session_close, [](int) { return 1; }, [](int) { return 1; }};
  edb_frame_steps_set(&steps);
}

[[noreturn]] void fail(const char *what) {
  std::fprintf(stderr, "model_info_fuzz: %s\n", what);
  __builtin_trap();
}

std::map<std::string, std::string> slots(const sys_obj *obj) {
  std::map<std::string, std::string> out;
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(obj, &c))
    out[sys_obj_slotname_cget(c)] = sys_obj_slotvalue_cget(c);
  return out;
}

// The INFO copy of the component and its slots; "" when none.
std::string info_of(const std::string &component, std::map<std::string, std::string> *copy) {
  char info[CST_ID_BUFLEN] = "";
  if (!cst_storage_info(component.c_str(), info)) return "";
  *copy = slots(sys_objset_obj_get(cst_storage(), info));
  return info;
}

// A small session and in it a component of a Document below the root, so
// the request names its relation too; it already has an INFO copy from an
// earlier request.
void set_up() {
  fuzz_session::reset_layers();
  cst_conf_edbexmap_opt_set("/exchange");
  cst_conf_edbconnect_opt_set("catiacomm KX_FUZZ_WORKBENCH");
  frame_steps();
  sys_objset *tree = asmgen_tree(5);
  char root[CST_ID_BUFLEN] = "";
  commRereadAssembly(tree, root, 4);
  sys_objset_rm(&tree);
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const sys_obj *o = sys_objset_obj_cget(c);
    const char *type = sys_obj_slotvalue_get(o, "type");
    const char *doc = cst_docfile_document_get(sys_objset_key_cget(c));
    // The walk runs to its end: a cursor left part way is not freed.
    if (g_component.empty() && type && std::string(type) == "DocComponent" && doc &&
        std::string(doc) != root)
      g_component = sys_objset_key_cget(c);
  }
  sys_obj *earlier = sys_obj_create();
  sys_obj_slot_set(earlier, "PROJECT", "EARLIER");
  cst_storage_info_set(g_component.c_str(), earlier);
  sys_obj_rm(&earlier);
}

// The INFO panel lines at a few widths, each element read by index as the
// dialog reads them; the texts when `out` is given.
void read_panel(const std::string &component, std::string *out) {
  const int idlen = static_cast<int>(component.size());
  for (int width : {0, 5, 24, 80}) {
    int handle = -1;
    int lines = docdesc_info_lines_f(&idlen, component.c_str(), &handle, &width);
    const int len = 90;
    char field[len];
    for (int i = -1; i <= lines; ++i) {
      std::memset(field, '?', len);  // what the outcome shows of a field left unwritten
      docdesc_all_id_index_f(&handle, &i, &len, field);
      if (out) *out += std::string(field, len) + "\n";
    }
  }
}

// INFO asked with the input's reply, from the session put back; the text of
// what it left when `outcome` is given.
void ask(const uint8_t *data, size_t size, std::string *outcome) {
  // Larger inputs are not fuzzed (-max_len); a replayed one is passed over.
  if (size == 0 || size > 65536) return;
  g_session->put_back();
  frame_steps();
  const std::string &component = g_component;
  g_code = kCodes[data[0] % 8];
  sys_objset *reply = read_set(data + 1, size - 1);
  g_reply = reply;
  const sys_obj *root = sys_objset_obj_get(reply, "ROOT");
  const bool taken = g_code == 100 && sys_obj_slot_count(root) > 0;

  std::map<std::string, std::string> before_copy;
  const std::string before = info_of(component, &before_copy);
  const int objects = sys_objset_obj_count(cst_storage());

  const int idlen = static_cast<int>(component.size());
  int result = edb_model_info_f(&idlen, component.c_str());

  std::map<std::string, std::string> after_copy;
  const std::string after = info_of(component, &after_copy);
  if (result != (taken ? 0 : 11))
    fail(taken ? "a reply to take was refused" : "a reply to refuse was taken");
  if (sys_objset_obj_count(cst_storage()) != objects) fail("the store's objects changed in number");
  if (taken) {
    if (after.empty() || after_copy != slots(root)) fail("the INFO copy is not the reply's ROOT");
    if (after != before && sys_objset_obj_exists(cst_storage(), before.c_str()))
      fail("the former INFO copy stayed");
  } else if (after != before || after_copy != before_copy) {
    fail("a refused reply changed the INFO copy");
  }
  if (outcome) *outcome = "result " + std::to_string(result) + " info " + after + "\n";
  read_panel(component, outcome);
  if (outcome) *outcome += fuzz_session::Frozen::state();

  g_reply = nullptr;
  sys_objset_rm(&reply);
  fuzz_session::reset_layers();
}

}  // namespace

// The session is set up once; what comes back before each input must be
// what the set-up built, and an input's outcome must not depend on what ran
// before it.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // Malformed lists are reported on standard output.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  g_listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // The connections it takes hold a whole reply unread: 4 MB, where an
  // input of 64 KB frames to less than 200 KB.
  const int send_buffer = 4 << 20;
  if (g_listener < 0 ||
      setsockopt(g_listener, SOL_SOCKET, SO_SNDBUF, &send_buffer, sizeof send_buffer) != 0 ||
      bind(g_listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
      listen(g_listener, 4) != 0 ||
      getsockname(g_listener, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
    std::fprintf(stderr, "model_info_fuzz: no listening socket\n");
    std::abort();
  }
  setenv("KX_FUZZ_WORKBENCH", ("127.0.0.1 " + std::to_string(ntohs(a.sin_port))).c_str(), 1);

  set_up();
  const std::string built = fuzz_session::Frozen::state();
  g_session = new fuzz_session::Frozen;
  g_session->take();
  g_session->put_back();
  fuzz_session::check_put_back("model_info_fuzz", built, fuzz_session::Frozen::state());
  fuzz_check::check_order("model_info_fuzz", ask,
                          std::string(1, '\0') + "@ROOT\n{PROJECT} P1\n{NAME} first\n",
                          std::string(1, '\1') + "@ROOT\n{PROJECT} P2\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ask(data, size, nullptr);
  return 0;
}
