// Test support: a whole file read into a string.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace kxtest {

// The file's bytes; "" when it cannot be read.
inline std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace kxtest
