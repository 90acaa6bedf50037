// Test support: what the message layer writes to its log stream, caught in
// a temporary file.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "base/message.h"
#include "tests/support/files.h"

namespace kxtest {

// The log stream goes to a temporary file while the object lives; the
// stream it had before is set back at the end.
class LogCapture {
 public:
  LogCapture() : before_(sys_err_logfile()), file_(std::tmpfile()) { sys_err_logfile_set(file_); }
  ~LogCapture() {
    sys_err_logfile_set(before_);
    if (file_) std::fclose(file_);
  }
  LogCapture(const LogCapture &) = delete;
  LogCapture &operator=(const LogCapture &) = delete;

  // What was logged since the capture began or the last take; the next
  // take starts from nothing.
  std::string take() {
    if (!file_) return "";
    std::string out = read_stream(file_);
    FILE *fresh = std::tmpfile();
    sys_err_logfile_set(fresh);
    std::fclose(file_);
    file_ = fresh;
    return out;
  }

 private:
  FILE *before_;
  FILE *file_;
};

// What the message layer logs while fn runs.
inline std::string capture_log(const std::function<void()> &fn) {
  LogCapture log;
  fn();
  return log.take();
}

}  // namespace kxtest
