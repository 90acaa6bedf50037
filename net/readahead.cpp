/*
 * Serves each descriptor's receives from a heap buffer of its own, kept in a vector indexed by the
 * descriptor and made on first use. net_receive_bytes copies out what is wanted and refills the
 * buffer with one read whenever it runs dry. The tag, counted-string and view operations first
 * take their bytes straight from what is held, and otherwise fall back to it. Each refill records
 * the socket's device and inode, which net_receive_check compares so that bytes left from a reused
 * descriptor number are dropped.
 */
#include "net/readahead.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/tmpstr.h"
#include "net/idle.h"
#include "net/state_internal.h"
#include "net/timeout.h"

namespace {

// Each connection's buffer is this large (256 KiB), and it is the most a single read can fill.
constexpr size_t kReadAhead = NET_READ_AHEAD_SIZE;
// The largest length two low-byte-first length bytes can state: 255 + 256 × 255.
constexpr int kBlockMax = 65535;

// The bytes from pos up to end have been read but not yet taken. When pos equals end the buffer is
// empty and the next receive reads from the socket.
struct ReadAhead {
  char data[kReadAhead];
  size_t pos = 0;  // next byte to hand out
  size_t end = 0;  // end of the bytes read
  dev_t dev = 0;   // identity of the socket the bytes came from
  ino_t ino = 0;
};

// Indexed by descriptor.
std::vector<std::unique_ptr<ReadAhead>> buffers;

// Grows the vector to sock + 1 entries when needed. For example, descriptor 7 on an empty vector
// gives eight null slots, and the last of them is then filled.
ReadAhead &buffer_of(int sock) {
  size_t i = static_cast<size_t>(sock);
  if (i >= buffers.size()) buffers.resize(i + 1);
  // Not cleared first: only bytes a read filled are ever looked at, and a
  // connection costs no buffer's worth of zeros.
  if (!buffers[i]) buffers[i].reset(new ReadAhead);
  return *buffers[i];
}

// One read into the empty buffer. False on error, close, time-out or a
// socket's idle limit run out (idle.h).
bool refill(int sock, ReadAhead &b) {
  // Reset before reading, so a failed refill leaves the buffer empty instead of offering the old
  // bytes again.
  b.pos = b.end = 0;
  for (;;) {
    // Checked before every read, retries after EINTR included, so an expired timed section stops
    // the receive.
    if (net_timeout_expired()) return false;
    ssize_t n = read(sock, b.data, sizeof b.data);
    if (n > 0) {
      struct stat st {};
      // When fstat fails, the identity recorded by the previous read stays.
      if (fstat(sock, &st) == 0) {
        b.dev = st.st_dev;
        b.ino = st.st_ino;
      }
      b.end = static_cast<size_t>(n);
      return true;
    }
    // A signal that is not our alarm only interrupts: read on.
    if (n < 0 && errno == EINTR && !net_timeout_expired()) continue;
    if (n < 0) net_idle_receive_stalled(errno);
    // A read of zero bytes (the peer's close) fails without reporting a stall.
    return false;
  }
}

}  // namespace

int net_receive_bytes(int sock, void *dst, int n) {
  // An n of 0 asks for nothing and succeeds once the buffer is made.
  if (sock < 0 || n < 0) return 0;
  ReadAhead &b = buffer_of(sock);
  char *out = static_cast<char *>(dst);
  size_t want = static_cast<size_t>(n);
  while (want > 0) {
    if (b.pos == b.end && !refill(sock, b)) return 0;
    // Takes the smaller of what is held and what is still wanted. With 10 held and 25 wanted, 10
    // are copied, the buffer refills, and then 15 are copied. Bytes copied before a failed refill
    // stay taken.
    size_t take = b.end - b.pos < want ? b.end - b.pos : want;
    std::memcpy(out, b.data + b.pos, take);
    b.pos += take;
    out += take;
    want -= take;
  }
  return 1;
}

int net_receive_tag(int sock, unsigned char *byte) {
  // Only looks at an existing buffer, so a descriptor not seen before goes to net_receive_bytes,
  // which makes one.
  if (sock >= 0 && static_cast<size_t>(sock) < buffers.size() && buffers[sock]) {
    ReadAhead &b = *buffers[sock];
    if (b.pos < b.end) {  // the common case, without a call
      *byte = static_cast<unsigned char>(b.data[b.pos++]);
      return 1;
    }
  }
  return net_receive_bytes(sock, byte, 1);
}

