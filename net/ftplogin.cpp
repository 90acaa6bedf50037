#include "net/ftplogin.h"

#include <string.h>  // explicit_bzero

#include <algorithm>
#include <climits>
#include <string>

#include "net/connect.h"
#include "net/linesend_internal.h"
#include "net/telnet.h"

namespace {

constexpr int kFtpPort = 21;
constexpr int kGreetingMoreSecs = 3;  // a greeting may run over several replies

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
  if (net_telnet_send(sock, "USER %s", user) != 1) return -120;
  for (;;) {
    int code = 0;
    char *text = nullptr;
    if (net_telnet_receive_code(sock, secs, &code, &text) != 1) return -120;
    if (code == 220) continue;  // the rest of a greeting
    if (code != 331 || !password) return -100;
    if (send_password(sock, password) != 1) return -100;
    int long_secs = secs > 0 ? static_cast<int>(std::min<long long>(10LL * secs, INT_MAX)) : secs;
    if (net_telnet_receive_code(sock, long_secs, &code, &text) != 1) return -100;
    return code == 230 ? 1 : -100;
  }
}

}  // namespace

int clnt_ftplogin_check_port(const char *host, int port, const char *user, const char *password,
                             int secs) {
  if (!host || !user) return -100;
  int sock = 0;
  if (clnt_server_connect(host, port, &sock) != 1) return -12;
  int code = 0;
  char *text = nullptr;
  for (int wait = secs; net_telnet_receive_code(sock, wait, &code, &text) == 1;) {
    wait = kGreetingMoreSecs;
  }
  int result = login(sock, user, password, secs);
  if (net_telnet_send(sock, "QUIT") == 1) net_telnet_receive_code(sock, secs, &code, &text);
  clnt_server_disconnect(&sock);
  return result;
}

int clnt_ftplogin_check(const char *host, const char *user, const char *password, int secs) {
  return clnt_ftplogin_check_port(host, kFtpPort, user, password, secs);
}
