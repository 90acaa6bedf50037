// The reset of the module frame's module-wide state, for the tests. Each
// loaded copy of the module has its own of every item.
//
// Its items are listed in the layer's table, dialogs/module/dialog_state.h.
#pragma once

// Built-in keywords, an empty binder slot, zeroed work areas.
void gii_module_state_reset();