int net_receive_counted_to(int sock, std::string &out) {
  if (sock >= 0 && static_cast<size_t>(sock) < buffers.size() && buffers[sock]) {
    ReadAhead &b = *buffers[sock];
    if (b.end - b.pos >= 2) {  // the common case: the whole string is here
      const unsigned char *p = reinterpret_cast<const unsigned char *>(b.data + b.pos);
      // The length bytes come low byte first: 0x05 0x01 gives 5 + 256 = 261.
      size_t len = p[0] + 256u * p[1];
      // Nothing is taken unless the whole text is held. Otherwise the path below reads the same
      // two length bytes again.
      if (b.end - b.pos >= 2 + len) {
        out.assign(b.data + b.pos + 2, len);
        b.pos += 2 + len;
        return 1;
      }
    }
  }
  unsigned char two[2];
  if (!net_receive_bytes(sock, two, 2)) return 0;
  out.resize(two[0] + 256u * two[1]);
  // A zero length leaves out empty and succeeds without a further receive.
  return out.empty() || net_receive_bytes(sock, out.data(), static_cast<int>(out.size()));
}

int net_receive_counted_pair_view(int sock, std::string_view *first, std::string_view *second) {
  // Works only on held bytes and never reads; a missing buffer means nothing is held.
  if (sock < 0 || static_cast<size_t>(sock) >= buffers.size() || !buffers[sock]) return 0;
  ReadAhead &b = *buffers[sock];
  size_t pos = b.pos;
  std::string_view *views[2] = {first, second};
  for (std::string_view *v : views) {
    if (b.end - pos < 2) return 0;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(b.data + pos);
    size_t len = p[0] + 256u * p[1];
    // Cannot wrap, since at least two bytes were held at this point.
    if (b.end - pos - 2 < len) return 0;
    *v = std::string_view(b.data + pos + 2, len);
    pos += 2 + len;
  }
  // pos moves only after both strings were found whole, so a 0 result takes nothing.
  b.pos = pos;
  return 1;
}

std::string_view net_receive_ahead(int sock) {
  if (sock < 0 || static_cast<size_t>(sock) >= buffers.size() || !buffers[sock]) return {};
  ReadAhead &b = *buffers[sock];
  return std::string_view(b.data + b.pos, b.end - b.pos);
}

void net_receive_skip(int sock, size_t n) {
  if (sock < 0 || static_cast<size_t>(sock) >= buffers.size() || !buffers[sock]) return;
  ReadAhead &b = *buffers[sock];
  // Clamped to the held bytes, so pos never passes end.
  b.pos += n < b.end - b.pos ? n : b.end - b.pos;
}

int net_receive_length(int sock, unsigned char two[2]) {
  return net_receive_bytes(sock, two, 2);
}

int net_receive_block(int sock, int n, char **text) {
  *text = nullptr;
  // The bound is what a two-byte counted length can say.
  if (n < 0 || n > kBlockMax) {
    std::fprintf(stderr, "net_receive_block can not receive blocksize of %d\n", n);
    return 0;
  }
  char *t = sys_tmpstr_sized(static_cast<size_t>(n));
  // For an n of 0 no receive is made, and the text is only the terminator.
  if (n > 0 && !net_receive_bytes(sock, t, n)) return 0;
  t[n] = '\0';
  *text = t;
  return 1;
}

void net_receive_check(int sock) {
  if (sock < 0 || static_cast<size_t>(sock) >= buffers.size() || !buffers[sock]) return;
  ReadAhead &b = *buffers[sock];
  // An empty buffer has nothing to drop, so no fstat is made.
  if (b.pos == b.end) return;
  struct stat st {};
  // A failed fstat also drops the bytes. The buffer itself stays allocated.
  if (fstat(sock, &st) != 0 || st.st_dev != b.dev || st.st_ino != b.ino) b.pos = b.end = 0;
}

void net_receive_buffer_drop(int sock) {
  // The vector slot stays and holds null, so a later receive makes a fresh buffer.
  if (sock >= 0 && static_cast<size_t>(sock) < buffers.size()) buffers[sock].reset();
}

int net_receive_buffered(int sock) {
  if (sock < 0 || static_cast<size_t>(sock) >= buffers.size() || !buffers[sock]) return 0;
  return static_cast<int>(buffers[sock]->end - buffers[sock]->pos);
}

// --- Module state (state.h) ----------------------------------------------------

void net_readahead_state_reset() {
  // Swapping with an empty vector frees every buffer and the vector's own storage, leaving it
  // empty.
  std::vector<std::unique_ptr<ReadAhead>>().swap(buffers);
}

bool net_readahead_state_is_initial() {
  return buffers.empty();
}
