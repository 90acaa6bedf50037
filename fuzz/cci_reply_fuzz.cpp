// Fuzz target for webnav's reading of reply lines from a browser's CCI
// port: the input is what the browser sends before it closes, read line by
// line as the exchange reads its greeting and its replies.
//
// Properties, beyond no crash, overrun, hang or leak: each read takes one
// line and nothing of the next (a read per line reads them all, in order);
// a line counts as a reply exactly when its kept part (16383 bytes) holds a
// blank; a reply whose code is plain digits reads as that number.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "programs/webnav/mosaic.h"

namespace {

constexpr char kTarget[] = "cci_reply_fuzz";

void check(bool ok, const char *what) {
  if (!ok) fuzz_check::fail(kTarget, what);
}

// A plain decimal code of up to 9 digits before the line's first blank.
bool plain_code(const std::string &line, int *code) {
  const size_t blank = line.find(' ');
  if (blank == 0 || blank > 9) return false;
  int value = 0;
  for (size_t i = 0; i < blank; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    value = value * 10 + (line[i] - '0');
  }
  *code = value;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
  // What the socket takes at once is what the browser sent.
  fcntl(pair[1], F_SETFL, O_NONBLOCK);
  ssize_t sent = size ? write(pair[1], data, size) : 0;
  if (sent < 0) sent = 0;
  close(pair[1]);
  const std::string input(reinterpret_cast<const char *>(data), static_cast<size_t>(sent));

  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = input.find('\n', start);
    lines.push_back(
        input.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  for (const std::string &line : lines) {
    const std::string kept = line.substr(0, 16383);
    int code = -7;
    const int result = mosaic_reply_receive(pair[0], 1, &code);
    check(result == (kept.find(' ') != std::string::npos ? 1 : 0),
          "a line's reply against its blank: a line read short or long");
    if (result == 0) check(code == -7, "a code handed back for no reply");
    int plain = 0;
    if (result == 1 && plain_code(kept, &plain)) check(code == plain, "a plain code misread");
  }
  // Everything was read: the next read finds the end.
  char c;
  check(read(pair[0], &c, 1) == 0, "bytes left behind the last line");
  close(pair[0]);
  return 0;
}
