/*
 * Implements the C-style text helpers declared in strutil.h. Heap texts are made with sys_malloc
 * and released through sys_string_free; every other result is a temporary string made through
 * tmp_from or sys_tmpstr_create. Most results are first built in a std::string and copied out
 * last, so each argument is read in full before the copy is made. The glob matcher has two parts:
 * element_takes tests one single-character element, and match drives it and backtracks only to the
 * latest star. Number parsing clamps through strtol, and word expansion goes through POSIX wordexp
 * with command substitution turned off.
 */
#include "base/strutil.h"

#include <wordexp.h>

#include <climits>
#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/form.h"
#include "base/mem.h"
#include "base/text_internal.h"
#include "base/tmpstr.h"

namespace {

// Null and "" both count as empty, and most functions below use this to treat them alike.
bool empty(const char *t) {
  return !t || !*t;
}

char *tmp_from(const char *p, size_t n) {
  return sys_text::tmp_copy(std::string_view(p, n));
}

using sys_text::is_white;

// Word separators of sys_string_word_first.
bool is_word_sep(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

}  // namespace

int sys_string_len(const char *text) {
  return text ? static_cast<int>(std::strlen(text)) : 0;
}

char *sys_string_dup(const char *text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  // The size includes the terminating zero, which the memcpy copies along.
  char *p = static_cast<char *>(sys_malloc(static_cast<uint32_t>(n + 1)));
  std::memcpy(p, text, n + 1);
  return p;
}

// The format goes to sys_vform_append; a null format gives a one-byte heap "".
char *sys_string_vdupform(const char *format, va_list ap) {
  std::string out;
  if (format) sys_vform_append(out, format, ap);
  char *p = static_cast<char *>(sys_malloc(static_cast<uint32_t>(out.size() + 1)));
  std::memcpy(p, out.c_str(), out.size() + 1);
  return p;
}

char *sys_string_dupform(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  char *p = sys_string_vdupform(format, ap);
  va_end(ap);
  return p;
}

void sys_string_free(char **text) {
  sys_malloc_free(text);
}

// Example: cap 4, count -1, "abcdef" gives n 6 (the whole text), cut to cap-1 = 3, so dst holds
// "abc" and then zeros. The memset supplies the terminator and the zero tail, and nothing at or
// past dst[cap] is written.
void sys_strcpy(char *dst, int cap, const char *src, int count) {
  if (!dst || cap <= 0) return;
  std::memset(dst, 0, static_cast<size_t>(cap));
  if (!src) return;
  size_t len = std::strlen(src);
  // A negative count, or one at or past the length, means the whole source.
  size_t n = (count < 0 || static_cast<size_t>(count) >= len) ? len : static_cast<size_t>(count);
  if (n > static_cast<size_t>(cap - 1)) n = static_cast<size_t>(cap - 1);
  std::memcpy(dst, src, n);
}

void sys_string_extend(char **dst, const char *text) {
  // Appending an empty text leaves *dst untouched, even when it is null.
  if (!dst || empty(text)) return;
  if (!empty(*dst)) {
    // Copied first: the text may lie in the heap text, which the resize moves.
    std::string add = text;
    size_t a = std::strlen(*dst);
    *dst = static_cast<char *>(sys_malloc_realloc(*dst, static_cast<uint32_t>(a + add.size() + 1)));
    std::memcpy(*dst + a, add.c_str(), add.size() + 1);
  } else {
    // When *dst is null or "", a fresh copy replaces it and the old block goes through
    // sys_string_free.
    char *copy = sys_string_dup(text);
    sys_string_free(dst);
    *dst = copy;
  }
}

// The joined text is built first and copied into its temporary string
// last, so an argument may be the text whose slot the result reuses.
char *sys_string_concat(const char *a, const char *b) {
  // Null comes back only when both are empty; one empty side next to a non-empty one still gives a
  // temporary copy.
  if (empty(a) && empty(b)) return nullptr;
  std::string out = a ? a : "";
  if (b) out += b;
  return tmp_from(out.data(), out.size());
}

char *sys_string_concat3(const char *a, const char *b, const char *c) {
  if (empty(a) && empty(b) && empty(c)) return nullptr;
  std::string out = a ? a : "";
  if (b) out += b;
  if (c) out += c;
  return tmp_from(out.data(), out.size());
}

// Exactly n const char * arguments must follow. Unlike concat and concat3, all-empty arguments
// give a temporary "" rather than null.
char *sys_string_concatn(int n, ...) {
  if (n <= 0) return nullptr;
  std::string out;
  va_list ap;
  va_start(ap, n);
  for (int i = 0; i < n; ++i) {
    const char *t = va_arg(ap, const char *);
    if (t) out += t;
  }
  va_end(ap);
  return tmp_from(out.data(), out.size());
}

int sys_string_compare(const char *a, const char *b) {
  // One empty side gives 0 and two empty sides give 1, so null equals "".
  if (empty(a) || empty(b)) return empty(a) && empty(b);
  return std::strcmp(a, b) == 0;
}

int sys_string_lastchar_compare(const char *text, int c) {
  if (empty(text)) return 0;
  // Both sides are cast to unsigned char, so a byte above 127 matches the same value passed as an
  // int.
  return static_cast<unsigned char>(text[std::strlen(text) - 1]) == static_cast<unsigned char>(c);
}

// Example: ("b", 3, "a", "b", "b") gives 2. Every argument is read, but the first position that
// compares equal is kept, under the null-equals-empty rule of sys_string_compare.
int sys_pattern_choice(const char *text, int n, ...) {
  int found = 0;
  va_list ap;
  va_start(ap, n);
  for (int i = 1; i <= n; ++i) {
    const char *t = va_arg(ap, const char *);
    if (!found && sys_string_compare(text, t)) found = i;
  }
  va_end(ap);
  return found;
}

char *sys_string_search(const char *text, const char *what) {
  if (empty(text) || empty(what)) return nullptr;
  // The result points into text itself; it is not a temporary copy.
  return const_cast<char *>(std::strstr(text, what));
}

namespace {

// Whether the one-character element of the pattern at p ("?", a class, an
// escaped or a plain character) takes the character *s; *next is the
// pattern after it. A class without its "]" or a lone trailing backslash
// takes nothing.
bool element_takes(const char *p, const char *s, const char **next) {
  if (!*s) return false;
  switch (*p) {
    case '?':
      *next = p + 1;
      return true;
    case '[': {
      ++p;
      // The comparison is signed, so in a range bytes above 127 sort below ASCII.
      signed char c = static_cast<signed char>(*s);
      bool hit = false;
      while (true) {
        // A "]" right after "[" ends the class at once, so "[]" takes nothing. Reaching the
        // pattern end before any hit also takes nothing.
        if (!*p || *p == ']') return false;
        signed char lo = static_cast<signed char>(*p);
        // An "x-" just before "]" or the end counts as two plain members. A range is accepted in
        // either order, so "[c-a]" takes "b".
        if (p[1] == '-' && p[2]) {
          signed char hi = static_cast<signed char>(p[2]);
          p += 3;
          if ((lo <= c && c <= hi) || (hi <= c && c <= lo)) hit = true;
        } else {
          ++p;
          // "!" has no special meaning and is just a member, so "[!a]" takes only "!" and "a".
          if (lo == c) hit = true;
        }
        if (hit) break;
      }
      while (*p && *p != ']') ++p;
      *next = *p ? p + 1 : p;
      return true;
    }
    case '\\':
      // A trailing backslash takes nothing; otherwise the next character is matched literally, so
      // "a\\*" takes only "a*".
      if (!p[1] || p[1] != *s) return false;
      *next = p + 2;
      return true;
    default:
      *next = p + 1;
      return *p == *s;
  }
}

// Glob match. Every element but "*" takes exactly one character, so on a
// mismatch only the latest "*" need take one character more: earlier stars
// can gain nothing the latest cannot. That keeps the cost at
// O(len(text) * len(pattern)) where trying every split of every star is
// exponential in the number of stars.
int match(const char *s, const char *p) {
  const char *star_p = nullptr;  // pattern after the latest "*"
  const char *star_s = nullptr;  // text position that star has reached
  while (true) {
    if (*p == '*') {
      while (*p == '*') ++p;
      // Trailing stars match any rest of the text, including none.
      if (!*p) return 1;
      star_p = p;
      star_s = s;
      continue;
    }
    const char *next = nullptr;
    // Once the pattern ends, the match succeeds only if the text has ended too.
    if (*p ? element_takes(p, s, &next) : *s == '\0') {
      if (!*p) return 1;
      p = next;
      ++s;
      continue;
    }
    // Example "abc" ~ "*b": "b" fails on "a", so the star takes "a" and "b" matches, but the
    // pattern then ends with "c" left over. The star takes one more, "b" fails on "c", and once
    // star_s reaches the end 0 is returned.
    if (!star_p || !*star_s) return 0;
    s = ++star_s;
    p = star_p;
  }
}

}  // namespace

int sys_string_match(const char *text, const char *pattern) {
  // A null text or pattern is matched as "", so null ~ "" gives 1.
  return match(text ? text : "", pattern ? pattern : "");
}

// A negative n keeps all but the last -n characters: "abcdef" with -2 gives len 6, n 4, "abcd". An
// n past either bound is clamped, so -5 on "abc" gives "".
char *sys_string_left(const char *text, int n) {
  int len = sys_string_len(text);
  if (n == 0) return tmp_from("", 0);
  if (n > len) n = len;
  if (n < -len) n = -len;
  if (n < 0) n = len + n;
  return tmp_from(text ? text : "", static_cast<size_t>(n));
}

char *sys_string_right(const char *text, int n) {
  int len = sys_string_len(text);
  if (n == 0) return tmp_from("", 0);
  if (n > len) n = len;
  if (n < -len) n = -len;
  if (n < 0) n = len + n;
  // A negative n drops the first -n characters: "abcdef" with -2 gives n 4 starting at offset 2,
  // "cdef".
  return tmp_from(text ? text + (len - n) : "", static_cast<size_t>(n));
}

// A negative pos counts as 0, an n of 0 means up to the end, and a negative n gives "". Example:
// "abcdef" with pos -3 and n 2 gives pos 0 and "ab".
char *sys_string_middle(const char *text, int pos, int n) {
  int len = sys_string_len(text);
  if (pos < 0) pos = 0;
  if (pos >= len || n < 0) return tmp_from("", 0);
  int rest = len - pos;
  if (n == 0 || n > rest) n = rest;
  return tmp_from(text + pos, static_cast<size_t>(n));
}

char *sys_string_word_first(const char *text) {
  if (!text) return nullptr;
  const char *p = text;
  while (*p && is_word_sep(*p)) ++p;
  // A text made only of separators, or "", comes back whole, so "   " gives "   ".
  if (!*p) return sys_tmpstr_create(text);
  const char *e = p;
  while (*e && !is_word_sep(*e)) ++e;
  return tmp_from(p, static_cast<size_t>(e - p));
}

char *sys_string_trim(const char *text) {
  if (empty(text)) return tmp_from("", 0);
  const char *b = text;
  while (*b && is_white(*b)) ++b;
  const char *e = b + std::strlen(b);
  while (e > b && is_white(e[-1])) --e;
  return tmp_from(b, static_cast<size_t>(e - b));
}

char *sys_string_trim_right(char *text) {
  // Writes into the caller's buffer; null and "" are returned as given.
  if (empty(text)) return text;
  size_t n = std::strlen(text);
  while (n > 0 && is_white(text[n - 1])) --n;
  text[n] = '\0';
  return text;
}

char *sys_string_to_lower(const char *text) {
  if (!text) return nullptr;
  char *r = sys_tmpstr_create(text);
  // The unsigned char cast keeps tolower defined for bytes above 127.
  for (char *p = r; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return r;
}

char *sys_string_to_upper(const char *text) {
  if (!text) return nullptr;
  char *r = sys_tmpstr_create(text);
  for (char *p = r; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return r;
}

// Example "a\\b\tc": the backslash and the tab each gain a backslash in front but stay themselves,
// and "%" is doubled. The reserve covers the worst case, where every character is doubled.
char *sys_string_demarcate(const char *text) {
  if (!text) return nullptr;
  std::string out;
  out.reserve(std::strlen(text) * 2);
  for (const char *p = text; *p; ++p) {
    switch (*p) {
      case '%':
        out += '%';
        break;
      case '\\':
      case '\t':
      case '\n':
      case '\v':
      case '\f':
      case '\r':
        out += '\\';
        break;
      default:
        break;
    }
    out += *p;
  }
  return tmp_from(out.data(), out.size());
}

char *sys_string_from_argv_from_index(int argc, char **argv, int first) {
  // first is clamped into 0..argc-1, so 5 with three arguments gives only the last one. A null
  // entry adds an empty word but keeps its separating blank.
  if (argc < 1 || !argv) return tmp_from("", 0);
  if (first < 0) first = 0;
  if (first >= argc) first = argc - 1;
  std::string out;
  for (int i = first; i < argc; ++i) {
    if (i > first) out += ' ';
    if (argv[i]) out += argv[i];
  }
  return tmp_from(out.data(), out.size());
}

char *sys_string_from_argv(int argc, char **argv) {
  return sys_string_from_argv_from_index(argc, argv, 0);
}

// atoi and atol are undefined past their range; strtol clamps, and so do we.
int sys_atoi(const char *text) {
  if (empty(text)) return 0;
  long v = std::strtol(text, nullptr, 10);
  // strtol saturates at LONG_MIN or LONG_MAX, and the long is then clamped to int, so "2147483648"
  // gives INT_MAX even where long is wider.
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}
long sys_atol(const char *text) {
  return empty(text) ? 0 : std::strtol(text, nullptr, 10);
}
double sys_atof(const char *text) {
  // No clamping is done here; an empty text gives 0.0 without calling atof.
  return empty(text) ? 0.0 : std::atof(text);
}

char *sys_string_wordexp(const char *text) {
  if (empty(text)) return nullptr;
  wordexp_t we;
  // Never run a command: a value from outside must not reach a shell.
  int rc = wordexp(text, &we, WRDE_NOCMD | WRDE_UNDEF | WRDE_SHOWERR);
  // WRDE_UNDEF turns an unset variable into an error, so "$UNSET" comes back as itself. Only
  // WRDE_NOSPACE leaves a partly filled we that needs wordfree.
  if (rc != 0) {
    if (rc == WRDE_NOSPACE) wordfree(&we);
    return sys_tmpstr_create(text);
  }
  // Only the first word is kept; an expansion to no words gives the text itself.
  char *r = we.we_wordc > 0 ? sys_tmpstr_create(we.we_wordv[0]) : sys_tmpstr_create(text);
  wordfree(&we);
  return r;
}
