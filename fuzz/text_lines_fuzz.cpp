// Fuzz target for the readers of short texts from outside: configuration
// lines of an in-memory text (option files, script output), their splitting
// into name and value, the connect script's marked host and port lines, and
// the stored placement matrices. No input may crash or overrun; a matrix
// reader that refuses a text must leave the caller's numbers untouched.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/options.h"
#include "net/appconn.h"
#include "store/matrix_text.h"

// The list reader and the matrix readers report on standard output.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  sys_err_logfile_set(nullptr);
  std::string text(reinterpret_cast<const char *>(data), size);
  text = text.c_str();

  std::vector<std::string> lines;
  const char *cursor = text.c_str();
  for (int guard = 0; guard < 10000; ++guard) {
    char *line = sys_conf_next_line(text.c_str(), &cursor);
    if (!line) break;
    lines.emplace_back(line);
    char *name = nullptr, *value = nullptr, *first = nullptr, *second = nullptr, *rest = nullptr;
    sys_conf_line_split_2args(lines.back().c_str(), &name, &value);
    sys_conf_line_split_3args(lines.back().c_str(), &first, &second, &rest);
    if (!name || !value || !first || !second || !rest) __builtin_trap();
  }

  std::vector<char *> argv;
  for (std::string &l : lines) argv.push_back(l.data());
  char *host = nullptr;
  int port = 0;
  appconn_eval(static_cast<int>(argv.size()), argv.data(), nullptr, &host, &port);

  double m[12];
  for (double &d : m) d = 7.0;
  if (!cst_matrix_text_read16(text.c_str(), m))
    for (double d : m)
      if (d != 7.0) __builtin_trap();
  for (double &d : m) d = 7.0;
  if (!cst_matrix_text_read12(text.c_str(), m))
    for (double d : m)
      if (d != 7.0) __builtin_trap();
  return 0;
}
