// The module-wide state of the module frame, in one list, with the reset the
// tests use. Each loaded copy of the module has its own of every item.
//
// clang-format off
// | file | variable | what it holds | at load, and after gii_module_state_reset |
// |---|---|---|---|
// | gii_catalog.cpp | gii_keywords | the menu keywords declared to CATIA, as the menu file left them | the built-in keywords |
// | module_image.cpp | cathead | the header, binder block and routine table; CATIA fills the block's binder slot | no binder |
// | module_image.cpp | work | the work areas handed over with the declaration | zeroed |
// clang-format on
#pragma once

// Built-in keywords, an empty binder slot, zeroed work areas.
void gii_module_state_reset();
