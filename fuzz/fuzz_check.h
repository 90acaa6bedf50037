// The determinism check every fuzz target makes at start: an input gives
// the same outcome whatever ran before it in the process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_check {

// The first line where two texts differ, as each has it.
inline std::string first_difference(const std::string &a, const std::string &b) {
  size_t line = 1, start = 0;
  for (size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
    if (a[i] == '\n') ++line, start = i + 1;
  auto line_at = [start](const std::string &t) {
    return t.substr(start, t.find('\n', start) - start);
  };
  return "line " + std::to_string(line) + ": <" + line_at(a) + "> against <" + line_at(b) + ">";
}

[[noreturn]] inline void fail(const char *target, const std::string &what) {
  std::fprintf(stderr, "%s: %s\n", target, what.c_str());
  std::abort();
}

// A target's run of one input, writing the text of what it left.
using Run = void (*)(const uint8_t *data, size_t size, std::string *outcome);

// Runs input a, then b, b and a, and checks that each gives the same outcome
// the first and the second time, whatever ran before it.
inline void check_order(const char *target, Run run, const std::string &a, const std::string &b) {
  auto outcome = [run](const std::string &in) {
    std::string out;
    run(reinterpret_cast<const uint8_t *>(in.data()), in.size(), &out);
    return out;
  };
  std::string a1 = outcome(a), b1 = outcome(b), b2 = outcome(b), a2 = outcome(a);
  if (a1 != a2)
    fail(target, "an input gave another outcome after another one, " + first_difference(a1, a2));
  if (b1 != b2)
    fail(target, "an input gave another outcome after itself, " + first_difference(b1, b2));
  if (a1 == b1) fail(target, "the order check's two inputs gave the same outcome");
}

}  // namespace fuzz_check
