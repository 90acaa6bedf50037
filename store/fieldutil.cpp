/*
 * Implements the blank-padded field helpers. lastcr measures a field's text without its trailing
 * blanks. setchr changes ASCII letter case in place. strapp uses lastcr on both fields to append
 * field 2's text after field 1's, cut to fit and blank-filled to field 1's length.
 */
#include "store/fieldutil.h"

#include <cstring>

int lastcr(const char *field, int len) {
  if (!field) return 0;
  while (len > 0 && field[len - 1] == ' ') --len;
  return len > 0 ? len : 0;
}

int setchr(char *field, const int *mode, int len) {
  if (!field || !mode || *mode == 0) return 0;
  for (int i = 0; i < len; ++i) {
    // Plain ASCII ranges: bytes above 127 (accented letters) stay as they are.
    char &c = field[i];
    if (*mode > 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (*mode < 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return 0;
}

int strapp(char *field1, const char *field2, int *overflow, int len1, int len2) {
  if (overflow) *overflow = 0;
  if (!field1 || len1 <= 0) return 0;
  int a = lastcr(field1, len1);
  int b = field2 ? lastcr(field2, len2) : 0;
  // Example: "AB   " plus "CDEF" with len1 5 gives a=2 and b=4. Since 6>5, b becomes 3, the result
  // is "ABCDE" and overflow is 1.
  if (a + b > len1) {
    b = len1 - a;
    if (overflow) *overflow = 1;
  }
  // memmove is used rather than memcpy because field2 may be the same area as field1.
  if (b > 0) std::memmove(field1 + a, field2, static_cast<size_t>(b));
  if (a + b < len1) std::memset(field1 + a + b, ' ', static_cast<size_t>(len1 - a - b));
  return 0;
}
