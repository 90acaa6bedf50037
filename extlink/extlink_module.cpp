// What makes the layer the module extlink: its stubs bind CATIA's routines
// through the binder slot of its own `cathead`, which CATIA fills when it
// loads the module (before it calls anything of it).
#include "catbind/catsybnd.h"
#include "extlink/module_image.h"

namespace {

const bool bound_through_own_block = (catsybnd_block_set(&cathead.block), true);

}  // namespace
