// Test support: the stand-in workbench (wbpeer) as a child process, with a
// private directory for its scripts, fixtures and what it records.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace kxtest {

class PeerProcess {
 public:
  PeerProcess() = default;
  ~PeerProcess() { stop(); }
  PeerProcess(const PeerProcess &) = delete;
  PeerProcess &operator=(const PeerProcess &) = delete;

  std::string path(const std::string &name) const { return dir_.path(name); }
  void write(const std::string &name, const std::string &content) const {
    dir_.write(name, content);
  }
  std::string read(const std::string &name) const { return dir_.read(name); }

  // Starts the peer with one script per connection; returns its port, 0
  // when it did not come up within 10 seconds.
  int start(const std::vector<std::string> &scripts) {
    std::vector<std::string> args = {KX_WBPEER, "--port-file", path("port")};
    for (size_t i = 0; i < scripts.size(); ++i) {
      std::string name = "script" + std::to_string(i);
      write(name, scripts[i]);
      args.push_back(path(name));
    }
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char *> argv;
      for (auto &a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      if (!freopen("/dev/null", "w", stdout)) _exit(126);
      execv(argv[0], argv.data());
      _exit(127);
    }
    for (int i = 0; i < 1000 && pid_ > 0; ++i) {
      std::string port = read("port");
      if (!port.empty()) return std::atoi(port.c_str());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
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

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  TempDir dir_;  // removed after the peer is stopped
  pid_t pid_ = -1;
};

}  // namespace kxtest
