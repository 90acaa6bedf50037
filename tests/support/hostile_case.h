// What the tables of hostile cases share: their texts filled in, a bound on
// a case that hangs, and the check that the store names no model file
// outside the exchange directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/appdata_image.h"

namespace kxtest {

// Every `from` in `text` replaced by `to`.
inline std::string replaced(std::string text, const std::string &from, const std::string &to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// For SIGALRM: a case that never returns ends the program with a word on
// why, since the wait it hangs in has no time-out of its own.
inline void on_hang_alarm(int) {
  static const char text[] = "a hostile case hung: no return within the bound\n";
  ssize_t ignored = write(2, text, sizeof text - 1);
  (void)ignored;
  _exit(3);
}

// Every model file the image names lies in `exchange` itself (or none is
// named): what a command later writes or loads stays there.
inline void expect_models_inside(const std::string &image, const std::string &exchange) {
  for (const auto &[key, slots] : objects_of(image)) {
    auto location = slots.find("EXTERNAL_LOCATION");
    if (location == slots.end() || location->second.empty()) continue;
    const std::string &l = location->second;
    const std::string name = l.rfind(exchange + "/", 0) == 0 ? l.substr(exchange.size() + 1) : "/";
    EXPECT_TRUE(name.find('/') == std::string::npos && name != "." && name != "..")
        << key << " names " << l;
  }
}

}  // namespace kxtest
