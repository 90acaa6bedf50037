// The dialog routines built so far, by the name CATIA's dialog program calls
// them. Each is called without arguments in CATIA's dialog convention and
// answers 0 (isstat answers its predicate); the routine table of the module
// image (module_image.h) takes its entries from here and keeps a placeholder
// for every other name. The list stands above every family
// (dialogs/dialog_routines.cpp), since it names their routines: the image
// reaches them through this one function, the only call of module/ upward.
#pragma once

#include "catbind/cathead.h"

// The routine of that name ("STATLI", upper case, no blanks); null when it is
// not built yet.
cat_routine gii_built_routine(const char *name);
