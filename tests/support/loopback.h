// Test support: a stream socket on a free port of 127.0.0.1, for peers made
// by a test and for ports where nothing answers.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kxtest {

// The socket bound to a free loopback port, listening with the backlog
// given (0: only bound, so a connect there is refused); its port in *port.
// -1 when any step fails.
inline int loopback_socket(int *port, int backlog = 0) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
      (backlog > 0 && listen(fd, backlog) != 0) ||
      getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
    close(fd);
    return -1;
  }
  *port = ntohs(a.sin_port);
  return fd;
}

// A port that was free a moment ago: nothing listens there.
inline int closed_loopback_port() {
  int port = 0;
  int fd = loopback_socket(&port);
  if (fd >= 0) close(fd);
  return port;
}

}  // namespace kxtest
