/*
 * Builds the image CATIA reads when it loads the module, and the module's entry routine.
 * make_image fills the build stamp, a binder block whose entry is mtgii, and a two-record routine
 * table of MTGII and the end marker, and lmfonc points at that table. mtgii runs extlkmod once and
 * then hands control to CATIA's loop.
 */
#include "extlink/module_image.h"

#include <cstdio>
#include <cstring>

#include "catbind/catia_dialog.h"
#include "extlink/extlkmod.h"
#include "extlink/state_internal.h"

namespace {

template <typename Fn>
cat_routine as_routine(Fn fn) {
  return reinterpret_cast<cat_routine>(fn);
}

extlink_module_image make_image() {
  extlink_module_image image{};
  cat_build_stamp(image.head.stamp, __DATE__, __TIME__);
  image.head.word = CAT_HEADER_WORD;
  image.head.block = &cathead.block;
  std::memcpy(image.block.name, "BINDER  ", 8);
  image.block.length = CAT_BINDER_LENGTH;
  image.block.flags = CAT_BINDER_FLAGS;
  image.block.entry = as_routine(&mtgii);
  std::strncpy(image.table[0].name, "MTGII", sizeof image.table[0].name);
  image.table[0].address = as_routine(&mtgii);
  std::strncpy(image.table[1].name, CAT_TABLE_END, sizeof image.table[1].name);
  return image;
}

void line(const char *text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

}  // namespace

extlink_module_image cathead = make_image();
cat_routine_entry *const lmfonc = cathead.table;

int mtgii() {
  line("START MTGII");
  line("BEFORE EXTLKMOD CMD");
  extlkmod();
  line("END OF MTGII");
  for (;;) {
    gggg91();
    ggggop();
  }
}

// The binder slot is the only item of the image that is reset.
void extlink_image_state_reset() {
  cathead.block.binder = nullptr;
}

bool extlink_image_state_is_initial() {
  return cathead.block.binder == nullptr;
}
