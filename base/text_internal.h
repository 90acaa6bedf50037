// Small text helpers the system library's own files share; not part of any
// contract outside this layer.
#pragma once

#include <cctype>
#include <cstring>
#include <string_view>

#include "base/tmpstr.h"
#include "base/tmpstr_internal.h"

namespace sys_text {

// The system's white-space class: blank, TAB, NL, VT, FF, CR.
// The six ASCII ones are decided inline (every text is trimmed, so this runs
// per byte at the ends of every line read); a byte above 127 still asks
// isspace, as the host's locale may class it as white.
inline bool is_white(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u < 0x80) return u == ' ' || (u >= '\t' && u <= '\r');
  return std::isspace(u) != 0;
}

// The text without white space at either end.
inline std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_white(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_white(s.back())) s.remove_suffix(1);
  return s;
}

// A temporary string holding exactly `text`, of any length; `text` may lie
// in any temporary string.
inline char *tmp_copy(std::string_view text) {
  return sys_tmpstr_copy(text.data(), text.size());
}

}  // namespace sys_text
