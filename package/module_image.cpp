/*
 * Builds the package module's image by value: header stamped with the build time and marked, entry
 * record and binder block named and pointed at the given routine, routine table filled.
 */
#include "package/module_image.h"

#include <cstring>

pak_module_image pak_image(cat_routine entry) {
  pak_module_image image{};
  cat_build_stamp(image.head.stamp, __DATE__, __TIME__);
  image.head.word = CAT_HEADER_WORD;
  image.entry.count = 1;
  std::memcpy(image.entry.name, "MTGII   ", sizeof image.entry.name);
  image.entry.entry = entry;
  std::memcpy(image.block.name, "BINDER  ", 8);
  image.block.length = CAT_BINDER_LENGTH;
  image.block.flags = CAT_BINDER_FLAGS;
  image.block.entry = entry;
  pak_routine_table(image.table, entry);
  return image;
}
