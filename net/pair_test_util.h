// Test support for the framing tests: a stream socket pair within this
// process, our end to receive and send on, the far end to feed and read.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/connect.h"

namespace kxnet {

using Bytes = std::vector<unsigned char>;

// Our end (a) and the far end (b) of a stream socket pair.
struct Pair {
  int a = -1, b = -1;
  Pair() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) {
      a = fds[0];
      b = fds[1];
    }
  }
  ~Pair() {
    if (a > 0) clnt_server_disconnect(&a);
    close_far();
  }
  Pair(const Pair &) = delete;
  Pair &operator=(const Pair &) = delete;

  void close_far() {
    if (b >= 0) close(b);
    b = -1;
  }
  void put(const std::string &bytes) const {
    ASSERT_EQ(write(b, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Sends the bytes and closes the far end: a receive never waits.
  void put_and_close(const std::string &bytes) {
    put(bytes);
    close_far();
  }
  // Everything the far end holds now, without waiting.
  Bytes drain() const {
    Bytes out;
    unsigned char buf[4096];
    ssize_t n;
    while ((n = recv(b, buf, sizeof buf, MSG_DONTWAIT)) > 0) out.insert(out.end(), buf, buf + n);
    return out;
  }
};

}  // namespace kxnet
