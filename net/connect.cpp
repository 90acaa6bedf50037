#include "net/connect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "base/systime.h"
#include "net/readahead.h"
#include "net/state_internal.h"

namespace {

volatile sig_atomic_t connect_timed_out = 0;

// The first IPv4 address of host; false when the name does not resolve.
bool resolve_ipv4(const char *host, in_addr *address) {
  if (inet_pton(AF_INET, host, address) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo *found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
  *address = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

// connect(), carried through to its end when a signal interrupts it (the
// connection goes on in the kernel; calling connect again would not wait).
bool connect_blocking(int fd, const sockaddr_in &address) {
  if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) return true;
  if (errno != EINTR) return false;
  pollfd p{fd, POLLOUT, 0};
  while (poll(&p, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  int error = 0;
  socklen_t len = sizeof error;
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

net_connect_stats stats{};

}  // namespace

const net_connect_stats &net_connect_stats_get() {
  return stats;
}

void clnt_alarm_handler(int) {
  connect_timed_out = 1;
}

int clnt_tcp_connect(const char *host, int port, int /*secs*/, int *sock) {
  if (sock) *sock = 0;
  if (!host || !*host || !sock) return NET_ERR_HOST;
  in_addr ip{};
  if (!resolve_ipv4(host, &ip)) {
    std::fprintf(stderr, "error in gethostbyname(vHostOrIpAdr=%s)\n", host);
    sys_sleep_seconds(1);
    stats.resolve_pauses++;
    return NET_ERR_HOST;
  }
  // A port the two bytes cannot hold would silently wrap to another one.
  if (port < 0 || port > 65535) return NET_ERR_CONNECT;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr = ip;

  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return NET_ERR_TRANSFER;
  if (!connect_blocking(fd, address)) {
    close(fd);
    return NET_ERR_CONNECT;
  }
  int flags = fcntl(fd, F_GETFL, 0);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // A new descriptor may carry the number of one closed without disconnect.
  net_receive_buffer_drop(fd);
  *sock = fd;
  return NET_OK;
}

int clnt_server_connect(const char *host, int port, int *sock) {
  return clnt_tcp_connect(host, port, 0, sock);
}

int clnt_server_connect_with_timeout(const char *host, int port, int secs, int *sock) {
  return clnt_tcp_connect(host, port, secs, sock);
}

int clnt_server_disconnect(int *sock) {
  if (!sock || *sock == 0) return -1;
  if (*sock > 0) {
    net_receive_buffer_drop(*sock);
    close(*sock);
  }
  *sock = 0;
  return NET_OK;
}

// --- Module state (state.h) ----------------------------------------------------

void net_connect_state_reset() {
  connect_timed_out = 0;
  stats = {};
}

bool net_connect_state_is_initial() {
  return connect_timed_out == 0 && stats.resolve_pauses == 0;
}
