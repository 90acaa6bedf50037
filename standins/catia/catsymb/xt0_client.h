// The stand-in CATSYMB's binder for a process without a stand-in session:
// only the external-task routines, which reach the session of another
// process through its control socket (catstand_wire.h). Null for any other
// name.
#pragma once

#include "catbind/cathead.h"

cat_routine catsymb_xt0_client(const char *name);
