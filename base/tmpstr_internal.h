// What the system library's own text builders (form.cpp, text_internal.h)
// need of the temporary-string ring beyond tmpstr.h. Not for other layers:
// they see only tmpstr.h.
#pragma once

#include <cstddef>

#include "base/tmpstr.h"

// A new temporary string holding the `len` bytes at `text` (null: ""),
// which may lie in any slot, also the one this take reuses.
char *sys_tmpstr_copy(const char *text, size_t len);
