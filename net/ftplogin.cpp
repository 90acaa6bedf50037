#include "net/ftplogin.h"

#include <string.h>  // explicit_bzero

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "base/message.h"
#include "net/connect.h"
#include "net/linesend_internal.h"
#include "net/telnet.h"
#include "net/telnet_internal.h"

namespace {

constexpr int kFtpPort = 21;

// Reply codes of the server.
constexpr int kFtpReady = 220;         // greeting
constexpr int kFtpNeedPassword = 331;  // user name accepted, password wanted
constexpr int kFtpLoggedIn = 230;

bool holds_line_break(const char *text) {
  return text && std::strpbrk(text, "\r\n") != nullptr;
}

// "PASS <password>\n" leaves no copy behind: not in a temporary string, and
// the line is wiped once sent.
int send_password(int sock, const char *password) {
  std::string line = "PASS ";
  line += password;
  line += '\n';
  int result = net_line_send(sock, line.data(), line.size());
  explicit_bzero(line.data(), line.size());
  return result;
}

// Replies to USER, PASS: the probe's result.
int login(int sock, const char *user, const char *password, int secs) {
  if (net_telnet_send(sock, "USER %s", user) != NET_OK) return CLNT_FTPLOGIN_NO_ANSWER;
  for (;;) {
    int code = 0;
    char *text = nullptr;
    if (net_telnet_receive_code(sock, secs, &code, &text) != NET_OK) return CLNT_FTPLOGIN_NO_ANSWER;
    if (code == kFtpReady) continue;  // the rest of a greeting
    if (code != kFtpNeedPassword || !password) return CLNT_FTPLOGIN_REFUSED;
    if (send_password(sock, password) != NET_OK) return CLNT_FTPLOGIN_REFUSED;
    int long_secs = secs > 0 ? static_cast<int>(std::min<long long>(10LL * secs, INT_MAX)) : secs;
    if (net_telnet_receive_code(sock, long_secs, &code, &text) != NET_OK) {
      return CLNT_FTPLOGIN_REFUSED;
    }
    if (code != kFtpLoggedIn) return CLNT_FTPLOGIN_REFUSED;
    return NET_OK;
  }
}

}  // namespace

int clnt_ftplogin_check_port_wait(const char *host, int port, const char *user,
                                  const char *password, int secs, int greeting_more_ms) {
  if (!host || !user) return CLNT_FTPLOGIN_REFUSED;
  // A CR or LF would end the command and send the rest as commands of its
  // own: refused before anything is sent. The values are not shown.
  if (holds_line_break(user) || holds_line_break(password)) {
    sys_err_message(SYS_ERR_ERROR,
                    "FTP login: a user name or password with a line break is refused");
    return CLNT_FTPLOGIN_BAD_TEXT;
  }
  int sock = 0;
  if (clnt_server_connect(host, port, &sock) != NET_OK) return NET_ERR_CONNECT;
  int code = 0;
  char *text = nullptr;
  // A wait of 0 or less would wait for ever on a greeting that has ended.
  long long more_ms = greeting_more_ms > 0 ? greeting_more_ms : 1;
  long long wait_ms = secs > 0 ? 1000LL * secs : 0;
  while (net_telnet_receive_code_ms(sock, wait_ms, &code, &text) == NET_OK) wait_ms = more_ms;
  int result = login(sock, user, password, secs);
  if (net_telnet_send(sock, "QUIT") == NET_OK) net_telnet_receive_code(sock, secs, &code, &text);
  clnt_server_disconnect(&sock);
  return result;
}

int clnt_ftplogin_check_port(const char *host, int port, const char *user, const char *password,
                             int secs) {
  return clnt_ftplogin_check_port_wait(host, port, user, password, secs,
                                       CLNT_FTPLOGIN_GREETING_MORE_MS);
}

int clnt_ftplogin_check(const char *host, const char *user, const char *password, int secs) {
  return clnt_ftplogin_check_port(host, kFtpPort, user, password, secs);
}
