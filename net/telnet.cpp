/*
 * Sends formatted lines and receives replies on a connected descriptor. A receive first serves
 * bytes the framing read ahead, then polls when a time limit is given, then takes one read; the
 * code variants split the reply at its first blank. Each wait is counted in wait_stats, which the
 * reset hook zeroes.
 */
#include "net/telnet.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "base/form.h"
#include "base/strutil.h"
#include "base/tmpstr.h"
#include "net/connect.h"
#include "net/linesend_internal.h"
#include "net/readahead.h"
#include "net/state_internal.h"
#include "net/telnet_internal.h"

namespace {

constexpr int kReadMax = SYSTEM_CHAR_BUFLEN - 1;

net_telnet_wait_stats wait_stats{};

// Converts whole seconds to milliseconds: 5 gives 5000, and zero or less gives 0, which makes the
// receive skip the poll and block in its read.
long long secs_to_ms(int secs) {
  return secs > 0 ? 1000LL * secs : 0;
}

// Waits until the socket has something to read (or an end or error to
// report). 1 ready, 0 timed out, -1 poll failed.
int wait_readable(int sock, long long ms) {
  using Clock = std::chrono::steady_clock;
  // The deadline is fixed once, so a poll cut short by a signal resumes with only what is left: of
  // 1000 ms, after 400 the next poll waits about 600.
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  wait_stats.waits++;
  wait_stats.last_ms = ms;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    int n = 0;
    if (left.count() > 0) {
      pollfd p{sock, POLLIN, 0};
      // The cap keeps the time within the int that poll takes.
      n = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
    }
    if (n > 0) return 1;
    if (n == 0) {
      wait_stats.run_out++;
      return 0;
    }
    if (errno != EINTR) return -1;
  }
}

}  // namespace

const net_telnet_wait_stats &net_telnet_wait_stats_get() {
  return wait_stats;
}

int net_line_send(int sock, const char *data, size_t size) {
  size_t done = 0;
  while (done < size) {
    // MSG_NOSIGNAL: a peer that has gone makes the write fail, never the
    // process end on a broken pipe.
    ssize_t n = send(sock, data + done, size - done, MSG_NOSIGNAL);
    // A descriptor that is not a socket, such as a pipe, is written with write instead.
    if (n < 0 && errno == ENOTSOCK) n = write(sock, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // A send of zero bytes counts as a failure, so the loop cannot spin without progress.
    if (n <= 0) return NET_ERR_TRANSFER;
    done += static_cast<size_t>(n);
  }
  return NET_OK;
}

int net_telnet_vsend(int sock, const char *format, va_list ap) {
  std::string line;
  if (format) sys_vform_append(line, format, ap);
  line += '\n';
  return net_line_send(sock, line.data(), line.size());
}

int net_telnet_send(int sock, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int result = net_telnet_vsend(sock, format, ap);
  va_end(ap);
  return result;
}

int net_telnet_receive_raw(int sock, char **text) {
  // Bytes the framing read ahead on this connection come first.
  net_receive_check(sock);
  // At most kReadMax of the buffered bytes are handed out; the rest come with the next receive.
  int held = std::min(net_receive_buffered(sock), kReadMax);
  if (held > 0) return net_receive_block(sock, held, text) ? NET_OK : NET_ERR_TRANSFER;
  char *buf = sys_tmpstr_sized(kReadMax);
  *text = buf;
  ssize_t n;
  do {
    n = read(sock, buf, kReadMax);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    buf[0] = '\0';
    return NET_ERR_TRANSFER;
  }
  // A read of zero (a peer that closed) gives the empty string with NET_OK.
  buf[n] = '\0';
  return NET_OK;
}

int net_telnet_receive_ms(int sock, long long ms, char **text) {
  char *unused = nullptr;
  if (!text) text = &unused;
  net_receive_check(sock);
  // Buffered bytes are ready without the socket being readable, so the poll is skipped for them;
  // waiting would time out with the reply already in hand.
  if (ms > 0 && net_receive_buffered(sock) == 0) {
    int ready = wait_readable(sock, ms);
    if (ready <= 0) {
      *text = sys_tmpstr_create("");
      return ready == 0 ? NET_ERR_TIMEOUT : NET_ERR_TRANSFER;
    }
  }
  return net_telnet_receive_raw(sock, text);
}

int net_telnet_receive(int sock, int secs, char **text) {
  return net_telnet_receive_ms(sock, secs_to_ms(secs), text);
}

int net_telnet_receive_code_ms(int sock, long long ms, int *code, char **text) {
  int code_unused = 0;
  char *text_unused = nullptr;
  if (!code) code = &code_unused;
  if (!text) text = &text_unused;
  *code = 0;
  int result = net_telnet_receive_ms(sock, ms, text);
  if (result != NET_OK) return result;
  // The blank becomes a terminator only while the code is parsed and is put back after: "220
  // ready\r\n" gives code 220 and text "ready\r\n".
  char *blank = std::strchr(*text, ' ');
  if (!blank) return NET_ERR_PROTOCOL;
  *blank = '\0';
  *code = sys_atoi(*text);
  *blank = ' ';
  *text = blank + 1;
  return NET_OK;
}

int net_telnet_receive_code(int sock, int secs, int *code, char **text) {
  return net_telnet_receive_code_ms(sock, secs_to_ms(secs), code, text);
}

// --- Module state (state.h) ----------------------------------------------------

void net_telnet_state_reset() {
  wait_stats = {};
}

bool net_telnet_state_is_initial() {
  return wait_stats.waits == 0 && wait_stats.run_out == 0 && wait_stats.last_ms == 0;
}
