// The package module's image as CATIA reads it: the exported record
// `cathead` (the header, the entry record naming "MTGII   ", the binder
// block and the routine table of the 23 routines closed by "FINTABLE", one
// record so that they stay contiguous), the exported word `lmfonc` (the
// table's first entry) and `mtgii`, which declares the dialog (pak_declare)
// and answers 0. Defined by the module file (wbdrive_module.cpp) alone, so
// that a program linking the layer keeps its own.
#pragma once

#include "catbind/cathead.h"
#include "package/catalog.h"

using pak_module_image = cat_package_image<PAK_TABLE_ENTRIES>;

extern "C" {
__attribute__((visibility("default"))) extern pak_module_image cathead;
__attribute__((visibility("default"))) extern cat_routine_entry *const lmfonc;
__attribute__((visibility("default"))) int mtgii();
}

// The image filled: header, entry record and block (its header's block
// address left for the module file to set), the routine table.
pak_module_image pak_image(cat_routine mtgii);
