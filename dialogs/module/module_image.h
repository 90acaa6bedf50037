// The module's image as CATIA reads it: the exported record `cathead` (the
// header, the binder block naming the entry routine `mtgii`, and the routine
// table, in one record so that they stay contiguous), the exported word
// `lmfonc` (the table's first entry) and `mtgii`, which declares the dialog.
//
// The routine table holds the 153 dialog routines in the order of
// gii_routines, closed by "FINTABLE". Its first entry is CATIA's own hmkmot,
// reached through its binding stub; the others come from dialog_routines.h,
// and a routine not built yet is a
// placeholder that writes " NAME: not in this module yet" to standard output
// and answers 0.
#pragma once

#include "catbind/cathead.h"
#include "dialogs/module/gii_catalog.h"

constexpr int GII_TABLE_ENTRIES = GII_ROUTINES + 1;  // and "FINTABLE"

using gii_module_image = cat_dialog_image<GII_TABLE_ENTRIES>;

extern "C" {
__attribute__((visibility("default"))) extern gii_module_image cathead;
__attribute__((visibility("default"))) extern cat_routine_entry *const lmfonc;
// Declares the dialog to CATIA, in this order: gggg30 ("V4R1    "), gggg40,
// gggg41, the program and routine names (the module's gggg50, which hands
// them to gggg51 with `lmfonc`), the menus (gggg60), the menu keywords from
// the menu file (gii_keywords_from_menu_file), gggg70 to close, and gggg20
// ("INTERNAL ERROR GII;"). CATIA's results are not looked at. Returns 0.
__attribute__((visibility("default"))) int mtgii();
}
