#include "programs/webnav/mosaic.h"

#include <cstdio>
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

// 1 when a reply line with code 200 came within the wait.
bool greeted(int sock, int seconds) {
  int code = 0;
  char *text = nullptr;
  return net_telnet_receive_code(sock, seconds, &code, &text) == 1 && code == 200;
}

}  // namespace

int mosaic_is_alife(const char *host, int port, int seconds) {
  Connection c;
  if (clnt_server_connect(host, port, &c.sock) != 1) return -100;
  return greeted(c.sock, seconds) ? 1 : -120;
}

int mosaic_url_show(const char *host, int port, const char *url, int seconds) {
  Connection c;
  if (clnt_server_connect(host, port, &c.sock) != 1) return -100;
  if (!greeted(c.sock, seconds)) return -120;
  if (net_telnet_send(c.sock, "GET URL <%s> output current", url) != 1) return -10;
  int code = 0;
  char *text = nullptr;
  if (net_telnet_receive_code(c.sock, seconds, &code, &text) != 1 || code != 210) return -10;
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
  char *text = nullptr;
  if (net_telnet_receive_code(c.sock, seconds, &code, &text) != 1) return -2;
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
