#include "programs/webnav/mosaic.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/shell.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "net/connect.h"
#include "net/telnet.h"

namespace {

// A connection that is closed when the operation ends, however it ends.
struct Connection {
  int sock = 0;
  ~Connection() {
    if (sock > 0) clnt_server_disconnect(&sock);
  }
};

// What is kept of a reply line; the rest of a longer one is read and dropped.
constexpr size_t kLineKeep = 16383;

// 1 when a reply line with code 200 came within the wait.
bool greeted(int sock, int seconds) {
  int code = 0;
  return mosaic_reply_receive(sock, seconds, &code) == 1 && code == 200;
}

}  // namespace

int mosaic_reply_receive(int sock, int seconds, int *code) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 0);
  std::string line;
  for (;;) {
    long long wait = -1;
    if (seconds > 0) {
      wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (wait <= 0) break;
      // poll takes an int: a longer wait is taken in turns.
      wait = std::min<long long>(wait, INT_MAX);
    }
    pollfd p{sock, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(wait));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) continue;  // the deadline is seen above
    char c = 0;
    ssize_t n = read(sock, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
    if (line.size() < kLineKeep) line += c;
  }
  size_t blank = line.find(' ');
  if (blank == std::string::npos) return 0;
  *code = sys_atoi(line.substr(0, blank).c_str());
  return 1;
}

int mosaic_is_alife(const char *host, int port, int seconds) {
  Connection c;
  if (clnt_server_connect(host, port, &c.sock) != 1) return -100;
  return greeted(c.sock, seconds) ? 1 : -120;
}

int mosaic_url_show(const char *host, int port, const char *url, int seconds) {
  Connection c;
  if (clnt_server_connect(host, port, &c.sock) != 1) return -100;
  if (!greeted(c.sock, seconds)) return -120;
  // A line break in the URL would end the request line early and make the
  // rest of the URL a command line of its own.
  if (std::strpbrk(url ? url : "", "\r\n")) return -10;
  if (net_telnet_send(c.sock, "GET URL <%s> output current", url) != 1) return -10;
  int code = 0;
  if (mosaic_reply_receive(c.sock, seconds, &code) != 1 || code != 210) return -10;
  return 1;
}

int mosaic_quit(const char *host, int port) {
  Connection c;
  if (clnt_server_connect(host, port, &c.sock) < 0) return -100;
  if (!greeted(c.sock, 3)) return -120;
  return net_telnet_send(c.sock, "QUIT") == 1 ? 1 : -120;
}

int mosaic_start(const char *program, int port, const char *url) {
  std::string quoted_program = sys_shell_quote(program);
  std::string quoted_url = sys_shell_quote(url);
  int status = sys_system("%s -cciPort %d %s &", quoted_program.c_str(), port, quoted_url.c_str());
  return status == 0 ? 1 : -10;
}

int mosaic_window_raise(int port, int seconds) {
  Connection c;
  if (clnt_server_connect("localhost", port, &c.sock) != 1) return -1;
  int code = 0;
  if (mosaic_reply_receive(c.sock, seconds, &code) != 1) return -2;
  if (code != 200) return -3;
  return net_telnet_send(c.sock, "RAISE") == 1 ? 1 : -4;
}

void mosaic_command_run(const char *program, const char *host, int port, const char *command) {
  int argc = 0;
  char **argv = nullptr;
  if (!sys_strlist_split(command, &argc, &argv) || argc == 0) {
    sys_strlist_split_free(argc, argv);
    return;
  }
  const std::string verb = argv[0];
  if (verb == "URLSHOW") {
    if (argc != 2) {
      std::fprintf(stderr, "error in command %s\n", command);
    } else if (mosaic_is_alife(host, port, 3) == 1) {
      mosaic_url_show(host, port, argv[1], 5);
    } else {
      mosaic_start(program, port, argv[1]);
    }
  } else if (verb == "QUIT") {
    mosaic_quit(host, port);
  } else {
    std::fprintf(stderr, "Unknown command: %s\n", command);
  }
  sys_strlist_split_free(argc, argv);
}
