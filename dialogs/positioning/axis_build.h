// MOVE AXIS: an axis system built from three picks: a point (the origin),
// then a point, line or plane for the x direction, then one for the y
// direction; each direction shown while it is built as a temporary line
// from the origin with an arrow at its end (kind 1 for x, 2 for y), of the
// length arrowScale; the confirmation makes the axis-system element.
//
// A direction from a pick: a point's is from the origin to it, a line's its
// direction, a plane's the vector product of its two vectors. x is that of
// the second pick made unit; y the part of the third pick's at right
// angles to x, in their plane.
//
// Dialog routines: no arguments, CATIA's dialog convention, answer 0. The
// module errors (20992 to 20995) are reported with gueror; a failed CATIA
// call ends a routine with a trace line only, and what it did before stays.
#pragma once

// "SEL POINT1": buildElem1, which must be a point (20992, field 0).
int vsep1();
// Its NO: buildElem1 to buildElem3 0.
int vsep1n();
// "SEL POINT2/LINE/PLANE": arrowScale for the pick's window; buildElem2
// (20993 when it is buildElem1, field 0; 20995 for a point on the origin,
// field kept); buildDir2, shown in elemLine1 and tmpArrow.
int vsep2();
// Its NO: buildElem2 and buildElem3 0; the arrow and line deleted quietly.
int vsep2n();
// "SEL POINT3/LINE/PLANE": buildElem3 (20993, field 0; for three points
// 20994 on one line, 20995 the third on the origin, field kept);
// buildDir3, shown in elemLine2 and tmpElem3.
int vsep3();
// Its NO: buildElem3 0; the arrow and line deleted quietly.
int vsep3n();
// "ENTER:CHANGE DIRECTION": the x (cdir2) or y (cdir3) direction
// reversed and shown again; nothing while its arrow is not shown.
int cdir2();
int cdir3();
// "YES": the display deleted, the axis system made (gcwaxs) and read back:
// axis system 1 while axis1Set is FALSE (its picks saved, the pick fields
// 0), else axis system 2, then the origin display as for a picked one but
// with origins equal within 0.001 in each coordinate. Nothing is reported.
int mkaxi();
// Its NO: the axis system it made deleted, with axis system 2 the origin
// display too; with axis system 1 its first two picks back (the third 0)
// and both flags cleared. Then both directions shown again.
int mkaxin();

// The length of the direction lines for a pick made in a window: 50.0 over
// the window's scale (girscr); the window from gmisew (1 when it fails).
// Unchanged when girscr fails or the scale is 0.
void scale(const int *pick, double *length);
// Point tests, tolerance 1.0E-6. Mode 2: *ier 3 when the first two points
// coincide (every coordinate within the tolerance). Mode 1: *ier 2 when the
// third is the first, 1 when the second lies on the line through the first
// and third. 0 otherwise, or CATIA's code of a failed read.
void utl3pt(const int *mode, const int *first, const int *second, const int *third, int *ier);
