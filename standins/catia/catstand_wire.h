// The stand-in host's control socket: what a test, the stand-in CATSYMB of
// another process and the host say to each other. Header-only, so CATSYMB
// carries it without the stand-in library.
//
// A Unix stream socket; each connection carries one command line and its
// answer lines. Bytes travel as lower-case hex ("-" for none), so every
// line is words separated by one blank.
//   xt0 MESSAGE       a request; answered "sent" or "error CODE" at once,
//                     then "reply MESSAGE" or "noreply" when the run ends
//   area NAME         "area BYTES" or "none"
//   areaset NAME BYTES, arearm NAME   set up or remove an area: "ok"
//   areafail ROUTINE NAME CODE TIMES  "ok" (catstand_area_fail)
//   fail ROUTINE CODE TIMES           "ok" (catstand_fail)
//   queue             "queue N" and N lines "LENGTH FIELD"
//   calls ROUTINE     "calls N"
//   log ROUTINE       "log N" and the N calls' input integers, one a line
//   user ITEM...      "ok"; the scripted user of the next queued function
//   model HANDLE OBJECT OVERLAY, active HANDLE   a loaded model, the active
//                     model: "ok"
//   dd NAME DIRECTORY "ok"; a DD name of model files for the directory
//   modelstate HANDLE "modelstate LOADED LIT": 1 or 0 each, whether a model
//                     is loaded under the handle and highlighted whole
//   requests          "requests N", the requests delivered so far
//   quit              "ok", and the host ends
// MESSAGE: APPLICATION MODULE PATH N, then per argument NUMBER TYPE COUNT
// BYTES.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "standins/catia/catstand_xt0.h"

namespace catstand_wire {

// The environment variable naming the control socket of the session a
// process without one of its own reaches.
constexpr char kSessionVariable[] = "CATSTAND_SESSION";

inline std::string hex(const std::string &bytes) {
  if (bytes.empty()) return "-";
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// False for a word that is no hex of whole bytes.
inline bool unhex(const std::string &word, std::string *bytes) {
  bytes->clear();
  if (word == "-") return true;
  if (word.size() % 2) return false;
  auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  for (size_t i = 0; i < word.size(); i += 2) {
    int hi = digit(word[i]), lo = digit(word[i + 1]);
    if (hi < 0 || lo < 0) return false;
    *bytes += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

inline std::string encode(const catstand_xt0_message &m) {
  std::ostringstream out;
  out << hex(m.application) << ' ' << hex(m.module) << ' ' << hex(m.path) << ' ' << m.args.size();
  for (const auto &[n, arg] : m.args)
    out << ' ' << n << ' ' << arg.type << ' ' << arg.count << ' ' << hex(arg.bytes);
  return out.str();
}

inline bool decode(std::istream &in, catstand_xt0_message *m) {
  std::string app, module, path;
  size_t count = 0;
  if (!(in >> app >> module >> path >> count)) return false;
  if (!unhex(app, &m->application) || !unhex(module, &m->module) || !unhex(path, &m->path))
    return false;
  if (count > 4096) return false;
  m->args.clear();
  for (size_t i = 0; i < count; ++i) {
    int n = 0;
    catstand_xt0_arg arg;
    std::string bytes;
    if (!(in >> n >> arg.type >> arg.count >> bytes) || !unhex(bytes, &arg.bytes)) return false;
    m->args[n] = std::move(arg);
  }
  return true;
}

// A connection to the control socket at path; -1 when nothing listens.
inline int connect_to(const char *path) {
  if (!path || !*path || std::strlen(path) >= sizeof(sockaddr_un{}.sun_path)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path, sizeof a.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

inline bool send_line(int fd, const std::string &line) {
  std::string all = line + "\n";
  size_t done = 0;
  while (done < all.size()) {
    ssize_t n = ::send(fd, all.data() + done, all.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// One line from the connection, without its newline; false at its end.
// Reads a byte at a time: no line is read ahead of the one asked for.
inline bool read_line(int fd, std::string *line) {
  line->clear();
  for (;;) {
    char c;
    ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    *line += c;
  }
}

}  // namespace catstand_wire
