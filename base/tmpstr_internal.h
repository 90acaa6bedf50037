// What the system library's own text builders (strlist.cpp, form.cpp) need
// of the temporary-string ring beyond tmpstr.h: growing a slot in place and
// keeping a slot's text alive. Not for other layers: they see only tmpstr.h.
#pragma once

#include <cstddef>

#include "base/tmpstr.h"

// When `text` is the start of a ring slot: makes that slot hold at least
// `len` characters and a terminator (contents kept) and returns its possibly
// moved address. Otherwise null.
char *sys_tmpstr_reserve(char *text, size_t len);
// Room of the slot `text` starts, or 0 when it is not a slot.
size_t sys_tmpstr_capacity(const char *text);
// 1 when `text` is the start of the slot taken last.
int sys_tmpstr_is_newest(const char *text);
// When `text` is the start of a ring slot: takes the next slot and gives it
// that text's buffer in place of its own (the text neither moves nor is
// copied), so the text becomes the newest temporary string with a fresh
// lifetime. This is how a list built by repeated appends stays linear while
// other temporary strings are taken between the appends. Otherwise null.
char *sys_tmpstr_renew(char *text);
