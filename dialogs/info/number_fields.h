// Numbers in the fixed-width fields of the model information record.
#pragma once

#include <string>

// F8.3: 3 decimals, right-aligned in 8 characters; 8 asterisks when the
// number does not fit (or is not finite).
std::string number_field_f8_3(double v);
// E23.16: the sign or a blank, "0.", 16 digits, "E", the exponent's sign and
// 2 digits, right-aligned in 23 characters (12.5 gives
// " 0.1250000000000000E+02"). An exponent of 3 digits drops the "E", as the
// form does; a value that is not finite reads "NaN" or "Infinity".
std::string number_field_e23_16(double v);
