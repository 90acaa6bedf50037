// Test support: the stand-in workbench (wbpeer --workbench) as a child
// process with a private directory for its fixtures and what it records.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace kxtest {

class StandinWorkbench {
 public:
  StandinWorkbench() = default;
  ~StandinWorkbench() { stop(); }
  StandinWorkbench(const StandinWorkbench &) = delete;
  StandinWorkbench &operator=(const StandinWorkbench &) = delete;

  const std::string &dir() const { return dir_.path(); }
  std::string path(const std::string &name) const { return dir_.path(name); }
  void write(const std::string &name, const std::string &content) const {
    dir_.write(name, content);
  }
  std::string read(const std::string &name) const { return dir_.read(name); }
  // Waits up to 10 seconds for a file the stand-in writes; "" when none came.
  std::string await(const std::string &name) const {
    for (int i = 0; i < 1000; ++i) {
      std::string text = read(name);
      if (!text.empty()) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }

  // Starts it; its port, 0 when it did not come up within 10 seconds.
  int start() {
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      // A test that crashes must not leave the workbench holding its output
      // pipe open (ctest would wait for it until its time-out).
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (!freopen("/dev/null", "w", stdout)) _exit(126);
      execl(KX_WBPEER, KX_WBPEER, "--port-file", path("port").c_str(), "--workbench",
            dir_.path().c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    std::string port = await("port");
    if (await("qellis.inf").empty()) return 0;
    return port.empty() ? 0 : std::atoi(port.c_str());
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  TempDir dir_;  // removed after the stand-in is stopped
  pid_t pid_ = -1;
};

}  // namespace kxtest
