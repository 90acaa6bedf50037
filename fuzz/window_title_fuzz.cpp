// Fuzz target for reading an advertised host and port out of a window
// title: titles are set by whatever program opens a window on the display.
// The input's first line is the key, the rest the title (a C text, as read
// from the window). No input may crash or overrun; what is found must be a
// non-empty host without blanks and a TCP port, standing in the title behind
// the pattern.
#include <cstdint>
#include <string>

#include "net/xwindows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string input(reinterpret_cast<const char *>(data), size);
  input = input.c_str();
  size_t newline = input.find('\n');
  std::string key = input.substr(0, newline);
  std::string title = newline == std::string::npos ? "" : input.substr(newline + 1);
  std::string pattern = "(" + key + " ";

  std::string host = "unchanged";
  int port = -7;
  if (!xut_title_host_port_parse(title, pattern, &host, &port)) {
    if (host != "unchanged" || port != -7) __builtin_trap();
    return 0;
  }
  if (host.empty() || host.find(' ') != std::string::npos) __builtin_trap();
  if (port < 1 || port > 65535) __builtin_trap();
  if (title.find(pattern + host + " ") == std::string::npos) __builtin_trap();
  return 0;
}
