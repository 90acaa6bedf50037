/*
 * Sends and receives whole files over the framing. The sender examines the file, sends its size as
 * a decimal counted string, then streams the file in pieces while summing the checksum. The
 * receiver parses the size, removes the target for size 0, and otherwise writes the pieces to a
 * truncated file under one alarm. Local reads and writes are retried on EINTR, and Fd closes its
 * descriptor on each early return.
 */
#include "net/filexfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include "net/connect.h"
#include "net/frame.h"
#include "net/readahead.h"
#include "net/sendbuf.h"
#include "net/timeout.h"

namespace {

// Closes fd when the scope ends unless it is negative. receive_file sets it to -1 after closing it
// by hand, so it is not closed twice.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

// Reads up to n bytes (fewer only at the end of the file); -1 on error.
ssize_t read_full(int fd, char *dst, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = read(fd, dst + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

bool write_full(int fd, const char *src, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, src, n);
    if (w < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, so the loop cannot spin without progress.
    if (w <= 0) return false;
    src += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Signed 8-bit bytes summed in 32 bits, wrapping as the peer's sum does.
void add_checksum(uint32_t &sum, const char *bytes, size_t n) {
  for (size_t i = 0; i < n; ++i)
    sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(bytes[i])));
}

// The decimal size text: "" is 0; anything but digits, or a value past
// INT_MAX, is -1.
long parse_size(const char *text) {
  long value = 0;
  if (!text) return 0;
  for (const char *p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return -1;
    value = value * 10 + (*p - '0');
    // Checked after each digit: "2147483647" passes and "2147483648" gives -1.
    if (value > INT_MAX) return -1;
  }
  return value;
}

int receive_file(int sock, const char *path, int *size, int *checksum) {
  char *text = nullptr;
  if (!net_receive_counted_string(sock, &text)) return NET_ERR_TRANSFER;
  long n = parse_size(text);
  if (n < 0) return NET_ERR_PROTOCOL;
  *size = static_cast<int>(n);
  if (n == 0) {
    if (path && *path) unlink(path);
    return NET_OK;
  }
  if (!path || !*path) return NET_ERR_FILE;
  Fd out{open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
  if (out.fd < 0) return NET_ERR_FILE;
  net_timeout_rearm(1);  // one alarm for all the data
  uint32_t sum = 0;
  char piece[NET_FILE_PIECE];
  int result = NET_OK;
  for (long left = n; left > 0;) {
    int len = left < NET_FILE_PIECE ? static_cast<int>(left) : NET_FILE_PIECE;
    if (!net_receive_bytes(sock, piece, len)) {
      result = NET_ERR_TRANSFER;
      break;
    }
    if (!write_full(out.fd, piece, static_cast<size_t>(len))) {
      result = NET_ERR_FILE;
      break;
    }
    add_checksum(sum, piece, static_cast<size_t>(len));
    left -= len;
  }
  *checksum = static_cast<int32_t>(sum);
  // A failed close becomes a file error only when the transfer had otherwise succeeded, so an
  // earlier error keeps its own code.
  if (close(out.fd) != 0 && result == NET_OK) result = NET_ERR_FILE;
  out.fd = -1;
  return result;
}

}  // namespace

int net_psend_file_by_name(int sock, const char *path, int *size, int *checksum) {
  *size = 0;
  *checksum = 0;
  if (!path || !*path) return NET_ERR_FILE;
  Fd in{open(path, O_RDONLY | O_CLOEXEC)};
  struct stat st {};
  // The size goes out through %d, so a file over INT_MAX could not be announced.
  if (in.fd < 0 || fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT_MAX)
    return NET_ERR_FILE;
  int total = static_cast<int>(st.st_size);
  *size = total;
  int result = net_psend_string(sock, "%d", total);
  if (result != NET_OK) return result;
  uint32_t sum = 0;
  char piece[NET_FILE_PIECE];
  for (int left = total; left > 0;) {
    int len = left < NET_FILE_PIECE ? left : NET_FILE_PIECE;
    ssize_t got = read_full(in.fd, piece, static_cast<size_t>(len));
    // A read error counts as no bytes, so the whole piece goes out as padding.
    if (got < 0) got = 0;
    add_checksum(sum, piece, static_cast<size_t>(got));
    // A file that shrank meanwhile: the promised count still goes out.
    std::memset(piece + got, 0xff, static_cast<size_t>(len - got));
    if (!net_send_raw_chunks(sock, piece, len)) {
      *checksum = static_cast<int32_t>(sum);
      return NET_ERR_TRANSFER;
    }
    left -= len;
  }
  *checksum = static_cast<int32_t>(sum);
  return NET_OK;
}

int net_preceive_file_by_name(int sock, int secs, const char *path, int *size, int *checksum) {
  *size = 0;
  *checksum = 0;
  net_receive_check(sock);
  int t = net_timeout_begin(secs);
  // net_timeout_end receives the begin token together with the result, and what it returns is the
  // caller's result.
  int result = receive_file(sock, path, size, checksum);
  return net_timeout_end(t, result);
}
