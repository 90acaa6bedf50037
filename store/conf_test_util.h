// Test support for the configuration store tests: the log stream captured,
// a clean configuration environment, scratch directories with files.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

extern char **environ;

namespace kxconf {

// What the message layer writes to the log stream while fn runs.
using kxtest::capture_log;

// Unsets every variable the configuration reads, so a case sees only its own.
inline void clean_environment() {
  std::vector<std::string> names;
  for (char **e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    if (name.rfind("KALVEX_", 0) == 0 || name == "CATIADEBUG") names.push_back(name);
  }
  for (const auto &name : names) unsetenv(name.c_str());
}

inline void write_file(const std::string &path, const std::string &text) {
  FILE *f = std::fopen(path.c_str(), "w");
  if (!f) return;
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

// Scratch directories with files.
using kxtest::TempDir;

inline std::string or_null(const char *text) {
  return text ? text : "<null>";
}

}  // namespace kxconf
