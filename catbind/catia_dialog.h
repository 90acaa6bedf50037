// CATIA's dialog routines that a dialog module calls, each through a binding
// stub of the same name (as in catia_routines.h): the declaration of the
// module's dialog and `hmkmot`. Each is a row of catia_dialog.def, which
// holds their contracts.
#pragma once

#include "catbind/catia_routine.h"

#define CATIA_ROUTINE(name, result, unbound, ...) CATBIND_DECLARE(name, result, __VA_ARGS__)
#include "catbind/catia_dialog.def"
#undef CATIA_ROUTINE
