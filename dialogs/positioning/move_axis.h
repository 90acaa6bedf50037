// MOVE AXIS: the direction of the move and the move itself. dirFlag TRUE
// carries axis system 1 onto axis system 2, and the vector shown runs from
// origin 1 (tmpPoint1) to origin 2; FALSE the reverse, from tmpPoint2.
//
// Dialog routines: no arguments, CATIA's dialog convention, answer 0.
#pragma once

// "CHANGE DIRECTION: SEL VECT": the pick must be the vector shown (else
// 20931, nothing changed). The reverse vector is made first; only then is
// dirFlag reversed, the old vector deleted, the new one recorded and
// highlighted, and message 3 or 4 shown. A failure is reported and ends the
// routine, so the move always follows the vector last made.
int cngdia();
// "ENTER:CHANGE DIRECTION": the same without a pick.
int cngdin();
// "YES:MOVE": the build and saved picks and the list state 0, the
// command's temporaries deleted (gidelt 0) and their ids 0, then assmov
// carrying axis 1 onto axis 2 (or the reverse), and the selection taken
// back (modhln with the multi-position list, else ovhln). A failed assmov
// has shown its error and ends it.
int vsamov();
// Its NO: the vector and origin points deleted quietly, then posmon.
int vsamon();
