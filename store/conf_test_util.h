// Test support for the configuration store tests: the log stream captured,
// a clean configuration environment, scratch directories with files.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"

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

// A scratch directory, removed with its plain files at the end of the scope.
class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/kxconfXXXXXX";
    if (mkdtemp(name)) path_ = name;
  }
  ~TempDir() {
    if (path_.empty()) return;
    if (DIR *d = opendir(path_.c_str())) {
      while (dirent *e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
          unlink((path_ + "/" + e->d_name).c_str());
      }
      closedir(d);
    }
    rmdir(path_.c_str());
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }
  std::string write(const std::string &name, const std::string &text) const {
    write_file(file(name), text);
    return file(name);
  }

 private:
  std::string path_;
};

inline std::string or_null(const char *text) {
  return text ? text : "<null>";
}

}  // namespace kxconf
