// Between the files of this layer: the stubs' bindings are forgotten by the
// state reset.
#pragma once

namespace catbind_internal {

void forget_bindings();         // catia_routines.cpp
void forget_dialog_bindings();  // catia_dialog.cpp

}  // namespace catbind_internal
