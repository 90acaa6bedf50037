#include "standins/workbench/peer_workbench.h"

#include <poll.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>
#include <chrono>

#include "base/objset.h"
#include "base/objset_file.h"
#include "standins/workbench/peer_checks.h"
#include "standins/workbench/peer_document_update.h"
#include "standins/workbench/peer_deliver.h"
#include "standins/workbench/peer_frames.h"
#include "standins/workbench/peer_multicreate.h"
#include "standins/workbench/peer_update.h"

namespace wbpeer {

namespace {

bool write_aside(const std::string &path, const std::string &text) {
  std::string aside = path + ".tmp";
  {
    std::ofstream out(aside, std::ios::binary);
    out << text;
    if (!out) return false;
  }
  return std::rename(aside.c_str(), path.c_str()) == 0;
}

bool write_all(int fd, const std::string &bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

struct Reply {
  int code = 100;
  std::string text;
  std::string set;
  std::string misbehave;
  int silence_ms = 0;    // for stall and midstall: -1 until the client closes
  bool answers = false;  // any line but misbehave lines (a bare "close" answers: it hangs up)
  long limit = -1;       // bytes of the reply sent before closing; -1 all
  std::vector<std::string> deliver;                 // files copied into the exchange directory
  std::vector<std::pair<std::string, char>> marks;  // "byte": a mark and the byte it stands for
  // The text with every mark replaced by its byte.
  std::string marked(std::string text) const {
    for (const auto &[mark, byte] : marks)
      for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
        text.replace(at, mark.size(), 1, byte);
    return text;
  }
};

Reply load_reply(const std::string &dir, const std::string &verb) {
  Reply r;
  std::ifstream in(dir + "/" + verb + ".reply");
  if (!in) in.open(dir + "/default.reply");
  std::string line;
  while (std::getline(in, line)) {
    std::string word = line.substr(0, line.find(' '));
    std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : "";
    if (!word.empty() && word != "misbehave") r.answers = true;
    if (word == "code") {
      r.code = std::atoi(rest.c_str());
      r.answers = true;
    } else if (word == "text") {
      r.text = rest;
    } else if (word == "set") {
      r.set = rest.empty() || rest[0] == '/' ? rest : dir + "/" + rest;
      r.answers = true;
    } else if (word == "limit") {
      r.limit = std::atol(rest.c_str());
    } else if (word == "misbehave") {
      std::istringstream words(rest);
      words >> r.misbehave;
      if (!(words >> r.silence_ms)) r.silence_ms = r.misbehave == "silence" ? 0 : -1;
    } else if (word == "deliver") {
      r.deliver.push_back(rest);
    } else if (word == "byte") {
      std::istringstream words(rest);
      std::string mark, hex;
      words >> mark >> hex;
      if (!mark.empty() && !hex.empty())
        r.marks.emplace_back(mark, static_cast<char>(std::strtol(hex.c_str(), nullptr, 16)));
    }
  }
  return r;
}

// The first name, value or key longer than a counted string can say
// (65535 bytes); "" when none is.
std::string too_long(const sys_objset *set) {
  const size_t most = 65535;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    std::string key = sys_objset_key_cget(c);
    std::string found = key.size() > most ? "key" : "";
    sys_obj_cursor *s = nullptr;
    while (found.empty() && sys_obj_slot_cursor_next(sys_objset_obj_cget(c), &s)) {
      if (std::string(sys_obj_slotname_cget(s)).size() > most ||
          std::string(sys_obj_slotvalue_cget(s)).size() > most)
        found = "slot " + std::string(sys_obj_slotname_cget(s)).substr(0, 40);
    }
    if (!found.empty()) {
      sys_obj_slot_cursor_rm(&s);
      sys_objset_cursor_rm(&c);
      return "object " + key.substr(0, 40) + ": " + found;
    }
  }
  return "";
}

// How requests are taken while DIR/request.fault exists.
struct RequestFault {
  std::string what;  // "hangup", "stopread" or "" (read whole)
  long bytes = -1;
};

RequestFault load_request_fault(const std::string &dir) {
  RequestFault f;
  std::ifstream in(dir + "/request.fault");
  std::string what;
  long bytes = -1;
  if (in >> what >> bytes && bytes >= 0 && (what == "hangup" || what == "stopread")) {
    f.what = what;
    f.bytes = bytes;
  }
  return f;
}

// Keeps the connection open and silent until the client closes its end;
// reads and drops what it sends meanwhile unless told not to read (a peer
// that stopped reading).
void hold_open(int fd, bool reading) {
  for (;;) {
    pollfd p{fd, static_cast<short>(POLLRDHUP | (reading ? POLLIN : 0)), 0};
    if (poll(&p, 1, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) return;
    char sink[4096];
    if ((p.revents & POLLIN) && ::read(fd, sink, sizeof sink) <= 0) return;
  }
}

// The silence of a stall: a while, or until the client closes (false then:
// nothing more is sent).
bool stall(int fd, int ms) {
  if (ms < 0) {
    hold_open(fd, true);
    return false;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return true;
}

std::string joined(const Pieces &pieces) {
  std::string out;
  for (const auto &p : pieces) out += p;
  return out;
}

// --- Frames encoded once ----------------------------------------------------------------
// One frame at a time in a memory file the server opens and its connection
// processes inherit: the key (what makes the frame: the file's identity
// and time, the marks, noroot), then the frame. Readers hold a shared lock,
// the writer of a new frame an exclusive one.
int g_frames_fd = -1;

struct FrameHead {
  uint64_t key_size;
  uint64_t frame_size;
};

// The key of a set file's frame, "" when it must be encoded afresh (no
// such file, or changed too recently to tell by its time).
std::string frame_key(const Reply &r) {
  struct stat st {};
  if (g_frames_fd < 0 || r.set.empty() || stat(r.set.c_str(), &st) != 0) return "";
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec - st.st_mtim.tv_sec < 2 || now.tv_sec - st.st_ctim.tv_sec < 2) return "";
  std::string key = r.set + '\0' + std::to_string(st.st_dev) + ' ' + std::to_string(st.st_ino) +
                    ' ' + std::to_string(st.st_size) + ' ' + std::to_string(st.st_mtim.tv_sec) +
                    '.' + std::to_string(st.st_mtim.tv_nsec) + ' ' +
                    std::to_string(st.st_ctim.tv_sec) + '.' + std::to_string(st.st_ctim.tv_nsec) +
                    ' ' + (r.misbehave == "noroot" ? "noroot" : "");
  for (const auto &[mark, byte] : r.marks) key += '\0' + mark + '=' + std::to_string(byte);
  return key;
}

// Under a shared lock: the size of the kept frame of the key, -1 when
// another is kept.
long long kept_size(const std::string &key) {
  FrameHead h{};
  if (pread(g_frames_fd, &h, sizeof h, 0) != static_cast<ssize_t>(sizeof h) ||
      h.key_size != key.size())
    return -1;
  std::string k(key.size(), '\0');
  if (pread(g_frames_fd, k.data(), k.size(), sizeof h) != static_cast<ssize_t>(k.size()) ||
      k != key)
    return -1;
  return static_cast<long long>(h.frame_size);
}

// The kept frame of the key into frame; false when another is kept.
bool frame_kept(const std::string &key, std::string *frame) {
  if (key.empty() || flock(g_frames_fd, LOCK_SH) != 0) return false;
  long long size = kept_size(key);
  bool found = false;
  if (size >= 0) {
    frame->resize(static_cast<size_t>(size));
    found = pread(g_frames_fd, frame->data(), frame->size(),
                  static_cast<off_t>(sizeof(FrameHead) + key.size())) ==
            static_cast<ssize_t>(frame->size());
  }
  flock(g_frames_fd, LOCK_UN);
  return found;
}

// The code's bytes, then the kept frame of the key straight from the shared
// memory (no copy of it in this process); false, with nothing sent, when
// another is kept.
bool send_kept(int fd, const std::string &key, const std::string &code) {
  if (key.empty() || flock(g_frames_fd, LOCK_SH) != 0) return false;
  long long size = kept_size(key);
  if (size >= 0 && write_all(fd, code)) {
    off_t at = static_cast<off_t>(sizeof(FrameHead) + key.size());
    const off_t end = at + static_cast<off_t>(size);
    while (at < end) {
      ssize_t n = sendfile(fd, g_frames_fd, &at, static_cast<size_t>(end - at));
      if (n <= 0) break;
    }
  }
  flock(g_frames_fd, LOCK_UN);
  return size >= 0;
}

void frame_keep(const std::string &key, const std::string &frame) {
  if (key.empty() || flock(g_frames_fd, LOCK_EX) != 0) return;
  FrameHead h{key.size(), frame.size()};
  bool ok = ftruncate(g_frames_fd, 0) == 0 && pwrite(g_frames_fd, key.data(), key.size(),
                                                     sizeof h) == static_cast<ssize_t>(key.size());
  for (size_t at = 0; ok && at < frame.size();) {
    ssize_t n = pwrite(g_frames_fd, frame.data() + at, frame.size() - at,
                       static_cast<off_t>(sizeof h + key.size() + at));
    ok = n > 0;
    at += ok ? static_cast<size_t>(n) : 0;
  }
  // The head last: a frame cut short by a failed write is never taken.
  if (ok) ok = pwrite(g_frames_fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h);
  if (!ok) ftruncate(g_frames_fd, 0);
  flock(g_frames_fd, LOCK_UN);
}

}  // namespace

bool workbench_frames_open() {
  if (g_frames_fd < 0) g_frames_fd = memfd_create("wbpeer-frames", 0);
  return g_frames_fd >= 0;
}

bool workbench_publish(const std::string &dir, int port) {
  std::string p = std::to_string(port);
  return write_aside(dir + "/catiacomm", "127.0.0.1 " + p + "\n") &&
         write_aside(dir + "/qellis.inf", "HOST 127.0.0.1\nPORT " + p + "\n");
}

bool reply_names_answer(const std::string &dir, const std::string &verb) {
  std::ifstream in(dir + "/" + verb + ".reply");
  return in && load_reply(dir, verb).answers;
}

void workbench_serve(const std::string &dir, int fd, int number) {
  std::string base = dir + "/request-" + std::to_string(number);
  Reader in(fd);
  const RequestFault fault = load_request_fault(dir);
  in.budget = fault.bytes;
  // A request cut short by the fault: hang up, or fall silent without
  // reading on until the client gives up.
  auto cut = [&] {
    write_aside(base + ".cut", in.taken);
    if (fault.what == "stopread") hold_open(fd, false);
  };
  std::string head;
  if (!in.counted(head)) {
    if (!fault.what.empty()) cut();
    close(fd);
    return;
  }
  if (head != "CAX_MSG") write_aside(base + ".head", head);
  sys_objset *request = sys_objset_create();
  std::string error;
  bool read = read_objset(in, request, error);
  if (read) sys_objset_file_write1(request, (base + ".obj.tmp").c_str());
  if (read) std::rename((base + ".obj.tmp").c_str(), (base + ".obj").c_str());
  std::string verb = "default";
  if (const sys_obj *command = sys_objset_obj_get(request, "COMMAND")) {
    const char *c = sys_obj_slotvalue_get(command, "COMMAND");
    std::string text = c ? c : "";
    if (text.rfind("REQUEST_", 0) == 0) verb = text.substr(8);
  }
  if (read && verb == "ASSEMBLY_UPDATE") write_aside(base + ".update", update_marks(request));
  std::vector<std::string> problems;
  if (read) problems = check_request(verb, request);
  int own = read ? document_update_answer(dir, verb, request, base + ".answer") : 0;
  const std::string exchange = request_exchange_dir(request);
  if (read && !own) own = multicreate_answer(dir, verb, request, base + ".answer");
  sys_objset_rm(&request);
  if (!read) {
    if (!fault.what.empty()) cut();
    close(fd);
    return;
  }
  if (!fault.what.empty()) {
    // The request ended right at the fault's byte: the fault holds all the
    // same (the client must not get an answer).
    cut();
    close(fd);
    return;
  }

  Reply r = load_reply(dir, verb);
  if (own) {
    // The own answer, misbehaving as the reply file may say.
    r.code = own;
    r.text.clear();
    r.set = base + ".answer";
  }
  if (problems.empty()) deliver_files(dir, exchange, r.deliver);
  if (!problems.empty()) {
    std::string lines;
    for (const auto &p : problems) lines += p + "\n";
    write_aside(base + ".bad", lines);
    r = Reply();
    r.code = 120;
    r.text = "bad request";
  }
  if (r.misbehave == "close") {
    close(fd);
    return;
  }
  if (r.misbehave == "silence") {
    std::this_thread::sleep_for(std::chrono::milliseconds(r.silence_ms));
  }
  // The reply text is a counted string as well: one too long for its two
  // length bytes is refused like a value of the set.
  if (r.text.size() > 65535) {
    write_aside(base + ".refused", "the reply text is over 65535 bytes\n");
    close(fd);
    return;
  }
  Pieces code;
  put_code(code, r.code, r.marked(r.text));
  std::string bytes = joined(code);
  std::string frame;
  const std::string key = own ? "" : frame_key(r);
  const bool plain =
      r.limit < 0 && (r.misbehave.empty() || r.misbehave == "noroot" || r.misbehave == "silence");
  if (r.code >= 100 && r.code <= 103 && plain && send_kept(fd, key, bytes)) {
    close(fd);
    return;
  }
  if (r.code >= 100 && r.code <= 103 && !frame_kept(key, &frame)) {
    sys_objset *set = sys_objset_create();
    if (!r.set.empty()) sys_objset_file_read1(set, r.set.c_str());
    if (r.misbehave == "noroot") sys_objset_obj_rm(set, "ROOT", 1);
    // As any sender, the stand-in never writes a wrapped length: it sends
    // nothing and records why.
    std::string refused = too_long(set);
    if (!refused.empty()) {
      write_aside(base + ".refused", refused + " is over 65535 bytes\n");
      sys_objset_rm(&set);
      close(fd);
      return;
    }
    Pieces pieces;
    put_objset(pieces, set, [&r](const std::string &t) { return r.marked(t); });
    finish(pieces);
    frame = joined(pieces);
    sys_objset_rm(&set);
    frame_keep(key, frame);
  }
  if (r.limit >= 0) {
    std::string reply = bytes + frame;
    write_all(fd, reply.substr(0, static_cast<size_t>(r.limit)));
  } else if (r.misbehave == "midframe") {
    write_all(fd, bytes + frame.substr(0, frame.size() / 2));
  } else if (r.misbehave == "stall") {
    if (write_all(fd, bytes) && stall(fd, r.silence_ms)) write_all(fd, frame);
  } else if (r.misbehave == "midstall") {
    const size_t half = frame.size() / 2;
    if (write_all(fd, bytes + frame.substr(0, half)) && stall(fd, r.silence_ms))
      write_all(fd, frame.substr(half));
  } else if (r.misbehave == "badtag") {
    write_all(fd, bytes + std::string(1, '\x09'));
  } else if (r.misbehave == "extra") {
    write_all(fd, bytes + frame + "extra bytes the client must not read");
    // Held open until the client goes, so a client that read on would wait.
    char sink[256];
    while (::read(fd, sink, sizeof sink) > 0) {
    }
  } else if (write_all(fd, bytes)) {
    write_all(fd, frame);
  }
  close(fd);
}

}  // namespace wbpeer
