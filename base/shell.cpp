#include "base/shell.h"

#include <signal.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/form.h"
#include "base/lineread.h"
#include "base/mem.h"
#include "base/state_internal.h"
#include "base/strutil.h"
#include "base/tmpstr.h"

namespace {

volatile sig_atomic_t timed_out = 0;

// A fresh private file for captured output (made by sys_file_tmpnam, so no
// one can plant a link under its name), removed when the guard goes.
struct CaptureFile {
  std::string path;
  CaptureFile() {
    if (const char *name = sys_file_tmpnam()) path = name;
  }
  ~CaptureFile() {
    if (!path.empty()) unlink(path.c_str());
  }
  CaptureFile(const CaptureFile &) = delete;
  CaptureFile &operator=(const CaptureFile &) = delete;
};

int run_redirected(const char *command, const CaptureFile &file) {
  // The redirection goes after the command as it stands, as the shell's
  // grammar then gives it; the file name is quoted, TMPDIR being outside text.
  return sys_system("%s > %s", command, sys_shell_quote(file.path.c_str()));
}

double monotonic_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

char *sys_shell_quote(const char *text) {
  std::string out = "'";
  for (const char *p = text ? text : ""; *p; ++p) {
    if (*p == '\'') {
      out += "'\\''";
    } else {
      out += *p;
    }
  }
  out += '\'';
  return sys_tmpstr_create(out.c_str());
}

int sys_system(const char *format, ...) {
  std::string command;
  if (format != nullptr) {
    va_list ap;
    va_start(ap, format);
    sys_vform_append(command, format, ap);
    va_end(ap);
  }
  fflush(nullptr);  // the child must not write our buffered output again
  return system(command.c_str());
}

int sys_system_output_read(const char *path, int *count, char ***lines) {
  if (count) *count = 0;
  if (lines) *lines = nullptr;
  if (path == nullptr || *path == '\0') return 0;
  FILE *in = fopen(path, "r");
  if (in == nullptr) return 0;
  std::vector<char *> got;
  std::string line;
  while (sys_stream_logicalline_get(in, line)) got.push_back(sys_string_dup(line.c_str()));
  fclose(in);
  if (got.empty()) return 1;
  if (count == nullptr || lines == nullptr) {
    for (char *&text : got) sys_string_free(&text);
    return 1;
  }
  auto **out = static_cast<char **>(sys_malloc(sizeof(char *) * got.size()));
  memcpy(out, got.data(), sizeof(char *) * got.size());
  *count = static_cast<int>(got.size());
  *lines = out;
  return 1;
}

int sys_system_eval(const char *command, int *count, char ***lines) {
  if (count) *count = 0;
  if (lines) *lines = nullptr;
  if (command == nullptr) return 0;
  CaptureFile file;
  if (file.path.empty()) return -1;
  int status = run_redirected(command, file);
  if (status >= 0) sys_system_output_read(file.path.c_str(), count, lines);
  return status;
}

void sys_system_alarm_handler(int) {
  timed_out = 1;
}

int sys_system_eval_with_timout(int seconds, const char *command, int *status, int *count,
                                char ***lines) {
  if (status) *status = 0;
  if (count) *count = 0;
  if (lines) *lines = nullptr;
  if (command == nullptr) return 0;
  CaptureFile file;
  if (file.path.empty()) {
    if (status) *status = -1;
    return 0;
  }

  timed_out = 0;
  struct sigaction previous {};
  unsigned pending = 0;
  double started = 0;
  if (seconds > 0) {
    struct sigaction act {};
    act.sa_handler = sys_system_alarm_handler;
    sigemptyset(&act.sa_mask);
    sigaction(SIGALRM, &act, &previous);
    started = monotonic_seconds();
    pending = alarm(static_cast<unsigned>(seconds));
  }
  int run = run_redirected(command, file);
  if (seconds > 0) {
    alarm(0);
    sigaction(SIGALRM, &previous, nullptr);
    if (pending > 0) {
      // Someone else's alarm was running: give it back what is left of it,
      // or let it go off now when its time has passed meanwhile.
      double left = pending - (monotonic_seconds() - started);
      if (left >= 1) {
        alarm(static_cast<unsigned>(left));
      } else {
        raise(SIGALRM);
      }
    }
  }

  if (timed_out) {
    if (status) *status = SYS_SYSTEM_TIMED_OUT;
    return 0;
  }
  if (status) *status = run;
  if (run < 0) return 0;
  return sys_system_output_read(file.path.c_str(), count, lines);
}

void sys_system_eval_free(int count, char **lines) {
  if (lines == nullptr) return;
  for (int i = 0; i < count; ++i) sys_string_free(&lines[i]);
  sys_malloc_free(&lines);
}

// --- Module state (state.h) ----------------------------------------------------

void sys_shell_state_reset() {
  timed_out = 0;
}

bool sys_shell_state_is_initial() {
  return timed_out == 0;
}
