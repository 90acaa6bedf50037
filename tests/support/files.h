// Test support: a whole file or stream read into a string.
#pragma once

#include <cstdio>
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

// Everything written to the stream so far, read from its start.
inline std::string read_stream(FILE *f) {
  std::string out;
  std::fflush(f);
  std::rewind(f);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  return out;
}

}  // namespace kxtest
