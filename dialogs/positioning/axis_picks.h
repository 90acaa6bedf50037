// MOVE AXIS: axis systems picked in the geometry, and the predicates that
// decide which steps of MOVE AXIS and TRANSLAT are offered (a predicate
// answering 1 skips what it guards).
//
// Once axis system 2 is defined its origin and axis system 1's are shown:
// a temporary point at each (tmpPoint1, tmpPoint2) and a temporary vector
// from origin 1 to origin 2 (tmpVector), highlighted; with equal origins
// none is made and all three fields are 0. Then dirFlag is TRUE and message
// 3 "MOVE AXIS1 -> AXIS2" is shown.
//
// Dialog routines: no arguments, CATIA's dialog convention; failures are
// reported with gueror.
#pragma once

// YES of "SEL AXIS1": axis2Set cleared; the picked axis system becomes
// elemAxis1 and axis1, then axis1Set TRUE. Answers 0.
int vsea();
// YES of "SEL AXIS2": the pick becomes elemAxis2 (20932 when it is
// elemAxis1), its record axis2, axis2Set and dirFlag TRUE, then the origin
// display with origins compared exactly, and message 3. Answers 0.
int vsea2();

// Clears axis1Set; answers 0.
int v0nsea();
// 1 when axis1Set is FALSE.
int v0sea();
// 1 when axis2Set is FALSE.
int v0sa2();
// 1 when no vector is shown (tmpVector 0).
int v0sa3();
// 1 while TRANSLAT has no translation (transDefined FALSE).
int v0sep();
