// Modules whose records the loader must not trust: a cathead too small for a
// header (MODULE_SMALL_CATHEAD), a header whose block lies outside the record
// (MODULE_HEADER_ONLY), a record in read-only memory, where the binder slot
// cannot be written (MODULE_CONST_CATHEAD), an lmfonc too small for an
// address (MODULE_TINY_LMFONC), and a good one whose names fill all 12
// bytes (MODULE_FULL_NAMES).
#include <cstring>

#include "catbind/cathead.h"

namespace {

int entry() {
  return 0;
}

// For records that must be constant (never called: those modules are
// refused).
[[maybe_unused]] void never_called() {}

[[maybe_unused]] const cat_routine kEntry = reinterpret_cast<cat_routine>(&entry);

}  // namespace

#if defined(MODULE_SMALL_CATHEAD)

extern "C" {
__attribute__((visibility("default"))) char cathead[16] = {};
__attribute__((visibility("default"))) void *lmfonc = nullptr;
}

#elif defined(MODULE_HEADER_ONLY)

extern "C" {
__attribute__((visibility("default"))) extern cat_header cathead;
}
cat_binder_block block_elsewhere = {0,
                                    {'B', 'I', 'N', 'D', 'E', 'R', ' ', ' '},
                                    CAT_BINDER_LENGTH,
                                    CAT_BINDER_FLAGS,
                                    &never_called,
                                    {0, 0},
                                    nullptr};
cat_header cathead = {{}, {}, CAT_HEADER_WORD, &block_elsewhere};
extern "C" {
__attribute__((visibility("default"))) void *lmfonc = &block_elsewhere + 1;
}

#elif defined(MODULE_CONST_CATHEAD)

extern "C" {
__attribute__((visibility("default"))) extern const cat_dialog_image<2> cathead;
__attribute__((visibility("default"))) extern const cat_routine_entry *const lmfonc;
}
const cat_dialog_image<2> cathead = {
    {{}, {}, CAT_HEADER_WORD, const_cast<cat_binder_block *>(&cathead.block)},
    {0,
     {'B', 'I', 'N', 'D', 'E', 'R', ' ', ' '},
     CAT_BINDER_LENGTH,
     CAT_BINDER_FLAGS,
     &never_called,
     {0, 0},
     nullptr},
    {{{'O', 'N', 'E'}, &never_called}, {{'F', 'I', 'N', 'T', 'A', 'B', 'L', 'E'}, nullptr}}};
const cat_routine_entry *const lmfonc = cathead.table;

#else  // MODULE_TINY_LMFONC, MODULE_FULL_NAMES

namespace {
cat_dialog_image<3> make();
}
extern "C" {
__attribute__((visibility("default"))) cat_dialog_image<3> cathead = make();
#if defined(MODULE_TINY_LMFONC)
__attribute__((visibility("default"))) char lmfonc = 0;
#else
__attribute__((visibility("default"))) extern cat_routine_entry *const lmfonc;
cat_routine_entry *const lmfonc = cathead.table;
#endif
}

namespace {

cat_dialog_image<3> make() {
  cat_dialog_image<3> image{};
  image.head.word = CAT_HEADER_WORD;
  image.head.block = &cathead.block;
  std::memcpy(image.block.name, "BINDER  ", 8);
  image.block.length = CAT_BINDER_LENGTH;
  image.block.flags = CAT_BINDER_FLAGS;
  image.block.entry = kEntry;
  std::memcpy(image.table[0].name, "ABCDEFGHIJKL", 12);  // no zero byte at all
  std::memcpy(image.table[1].name, "MNOPQRSTUVWX", 12);
  std::memcpy(image.table[2].name, CAT_TABLE_END, sizeof CAT_TABLE_END);
  for (auto &e : image.table) e.address = kEntry;
  return image;
}

}  // namespace

#endif
