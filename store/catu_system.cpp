/*
 * Shell runners: each puts the child-termination signal back to its default action before starting
 * a child, then runs a formatted command or captures a command's output lines.
 */
#include "store/catu_system.h"

#include <signal.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/form.h"
#include "base/shell.h"

void catu_no_abnormal_end() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  if (sigaction(SIGCHLD, &action, nullptr) != 0)
    std::fprintf(stderr, "sigaction errno = %d\n", errno);
}

int catu_system(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string command = sys_vform(format, ap);
  va_end(ap);
  catu_no_abnormal_end();
  // Flushed first so text this process has buffered appears before anything the child prints.
  std::fflush(stdout);
  return std::system(command.c_str());
}

int catu_system_eval(const char *command, int *count, char ***lines) {
  if (count) *count = 0;
  if (lines) *lines = nullptr;
  if (!command) return 0;
  catu_no_abnormal_end();
  int n = 0;
  char **got = nullptr;
  int status = sys_system_eval(command, &n, &got);
  // The lines go to the caller only when both outputs are given; otherwise they are freed here,
  // and the outputs stay 0 and null.
  if (count && lines) {
    *count = n;
    *lines = got;
  } else {
    sys_system_eval_free(n, got);
  }
  return status;
}
