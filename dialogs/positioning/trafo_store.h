// TRAFO STORE and REUSE: the last move kept as the stored transformation,
// and the stored transformation applied to other models.
//
// ROOT's "last_trafo" (the last placement update's move), "store_trafo"
// and "old_store_trafo" (the stored one before the last STORE) hold 12
// numbers each; any other count reads as absent. Dialog routines: no
// arguments, answer 0; errors shown with gueror.
#pragma once

// Start of STORE: help key "AS_MP_TRAF", code "ASTOIN"; after the claim of
// the store and isaslo, 20967 without a "last_trafo", else the list state
// reset.
int astoin();
// YES of "YES:STORE LAST TRANSFOR": "last_trafo" becomes "store_trafo",
// the one before kept in "old_store_trafo"; message 60 "TRANSFORMATION
// STORED". Without a last move the line "ASSTOR No TRAFO available yet"
// whatever the trace level, and 20967.
int asstor();
// Its NO, run when the user steps back over a confirmed STORE (NO at the
// prompt the command returned to): "store_trafo" back from
// "old_store_trafo" when that holds one.
int asston();
// Start of REUSE: as astoin ("ASTRIN"), 20965 without a "store_trafo".
int astrin();
// YES of "YES:TRANSFOR": the stored move T applied to the selection by the
// workplane mode alone (a multiPosFlag left from an earlier command does
// not count), the MOVE flags cleared, the selection unlit (ovhln) and T's
// inverse kept for the undo (posmon, the step's NO, run when the user steps
// back over the REUSE at the model choice it returned to). Without a stored move
// the line "ASRUSE No TRAFO stored yet" whatever the trace level, and 20966.
int asruse();
