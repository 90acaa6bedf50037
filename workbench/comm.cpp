#include "workbench/comm.h"

#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/message.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "base/strutil.h"
#include "net/connect.h"
#include "net/frame.h"
#include "net/idle.h"
#include "net/objframe.h"
#include "store/conf.h"
#include "workbench/comm_internal.h"
#include "workbench/connect.h"
#include "workbench/docdesc_internal.h"

namespace {

int session = 0;

// The dump of a request or reply set in the exchange directory.
void debug_dump(const sys_objset *set, const char *name) {
  if (!set || cst_conf_debug_opt() <= 45) return;
  const char *dir = cst_conf_edbexmap_opt();
  std::string path = std::string(dir ? dir : "") + "/" + name;
  // The exchange directory may be shared: a link planted under the dump's
  // name must not take the write elsewhere.
  sys_objset_file_write1_new(set, path.c_str());
}

}  // namespace

namespace comm_internal {

void reset() {
  if (session) clnt_server_disconnect(&session);
  session = 0;
}

}  // namespace comm_internal

// A workbench that stops half-way through a reply or stops reading a
// request would hold the CATIA session for good: bound each pause of the
// exchange by the idle limit (the wait for the reply's code is the one
// left unbounded, commReceive), and have the system notice a workbench
// host that is gone. A socket that refuses either still serves.
void comm_limit_stalls(int sock) {
  const int secs = cst_conf_wb_idle_timeout_opt();
  net_idle_limit_set(sock, secs);
  net_keepalive_set(sock, secs);
}

long long comm_stalls() {
  const net_idle_stats &s = net_idle_stats_get();
  return s.receive_stalls + s.send_stalls;
}

void comm_tell_stall(long long stalls_before) {
  if (comm_stalls() > stalls_before)
    sys_err_message(SYS_ERR_ERROR, "the workbench sent or took nothing for %d seconds",
                    cst_conf_wb_idle_timeout_opt());
}

int commInit() {
  if (connect_params_setup() != 1) {
    sys_err_message(SYS_ERR_ERROR, "Failed to connect to Benchdesk");
    return 0;
  }
  char *host = sys_string_dup(cst_conf_edbapphost_opt());
  const char *port_text = cst_conf_edbappport_opt();
  int port = port_text ? std::atoi(port_text) : 0;
  sys_err_message(SYS_ERR_INFO, "Communication setup with host %s on port %d", host, port);
  int result = clnt_server_connect(host, port, &session);
  int open = 0;
  switch (result) {
    case NET_ERR_HOST:
      sys_err_message(SYS_ERR_ERROR, "%s: can't find host\n", host);
      break;
    case NET_ERR_TRANSFER:
      sys_err_message(SYS_ERR_ERROR, "can't grab socket for port %d\n", port);
      break;
    case NET_ERR_CONNECT:
      sys_err_message(SYS_ERR_ERROR, "can't connect to socket\n");
      break;
    case NET_OK:
      open = 1;
      comm_limit_stalls(session);
      break;
    default:
      // No other result leaves a descriptor; count it as no session.
      break;
  }
  sys_string_free(&host);
  return open;
}

void commEnd() {
  sys_err_message(SYS_ERR_INFO, "CONNECTIONEND");
  clnt_server_disconnect(&session);
}

int commSend(const sys_objset *set) {
  sys_err_message(SYS_ERR_INFO, "SENDING: objset");
  debug_dump(set, "catobjset_send_debug.txt");
  const long long stalls_before = comm_stalls();
  // Without a session the variable is 0, which is standard input.
  int r = session ? net_psend_string(session, "%s", "CAX_MSG") : NET_ERR_TRANSFER;
  if (r < 0) {
    sys_err_message(SYS_ERR_ERROR, "send failed (code %d)", r);
    comm_tell_stall(stalls_before);
    return 0;
  }
  r = net_psend_objset(session, set);
  if (r < 0) {
    sys_err_message(SYS_ERR_ERROR, "send failed (code %d)", r);
    comm_tell_stall(stalls_before);
    // Part of the frame may have gone out (a value too long for the wire is
    // found on the way): the workbench would wait for the rest and the
    // receive that follows for its reply. Shut the connection down, so both
    // sides see its end at once.
    shutdown(session, SHUT_RDWR);
    return 0;
  }
  return 1;
}

int commReceive(int *code, sys_objset **set) {
  int dummy_code = 0;
  sys_objset *dummy_set = nullptr;
  if (!code) code = &dummy_code;
  bool keep = set != nullptr;
  if (!set) set = &dummy_set;
  *code = 0;
  *set = nullptr;
  sys_err_message(SYS_ERR_INFO, "WAITING for EDM message");
  char *text = nullptr;
  const long long stalls_before = comm_stalls();
  // The code may take as long as the user takes in the workbench's window:
  // wait for its first byte without a limit. From there on the reply must
  // keep coming; the session's idle limit bounds every pause.
  int r = session ? net_receive_wait(session) : NET_ERR_TRANSFER;
  if (r == NET_OK) r = net_preceive_code_string(session, -1, code, &text);
  if (r != 1) {
    sys_err_message(SYS_ERR_ERROR, "receive failed (code %d)", r);
    comm_tell_stall(stalls_before);
    return 0;
  }
  sys_err_message(SYS_ERR_INFO, "RECEIVED code %d, %s", *code, text);
  if (*code >= COMM_DONE && *code <= COMM_WARNING) {
    r = net_preceive_objset(session, -1, set);
    if (r != 1) {
      sys_objset_rm(set);
      sys_err_message(SYS_ERR_ERROR, "receive objset failed (code %d)", r);
      comm_tell_stall(stalls_before);
      return 0;
    }
    debug_dump(*set, "catobjset_rev_debug.txt");
    if (!sys_objset_obj_exists(*set, "ROOT")) {
      sys_err_message(SYS_ERR_ERROR, "no ROOT object in objset");
      sys_objset_rm(set);
      return 0;
    }
    // A tree that names its sub-assemblies again and again (each placement
    // is read) could expand far beyond any store: refused whole, before
    // anything is merged.
    if (!docdesc_internal::reply_within_limit(*set, sys_objset_obj_get(*set, "ROOT"))) {
      sys_objset_rm(set);
      return 0;
    }
  }
  if (!keep) sys_objset_rm(set);
  return 1;
}

void commSetSelectionCriterion(int, int, int) {}

int comm_session_socket() {
  return session;
}
