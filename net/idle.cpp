/*
 * Bounds waits on a stalled peer with socket options rather than signals. It also waits for
 * readability, ahead of the read buffer, and counts stalls. The layer's readers and senders pass
 * errno to the stalled helpers, which raise the counters that tests read; the state reset zeroes
 * them.
 */
#include "net/idle.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "net/connect.h"
#include "net/readahead.h"
#include "net/state_internal.h"

namespace {

net_idle_stats stats{};

bool set_option(int sock, int level, int name, int value) {
  return setsockopt(sock, level, name, &value, sizeof value) == 0;
}

bool is_stall(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

int net_idle_limit_set(int sock, int secs) {
  timeval limit{};
  // A zero timeval turns the time-out off, so any secs of 0 or less removes the limit.
  limit.tv_sec = secs > 0 ? secs : 0;
  if (setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0 ||
      setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0)
    return NET_ERR_TRANSFER;
  return NET_OK;
}

int net_keepalive_set(int sock, int secs) {
  if (secs < 1) secs = 1;
  // The probe interval is a quarter of the idle time, at least 1: secs 10 gives 2, and secs 3
  // gives 0, raised to 1.
  const int interval = secs / 4 > 0 ? secs / 4 : 1;
  if (!set_option(sock, SOL_SOCKET, SO_KEEPALIVE, 1) ||
      !set_option(sock, IPPROTO_TCP, TCP_KEEPIDLE, secs) ||
      !set_option(sock, IPPROTO_TCP, TCP_KEEPINTVL, interval) ||
      !set_option(sock, IPPROTO_TCP, TCP_KEEPCNT, 4))
    return NET_ERR_TRANSFER;
  return NET_OK;
}

int net_receive_wait(int sock) {
  if (sock < 0) return NET_ERR_TRANSFER;
  net_receive_check(sock);
  // Bytes already read ahead would never show in poll, so a wait here could hang with a reply in
  // hand.
  if (net_receive_buffered(sock) > 0) return NET_OK;
  pollfd p{sock, POLLIN, 0};
  for (;;) {
    int n = poll(&p, 1, -1);
    // Only POLLNVAL, a descriptor that is not open, fails. Hang-up or error count as ready, so the
    // read that follows reports the end.
    if (n > 0) return (p.revents & POLLNVAL) ? NET_ERR_TRANSFER : NET_OK;
    // A signal only interrupts the wait; a timed receive's alarm does not
    // reach here (nothing arms one around this wait).
    if (n < 0 && errno != EINTR) return NET_ERR_TRANSFER;
  }
}

const net_idle_stats &net_idle_stats_get() {
  return stats;
}

bool net_idle_receive_stalled(int error) {
  if (!is_stall(error)) return false;
  stats.receive_stalls++;
  return true;
}

bool net_idle_send_stalled(int error) {
  if (!is_stall(error)) return false;
  stats.send_stalls++;
  return true;
}

// --- Module state (state.h) ----------------------------------------------------

void net_idle_state_reset() {
  stats = {};
}

bool net_idle_state_is_initial() {
  return stats.receive_stalls == 0 && stats.send_stalls == 0;
}
