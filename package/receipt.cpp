// The workbench's request fetched, and the start-failure answer.
#include "package/receipt.h"

#include <cstring>
#include <string>

#include "base/field.h"
#include "base/message.h"
#include "base/obj.h"
#include "base/objset_file.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/module_messages.h"
#include "dialogs/module/status_panel.h"
#include "net/connect.h"
#include "net/idle.h"
#include "net/objframe.h"
#include "package/package_internal.h"
#include "store/conf.h"
#include "workbench/comm.h"
#include "workbench/connect.h"
#include "workbench/ctest.h"
#include "workbench/docdesc_comobj.h"
#include "workbench/version.h"

namespace {

using package_internal::show;

constexpr int kHostWidth = 80;
constexpr char kAnswerMessage[] = "CATIA: Unknown communication Message";
constexpr int kAnswerCode = 120;

// The request last received; null until the first.
sys_objset *comm_set = nullptr;

// Above debug 45 the sets go to files of the exchange directory.
void debug_dump(const sys_objset *set, const char *name) {
  if (cst_conf_debug_opt() <= 45) return;
  const char *dir = cst_conf_edbexmap_opt();
  const std::string path = std::string(dir ? dir : "") + "/" + name;
  // The exchange directory may be shared: a link planted there is replaced.
  sys_objset_file_write1_new(set, path.c_str());
}

// Connects as the package module does; 1 when connected. The time-out is
// handed on and not applied: what bounds the exchange is the session's idle
// limit, as on the workbench layer's session, so a workbench that stops
// half-way cannot hold the CATIA session for good.
int connect(const char *host, int port, int *sock) {
  const int r = clnt_server_connect_with_timeout(host, port, 10, sock);
  if (r == NET_OK && *sock > 0) comm_limit_stalls(*sock);
  switch (r) {
    case NET_ERR_HOST:
      sys_err_message(SYS_ERR_ERROR, "%s: can't find host\n", host);
      return 0;
    case NET_ERR_TRANSFER:
      sys_err_message(SYS_ERR_ERROR, "can't grab socket for port %d\n", port);
      return 0;
    case NET_ERR_CONNECT:
      sys_err_message(SYS_ERR_ERROR, "can't connect to socket\n");
      return 0;
    default:
      return 1;
  }
}

void slot_int(sys_obj *obj, const char *name, int value) {
  sys_obj_slot_set(obj, name, std::to_string(value).c_str());
}

sys_objset *handshake() {
  sys_objset *set = sys_objset_create();
  sys_obj *root = nullptr, *command = nullptr;
  sys_objset_obj_create(set, "ROOT", &root);
  const char *exmap = cst_conf_edbexmap_opt();
  sys_obj_slot_set(root, "EXMAP", exmap ? exmap : "");
  slot_int(root, "V_CODE", 105);
  slot_int(root, "SESSION_MANAGER_KBYTES", cst_conf_session_mgr());
  slot_int(root, "MAX_ACTIVE_INDEX", cst_conf_max_act_idx());
  slot_int(root, "MAX_ACTIVE_DATA", cst_conf_max_act_data());
  slot_int(root, "GLOBAL_EXTENDED_DATA", cst_conf_glob_ext_data());
  slot_int(root, "TOTAL_OVERLAY_INDEX", cst_conf_total_ovl_idx());
  sys_objset_obj_create(set, "COMMAND", &command);
  sys_obj_slot_set(command, "QELVERSION", version_qelver_get());
  return set;
}

// An init routine: the function code, the request fetched, its result
// shown.
int init(const char *code) {
  std::memcpy(edbglo.funcCode, code, sizeof edbglo.funcCode);
  show(gii_comm_objset_receive_f() == 0 ? 0 : MODMSG_NO_CONNECTION);
  return 0;
}

// READ and REREAD build their panels anew and start with an empty status.
int read_init(const char *code) {
  edbovm.lstPanelBuilt = 0;
  edbovm.dropPanelBuilt = 0;
  status_record_reset();
  return init(code);
}

}  // namespace

int xrasin() {
  return read_init("XRASIN");
}
int xrrsin() {
  return read_init("XRRSIN");
}
int xwpsin() {
  return init("XWPSIN");
}
int xhlmin() {
  return init("XHLMIN");
}
int xhlsin() {
  return init("XHLSIN");
}

int commgt(int *port, char *host, int *error) {
  ctest_trace(45, "COMMGT", "START");
  *error = 0;
  ctest_trace(45, "COMMGT", "before GIAREA port");
  const int port_length = 4, host_length = kHostWidth, zero = 0;
  int value = 0;
  bool read = giarea("EDMPORT ", &port_length, &zero, &value, error) == 0;
  if (read) {
    *port = value;
    ctest_trace(45, "COMMGT", "before GIAREA host");
    char field[kHostWidth];
    read = giarea("EDMHOST ", &host_length, &zero, field, error) == 0;
    if (read) std::memcpy(host, field, kHostWidth);
  }
  if (read) {
    catia_quietly([] {
      int ignored = 0;
      giadel("EDMHOST ", &ignored);
      giadel("EDMPORT ", &ignored);
    });
    *error = 0;
  } else {
    show(*error);
  }
  ctest_trace(45, "COMMGT", "END");
  return 0;
}

