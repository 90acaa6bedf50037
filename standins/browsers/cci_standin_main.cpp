// ccistand: the CCI port of a Mosaic browser, on loopback.
//
//   ccistand --port-file FILE --log FILE [--greet TEXT] [--greet-delay S]
//            [--reply TEXT] [--reply-delay S]
//
// Listens on a free port (written to the port file once it accepts) and
// serves each connection in a process of its own, as a browser serves each
// client at once: sends the greeting line (default
// "200 stand-in ready"; "" sends none) after the delay, then writes each line
// it receives to the log and answers a "GET URL" line with the reply line
// (default "210 ok"; "" answers nothing) after its delay. Runs until killed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

void send_line(int fd, const std::string &text) {
  if (text.empty()) return;
  std::string line = text + "\n";
  (void)!write(fd, line.data(), line.size());
}

}  // namespace

int main(int argc, char **argv) {
  std::string port_file, log, greet = "200 stand-in ready", reply = "210 ok";
  int greet_delay = 0, reply_delay = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string o = argv[i], v = argv[i + 1];
    if (o == "--port-file") port_file = v;
    else if (o == "--log") log = v;
    else if (o == "--greet") greet = v;
    else if (o == "--greet-delay") greet_delay = std::atoi(v.c_str());
    else if (o == "--reply") reply = v;
    else if (o == "--reply-delay") reply_delay = std::atoi(v.c_str());
    else return 2;
  }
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
  for (;;) {
    int fd = accept(server, nullptr, nullptr);
    if (fd < 0) continue;
    if (fork() != 0) {
      close(fd);
      continue;
    }
    close(server);
    sleep(static_cast<unsigned>(greet_delay));
    send_line(fd, greet);
    std::string pending;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) {
      pending.append(buf, static_cast<size_t>(n));
      size_t end;
      while ((end = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        std::ofstream(log, std::ios::app) << line << "\n";
        if (line.rfind("GET URL", 0) == 0) {
          sleep(static_cast<unsigned>(reply_delay));
          send_line(fd, reply);
        }
      }
    }
    close(fd);
    _exit(0);
  }
}
