// What the stand-in's model file and DD name routines share.
#pragma once

#include <string>

#include "standins/catia/catstand_internal.h"

namespace catstand_files {

// The field helpers every stand-in routine uses.
inline std::string text(const char *field, int width) {
  return catstand_internal::text_of(field, width);
}
using catstand_internal::put;
// The data set name the way allocation lists show it: upper case.
std::string upper(std::string text);
// The directory a DD name stands for; a CATSTAND_ERR_* code when none.
int dd_directory(const std::string &ddname, std::string *directory);
// "<directory>/<file name>.model" for a title.
std::string model_path(const std::string &directory, const std::string &title);
// Splits a declaration value into its directory and DL name; 0 when it is
// not two words.
int value_split(const std::string &value, std::string *directory, std::string *dlname);

}  // namespace catstand_files
