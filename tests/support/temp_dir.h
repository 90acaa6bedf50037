// Test support: a private directory for a test, removed with everything in
// it when the object goes.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/files.h"

namespace kxtest {

class TempDir {
 public:
  // Made under TMPDIR, or under /tmp when TMPDIR is unset or cannot take it
  // (a test may point TMPDIR somewhere odd on purpose).
  TempDir() {
    const char *tmp = std::getenv("TMPDIR");
    if (tmp && *tmp) dir_ = made_in(tmp);
    if (dir_.empty()) dir_ = made_in("/tmp");
  }
  // Made as `prefix` and six characters more, for a test whose expectations
  // count the bytes of the path (a reply that names it).
  explicit TempDir(const std::string &prefix) : dir_(made(prefix)) {}
  ~TempDir() {
    if (dir_.empty()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(dir_, ec);
    if (!ec) return;
    // A test took its own rights away somewhere below: give them back and
    // try again.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  // The directory; "" when none could be made.
  const std::string &path() const { return dir_; }
  std::string path(const std::string &name) const { return dir_ + "/" + name; }

  // Writes the file (created or emptied first); its path.
  std::string write(const std::string &name, const std::string &text) const {
    std::ofstream(path(name), std::ios::binary | std::ios::trunc) << text;
    return path(name);
  }
  // The file's bytes; "" when it cannot be read.
  std::string read(const std::string &name) const { return slurp(path(name)); }
  // Makes the directory (and those above it); its path.
  std::string mkdir(const std::string &name) const {
    std::error_code ec;
    std::filesystem::create_directories(path(name), ec);
    return path(name);
  }

 private:
  static std::string made(const std::string &prefix) {
    std::string t = prefix + "XXXXXX";
    return mkdtemp(t.data()) ? t : "";
  }
  static std::string made_in(const std::string &parent) { return made(parent + "/kxtest"); }

  std::string dir_;
};

}  // namespace kxtest
