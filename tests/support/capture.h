// Test support: capture what a piece of code writes on standard output, in
// this process or in a forked child (for code that ends the process).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "tests/support/files.h"

namespace kxtest {

// Runs fn with standard output sent to a temporary file; returns what it wrote.
inline std::string capture_stdout(const std::function<void()> &fn) {
  std::fflush(stdout);
  FILE *tmp = std::tmpfile();
  int saved = dup(1);
  dup2(fileno(tmp), 1);
  fn();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string out = read_stream(tmp);
  std::fclose(tmp);
  return out;
}

struct ChildResult {
  int status = -1;  // exit status, or -1 when the child did not exit normally
  std::string out;  // its standard output
};

// Runs fn in a forked child with standard output through a pipe; the child
// exits 0 when fn returns.
inline ChildResult run_in_child(const std::function<void()> &fn) {
  std::fflush(stdout);
  std::fflush(stderr);
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    close(fds[1]);
    fn();
    std::fflush(stdout);
    _exit(0);
  }
  close(fds[1]);
  ChildResult r;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace kxtest
