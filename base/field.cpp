/*
 * Converts between blank-padded, unterminated character fields and C++ texts. Input goes through
 * sys_field_textlen, on which sys_field_text and sys_field_id build; output goes through
 * sys_field_put_n. The trimmed and blank checks share without_trailing_blanks, whose rule for zero
 * bytes the caller picks, and view_of turns a length and a pointer into a view for them.
 */
#include "base/field.h"

#include <cstring>

#include "base/text_internal.h"

int sys_field_textlen(const int *len, const char *field) {
  if (!len || !field || *len <= 0) return 0;
  // strnlen stops at a zero byte inside the field and never reads past len. Trailing white space,
  // tabs included, is then dropped. Example: "ab\0cd" of length 5 gives 2.
  size_t n = strnlen(field, static_cast<size_t>(*len));
  while (n > 0 && sys_text::is_white(field[n - 1])) --n;
  return static_cast<int>(n);
}

std::string sys_field_text(const int *len, const char *field) {
  return std::string(field ? field : "", static_cast<size_t>(sys_field_textlen(len, field)));
}

std::string sys_field_id(const int *len, const char *field) {
  std::string id = sys_field_text(len, field);
  // The cut comes after trimming: "JOBJ100000  " of length 12 trims to 10 characters and is cut to
  // "JOBJ10000".
  if (id.size() > SYS_ID_MAXLEN) id.resize(SYS_ID_MAXLEN);
  return id;
}

void sys_field_put_n(int len, char *field, const char *text) {
  if (!field || len <= 0) return;
  size_t cap = static_cast<size_t>(len);
  size_t n = text ? strnlen(text, cap) : 0;
  if (n) std::memcpy(field, text, n);
  // The rest of the field is blanked and no terminator is written: "abc" written into a length of
  // 6 becomes "abc" followed by three blanks.
  if (n < cap) std::memset(field + n, ' ', cap - n);
}

void sys_field_put(const int *len, char *field, const char *text) {
  if (len) sys_field_put_n(*len, field, text);
}

void sys_field_clear(int len, char *field) {
  if (field && len > 0) std::memset(field, ' ', static_cast<size_t>(len));
}

namespace {

// The field up to its last byte that is not a blank.
std::string_view without_trailing_blanks(std::string_view field, sys_field_zero zero) {
  // find returns npos when the field holds no zero byte, and substr then keeps the whole field.
  // Under SYS_FIELD_ZERO_BLANK only zero bytes at the tail count as blanks, so "ab\0cd " keeps its
  // inner zero.
  if (zero == SYS_FIELD_ZERO_END) field = field.substr(0, field.find('\0'));
  size_t n = field.size();
  while (n > 0 && (field[n - 1] == ' ' || (zero == SYS_FIELD_ZERO_BLANK && field[n - 1] == '\0')))
    --n;
  return field.substr(0, n);
}

std::string_view view_of(int len, const char *field) {
  if (!field || len <= 0) return {};
  return std::string_view(field, static_cast<size_t>(len));
}

}  // namespace

std::string sys_field_trimmed(std::string_view field, sys_field_zero zero) {
  return std::string(without_trailing_blanks(field, zero));
}

std::string sys_field_trimmed(int len, const char *field, sys_field_zero zero) {
  return sys_field_trimmed(view_of(len, field), zero);
}

bool sys_field_is_blank(std::string_view field, sys_field_zero zero) {
  return without_trailing_blanks(field, zero).empty();
}

bool sys_field_is_blank(int len, const char *field, sys_field_zero zero) {
  return sys_field_is_blank(view_of(len, field), zero);
}

std::string sys_field_padded(int len, std::string_view text) {
  if (len <= 0) return {};
  std::string f(text.substr(0, static_cast<size_t>(len)));
  f.resize(static_cast<size_t>(len), ' ');
  return f;
}

std::string sys_id_cut(const char *key) {
  if (!key) return {};
  return std::string(key, strnlen(key, SYS_ID_MAXLEN));
}

void sys_id_copy(char *buffer, const char *key) {
  if (!buffer) return;
  size_t n = key ? strnlen(key, SYS_ID_MAXLEN) : 0;
  if (n) std::memcpy(buffer, key, n);
  // At most 9 bytes plus the terminator are written, so no more than SYS_ID_BUFLEN bytes.
  buffer[n] = '\0';
}

void c2fset(char *field, const char *text, const int *len) {
  sys_field_put(len, field, text);
}

char *f2cset(const char *field, const int *len) {
  int n = sys_field_textlen(len, field);
  // For n of 0 the empty literal is used, so a null field is never read.
  return sys_text::tmp_copy(std::string_view(n ? field : "", static_cast<size_t>(n)));
}
