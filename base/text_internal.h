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
inline bool is_white(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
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
