// ccistand: the CCI port of a Mosaic browser, on loopback.
//
//   ccistand --port-file FILE --log FILE [--greet TEXT] [--greet-delay S]
//            [--greet-pauses AT:MS[,AT:MS...]] [--reply TEXT] [--reply-delay S]
//            [--reply-pauses AT:MS[,AT:MS...]] [--slow-from N]
//            [--no-newline 1] [--close-after-greet 1]
//
// Listens on a free port (written to the port file once it accepts) and
// serves each connection in a process of its own, as a browser serves each
// client at once: sends the greeting line (default "200 stand-in ready"; ""
// sends none) after the delay, then writes each line it receives to the log
// and answers a "GET URL" line with the reply line (default "210 ok"; ""
// answers nothing) after its delay. Runs until killed.
//
// A busy browser writes a line in pieces: the pauses stop the greeting or
// the reply for MS milliseconds before its byte AT (0 is the first; the
// newline counts). Delays and pauses hold from the Nth connection on
// (--slow-from, default 1); earlier connections are served at once. With
// --no-newline the lines go without their newline; with --close-after-greet
// the connection is closed right after the greeting.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace {

// Byte offset -> milliseconds to wait before it.
using Pauses = std::map<size_t, int>;

bool pauses_parse(const std::string &text, Pauses *pauses) {
  size_t at = 0;
  while (at < text.size()) {
    size_t comma = text.find(',', at);
    std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    size_t colon = item.find(':');
    if (colon == std::string::npos) return false;
    (*pauses)[std::strtoul(item.c_str(), nullptr, 10)] = std::atoi(item.c_str() + colon + 1);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return true;
}

// The line in pieces, each after its pause. False when the client has gone.
bool send_line(int fd, const std::string &text, bool newline, const Pauses &pauses) {
  if (text.empty()) return true;
  std::string line = newline ? text + "\n" : text;
  size_t from = 0;
  auto piece = [&](size_t to) {
    if (to <= from) return true;
    bool sent =
        send(fd, line.data() + from, to - from, MSG_NOSIGNAL) == static_cast<ssize_t>(to - from);
    from = to;
    return sent;
  };
  for (const auto &[at, ms] : pauses) {
    if (!piece(std::min(at, line.size()))) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  return piece(line.size());
}

struct Settings {
  std::string log, greet = "200 stand-in ready", reply = "210 ok";
  int greet_delay = 0, reply_delay = 0;
  Pauses greet_pauses, reply_pauses;
  bool newline = true, close_after_greet = false;
};

[[noreturn]] void serve(int fd, const Settings &s) {
  sleep(static_cast<unsigned>(s.greet_delay));
  if (!send_line(fd, s.greet, s.newline, s.greet_pauses) || s.close_after_greet) {
    close(fd);
    _exit(0);
  }
  std::string pending;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) {
    pending.append(buf, static_cast<size_t>(n));
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      std::ofstream(s.log, std::ios::app) << line << "\n";
      if (line.rfind("GET URL", 0) == 0) {
        sleep(static_cast<unsigned>(s.reply_delay));
        send_line(fd, s.reply, s.newline, s.reply_pauses);
      }
    }
  }
  close(fd);
  _exit(0);
}

}  // namespace

int main(int argc, char **argv) {
  std::string port_file;
  Settings slow;
  int slow_from = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string o = argv[i], v = argv[i + 1];
    if (o == "--port-file")
      port_file = v;
    else if (o == "--log")
      slow.log = v;
    else if (o == "--greet")
      slow.greet = v;
    else if (o == "--greet-delay")
      slow.greet_delay = std::atoi(v.c_str());
    else if (o == "--greet-pauses" && pauses_parse(v, &slow.greet_pauses))
      continue;
    else if (o == "--reply")
      slow.reply = v;
    else if (o == "--reply-delay")
      slow.reply_delay = std::atoi(v.c_str());
    else if (o == "--reply-pauses" && pauses_parse(v, &slow.reply_pauses))
      continue;
    else if (o == "--slow-from")
      slow_from = std::atoi(v.c_str());
    else if (o == "--no-newline")
      slow.newline = v == "0";
    else if (o == "--close-after-greet")
      slow.close_after_greet = v != "0";
    else
      return 2;
  }
  Settings prompt = slow;
  prompt.greet_delay = prompt.reply_delay = 0;
  prompt.greet_pauses.clear();
  prompt.reply_pauses.clear();

  signal(SIGPIPE, SIG_IGN);  // a client that gave up before the greeting
  signal(SIGCHLD, SIG_IGN);  // no zombies
  int server = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (server < 0 || bind(server, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
      listen(server, 8) != 0 || getsockname(server, reinterpret_cast<sockaddr *>(&addr), &len)) {
    return 1;
  }
  {
    std::ofstream(port_file + ".tmp") << ntohs(addr.sin_port) << "\n";
    std::rename((port_file + ".tmp").c_str(), port_file.c_str());
  }
  for (int count = 0;;) {
    int fd = accept(server, nullptr, nullptr);
    if (fd < 0) continue;
    ++count;
    if (fork() != 0) {
      close(fd);
      continue;
    }
    close(server);
    serve(fd, count >= slow_from ? slow : prompt);
  }
}
