// The image of a small module: `cathead`, its entry record (count 1, the
// 8-character entry name, the entry routine) and its binder block, whose
// entry is the same routine. Each module file defines its own `cathead`
// from smallmods_image and points the header at its own block.
#pragma once

#include "catbind/cathead.h"
#include "smallmods/export.h"

extern "C" {
SMALLMODS_EXPORT extern cat_small_image cathead;
}

// The records filled but for the header's block address. name: 8
// characters, blank-padded.
cat_small_image smallmods_image(const char *name, cat_routine entry);
