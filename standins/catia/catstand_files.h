// What the stand-in's model file and DD name routines share.
#pragma once

#include <string>

namespace catstand_files {

// The field's text: up to its width or a zero byte, without trailing blanks.
std::string text(const char *field, int width);
// Writes the text cut to the width and blank-padded; a null field: nothing.
void put(char *field, int width, const std::string &text);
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
