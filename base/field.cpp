#include "base/field.h"

#include <cstring>

#include "base/text_internal.h"

int sys_field_textlen(const int *len, const char *field) {
  if (!len || !field || *len <= 0) return 0;
  size_t n = strnlen(field, static_cast<size_t>(*len));
  while (n > 0 && sys_text::is_white(field[n - 1])) --n;
  return static_cast<int>(n);
}

std::string sys_field_text(const int *len, const char *field) {
  return std::string(field ? field : "", static_cast<size_t>(sys_field_textlen(len, field)));
}

std::string sys_field_id(const int *len, const char *field) {
  std::string id = sys_field_text(len, field);
  if (id.size() > SYS_ID_MAXLEN) id.resize(SYS_ID_MAXLEN);
  return id;
}

void sys_field_put_n(int len, char *field, const char *text) {
  if (!field || len <= 0) return;
  size_t cap = static_cast<size_t>(len);
  size_t n = text ? strnlen(text, cap) : 0;
  if (n) std::memcpy(field, text, n);
  if (n < cap) std::memset(field + n, ' ', cap - n);
}

void sys_field_put(const int *len, char *field, const char *text) {
  if (len) sys_field_put_n(*len, field, text);
}

std::string sys_id_cut(const char *key) {
  if (!key) return {};
  return std::string(key, strnlen(key, SYS_ID_MAXLEN));
}

void sys_id_copy(char *buffer, const char *key) {
  if (!buffer) return;
  size_t n = key ? strnlen(key, SYS_ID_MAXLEN) : 0;
  if (n) std::memcpy(buffer, key, n);
  buffer[n] = '\0';
}

void c2fset(char *field, const char *text, const int *len) {
  sys_field_put(len, field, text);
}

char *f2cset(const char *field, const int *len) {
  int n = sys_field_textlen(len, field);
  return sys_text::tmp_copy(std::string_view(n ? field : "", static_cast<size_t>(n)));
}
