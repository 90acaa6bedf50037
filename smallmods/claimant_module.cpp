// What makes the layer the module claimant: its image, whose binder slot
// CATIA fills at load; every stub binds through it.
#include "catbind/catsybnd.h"
#include "smallmods/claimant.h"
#include "smallmods/module_image.h"

cat_small_image cathead = smallmods_image("CLAIMANT", reinterpret_cast<cat_routine>(&claimant));

namespace {

const bool bound_through_own_block =
    (cathead.head.block = &cathead.block, catsybnd_block_set(&cathead.block), true);

}  // namespace
