// What makes the layer the module docview: its image, whose binder slot
// CATIA fills at load; every stub binds through it.
#include "catbind/catsybnd.h"
#include "smallmods/docview.h"
#include "smallmods/module_image.h"

cat_small_image cathead = smallmods_image("DOCVIEW ", reinterpret_cast<cat_routine>(&docview));

namespace {

const bool bound_through_own_block =
    (cathead.head.block = &cathead.block, catsybnd_block_set(&cathead.block), true);

}  // namespace
