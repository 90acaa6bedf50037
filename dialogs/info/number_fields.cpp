// Fixed-width number fields.
#include "dialogs/info/number_fields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Text that is too long is cut to its first width characters, and shorter text is padded with
// blanks on the left, so "1.500" in width 8 becomes "   1.500".
std::string right(const std::string &text, size_t width) {
  if (text.size() >= width) return text.substr(0, width);
  return std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string number_field_f8_3(double v) {
  if (!std::isfinite(v)) return std::string(8, '*');
  char text[64];
  int n = std::snprintf(text, sizeof text, "%.3f", v);
  // snprintf returns the length the whole text would need, so 123456.789 gives "123456.789" (10
  // characters), which does not fit and becomes eight asterisks.
  if (n < 0 || n > 8) return std::string(8, '*');
  return right(text, 8);
}

std::string number_field_e23_16(double v) {
  if (std::isnan(v)) return right("NaN", 23);
  if (std::isinf(v)) return right(v < 0 ? "-Infinity" : "Infinity", 23);
  std::string sign = v < 0 ? "-" : " ";
  std::string digits(16, '0');
  int exponent = 0;
  if (v != 0) {
    // 16 significant digits, rounded once: d.ddddddddddddddde+XX.
    char text[64];
    std::snprintf(text, sizeof text, "%.15e", std::fabs(v));
    // "%.15e" of 12.5 gives "1.250000000000000e+01": the digit before the point and the 15 after
    // it make the 16 digits "1250000000000000".
    digits = std::string(1, text[0]) + std::string(text + 2, 15);
    // text+18 is the exponent's sign, so atoi reads "+01" (or "+100") as 1; adding 1 moves the
    // point before the first digit, giving 0.125E+02.
    exponent = std::atoi(text + 18) + 1;
  }
  char tail[16];
  int magnitude = std::abs(exponent);
  // Exponents up to 99 keep "E" and two digits; 100 and above become a sign and three digits with
  // no "E".
  if (magnitude <= 99)
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', magnitude);
  else
    std::snprintf(tail, sizeof tail, "%c%03d", exponent < 0 ? '-' : '+', magnitude);
  return right(sign + "0." + digits + tail, 23);
}
