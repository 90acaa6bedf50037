// Test support: the stand-in workbench (wbpeer) as a child process, with a
// private directory for its scripts, fixtures and what it records.
#pragma once

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"

namespace kxtest {

class PeerProcess : public ChildProcess {
 public:
  // Starts the peer with one script per connection; returns its port, 0
  // when it did not come up within 10 seconds.
  // With a connector (program and word), the peer runs it once it listens
  // (wbpeer --connector).
  int start(const std::vector<std::string> &scripts,
            const std::vector<std::string> &connector = {}) {
    std::vector<std::string> args = {KX_WBPEER, "--port-file", path("port")};
    if (connector.size() == 2) args.insert(args.end(), {"--connector", connector[0], connector[1]});
    for (size_t i = 0; i < scripts.size(); ++i) {
      std::string name = "script" + std::to_string(i);
      write(name, scripts[i]);
      args.push_back(path(name));
    }
    // A port file of an earlier start would be taken for this one's.
    std::remove(path("port").c_str());
    spawn(args);
    if (pid_ <= 0) return 0;
    std::string port = await("port");
    return port.empty() ? 0 : std::atoi(port.c_str());
  }

  // Waits for the peer to end by itself; its exit status, -1 when it had to
  // be stopped.
  int wait(int seconds = 10) {
    for (int i = 0; i < seconds * 100 && pid_ > 0; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop();
    return -1;
  }
};

}  // namespace kxtest
