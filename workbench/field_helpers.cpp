/*
 * Writes numbers into fixed-length, blank-padded fields and cleans, terminates or pads character
 * fields passed by pointer. itoa_f and ftoa_f format into a buffer and share put_number, which
 * logs and reports truncation. The other helpers work in place on the first *n bytes.
 */
#include "workbench/field_helpers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/field.h"
#include "base/message.h"

namespace {

int put_number(const char *text, const int *len, char *field) {
  if (!len || !field) return 1;
  // For example, "-12345" into a field of length 5 is cut to "-1234" and gives 1.
  int cut = static_cast<int>(std::strlen(text)) > *len;
  if (cut) sys_err_message(SYS_ERR_ERROR, "String %s may be truncated!", text);
  sys_field_put(len, field, text);
  // A length of 0 or less also gives 1, even though nothing was cut.
  return cut || *len <= 0;
}

}  // namespace

int itoa_f(const int *value, const int *len, char *field) {
  if (!value) return 1;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d", *value);
  return put_number(buf, len, field);
}

int ftoa_f(const float *value, const int *len, char *field) {
  if (!value) return 1;
  // "%f" of a large float runs to 40 digits and more.
  int need = std::snprintf(nullptr, 0, "%f", static_cast<double>(*value));
  std::string buf(static_cast<size_t>(need) + 1, '\0');
  std::snprintf(buf.data(), buf.size(), "%f", static_cast<double>(*value));
  return put_number(buf.c_str(), len, field);
}

int regular_char_test(char *text, const int *n) {
  if (!text || !n) return 0;
  int replaced = 0;
  for (int i = 0; i < *n; i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Bytes above 126 are caught because the byte is read as unsigned.
    if (c < 32 || c > 126 || c == '"' || c == '\'' || c == '`' || c == '{' || c == '}') {
      text[i] = ' ';
      replaced = 1;
    }
  }
  return replaced;
}

void remove_blanks(char *field, const int *n) {
  if (!field || !n || *n <= 0) return;
  int last = *n - 1;
  while (last >= 0 && field[last] == ' ') last--;
  // If the last byte is not a blank, last stays at *n - 1 and the terminator overwrites it: "abcd"
  // with n 4 becomes "abc". If every byte is blank, last ends at -1 and the terminator goes to
  // byte 0.
  field[last == *n - 1 ? last : last + 1] = '\0';
}

void mark_return_par(char *field, const int *n) {
  if (!field || !n || *n < 1) return;
  std::memset(field, ' ', static_cast<size_t>(*n - 1));
  field[*n - 1] = '\0';
}

void put_blanks(char *field, const int *n) {
  if (!field || !n || *n <= 0) return;
  // strnlen stops at *n, so without a terminator in range len equals *n and nothing is filled.
  size_t len = strnlen(field, static_cast<size_t>(*n));
  std::memset(field + len, ' ', static_cast<size_t>(*n) - len);
}
