// Text operations used everywhere (the blank-padded fields of the dialog
// calling convention are in field.h).
// A null text and an empty text are treated alike unless a function says
// otherwise. Results are temporary strings (tmpstr.h) unless noted.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

int sys_string_len(const char *text);              // 0 for null
char *sys_string_dup(const char *text);            // heap copy; null for null
char *sys_string_dupform(const char *format, ...)  // heap text, sys_form rules
    __attribute__((format(printf, 1, 2)));
char *sys_string_vdupform(const char *format, va_list ap);
void sys_string_free(char **text);  // frees, sets to null
// Bounded copy: zero-fills `cap` bytes, copies the first `count` characters
// of `src` (all when count < 0), at most cap-1; nothing when cap <= 0.
void sys_strcpy(char *dst, int cap, const char *src, int count);
// Appends `text` to the heap text *dst (reallocated or replaced by a copy);
// `text` may lie in *dst itself.
void sys_string_extend(char **dst, const char *text);

char *sys_string_concat(const char *a, const char *b);                  // null when both empty
char *sys_string_concat3(const char *a, const char *b, const char *c);  // null when all empty
char *sys_string_concatn(int n, ...);  // null for n <= 0; "" when all empty

int sys_string_compare(const char *a, const char *b);      // 1 when equal (null == "")
int sys_string_lastchar_compare(const char *text, int c);  // 1 when last char is c
int sys_pattern_choice(const char *text, int n, ...);      // position from 1, else 0
// Pointer into `text` at the first occurrence of `what`; null when either is empty.
char *sys_string_search(const char *text, const char *what);
int sys_string_match(const char *text, const char *pattern);  // glob, 1 on match

char *sys_string_left(const char *text, int n);
char *sys_string_right(const char *text, int n);
char *sys_string_middle(const char *text, int pos, int n);
char *sys_string_word_first(const char *text);
char *sys_string_trim(const char *text);  // never null
char *sys_string_trim_right(char *text);  // in place, same pointer
char *sys_string_to_lower(const char *text);
char *sys_string_to_upper(const char *text);
char *sys_string_demarcate(const char *text);  // doubles %, escapes \ and controls

char *sys_string_from_argv_from_index(int argc, char **argv, int first);
char *sys_string_from_argv(int argc, char **argv);
// Leading decimal number; 0 for null or empty, clamped to the type's range.
int sys_atoi(const char *text);
long sys_atol(const char *text);
double sys_atof(const char *text);
// First word of the shell word expansion of `text`. Variables are expanded;
// commands are never run: $(...) and back-quotes make the expansion fail and
// give the text itself back. Null for null or empty.
char *sys_string_wordexp(const char *text);

// Whether the n bytes at p hold a zero byte. Inline and a word at a time:
// readers ask it of every short text they take from a buffer, where a libc
// call per text costs more than the search.
inline bool sys_text_holds_zero(const char *p, size_t n) {
  auto zero_in = [](uint64_t v) {
    return ((v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull) != 0;
  };
  if (n >= 8) {
    uint64_t v;
    for (size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&v, p + i, 8);
      if (zero_in(v)) return true;
    }
    if (n % 8 == 0) return false;
    std::memcpy(&v, p + n - 8, 8);  // overlaps bytes already seen
    return zero_in(v);
  }
  if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    return zero_in(uint64_t{a} << 32 | b);
  }
  for (size_t i = 0; i < n; ++i)
    if (p[i] == '\0') return true;
  return false;
}
