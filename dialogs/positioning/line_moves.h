// Moves by picked lines: TRANSLAT along a line by a keyed length, ROTATE
// about a line (picked, or the vector through two points) by a keyed or
// picked angle, and MOVE LINE, which carries a first line onto a second.
//
// A line record is 8 numbers: 3 to 5 the direction, 6 to 8 a point of the
// line (1 and 2 carried along). The first line's numbers are snapped as a
// picked point's are (two_points.h); the second line's are taken as read.
//
// Dialog routines: no arguments, CATIA's dialog convention, answer 0;
// failures are reported with gueror, once (a failed move by asstra or
// assmov, which show their own).
#pragma once

// "SEL LN" (and ROTATE's "SEL PT2" after slpt2y): the line into line1 and
// its point into the last three numbers of axis1; shown by a point
// (tmpPointL) and a vector 100 times its direction (tmpVector, display
// kind 0 in TRANSLAT, else 4); in ROTATE the rotation symbol too: two arms
// of length s at right angles to the line (tmpVecC1, tmpElem3), an arrow
// at the tip of the second against the first (tmpArrow) and the quarter
// arc between them (tmpCircle), s the window's display length, 0.4 s kept
// in arrowScale. The line is the user's pick, except in ROTATE right after
// slpt2y, where it is the vector just made through the two points (still
// shown, trafoDefined 1). dirFlag TRUE; lineFlag FALSE.
int vsel();
// Its NO: the displays deleted quietly, with the two points' vector in
// ROTATE (trafoDefined 0); the keyed values 0.0; elemLine1 0; dirFlag FALSE.
int vsno();
// "KEY LENGTH", "ROTATION ANGLE: KEY ANGLE": the keyed real into
// trLength (TRANSLAT) or rotAngle (ROTATE), the other 0.0. Zero and
// negative values are taken as they are.
int vgetr8();
// "YES:TRANSLATE", "YES:ROTATE": the displays deleted quietly (with
// ROTATE's vector through two points), the turn by rotAngle about line1
// with the shift by trLength along it applied (asstra), the selection
// taken back. A failed move clears the picks
// (elemLine1, point2, tmpPoint1, tmpPoint2, tmpVector, transDefined,
// dirFlag).
int vsltra();
// Its NO: posmon.
int vsltrn();
// MOVE LINE's second "SEL LN": line2 as read, lineFlag TRUE; shown by a
// point (tmpPoint2), a vector along it (tmpVecC1) and a vector from the
// first line's point to its point (tmpElem3).
int vsel2();
// Its NO: lineFlag FALSE, its displays deleted quietly.
int vsno2();
// MOVE LINE's "YES:MOVE": line1 carried onto line2 (assmov); then the
// command's temporaries deleted quietly (their fields keep the ids) and
// the selection taken back.
int vslmov();
// Its NO: posmon.
int vslmon();
