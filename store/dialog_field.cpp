/*
 * Converts between blank-padded fixed-length dialog fields and strings. Reading stops at the first
 * NUL within the length and drops trailing whitespace. Writing copies up to the field length, pads
 * the rest with spaces and adds no terminator. The id helpers cut keys to CST_ID_MAXLEN.
 */
#include "store/dialog_field.h"

#include <cctype>
#include <cstring>

std::string cst_field_text(const int *len, const char *field) {
  if (!len || !field || *len <= 0) return {};
  // Only trailing whitespace goes: " a b\t " of length 6 reads as " a b".
  size_t n = strnlen(field, static_cast<size_t>(*len));
  while (n > 0 && std::isspace(static_cast<unsigned char>(field[n - 1]))) --n;
  return std::string(field, n);
}

std::string cst_field_id(const int *len, const char *field) {
  std::string id = cst_field_text(len, field);
  if (id.size() > CST_ID_MAXLEN) id.resize(CST_ID_MAXLEN);
  return id;
}

void cst_field_put_n(int len, char *field, const char *text) {
  if (!field || len <= 0) return;
  size_t cap = static_cast<size_t>(len);
  size_t n = text ? strnlen(text, cap) : 0;
  if (n) std::memcpy(field, text, n);
  // A 6-long field given "abc" becomes "abc" and three spaces; bytes past the length stay
  // untouched.
  if (n < cap) std::memset(field + n, ' ', cap - n);
}

void cst_field_put(const int *len, char *field, const char *text) {
  if (len) cst_field_put_n(*len, field, text);
}

std::string cst_id_cut(const char *key) {
  if (!key) return {};
  return std::string(key, strnlen(key, CST_ID_MAXLEN));
}

// The buffer needs room for CST_ID_MAXLEN bytes plus the terminator written at n.
void cst_id_copy(char *buffer, const char *key) {
  if (!buffer) return;
  size_t n = key ? strnlen(key, CST_ID_MAXLEN) : 0;
  if (n) std::memcpy(buffer, key, n);
  buffer[n] = '\0';
}
