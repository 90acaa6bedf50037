// What makes the package layer the module wbdrive: its image, whose binder
// slot CATIA fills at load (every stub binds through it), and `mtgii`.
#include "catbind/catsybnd.h"
#include "package/module_image.h"

pak_module_image cathead = pak_image(reinterpret_cast<cat_routine>(&mtgii));
cat_routine_entry *const lmfonc = cathead.table;

namespace {

const bool bound_through_own_block =
    (cathead.head.block = &cathead.block, catsybnd_block_set(&cathead.block), true);

}  // namespace

int mtgii() {
  pak_declare(&lmfonc);
  return 0;
}
