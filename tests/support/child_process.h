// Test support: a program run as a child process for the length of a test,
// with a private directory for its scripts, fixtures and what it records.
// At the end the child is stopped first, then the directory removed.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace kxtest {

class ChildProcess {
 public:
  explicit ChildProcess(int stop_signal = SIGKILL) : stop_signal_(stop_signal) {}
  ~ChildProcess() { stop(); }
  ChildProcess(const ChildProcess &) = delete;
  ChildProcess &operator=(const ChildProcess &) = delete;

  const std::string &dir() const { return dir_.path(); }
  std::string path(const std::string &name) const { return dir_.path(name); }
  void write(const std::string &name, const std::string &content) const {
    dir_.write(name, content);
  }
  std::string read(const std::string &name) const { return dir_.read(name); }
  // Waits up to 10 seconds for a file the child writes; "" when none came.
  std::string await(const std::string &name) const {
    for (int i = 0; i < 1000; ++i) {
      std::string text = read(name);
      if (!text.empty()) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, stop_signal_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 protected:
  // Runs the program (args[0]) with its standard output to /dev/null;
  // `in_child` runs in the child first.
  void spawn(const std::vector<std::string> &args,
             const std::function<void()> &in_child = nullptr) {
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ != 0) return;
    if (in_child) in_child();
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }

  pid_t pid_ = -1;

 private:
  TempDir dir_;
  int stop_signal_;
};

}  // namespace kxtest
