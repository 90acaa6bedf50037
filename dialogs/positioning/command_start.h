// The starts of the positioning commands TRANSLAT, ROTATE, MOVE AXIS, MOVE
// LINE and SYMMETRY, and the NO routines of MOVE AXIS's axis-system picks.
//
// Each init records its help key, writes its function code and claims the
// store (stlock); only when the claim succeeds does it check the assembly
// (isaslo, which reports its own failure) and reset: the list state of
// edbovm (no panel, no list, no choice, nothing lit; dropPanelBuilt,
// lstSelJmdlo and savedWpMode stay) and multiPosFlag -1, so that the
// multi-position question is asked anew. Dialog routines: no arguments,
// answer 0.
#pragma once

// TRANSLAT ("AS_MP_TRAN", "OVTRIN") and ROTATE ("AS_MP_ROTA", "OVROIN"):
// also trafoDefined and elemLine1 0.
int ovtrin();
int ovroin();
// MOVE AXIS and MOVE LINE ("AS_MP_MOVE", "OVMOIN"): axis1Set, lineFlag,
// axis2Set and dirFlag cleared before isaslo, and tmpPoint1, tmpPoint2 and
// tmpVector 0 (an earlier command's ids, TRANSLAT's the user's points);
// buildElem1 to buildElem3 0 after it; trafoDefined and elemLine1 stay.
int ovmoin();
// SYMMETRY: ovmoin's start; then 20634 unless the workplane mode is 2
// (geometry) or option "assembly-symmetry" is not 0.
int symini();

// NO of "SEL AXIS1": rotAngle and trLength 0.
int vsnoa();
// NO of "SEL AXIS2": axis2Set cleared; the temporary vector and points
// deleted quietly (tmpVector, tmpPoint1, tmpPoint2), each field 0.
int vsno2a();
