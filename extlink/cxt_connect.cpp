/*
 * Runs both halves of a connect exchange over the cxt message layer. The application side sends a
 * command word and a text to a named module, then reads back a code, a text and an accepted flag.
 * Every module-side form first goes through cxt_catia_app_connect_wait, which reads the request
 * and ends the read, and then replies with cxt_catia_app_connect_answer. One form also opens a
 * server port and receives an object set over it. Its waits come from a file-level number that
 * tests can change and reset.
 */
#include "extlink/cxt_connect.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "base/message.h"
#include "base/objset.h"
#include "base/strlist.h"
#include "base/tmpstr.h"
#include "catbind/catia_routines.h"
#include "extlink/cxt_message.h"
#include "extlink/state_internal.h"
#include "net/hostinfo.h"
#include "net/objframe.h"
#include "net/serv.h"

namespace {

// Seconds for both the client accept and the object-set receive. It starts at CXT_OBJSET_WAIT, and
// only cxt_objset_wait_set and the reset change it.
int objset_wait = CXT_OBJSET_WAIT;

// A decimal number at the start of the word, as atoi reads it, held to the
// range of an int; 0 when the word starts with none.
int decimal_of(const char *word) {
  errno = 0;
  // strtol stops at the first non-digit, so "4711x" gives 4711 and "abc" gives 0.
  long n = std::strtol(word, nullptr, 10);
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

}  // namespace

int cxt_app_catia_connect(const char *module, const char *command, const char *text, int *accepted,
                          int *code, char **answer) {
  // Outputs get their failure values first, so every early return leaves accepted 0, code 0 and an
  // empty answer.
  if (accepted) *accepted = 0;
  if (code) *code = 0;
  if (answer) *answer = sys_tmpstr_create("");
  int result = cxt_app_setup(module);
  if (result != 0) return result;
  cxt_msg_strarg_set(1, command);
  cxt_msg_strarg_set(2, text);
  result = cxt_app_send_msg_to_catia();
  if (result != 0) return result;
  int type = 0;
  result = cxt_receive_answer(&type);
  if (result != 0) return result;
  // A reply of any other type counts as a failed exchange even though it arrived.
  if (type != CXT_TYPE_ANSWER) return -1;
  int got = 0;
  cxt_msg_intarg_get(1, &got);  // ends the process when it cannot be read
  if (code) *code = got;
  char *said = nullptr;
  result = cxt_msg_strarg_get(2, &said);
  if (result != 0) return result;
  // The text is copied before argument 3 is read, and *answer is replaced only at the end.
  std::string kept = said ? said : "";
  int flag = 0;
  result = cxt_msg_intarg_get(3, &flag);
  // accepted becomes 1 only for a flag of exactly 1. A reply from cxt_catia_app_connect_answer(0,
  // 77, "no") gives result 0 but accepted 0.
  if (result == 0 && flag == 1 && accepted) *accepted = 1;
  if (answer) *answer = sys_tmpstr_create(kept.c_str());
  return result;
}

int cxt_app_catia_connect_send_connection(const char *module, const char *command, const char *host,
                                          int port) {
  // A null host becomes empty. Host "myhost" with port 4711 gives "myhost 4711", while a null host
  // with port 5 gives " 5", which the module side rejects as a single word.
  std::string text = std::string(host ? host : "") + " " + std::to_string(port);
  // The module reads no more of a text than this: a longer one would reach
  // it cut, its port short of digits, and be stored as another port.
  if (text.size() > static_cast<size_t>(CXT_TEXT_READ_MAX)) return 0;
  int accepted = 0, code = 0;
  char *answer = nullptr;
  int result = cxt_app_catia_connect(module, command, text.c_str(), &accepted, &code, &answer);
  // Both a failed exchange and a refused one give 0.
  return result == 0 && accepted == 1 ? 1 : 0;
}

int cxt_catia_app_connect_wait(char **command, char **text) {
  if (command) *command = nullptr;
  if (text) *text = nullptr;
  cxt_catia_setup();
  int type = 0;
  int result = cxt_receive_msg(&type);
  std::string cmd, txt;
  bool have = false;
  // A message that is not a request is treated like a failed read.
  if (result == 0 && type != CXT_TYPE_REQUEST) result = -1;
  if (result == 0) {
    char *a = nullptr, *b = nullptr;
    result = cxt_msg_strarg_get(1, &a);
    if (result == 0) {
      cmd = a;
      result = cxt_msg_strarg_get(2, &b);
      if (result == 0) {
        txt = b;
        have = true;
      }
    }
  }
  int ignored = 0;
  // xt0end runs on every path, including a failed receive. The outputs are made afterwards from
  // the copies, and only when both arguments were read.
  xt0end(&ignored);
  if (have) {
    if (command) *command = sys_tmpstr_create(cmd.c_str());
    if (text) *text = sys_tmpstr_create(txt.c_str());
  }
  return result;
}

int cxt_catia_app_connect_wait_on_connection(char **command, char **host, int *port) {
  if (host) *host = nullptr;
  if (port) *port = 0;
  char *cmd = nullptr, *text = nullptr;
  int result = cxt_catia_app_connect_wait(&cmd, &text);
  if (result != 0) return result;
  std::string command_word = cmd ? cmd : "";
  int argc = 0;
  char **argv = nullptr;
  // Anything other than exactly two words returns -1 without a reply, and the split list is freed
  // on both paths.
  if (!sys_strlist_split(text, &argc, &argv) || argc != 2) {
    sys_strlist_split_free(argc, argv);
    return -1;
  }
  std::string first = argv[0], second = argv[1];
  sys_strlist_split_free(argc, argv);
  // The reply goes out before port and host are converted, so "h abc" is still accepted and
  // reports port 0.
  result = cxt_catia_app_connect_answer(1, CXT_ACCEPT_CODE, CXT_ACCEPT_TEXT);
  if (port) *port = decimal_of(second.c_str());
  if (host) *host = sys_tmpstr_create(first.c_str());
  if (command) *command = sys_tmpstr_create(command_word.c_str());
  return result;
}

int cxt_catia_app_connect_answer(int accepted, int code, const char *text) {
  cxt_msg_intarg_set(1, code);
  cxt_msg_strarg_set(2, text);
  cxt_msg_intarg_set(3, accepted == 1 ? 1 : 0);
  return cxt_reply_msg();
}

void cxt_catia_app_connect_f(int *status) {
  char *command = nullptr, *text = nullptr;
  int result = cxt_catia_app_connect_wait(&command, &text);
  if (status) *status = result;
  // A failed read does not stop the reply, and *status ends as the reply's result.
  result = cxt_catia_app_connect_answer(1, CXT_ACCEPT_CODE, "Hallo Du da");
  if (status) *status = result;
}

int cxt_catia_app_wait_objset(char **command, sys_objset **set, int *listen_sock,
                              int *client_sock) {
  if (command) *command = nullptr;
  if (set) *set = nullptr;
  if (listen_sock) *listen_sock = 0;
  if (client_sock) *client_sock = 0;
  char *cmd = nullptr, *text = nullptr;
  int result = cxt_catia_app_connect_wait(&cmd, &text);
  if (result != 0) {
    sys_err_message(SYS_ERR_ERROR, "Communication setup via XT0 failed with error %d", result);
    return 0;
  }
  std::string command_word = cmd ? cmd : "";
  sys_err_message(SYS_ERR_INFO, "Command is: %s", command_word.c_str());
  sys_err_message(SYS_ERR_INFO, "Message is: %s", text ? text : "");
  int port = 0, listening = 0, client = 0;
  int ok = 0;
  sys_objset *received = nullptr;
  // Each step must succeed before the next runs: a free port from CXT_OBJSET_PORT_START, the
  // accepted answer carrying that port as code and the local host name as text, then a client
  // within objset_wait seconds. A failure anywhere leaves ok at 0.
  if (serv_init_on_free_port_startat(CXT_OBJSET_PORT_START, &port, &listening) == 1 &&
      cxt_catia_app_connect_answer(1, port, net_host_name_local()) == 0 &&
      serv_accept_with_timeout(listening, objset_wait, &client) == 1) {
    int code = net_preceive_objset(client, objset_wait, &received);
    // A set that failed to arrive, or that lacks "ROOT", is removed and logged. Only a set with
    // "ROOT" gives 1.
    if (code != 1) {
      sys_objset_rm(&received);
      sys_err_message(SYS_ERR_ERROR, "receive objset failed (code %d)", code);
    } else if (!sys_objset_obj_exists(received, "ROOT")) {
      sys_err_message(SYS_ERR_ERROR, "no ROOT object in objset");
      sys_objset_rm(&received);
    } else {
      ok = 1;
    }
  }
  sys_err_message(SYS_ERR_INFO, "CONNECTIONEND");
  // Without a set pointer from the caller, the received set is removed here.
  if (set)
    *set = received;
  else
    sys_objset_rm(&received);
  // The sockets are handed out even on failure so the caller can close them; 0 means none was
  // made.
  if (listen_sock) *listen_sock = listening;
  if (client_sock) *client_sock = client;
  if (command) *command = sys_tmpstr_create(command_word.c_str());
  return ok;
}

void cxt_objset_wait_set(int seconds) {
  objset_wait = seconds;
}

void extlink_connect_state_reset() {
  objset_wait = CXT_OBJSET_WAIT;
}

bool extlink_connect_state_is_initial() {
  return objset_wait == CXT_OBJSET_WAIT;
}
