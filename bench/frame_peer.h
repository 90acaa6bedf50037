// A peer process that sends a frame's bytes over loopback: to every
// connection, the bytes its memory file holds at that time. Fork it before
// the benchmark builds its large structures, so that their heap pages are
// not copies shared with it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/objset.h"
#include "net/objframe.h"

namespace kxbench {

class FramePeer {
 public:
  // `name` names the memory file; with `handshake` the peer first reads one
  // object-set frame from the connection and sends only if it came.
  bool start(const char *name, bool handshake) {
    fd_ = memfd_create(name, 0);
    int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || server < 0 || bind(server, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        listen(server, 8) != 0 || getsockname(server, reinterpret_cast<sockaddr *>(&a), &len) != 0)
      return false;
    port_ = ntohs(a.sin_port);
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // goes with this process, however it ends
      signal(SIGPIPE, SIG_IGN);
      for (;;) {
        int fd = accept(server, nullptr, nullptr);
        if (fd < 0) continue;
        sys_objset *hello = nullptr;
        if (!handshake || net_preceive_objset(fd, 10, &hello) == 1) {
          struct stat st {};
          off_t at = 0;
          if (fstat(fd_, &st) == 0)
            while (at < st.st_size && sendfile(fd, fd_, &at, st.st_size - at) > 0) {
            }
        }
        sys_objset_rm(&hello);
        close(fd);
      }
    }
    close(server);
    return pid_ > 0;
  }

  void stop() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // The bytes sent from now on.
  bool write(const std::string &frame) {
    if (ftruncate(fd_, 0) != 0) return false;
    size_t at = 0;
    while (at < frame.size()) {
      ssize_t w = pwrite(fd_, frame.data() + at, frame.size() - at, static_cast<off_t>(at));
      if (w <= 0) return false;
      at += static_cast<size_t>(w);
    }
    return true;
  }

  bool running() const { return pid_ > 0; }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace kxbench
