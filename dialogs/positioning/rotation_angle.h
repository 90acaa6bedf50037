// ROTATE's angle from two picked elements, and the sense of the rotation.
//
// Each pick is a point, a line or a plane; its direction is, for a point,
// the perpendicular from the axis (line1) to it, for a line its direction
// as it is, for a plane the product of its two vectors (its normal). The
// angle between the two directions is folded to at most 90 degrees (with
// one plane and one point or line, to the angle against the plane), shown
// as "ANGLE: " with three decimals, and kept as a positive rotAngle.
//
// The line pick (line_moves.h) drew two arms at right angles to the axis
// (tmpVecC1, tmpElem3) and an arrow at the second's tip against the first
// (tmpArrow): the way that tip moves when turned by a positive rotAngle. A
// change of direction swaps the arms, draws the arrow at the other tip and
// negates rotAngle, so the arrow always shows the turn that is stored.
//
// Dialog routines: no arguments, CATIA's dialog convention, answer 0.
#pragma once

// "ANGLE: SEL PT1/LN1/PLN1": angleElem1 the pick (0 when CATIA gives none;
// a trace line only); angleElem2 0.
int ovrs1();
// Its NO: angleElem1 and angleElem2 0.
int ovrs1n();
// "ANGLE: SEL PT2/LN2/PLN2": angleElem2 the pick; rotAngle the folded
// angle, trLength 0.0. An angle of at most 1.0E-6 is shown and reported as
// 20996 with rotAngle 0.0; a failed CATIA call, a point on the axis, ends
// with a trace line only and rotAngle 0.0.
int ovrs2();
// Its NO: angleElem2 0.
int ovrs2n();
// "CHANGE DIRECTION: SEL VECT": the pick must be the arrow (else 20931,
// nothing changes); then the direction changed as cnrdin does.
int cnrdia();
// "ENTER:CHANGE DIRECTION": the arms swapped, the arrow drawn anew at the
// tip of the one now in tmpElem3 against the other, rotAngle negated. A
// failed CATIA call is reported and ends it, rotAngle unchanged.
int cnrdin();

// The angle between a and b in degrees, 0 to 180: 0.0 when their unit
// vectors agree within 1.0E-6 in each component, 180.0 when they are
// opposite within it. *ier 1 (and *angle 0.0) when either is shorter than
// 1.0E-6, else 0.
void utlar1(const double *a, const double *b, double *angle, int *ier);