int gii_comm_objset_receive_f() {
  // A request still here was declined or never dispatched by the function
  // it came for; a failed receipt must not hand it to this function.
  gii_comm_objset_clear();
  int port = 0, error = 0;
  char field[kHostWidth];
  std::memset(field, ' ', sizeof field);
  commgt(&port, field, &error);
  if (error != 0) {
    sys_err_message(SYS_ERR_ERROR, "failed to get host and port from CATIA");
    return 1;
  }
  const std::string host = sys_field_trimmed(kHostWidth, field, SYS_FIELD_ZERO_BLANK);
  sys_objset *received = nullptr;
  if (gii_comm_objset_receive(host.c_str(), port, &received) == 0) {
    sys_err_message(SYS_ERR_ERROR, "Communication via %s and %d failed", host.c_str(), port);
    return 1;
  }
  debug_dump(received, "xt0objset_rev_debug.txt");
  sys_objset_rm(&comm_set);
  comm_set = received;
  connect_catiaapp_raise(1, nullptr, nullptr);
  return 0;
}

int gii_comm_objset_receive(const char *host, int port, sys_objset **set) {
  *set = nullptr;
  sys_err_message(SYS_ERR_INFO, "CONNECTIONSTART");
  int sock = 0;
  bool received = false;
  if (connect(host, port, &sock)) {
    sys_objset *hello = handshake();
    debug_dump(hello, "xt0objset_send_debug.txt");
    const long long stalls_before = comm_stalls();
    // A connect that left no descriptor would send to standard input.
    const int sent = sock > 0 ? net_psend_objset(sock, hello) : NET_ERR_TRANSFER;
    sys_objset_rm(&hello);
    if (sent != 1) {
      sys_err_message(SYS_ERR_ERROR, "send handshake object failed (code %d)", sent);
      comm_tell_stall(stalls_before);
    } else {
      // The request may take as long as the workbench's user takes: its
      // first byte is awaited without a limit, the rest must keep coming.
      int got = net_receive_wait(sock);
      if (got == NET_OK) got = net_preceive_objset(sock, -1, set);
      if (got != 1) {
        *set = nullptr;
        sys_err_message(SYS_ERR_ERROR, "receive objset failed (code %d)", got);
        comm_tell_stall(stalls_before);
      } else if (!sys_objset_obj_exists(*set, "ROOT")) {
        sys_err_message(SYS_ERR_ERROR, "no ROOT object in objset");
        sys_objset_rm(set);
      } else if (!docdesc_comobj_within_limit(*set)) {
        // A tree that names its sub-assemblies again and again would
        // expand far beyond any store: refused whole, as the link refuses
        // such a reply, before anything is merged.
        sys_objset_rm(set);
      } else {
        received = true;
      }
    }
  }
  sys_err_message(SYS_ERR_INFO, "CONNECTIONEND");
  if (sock > 0) clnt_server_disconnect(&sock);
  return received ? 1 : 0;
}

int gii_comm_answer_send_f() {
  int port = 0, error = 0;
  char field[kHostWidth];
  std::memset(field, ' ', sizeof field);
  commgt(&port, field, &error);
  if (error != 0) {
    sys_err_message(SYS_ERR_ERROR, "failed to get host and port from CATIA");
    return 1;
  }
  const std::string host = sys_field_trimmed(kHostWidth, field, SYS_FIELD_ZERO_BLANK);
  if (gii_comm_answer_send(host.c_str(), port, kAnswerMessage, kAnswerCode) == 0) {
    sys_err_message(SYS_ERR_ERROR, "Communication via %s and %d failed", host.c_str(), port);
    return 1;
  }
  return 0;
}

int gii_comm_answer_send(const char *host, int port, const char *message, int code) {
  sys_err_message(SYS_ERR_INFO, "CONNECTIONSTART");
  int sock = 0, sent = 0;
  if (connect(host, port, &sock)) {
    sys_objset *answer = sys_objset_create();
    sys_obj *root = nullptr;
    sys_objset_obj_create(answer, "ROOT", &root);
    slot_int(root, "V_CODE", code);
    sys_obj_slot_set(root, "MESSAGE", message ? message : "");
    const long long stalls_before = comm_stalls();
    sent = sock > 0 ? net_psend_objset(sock, answer) : NET_ERR_TRANSFER;
    if (sent != 1) {
      sys_err_message(SYS_ERR_ERROR, "send handshake object failed (code %d)", sent);
      comm_tell_stall(stalls_before);
    }
    sys_objset_rm(&answer);
  }
  sys_err_message(SYS_ERR_INFO, "CONNECTIONEND");
  if (sock > 0) clnt_server_disconnect(&sock);
  return sent == 1 ? 1 : 0;
}

sys_objset *gii_comm_objset() {
  return comm_set;
}

void gii_comm_objset_clear() {
  if (comm_set) sys_objset_clear(comm_set);
}

namespace package_internal {

void receipt_reset() {
  sys_objset_rm(&comm_set);
}

}  // namespace package_internal
