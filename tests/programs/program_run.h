// Test support: running a built program and the browser stand-ins as child
// processes, with a private directory for what they write.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace kxtest {

// Polls until pred holds, at most `seconds`; the last answer.
inline bool eventually(const std::function<bool()> &pred, int seconds = 15) {
  for (int i = 0; i < seconds * 50; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return pred();
}

struct RunResult {
  int status = -1;  // exit status; -1 when it did not exit by itself
  std::string out, err;
};

// Runs the program to its end with standard output and error in files (a
// browser it starts in the background may hold them open longer), in `cwd`
// when given.
inline RunResult run_program(const std::vector<std::string> &args, const std::string &cwd = "") {
  TempDir io;
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    if (!freopen(io.path("out").c_str(), "w", stdout) ||
        !freopen(io.path("err").c_str(), "w", stderr) || !freopen("/dev/null", "r", stdin)) {
      _exit(126);
    }
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  RunResult r;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    r.status = WEXITSTATUS(status);
  }
  r.out = io.read("out");
  r.err = io.read("err");
  return r;
}

// A stand-in running for the length of a test, stopped at its end.
class Background : public ChildProcess {
 public:
  explicit Background(const std::vector<std::string> &args) : ChildProcess(SIGTERM) {
    spawn(args, [] {
      if (!freopen("/dev/null", "r", stdin)) _exit(126);
    });
  }
};

// Stops a process this test did not start itself (a browser started by a
// program under test), given its pid.
inline void stop_pid(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 250 && kill(pid, 0) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace kxtest
