#include "net/sendbuf.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "base/mem.h"
#include "net/idle.h"
#include "net/state_internal.h"

namespace {

volatile sig_atomic_t broken_pipe = 0;

// Sends all n bytes; false on an error, a send of nothing, or a socket's
// idle limit run out without a byte handed on (idle.h).
bool send_all(int sock, const char *bytes, size_t n) {
  while (n > 0) {
    ssize_t sent = send(sock, bytes, n, 0);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0) net_idle_send_stalled(errno);
    if (sent <= 0) return false;
    bytes += sent;
    n -= static_cast<size_t>(sent);
  }
  return true;
}

// Holds the pipe signal around one send: caught by our handler, then the
// former handler is back.
bool send_guarded(int sock, const char *bytes, size_t n) {
  struct sigaction act = {};
  struct sigaction previous = {};
  act.sa_handler = net_sigpipe_handler;
  sigemptyset(&act.sa_mask);
  sigaction(SIGPIPE, &act, &previous);
  broken_pipe = 0;
  sigset_t pipe_only, before;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipe_only, &before);
  bool ok = send_all(sock, bytes, n);
  if (!ok && sigismember(&before, SIGPIPE)) {
    // The caller holds the signal too: take ours now rather than leave it
    // pending for a handler that may end the process.
    timespec none{};
    while (sigtimedwait(&pipe_only, nullptr, &none) == SIGPIPE) broken_pipe = 1;
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);  // a pending signal arrives now
  sigaction(SIGPIPE, &previous, nullptr);
  return ok && !broken_pipe;
}

}  // namespace

void net_sigpipe_handler(int) {
  broken_pipe = 1;
}

net_send_buffer *net_send_buffer_create(int sock, int capacity) {
  if (capacity < 1) capacity = 1;
  auto *b = static_cast<net_send_buffer *>(sys_malloc(sizeof(net_send_buffer)));
  b->sock = sock;
  b->capacity = capacity;
  b->data = static_cast<char *>(sys_malloc(static_cast<uint32_t>(capacity)));
  b->fill = 0;
  b->failed = 0;
  return b;
}

int net_send_buffer_flush(net_send_buffer *b) {
  if (!b || b->failed) return 0;
  if (b->fill == 0) return 1;
  bool ok = send_guarded(b->sock, b->data, static_cast<size_t>(b->fill));
  b->fill = 0;
  if (!ok) b->failed = 1;
  return ok ? 1 : 0;
}

int net_send_buffer_append(net_send_buffer *b, const void *bytes, int n) {
  if (!b || b->failed) return 0;
  const char *in = static_cast<const char *>(bytes);
  while (n > 0) {
    int take = b->capacity - b->fill < n ? b->capacity - b->fill : n;
    sys_bcopy(in, b->data + b->fill, take);
    b->fill += take;
    in += take;
    n -= take;
    if (b->fill == b->capacity && !net_send_buffer_flush(b)) return 0;
  }
  return 1;
}

int net_send_buffer_finish(net_send_buffer **buffer) {
  if (!buffer || !*buffer) return 0;
  int ok = net_send_buffer_flush(*buffer);
  sys_malloc_free(&(*buffer)->data);
  sys_malloc_free(buffer);
  return ok;
}

int net_send_raw_chunks(int sock, const char *bytes, int n) {
  while (n > 0) {
    int piece = n < NET_FILE_PIECE ? n : NET_FILE_PIECE;
    net_send_buffer *b = net_send_buffer_create(sock, piece + 2);
    net_send_buffer_append(b, bytes, piece);
    if (!net_send_buffer_finish(&b)) return 0;
    bytes += piece;
    n -= piece;
  }
  return 1;
}

// --- Module state (state.h) ----------------------------------------------------

void net_sendbuf_state_reset() {
  broken_pipe = 0;
}

bool net_sendbuf_state_is_initial() {
  return broken_pipe == 0;
}
