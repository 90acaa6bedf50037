// The module-wide state of this layer, in one list, with the reset the tests
// use:
//   - the binder block catsybnd reads, and this layer's own block with its
//     binder slot (catsybnd.cpp);
//   - the address each binding stub bound (catia_routines.cpp).
#pragma once

// Forgets every binding, names this layer's own block again and empties its
// binder slot.
void catbind_state_reset();
