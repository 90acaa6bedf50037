// The owned-models module claimant: takes over the session store another
// module left in application data and, for each component whose model is in
// the session, highlights the model when the component is marked
// CHANGEABLE (above 0) and takes its highlight off otherwise. It reads no
// option files: defaults and the environment only.
#pragma once

#include "smallmods/export.h"

extern "C" {
// The entry routine. Messages go to standard output.
SMALLMODS_EXPORT void claimant();
}

// Trace unit 6 at the level of option "debug"; the module name (8
// characters) into edbglo and option "module-name", then the store claim
// (stlock). *ier: 0, or the claim's code (the claim has shown it to CATIA).
void dbinis(const char *name, int *ier);
