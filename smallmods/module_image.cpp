#include "smallmods/module_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The build's time stamp in 16 characters: "YYYY-MM-DD HH:MM".
void build_stamp(char *stamp) {
  static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char *date = __DATE__;  // "Mmm dd yyyy"
  const char *time = __TIME__;  // "hh:mm:ss"
  int month = 1;
  for (int m = 0; m < 12; ++m)
    if (std::strncmp(months + 3 * m, date, 3) == 0) month = m + 1;
  char text[32];
  std::snprintf(text, sizeof text, "%.4s-%02d-%c%c %.5s", date + 7, month,
                date[4] == ' ' ? '0' : date[4], date[5], time);
  std::memcpy(stamp, text, 16);
}

}  // namespace

cat_small_image smallmods_image(const char *name, cat_routine entry) {
  cat_small_image image{};
  build_stamp(image.head.stamp);
  image.head.word = CAT_HEADER_WORD;
  image.entry.count = 1;
  std::memset(image.entry.name, ' ', sizeof image.entry.name);
  std::memcpy(image.entry.name, name, std::min(std::strlen(name), sizeof image.entry.name));
  image.entry.entry = entry;
  std::memcpy(image.block.name, "BINDER  ", 8);
  image.block.length = CAT_BINDER_LENGTH;
  image.block.flags = CAT_BINDER_FLAGS;
  image.block.entry = entry;
  return image;
}
