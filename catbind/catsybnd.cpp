/*
 * Binds CATIA routines by name through the binder routine held in the slot of the current binder
 * block, logging an Error message when the slot is empty or the binder does not know the name. The
 * layer keeps its own block, built like a module's, and uses it until catsybnd_block_set names
 * another. catbind_state_reset forgets the stubs' and the dialog's bindings, rebuilds that block
 * and clears the CATSYMB state.
 */
#include "catbind/catsybnd.h"

#include "base/message.h"
#include "catbind/catbind_internal.h"
#include "catbind/catbind_state.h"
#include "catbind/catsymb.h"

namespace {

// b{} zeroes every field, so the binder slot starts null; the blank-padded name is copied as
// exactly 8 bytes, without its terminator.
cat_binder_block own_block() {
  cat_binder_block b{};
  const char name[] = "BINDER  ";
  for (int i = 0; i < 8; ++i) b.name[i] = name[i];
  b.length = CAT_BINDER_LENGTH;
  b.flags = CAT_BINDER_FLAGS;
  return b;
}

cat_binder_block layer_block = own_block();
cat_binder_block *current = &layer_block;

}  // namespace

cat_routine catsybnd(const char *name) {
  // A null or empty name is refused before the binder is read, so it logs nothing.
  if (!name || !*name) return nullptr;
  cat_binder binder = current->binder;
  if (!binder) {
    sys_err_message(SYS_ERR_ERROR, "No CATIA binder to bind routine %s", name);
    return nullptr;
  }
  cat_routine routine = binder(name);
  if (!routine) sys_err_message(SYS_ERR_ERROR, "CATIA routine %s not found by the binder", name);
  return routine;
}

cat_binder_block *catsybnd_block() {
  return current;
}

void catsybnd_block_set(cat_binder_block *block) {
  current = block ? block : &layer_block;
}

void catbind_state_reset() {
  catbind_internal::forget_bindings();
  catbind_internal::forget_dialog_bindings();
  // Rebuilding the block also drops any binder a test wrote into its slot.
  layer_block = own_block();
  current = &layer_block;
  catsymb_state_reset();
}
