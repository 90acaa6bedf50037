// A module the loader must refuse: its binder block has the wrong tag
// (MODULE_BAD_TAG), or its routine table never closes (MODULE_NO_FINTABLE).
#include <cstring>

#include "catbind/cathead.h"

namespace {

int entry() {
  return 0;
}

cat_dialog_image<4> make();

}  // namespace

extern "C" {
__attribute__((visibility("default"))) cat_dialog_image<4> cathead = make();
__attribute__((visibility("default"))) extern cat_routine_entry *const lmfonc;
cat_routine_entry *const lmfonc = cathead.table;
}

namespace {

cat_dialog_image<4> make() {
  cat_dialog_image<4> image{};
  image.head.word = CAT_HEADER_WORD;
  image.head.block = &cathead.block;
#ifdef MODULE_BAD_TAG
  std::memcpy(image.block.name, "BINDEX  ", 8);
#else
  std::memcpy(image.block.name, "BINDER  ", 8);
#endif
  image.block.length = CAT_BINDER_LENGTH;
  image.block.flags = CAT_BINDER_FLAGS;
  image.block.entry = reinterpret_cast<cat_routine>(&entry);
  const char *names[4] = {"ONE", "TWO", "THREE", CAT_TABLE_END};
#ifdef MODULE_NO_FINTABLE
  names[3] = "FOUR";
#endif
  for (int i = 0; i < 4; ++i) {
    std::strncpy(image.table[i].name, names[i], sizeof image.table[i].name);
    image.table[i].address = reinterpret_cast<cat_routine>(&entry);
  }
  return image;
}

}  // namespace
