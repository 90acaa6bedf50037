// wbpeer: the stand-in workbench as a scriptable loopback peer.
//
//   wbpeer [--port-file FILE] [--connector PROGRAM WORD] [--loop] SCRIPT...
//   wbpeer [--port-file FILE] [--window KEY] --workbench DIR
//
// Listens on 127.0.0.1 at a port the system picks, prints "PORT %d" on
// standard output and writes the number to FILE (complete before it
// appears: written aside, then renamed). The i-th connection follows the
// i-th script (peer_script.h), one connection at a time; with --loop the
// last script serves every further connection, otherwise the peer exits
// after the last one. Exit status 0 when every script ran without error.
//
// With --connector the peer is the workbench of the package module: once it
// listens it runs PROGRAM (the connector) as "PROGRAM WORD 127.0.0.1 PORT",
// which hands the port into CATIA; the scripts then serve the package
// module's connections (the handshake or the start-failure answer read with
// recv_objset, the request sent with objset). The connector goes with the
// peer; its exit status is not waited for.
//
// With --workbench the peer is the stand-in workbench (peer_workbench.h):
// it publishes its port in DIR and serves every connection, each in a
// process of its own, until it is stopped. With --window it also maps its
// main window on $DISPLAY, titled "Workbench (KEY 127.0.0.1 PORT)".
#include <arpa/inet.h>
#include <sys/prctl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "standins/workbench/peer_script.h"
#include "standins/workbench/peer_window.h"
#include "standins/workbench/peer_workbench.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: wbpeer [--port-file FILE] [--connector PROGRAM WORD] [--loop] SCRIPT...\n"
               "       wbpeer [--port-file FILE] [--window KEY] --workbench DIR\n");
  return 2;
}

bool write_port_file(const std::string &path, int port) {
  std::string aside = path + ".tmp";
  FILE *f = std::fopen(aside.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "%d\n", port);
  if (std::fclose(f) != 0) return false;
  return std::rename(aside.c_str(), path.c_str()) == 0;
}

// Runs the connector with the word, the loopback address and the port; it
// ends with the peer.
void start_connector(const std::string &program, const std::string &word, int port) {
  const pid_t self = getpid();
  if (fork() != 0) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != self) _exit(0);
  const std::string port_text = std::to_string(port);
  execl(program.c_str(), program.c_str(), word.c_str(), "127.0.0.1", port_text.c_str(),
        static_cast<char *>(nullptr));
  std::fprintf(stderr, "wbpeer: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
  _exit(127);
}

}  // namespace

int main(int argc, char **argv) {
  std::string port_file;
  bool loop = false;
  std::string workbench, connector, word, window;
  std::vector<wbpeer::Script> scripts;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--port-file" && i + 1 < argc) {
      port_file = argv[++i];
    } else if (a == "--workbench" && i + 1 < argc) {
      workbench = argv[++i];
    } else if (a == "--window" && i + 1 < argc) {
      window = argv[++i];
    } else if (a == "--connector" && i + 2 < argc) {
      connector = argv[++i];
      word = argv[++i];
    } else if (a == "--loop") {
      loop = true;
    } else if (a.rfind("--", 0) == 0) {
      return usage();
    } else {
      wbpeer::Script s;
      std::string error;
      if (!wbpeer::script_load(a, s, error)) {
        std::fprintf(stderr, "wbpeer: %s\n", error.c_str());
        return 2;
      }
      scripts.push_back(std::move(s));
    }
  }
  if (scripts.empty() == workbench.empty() || (!connector.empty() && !workbench.empty()) ||
      (!window.empty() && workbench.empty()))
    return usage();
  std::signal(SIGPIPE, SIG_IGN);  // a client gone shows as a failed write

  int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof address;
  if (server < 0 || bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
      listen(server, 16) != 0 ||
      getsockname(server, reinterpret_cast<sockaddr *>(&address), &len) != 0) {
    std::fprintf(stderr, "wbpeer: cannot listen: %s\n", std::strerror(errno));
    return 1;
  }
  int port = ntohs(address.sin_port);
  std::printf("PORT %d\n", port);
  std::fflush(stdout);
  if (!port_file.empty() && !write_port_file(port_file, port)) {
    std::fprintf(stderr, "wbpeer: cannot write %s\n", port_file.c_str());
    return 1;
  }

  if (!workbench.empty()) {
    wbpeer::workbench_frames_open();
    if (!wbpeer::workbench_publish(workbench, port)) {
      std::fprintf(stderr, "wbpeer: cannot publish in %s\n", workbench.c_str());
      return 1;
    }
    if (!window.empty() && !wbpeer::workbench_window(window, "127.0.0.1", port)) return 1;
    std::signal(SIGCHLD, SIG_IGN);  // served connections reap themselves
    pid_t self = getpid();
    for (int number = 1;; ++number) {
      int fd = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        --number;
        if (errno == EINTR || errno == ECONNABORTED) continue;
        std::fprintf(stderr, "wbpeer: accept: %s\n", std::strerror(errno));
        return 1;
      }
      pid_t child = fork();
      if (child == 0) {
        // A connection's process goes when the stand-in is stopped.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != self) _exit(0);
        close(server);
        wbpeer::workbench_serve(workbench, fd, number);
        _exit(0);
      }
      close(fd);
    }
  }

  if (!connector.empty()) {
    // The connector's end is of no interest here: no zombie is kept for it.
    std::signal(SIGCHLD, SIG_IGN);
    start_connector(connector, word, port);
  }
  bool ok = true;
  for (size_t n = 0; n < scripts.size() || loop; ++n) {
    int fd = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) {
        --n;
        continue;
      }
      std::fprintf(stderr, "wbpeer: accept: %s\n", std::strerror(errno));
      return 1;
    }
    const wbpeer::Script &s = scripts[n < scripts.size() ? n : scripts.size() - 1];
    ok = wbpeer::script_run(s, fd) && ok;
  }
  close(server);
  return ok ? 0 : 1;
}
