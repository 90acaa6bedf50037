/*
 * Creates IPv4 listening sockets on a given, named or free port, and accepts clients with an
 * optional time-out bounded by SIGALRM. The free-port search calls serv_init port by port over
 * 2000 to 31000, skipping ports the services database names. serv_init_on_free_port keeps where
 * the next search begins. A timed accept installs serv_alarm_handler, keeps the former handler in
 * file-level state while it waits, and then restores it. The reset and is-initial functions cover
 * this state together with the next start port.
 */
#include "net/serv.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "net/services.h"
#include "net/state_internal.h"

namespace {

// Moves past each port serv_init_on_free_port finds.
int next_start = SERV_FREE_PORT_FIRST;
volatile sig_atomic_t accept_timed_out = 0;
// The handler in force before a timed accept, while it waits.
struct sigaction accept_saved_handler {};

}  // namespace

int serv_init(int port, int *sock) {
  if (sock) *sock = 0;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return SERV_ERR_SOCKET;
  // Handed out before the port is checked or bound, so on failure the caller still owns the
  // descriptor and closes it.
  if (sock) *sock = fd;
  // Checked before htons, which would cut the port to 16 bits: 70000 would bind port 4464 and
  // 65536 would bind port 0.
  if (port < 0 || port > 65535) {
    if (!sock) close(fd);
    return SERV_ERR_BIND;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<uint16_t>(port));
  int result = 1;
  if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
    result = SERV_ERR_BIND;
  else if (listen(fd, 5) != 0)
    result = SERV_ERR_LISTEN;
  if (!sock) close(fd);  // nobody to hand it to
  return result;
}

int serv_init_on_free_port_startat(int start, int *port, int *sock) {
  if (port) *port = 0;
  if (sock) *sock = 0;
  net_services_ports *named = net_services_ports_open();
  int p = start < SERV_FREE_PORT_FIRST ? SERV_FREE_PORT_FIRST : start;
  int result = SERV_ERR_BIND;
  int fd = 0;
  // One round over the range, wherever it starts.
  for (int tries = SERV_FREE_PORT_LAST - SERV_FREE_PORT_FIRST + 1; tries > 0; --tries, ++p) {
    if (p > SERV_FREE_PORT_LAST) p = SERV_FREE_PORT_FIRST;
    // A skipped port still counts as a try and advances p.
    if (net_services_ports_has(named, p)) continue;
    result = serv_init(p, &fd);
    if (result == 1) break;
    // Closes the failed try's socket and sets fd back to 0. When no socket was made, this does
    // nothing.
    serv_close(&fd);
  }
  net_services_ports_close(&named);
  // On failure the last try's result is returned, with *port and *sock still 0 from above.
  if (result != 1) return result;
  if (port) *port = p;
  if (sock)
    *sock = fd;
  else
    serv_close(&fd);
  return 1;
}

int serv_init_on_free_port(int *port, int *sock) {
  int found = 0;
  int result = serv_init_on_free_port_startat(next_start, &found, sock);
  if (port) *port = found;
  // found + 1 may pass 31000; the next search then wraps to 2000.
  if (result == 1) next_start = found + 1;
  return result;
}

int serv_init_by_service(const char *service, const char *protocol, int *sock) {
  if (sock) *sock = 0;
  int port = net_port_findout_by_name(service, protocol);
  if (port < 0) return SERV_ERR_SERVICE;
  return serv_init(port, sock);
}

void serv_alarm_handler(int) {
  accept_timed_out = 1;
}

int serv_accept_with_timeout(int sock, int seconds, int *client) {
  if (client) *client = 0;
  if (sock <= 0) return SERV_ERR_ACCEPT;
  const bool timed = seconds > 0;
  if (timed) {
    accept_timed_out = 0;
    struct sigaction mine {};
    mine.sa_handler = serv_alarm_handler;
    sigemptyset(&mine.sa_mask);
    mine.sa_flags = 0;  // no restart: the alarm must end the accept
    sigaction(SIGALRM, &mine, &accept_saved_handler);
    alarm(static_cast<unsigned>(seconds));
  }
  int fd = -1;
  for (;;) {
    // SOCK_CLOEXEC keeps the client descriptor from being inherited across exec.
    fd = accept4(sock, nullptr, nullptr, SOCK_CLOEXEC);
    // An interrupted accept is retried unless the alarm has run out. Without a time-out, every
    // EINTR retries.
    if (fd >= 0 || errno != EINTR || (timed && accept_timed_out)) break;
  }
  // A descriptor of 0 counts as no client, matching the 0 that stands for no socket in the
  // outputs.
  int result = fd > 0 ? 1 : SERV_ERR_ACCEPT;
  if (timed) {
    // Cancels the alarm before the former handler is put back, so a late alarm cannot reach that
    // handler.
    alarm(0);
    sigaction(SIGALRM, &accept_saved_handler, nullptr);
    // Cleared so that net_serv_state_is_initial sees no saved handler.
    accept_saved_handler = {};
    if (accept_timed_out) {
      // A client accepted just as the alarm fired is closed, and the time-out is reported.
      if (fd > 0) close(fd);
      fd = -1;
      result = SERV_ERR_TIMEOUT;
    }
  }
  if (result == 1 && client)
    *client = fd;
  else if (result == 1)
    close(fd);
  return result;
}

int serv_accept(int sock) {
  int client = 0;
  serv_accept_with_timeout(sock, 0, &client);
  return client;
}

void serv_client_close(int *sock) {
  if (!sock || *sock == 0) return;
  close(*sock);
  *sock = 0;
}

void serv_close(int *sock) {
  serv_client_close(sock);
}

void net_serv_state_reset() {
  next_start = SERV_FREE_PORT_FIRST;
  accept_timed_out = 0;
  accept_saved_handler = {};
}

bool net_serv_state_is_initial() {
  return next_start == SERV_FREE_PORT_FIRST && !accept_timed_out &&
         accept_saved_handler.sa_handler == nullptr;
}
