// SYMMETRY: the chosen models mirrored about a picked point, line or
// plane, or about the plane through two picked lines. CATIA builds the
// symmetry element; its 12-number description is the transformation.
//
// The kind of a pick is the length of its description: 3 a point, 8 a
// line, 9 a plane. Its numbers 1 to 9 are snapped (two_points.h); a
// second line's are taken as read.
//
// Dialog routines: no arguments, CATIA's dialog convention, answer 0 (but
// s0sy1, a condition); CATIA's failures are reported with gueror.
#pragma once

// "SYMM ELEM: SEL PT/LN/PLN": the kind flags cleared, then the point
// (point1, elemPoint1, pointSymFlag; message 9 "POINT SYMMETRY DEFINED"),
// the line (line1, elemLine1, dirFlag; message 10 "LINE SYMMETRY
// DEFINED") or the plane (symPlane, elemSymPlane, planeSymFlag; message
// 11 "PLANE SYMMETRY DEFINED") recorded; any other length records nothing.
int slsy1y();
// Its NO: dirFlag FALSE.
int slsy1n();
// Condition of "LINIE: SEL LN": 0 when a line is the symmetry element.
int s0sy1();
// "LINIE: SEL LN": line2, lineFlag TRUE, message 11; the plane through
// both lines built (gspcll) into elemSymPlane, 0 until it is, and its
// texts removed.
int slsy2y();
// Its NO: message 12 "LINE SYMMETRY DEFINED"; the built plane erased and
// lineFlag FALSE (TRUE still when the erasure failed).
int slsy2n();
// "YES:SYMMETRY": 20634 when SYMMETRY is not allowed (as symini tells);
// nothing without a recorded kind or element. Else the symmetry element
// built by kind (a line's, the two lines' plane, a plane's, a point's),
// its transformation read, its inverse kept in undoTrafo, the
// transformation applied; then the two lines' plane erased quietly and
// the selection taken back. An update that failed ends it there.
int asssym();
// Its NO: posmon.
int asssyn();

// Whether SYMMETRY may run: option "assembly-symmetry" not 0, or the
// workplane mode 2 (geometry).
bool symmetry_allowed();
