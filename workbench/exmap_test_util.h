// Test support for the files of the exchange directory: a fresh temporary
// directory as option "exchangemap" per test, on a clean store with the log
// captured, and small readers of what lies in it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "store/conf.h"
#include "workbench/docdesc_test_util.h"
#include "tests/support/temp_dir.h"

namespace kxexmap {

class ExchangeDir : public kxtree::Tree {
 protected:
  void SetUp() override {
    kxtree::Tree::SetUp();
    dir_ = tmp_.path();
    ASSERT_FALSE(dir_.empty());
    cst_conf_edbexmap_opt_set(dir_.c_str());
  }
  void TearDown() override { kxtree::Tree::TearDown(); }

  std::string path(const std::string &name) const { return dir_ + "/" + name; }
  void write(const std::string &name, const std::string &text = "model") {
    std::ofstream(path(name)) << text;
  }
  // "file", "link -> target", "dir" or "none".
  std::string kind(const std::string &name) const {
    struct stat st;
    if (::lstat(path(name).c_str(), &st) != 0) return "none";
    if (S_ISLNK(st.st_mode)) {
      char buf[4096];
      ssize_t n = ::readlink(path(name).c_str(), buf, sizeof buf);
      return "link -> " + std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
    }
    if (S_ISDIR(st.st_mode)) return "dir";
    return "file";
  }
  std::string content(const std::string &name) const {
    std::ifstream in(path(name));
    std::string s;
    std::getline(in, s, '\0');
    return s;
  }

  kxtest::TempDir tmp_;
  std::string dir_;
};

}  // namespace kxexmap
