// The CATIA routines the customer exit library calls, each through a binding
// stub of the same name that binds through CATSYMB (catsymb.h) on its first
// call. Each is a row of catsymb_routines.def, which holds their contracts.
#pragma once

#include "catbind/catia_routine.h"

#define CATIA_ROUTINE(name, result, unbound, ...) CATBIND_DECLARE(name, result, __VA_ARGS__)
#include "catbind/catsymb_routines.def"
#undef CATIA_ROUTINE
