/*
 * Builds a small module's image by value: a build stamp and header word, one entry record with the
 * blank-padded name, and a binder block naming the same routine. The caller sets the header's
 * block address.
 */
#include "smallmods/module_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

cat_small_image smallmods_image(const char *name, cat_routine entry) {
  cat_small_image image{};
  cat_build_stamp(image.head.stamp, __DATE__, __TIME__);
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
