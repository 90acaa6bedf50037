// The CATIA routines the system calls, each through a binding stub of the
// same name: on its first call the stub binds the routine (catsybnd.h), then
// hands its arguments on unchanged, on this and every later call. Each is a
// row of catia_routines.def, which holds their contracts.
#pragma once

#include "catbind/catia_routine.h"

#define CATIA_ROUTINE(name, result, unbound, ...) CATBIND_DECLARE(name, result, __VA_ARGS__)
#include "catbind/catia_routines.def"
#undef CATIA_ROUTINE
