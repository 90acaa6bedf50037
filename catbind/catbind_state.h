// The module-wide state of this layer, in one list, with the reset the tests
// use. A loaded module has its own copy of every item; the test that loads
// two modules into one process checks each for that separation.
//
// The table is the list of record (rows as in base/state.h, checked the
// same way by build_state_lists and the layer's state test).
//
// clang-format off
// | file | variable | what it holds | at load, and after catbind_state_reset |
// |---|---|---|---|
// | catsybnd.cpp | layer_block | this layer's own binder block, with its binder slot | named "BINDER  ", no binder |
// | catsybnd.cpp | current | the binder block catsybnd reads | this layer's own block |
// | catia_routines.cpp | bindings | the address each binding stub bound | none bound |
// | catsymb.cpp | binder | the binder CATSYMB handed back | none |
// | catsymb.cpp | bindings | the routines bound through it, by name | none bound |
// | catia_dialog.cpp | bindings | the address each dialog routine's stub bound | none bound |
// clang-format on
#pragma once

// Forgets every binding, names this layer's own block again and empties its
// binder slot; forgets the binder CATSYMB handed back.
void catbind_state_reset();
