// How a module reaches CATIA's routines: catsybnd asks the binder routine
// that CATIA wrote into the module's binder block (cathead.h) for a routine
// by name. The binding stubs (catia_routines.h) call it once each, on their
// first use, and call the routine directly from then on.
//
// Every deliverable links its own copy of this layer, so each module binds
// through its own block. A deliverable without a header of its own (a test,
// a program) binds through a block of this layer, whose slot the test fills
// until the module loader does it for a loaded module.
#pragma once

#include "catbind/cathead.h"

// The error a binding stub reports, in its error argument, when the routine
// could not be bound (positive, like CATIA's own codes).
constexpr int CATBIND_NOT_BOUND = 9999;

// The routine of that name (upper case) from the binder routine in the
// block's slot. Null, with an Error message naming the routine, when the slot
// is empty or the binder does not know the name; a null or empty name binds
// nothing.
cat_routine catsybnd(const char *name);

// The binder block catsybnd reads: the one named last with
// catsybnd_block_set, else this layer's own (filled in as a module's block
// is, with no entry routine).
cat_binder_block *catsybnd_block();
// Names the module's own block (its `cathead`'s); null names this layer's
// own again. The bindings made so far stay.
void catsybnd_block_set(cat_binder_block *block);
