// The check a benchmark makes, outside its timing, that the operation it
// times succeeds: a figure of an error path would pass for the figure of
// the operation. Some error paths only print a line (a matrix text that does
// not read prints its "FEHLER" line on standard output and the caller goes
// on), so besides the operation's own result the check watches what it
// prints: on standard output and standard error, in the log (an error, a
// fatal error or an exception) and in the message history (the same
// types). Anything of that fails the check.
//
// A failed check stops the benchmark with SkipWithError ("ERROR OCCURRED"
// and the reason in its line of the report, no figure); the program then
// ends with status 1 (CountingReporter, bench_util.h).
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <type_traits>

#include "base/message.h"

namespace kxbench {

// What a temporary file holds, read from its start; the file is closed.
// Null: "".
inline std::string file_contents(std::FILE *f) {
  std::string out;
  if (f == nullptr) return out;
  std::rewind(f);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

// A log entry of an error type (message.h's layout: the type's name, ": ").
inline bool is_error_line(const std::string &line) {
  for (const char *type : {"Error: ", "Fatal error: ", "Exception: "})
    if (line.rfind(type, 0) == 0) return true;
  return false;
}

// What a stretch of the process printed and recorded that tells of an
// error: captures from construction to text().
class ErrorWatch {
 public:
  ErrorWatch() {
    std::fflush(nullptr);
    for (int i = 0; i < 2; ++i) {
      files_[i] = std::tmpfile();
      saved_[i] = dup(i + 1);
      if (files_[i] != nullptr && saved_[i] >= 0) dup2(fileno(files_[i]), i + 1);
    }
    log_ = std::tmpfile();
    saved_log_ = sys_err_logfile();
    if (log_ != nullptr) sys_err_logfile_set(log_);
    sys_err_message_storage(0, &newest_, nullptr, nullptr, nullptr, nullptr);
  }
  ErrorWatch(const ErrorWatch &) = delete;
  ErrorWatch &operator=(const ErrorWatch &) = delete;
  ~ErrorWatch() { text(); }

  // "" when nothing told of an error, else what did (the first lines of
  // it). Ends the capture; later calls answer the same.
  const std::string &text() {
    if (done_) return text_;
    done_ = true;
    std::fflush(nullptr);
    static const char *const kStreams[] = {"standard output", "standard error"};
    for (int i = 0; i < 2; ++i) {
      if (saved_[i] >= 0) {
        dup2(saved_[i], i + 1);
        close(saved_[i]);
      }
      add(kStreams[i], file_contents(files_[i]), nullptr);
    }
    sys_err_logfile_set(saved_log_);
    add("the log", file_contents(log_), is_error_line);
    for (int pos = 0;; ++pos) {
      unsigned serial = 0;
      int type = 0;
      char *said = nullptr;
      if (!sys_err_message_storage(pos, &serial, &type, nullptr, nullptr, &said) ||
          serial == newest_)
        break;
      if (type == SYS_ERR_ERROR || type == SYS_ERR_FATAL || type == SYS_ERR_EXCEPTION)
        add("the message history", said ? said : "", nullptr);
    }
    return text_;
  }

 private:
  // The lines of `what` (those `keep` takes, all without it), the first
  // three of them, under where they came from.
  void add(const char *where, const std::string &what, bool (*keep)(const std::string &)) {
    size_t start = 0;
    while (start < what.size()) {
      size_t end = what.find('\n', start);
      if (end == std::string::npos) end = what.size();
      std::string line = what.substr(start, end - start);
      start = end + 1;
      if (line.empty() || (keep != nullptr && !keep(line))) continue;
      if (++lines_ > 3) continue;
      text_ += (text_.empty() ? "" : "; ") + std::string(where) + ": " + line;
    }
  }

  std::FILE *files_[2] = {nullptr, nullptr};
  int saved_[2] = {-1, -1};
  std::FILE *log_ = nullptr;
  std::FILE *saved_log_ = nullptr;
  unsigned newest_ = 0;
  int lines_ = 0;
  bool done_ = false;
  std::string text_;
};

// The lines of a text printed by a loaded module (which echoes every
// message on standard output, Info lines included) that tell of an error:
// a message of an error type, or a line of the system's own error texts
// ("FEHLER ...", "ERROR ..."). "" when there is none; else the first
// three, joined by "; ".
inline std::string error_lines(const std::string &text) {
  std::string found;
  int lines = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t first = line.find_first_not_of(' ');
    const std::string trimmed = first == std::string::npos ? "" : line.substr(first);
    const bool error = trimmed.find("FEHLER") != std::string::npos ||
                       trimmed.find("ERROR") != std::string::npos || is_error_line(trimmed);
    if (error && ++lines <= 3) found += (found.empty() ? "" : "; ") + trimmed;
  }
  return found;
}

// Runs `op` once, watched. `op` answers whether it succeeded: a bool, or a
// text saying what went wrong ("" when nothing did). Answers "" when it
// succeeded and told of no error, else why not.
template <class Op>
std::string run_checked(Op op) {
  std::string why;
  ErrorWatch watch;
  if constexpr (std::is_same_v<decltype(op()), bool>) {
    if (!op()) why = "the operation failed";
  } else {
    why = op();
  }
  const std::string &told = watch.text();
  if (!told.empty()) why += (why.empty() ? "" : "; ") + std::string("it told of an error: ") + told;
  return why;
}

// The check before a benchmark's timed loop: false, the benchmark stopped
// with the reason, when `op` (as for run_checked) did not succeed. It runs
// at the first run of its place in the code with that `key` only (the
// benchmark's argument, below): a benchmark runs again and again in
// interleaved rounds (interleaved.h), and one run of a large size can take
// many seconds. A helper that several benchmarks share is one place for all
// of them: it keys each apart, or is a template on what differs, or only
// the first benchmark at each argument is checked.
template <class Op>
bool succeeds_once(benchmark::State &state, int64_t key, Op op) {
  static std::set<int64_t> checked;  // one set per place: each lambda has a type of its own
  if (checked.count(key)) return true;
  const std::string why = run_checked(op);
  if (why.empty()) {
    checked.insert(key);
    return true;
  }
  state.SkipWithError(why.c_str());
  return false;
}
// The same, once per argument of the benchmark.
template <class Op>
bool succeeds_once(benchmark::State &state, Op op) {
  return succeeds_once(state, state.range(0), op);
}

}  // namespace kxbench
