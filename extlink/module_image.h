// The link module's image as CATIA reads it: `cathead` (the header, the
// binder block naming the entry routine `mtgii`, and the routine table of
// "MTGII" closed by "FINTABLE", one record so that they stay contiguous),
// the exported word `lmfonc` (the table's first entry) and `mtgii`. No
// dialog is declared.
#pragma once

#include "catbind/cathead.h"

using extlink_module_image = cat_dialog_image<2>;

extern "C" {
__attribute__((visibility("default"))) extern extlink_module_image cathead;
__attribute__((visibility("default"))) extern cat_routine_entry *const lmfonc;
// The module entry CATIA calls when it runs the module: "START MTGII" and
// "BEFORE EXTLKMOD CMD" on standard output, extlkmod, "END OF MTGII", then
// CATIA's gggg91 and ggggop for ever, so control stays with CATIA's dialog.
// Never returns.
__attribute__((visibility("default"))) int mtgii();
}
