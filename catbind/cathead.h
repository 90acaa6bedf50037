// The header records CATIA reads in a loaded module, defined once for the
// modules and for the stand-in host that loads them.
//
// CATIA finds a module through its exported record `cathead`, which points
// to the module's binder block. The block names the module's entry routine
// and holds the slot that CATIA fills at load with its binder routine; every
// binding stub of the module reaches CATIA through that slot (catsybnd.h).
// The dialog modules follow the block with their routine table, and the
// small modules place one entry record between `cathead` and the block;
// the package module has both, the entry record and the routine table.
//
// The records keep the order of their fields. An address is pointer-sized,
// so on a 64-bit host the routine table entry and the entry record grow by
// the alignment of their address; the offsets asserted below are the
// contract between a module and its host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Any routine, by address; a caller casts it back to the routine's own type.
typedef void (*cat_routine)();
// A dialog routine, as CATIA calls the routines of a table and a module's
// entry routine: no arguments; a predicate answers through the result.
typedef int (*cat_dialog_routine)();
// CATIA's binder routine: the routine of that name (upper case, terminated),
// or null when CATIA has none.
typedef cat_routine (*cat_binder)(const char *name);

// `cathead`: 12 zero bytes, the 16-character time stamp of the build, a word
// (0x02000000), the address of the binder block.
struct cat_header {
  char zero[12];
  char stamp[16];
  uint32_t word;
  struct cat_binder_block *block;
};

// The header's time stamp in 16 characters, "YYYY-MM-DD HH:MM", from the
// compiler's __DATE__ ("Mmm dd yyyy") and __TIME__ ("hh:mm:ss"), which the
// module passes so that the stamp is its own build's.
inline void cat_build_stamp(char *stamp, const char *date, const char *time) {
  static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  int month = 1;
  for (int m = 0; m < 12; ++m)
    if (std::strncmp(months + 3 * m, date, 3) == 0) month = m + 1;
  char text[32];
  std::snprintf(text, sizeof text, "%.4s-%02d-%c%c %.5s", date + 7, month,
                date[4] == ' ' ? '0' : date[4], date[5], time);
  std::memcpy(stamp, text, 16);
}

// The binder block: a zero word, "BINDER  ", the word 48, the word
// 0x40000000, the entry routine, zero words, and at byte 40 the slot CATIA
// fills with its binder routine.
struct cat_binder_block {
  uint32_t zero;
  char name[8];
  uint32_t length;
  uint32_t flags;
  cat_routine entry;
  uint32_t reserved[2];
  cat_binder binder;
};

// One entry of a routine table: the routine's name in upper case padded with
// zero bytes to 12, and its address. A table ends with the name "FINTABLE".
struct cat_routine_entry {
  char name[12];
  cat_routine address;
};

// The name that closes a routine table, and the width of a name.
constexpr char CAT_TABLE_END[] = "FINTABLE";
constexpr int CAT_ROUTINE_NAME_LEN = 12;

// A dialog module's image: `cathead`, its binder block and the routine table
// (n entries with the closing one), one record so that they stay contiguous.
// The module exports it under the name `cathead`; CATIA reads its start as
// the header record.
template <int N>
struct cat_dialog_image {
  cat_header head;
  cat_binder_block block;
  cat_routine_entry table[N];
};

// The entry record of a small module: count 1, the 8-character entry name,
// the entry routine.
struct cat_entry_record {
  uint32_t count;
  char name[8];
  cat_routine entry;
};

// A small module's image: `cathead`, its entry record and the binder block,
// one record so that they stay contiguous (exported as `cathead`).
struct cat_small_image {
  cat_header head;
  cat_entry_record entry;
  cat_binder_block block;
};

// The package module's image: `cathead`, one entry record, the binder
// block and the routine table (n entries with the closing one), one record
// so that they stay contiguous (exported as `cathead`).
template <int N>
struct cat_package_image {
  cat_header head;
  cat_entry_record entry;
  cat_binder_block block;
  cat_routine_entry table[N];
};

constexpr uint32_t CAT_HEADER_WORD = 0x02000000;
constexpr uint32_t CAT_BINDER_LENGTH = 48;
constexpr uint32_t CAT_BINDER_FLAGS = 0x40000000;

static_assert(sizeof(void *) == 8, "the record layout below is the 64-bit one");
static_assert(offsetof(cat_header, stamp) == 12);
static_assert(offsetof(cat_header, word) == 28);
static_assert(offsetof(cat_header, block) == 32);
static_assert(sizeof(cat_header) == 40);
static_assert(offsetof(cat_binder_block, name) == 4);
static_assert(offsetof(cat_binder_block, length) == 12);
static_assert(offsetof(cat_binder_block, flags) == 16);
static_assert(offsetof(cat_binder_block, entry) == 24);
static_assert(offsetof(cat_binder_block, binder) == 40);
static_assert(sizeof(cat_binder_block) == CAT_BINDER_LENGTH);
static_assert(offsetof(cat_routine_entry, address) == 16);
static_assert(sizeof(cat_routine_entry) == 24);
static_assert(sizeof(CAT_TABLE_END) - 1 <= CAT_ROUTINE_NAME_LEN);
static_assert(offsetof(cat_dialog_image<2>, block) == sizeof(cat_header));
static_assert(offsetof(cat_dialog_image<2>, table) ==
              sizeof(cat_header) + sizeof(cat_binder_block));
static_assert(sizeof(cat_dialog_image<2>) == 40 + 48 + 2 * 24);
static_assert(offsetof(cat_entry_record, name) == 4);
static_assert(offsetof(cat_entry_record, entry) == 16);
static_assert(sizeof(cat_entry_record) == 24);
static_assert(offsetof(cat_small_image, entry) == sizeof(cat_header));
static_assert(offsetof(cat_small_image, block) == sizeof(cat_header) + sizeof(cat_entry_record));
static_assert(sizeof(cat_small_image) == 40 + 24 + 48);
static_assert(offsetof(cat_package_image<2>, entry) == sizeof(cat_header));
static_assert(offsetof(cat_package_image<2>, block) ==
              sizeof(cat_header) + sizeof(cat_entry_record));
static_assert(offsetof(cat_package_image<2>, table) ==
              sizeof(cat_header) + sizeof(cat_entry_record) + sizeof(cat_binder_block));
static_assert(sizeof(cat_package_image<2>) == 40 + 24 + 48 + 2 * 24);
