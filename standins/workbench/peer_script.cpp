/*
 * Loads a line-based script and plays it on one connected socket. script_load parses each line
 * into a Command and rejects unknown verbs up front, so a bad script never reaches a client.
 * Session::run executes the commands in order: send verbs build Pieces with the frame encoder, and
 * send_pieces writes them under the current pace and byte limit, while receive verbs read through
 * the Reader and flush its taken bytes to the record file. A session ends at the script's end, a
 * close, a spent limit or the first failing command.
 */
#include "standins/workbench/peer_script.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/objset_file.h"
#include "standins/workbench/peer_frames.h"

namespace wbpeer {

namespace {

// script_load accepts only the verbs listed here, and step handles each of them; a verb added to
// step must be added here too.
const char *const kVerbs[] = {
    "bytes",       "text",      "string",   "string_fill", "code",   "objset", "nullset",
    "obj",         "file",      "pace",     "limit",       "record", "recv",   "recv_string",
    "recv_objset", "recv_file", "recv_all", "sleep",       "close",
};

bool known(const std::string &verb) {
  for (const char *v : kVerbs)
    if (verb == v) return true;
  return false;
}

std::string path_in(const Script &s, const std::string &p) {
  // Absolute paths and "" are kept; "a.set" in a script at /t/s.txt becomes /t/a.set.
  return p.empty() || p[0] == '/' ? p : s.dir + "/" + p;
}

void pause_ms(long ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// What a connection is doing.
class Session {
 public:
  Session(const Script &s, int fd) : s_(s), fd_(fd), in_(fd) {}
  bool run();

 private:
  bool fail(const Command &c, const std::string &why) {
    std::fprintf(stderr, "wbpeer: %s:%d: %s: %s\n", s_.path.c_str(), c.line, c.verb.c_str(),
                 why.c_str());
    return false;
  }
  bool send_pieces(Pieces &pieces);
  bool write_some(const char *p, size_t n);
  bool recorded();
  bool step(const Command &c);

  const Script &s_;
  int fd_;
  Reader in_;
  // The pacing state belongs to the session and applies to every send after the pace command.
  enum { kWhole, kBytes, kStrings } pace_ = kWhole;
  long pace_ms_ = 0;
  long limit_ = -1;  // bytes left before the close; -1 no limit
  bool closed_ = false;
  FILE *record_ = nullptr;
};

bool Session::write_some(const char *p, size_t n) {
  // A write is clamped to what the limit leaves: with a limit of 5, a 12-byte send writes 5 bytes.
  if (limit_ >= 0 && static_cast<long>(n) > limit_) n = static_cast<size_t>(limit_);
  while (n > 0) {
    ssize_t w = write(fd_, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
    if (limit_ >= 0) limit_ -= w;
  }
  // Once the limit is used up, closed_ stops both the current paced send and the remaining
  // commands.
  if (limit_ == 0) closed_ = true;  // the offset reached: close now
  return true;
}

bool Session::send_pieces(Pieces &pieces) {
  finish(pieces);
  // Unpaced, all pieces are joined into one write.
  if (pace_ == kWhole) {
    std::string all;
    for (auto &p : pieces) all += p;
    return write_some(all.data(), all.size());
  }
  bool first = true;
  for (auto &p : pieces) {
    if (p.empty()) continue;
    // kBytes writes one byte at a time; kStrings writes one piece at a time, which is a counted
    // string with its leading tags.
    size_t step = pace_ == kBytes ? 1 : p.size();
    for (size_t i = 0; i < p.size() && !closed_; i += step) {
      // The pause falls only between writes, so a command's first write is never delayed.
      if (!first) pause_ms(pace_ms_);
      first = false;
      if (!write_some(p.data() + i, std::min(step, p.size() - i))) return false;
    }
    if (closed_) break;
  }
  return true;
}

// Appends what was taken from the client to the record file.
bool Session::recorded() {
  // taken is cleared even without a record file, so it never grows across receives.
  if (record_ && !in_.taken.empty()) {
    std::fwrite(in_.taken.data(), 1, in_.taken.size(), record_);
    std::fflush(record_);
  }
  in_.taken.clear();
  return true;
}

bool read_text_file(const std::string &path, std::string &out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

bool Session::step(const Command &c) {
  const auto &w = c.words;
  auto arg = [&](size_t i) { return i < w.size() ? w[i] : std::string(); };
  Pieces out;
  if (c.verb == "bytes") {
    std::string bytes;
    // Each word is parsed as hex, so "1f" gives the byte 0x1F.
    for (auto &h : w) bytes.push_back(static_cast<char>(std::strtoul(h.c_str(), nullptr, 16)));
    put_raw(out, bytes);
  } else if (c.verb == "text") {
    put_raw(out, c.rest);
  } else if (c.verb == "string") {
    put_counted(out, c.rest);
  } else if (c.verb == "string_fill") {
    std::string t;
    // N = 28 gives "abcdefghijklmnopqrstuvwxyzab".
    for (long i = 0, n = std::atol(arg(0).c_str()); i < n; ++i) t.push_back('a' + i % 26);
    put_counted(out, t);
  } else if (c.verb == "code") {
    // rest begins with the code, so the text is whatever follows its first blank: "code 100 ok"
    // sends the text "ok".
    size_t blank = c.rest.find(' ');
    put_code(out, std::atoi(arg(0).c_str()),
             blank == std::string::npos ? std::string() : c.rest.substr(blank + 1));
  } else if (c.verb == "objset" || c.verb == "obj") {
    sys_objset *set = sys_objset_create();
    // The file is read again on each command, so its current contents go out.
    if (!sys_objset_file_read1(set, path_in(s_, arg(0)).c_str())) {
      sys_objset_rm(&set);
      return fail(c, "cannot read " + arg(0));
    }
    if (c.verb == "objset") {
      put_objset(out, set);
    } else {
      sys_obj *obj = sys_objset_obj_get(set, arg(1).c_str());
      if (!obj) {
        sys_objset_rm(&set);
        return fail(c, "no object " + arg(1));
      }
      put_obj(out, obj);
    }
    sys_objset_rm(&set);
  } else if (c.verb == "nullset") {
    put_raw(out, std::string("\x04\x05", 2));
  } else if (c.verb == "file") {
    std::string data;
    if (!read_text_file(path_in(s_, arg(0)), data)) return fail(c, "cannot read " + arg(0));
    // The size goes as decimal text in a counted string, then raw pieces: 9000 bytes give "9000",
    // then 4000, 4000 and 1000 bytes.
    put_counted(out, std::to_string(data.size()));
    for (size_t i = 0; i < data.size(); i += 4000) put_raw(out, data.substr(i, 4000));
  } else if (c.verb == "pace") {
    pace_ = arg(0) == "bytes" ? kBytes : arg(0) == "strings" ? kStrings : kWhole;
    pace_ms_ = std::atol(arg(1).c_str());
    // Setting commands return before send_pieces and send nothing.
    return true;
  } else if (c.verb == "limit") {
    limit_ = std::atol(arg(0).c_str());
    // A limit of 0 closes before anything more is sent.
    if (limit_ == 0) closed_ = true;
    return true;
  } else if (c.verb == "record") {
    if (record_) std::fclose(record_);
    record_ = std::fopen(path_in(s_, arg(0)).c_str(), "wb");
    return record_ ? true : fail(c, "cannot write " + arg(0));
  } else if (c.verb == "recv") {
    std::string got;
    bool ok = in_.bytes(got, std::strtoul(arg(0).c_str(), nullptr, 10));
    // The bytes received are recorded before the outcome is judged, so a short read still shows up
    // in the record.
    recorded();
    return ok ? true : fail(c, "connection ended");
  } else if (c.verb == "recv_string") {
    std::string got;
    bool ok = in_.counted(got);
    recorded();
    return ok ? true : fail(c, "connection ended");
  } else if (c.verb == "recv_objset") {
    sys_objset *set = sys_objset_create();
    std::string error;
    bool ok = read_objset(in_, set, error);
    recorded();
    if (ok) ok = sys_objset_file_write1(set, path_in(s_, arg(0)).c_str()) == 1;
    sys_objset_rm(&set);
    // An empty error means the frame was read and only the write to FILE failed.
    return ok ? true : fail(c, error.empty() ? "cannot write " + arg(0) : error);
  } else if (c.verb == "recv_file") {
    std::string size, piece, data;
    bool ok = in_.counted(size);
    // Reads in the sender's 4000-byte pieces until the announced size is taken; a size text that
    // is not a number gives 0 and reads no bytes.
    for (long left = ok ? std::atol(size.c_str()) : 0; ok && left > 0; left -= 4000) {
      ok = in_.bytes(piece, static_cast<size_t>(std::min(left, 4000L)));
      data += piece;
    }
    recorded();
    if (!ok) return fail(c, "connection ended");
    std::ofstream f(path_in(s_, arg(0)), std::ios::binary | std::ios::trunc);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
    return f ? true : fail(c, "cannot write " + arg(0));
  } else if (c.verb == "recv_all") {
    unsigned char b;
    while (in_.byte(&b)) {
      // Flushing every 64 KiB bounds the memory held while the client keeps sending.
      if (in_.taken.size() >= 65536) recorded();
    }
    recorded();
    return true;
  } else if (c.verb == "sleep") {
    pause_ms(std::atol(arg(0).c_str()));
    return true;
  } else if (c.verb == "close") {
    closed_ = true;
    return true;
  }
  // Send verbs fall through to here; errno is whatever the failing write left.
  return send_pieces(out) ? true : fail(c, std::string("send failed: ") + std::strerror(errno));
}

bool Session::run() {
  bool ok = true;
  for (const Command &c : s_.commands) {
    // Checked before each command, so a close or a spent limit ends the script.
    if (closed_) break;
    if (!step(c)) {
      ok = false;
      break;
    }
  }
  if (record_) std::fclose(record_);
  // The socket is closed here whatever happened, so callers must not close fd themselves.
  close(fd_);
  return ok;
}

}  // namespace

bool script_load(const std::string &path, Script &script, std::string &error) {
  std::ifstream f(path);
  if (!f) {
    error = "cannot read " + path;
    return false;
  }
  script.path = path;
  size_t slash = path.rfind('/');
  script.dir = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string line;
  // n counts every physical line, skipped ones too, so error texts give the line's place in the
  // file.
  for (int n = 1; std::getline(f, line); ++n) {
    // A trailing carriage return is dropped, so scripts with CRLF line ends parse the same way.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    Command c;
    c.line = n;
    std::istringstream words(line.substr(start));
    words >> c.verb;
    for (std::string word; words >> word;) c.words.push_back(word);
    size_t after = start + c.verb.size();
    // rest is the text after the verb and the one character that follows it: "string  x" (two
    // blanks) gives " x".
    c.rest = after < line.size() ? line.substr(after + 1) : std::string();
    // One unknown verb fails the whole load; commands parsed before it stay in the script.
    if (!known(c.verb)) {
      error = path + ":" + std::to_string(n) + ": unknown command " + c.verb;
      return false;
    }
    script.commands.push_back(std::move(c));
  }
  return true;
}

bool script_run(const Script &script, int fd) {
  return Session(script, fd).run();
}

}  // namespace wbpeer
