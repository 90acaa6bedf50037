// Building a positioning command's move and applying it.
//
// A placement is 12 numbers: the images of the x, y and z axes (the columns
// of the rotation), then the translation. A line record is 8 numbers:
// 3 to 5 the direction, 6 to 8 a point of the line (1 and 2 unused).
//
// The apply step takes the move T to the placement update of the selection
// (placement_update.h): with multiPosFlag 1 always updmat (the listed
// models), else by the workplane mode: 2 geomov, 3 mltmov, any other
// updmat. Only updmat gives a code back, and the step itself, which moves
// nothing by a transformation holding a number that is none (51720 shown);
// geomov and mltmov only their refusal of a move that overflows (51720).
//
// A failure is shown once, by the routine that met it: assmov, asstra and
// the placement update show their own and return *ier above 0; a caller
// stops without showing it again.
#pragma once

// The move that carries A onto B, applied; then the MOVE flags cleared
// (axis1Set, axis2Set, dirFlag, lineFlag, buildElem1 to buildElem3) and the
// inverse kept in trarue.undoTrafo. A and B are axis systems (placements)
// when tracom.axis2Set is 1, line records when tracom.lineFlag is 1 (which
// wins): a line's base is cronba's. *ier: 0; 51720 (no base for a line, or
// neither flag set); CATIA's code of gumin3; the apply step's code.
void assmov(const double *a, const double *b, int *ier);

// The right-handed orthonormal base of a line: z the line's direction
// normalised, origin the line's point; x and y chosen by the direction's
// components. *ier 0, or 1111 for a direction that gives no base (zero, or
// not a finite number): then the lines "!!!!!!!!!!!!!!!!", "FEHLER IN
// CRONBA", "!!!!!!!!!!!!!!!!" on standard output and `base` untouched.
void cronba(const double *line, double *base, int *ier);

// The rotation by `angle` degrees about the line (counter-clockwise seen
// from the tip of its direction) with the shift by `length` along it,
// applied; the inverse kept in trarue.undoTrafo. No flag is cleared. *ier
// as assmov's.
void asstra(const double *angle, const double *length, const double *line, int *ier);

// The rotation by -angle (radians) about the z axis: the x axis goes to
// (cos, -sin, 0).
void vrotz(const double *angle, double *rotation);

// The apply step. trafo_apply_by_mode leaves the multi-position list out of
// the choice (TRAFO REUSE). *ier: updmat's code, geomov's or mltmov's
// refusal, else 0. A transformation with a number that is not finite (a
// broken model's description, a keyed "inf", coordinates whose difference
// overflows) would put NaN into the store and CATIA's placements: it is
// refused with 51720, shown here, and nothing moves.
bool trafo_finite(const double *trafo);
void trafo_apply(const double *trafo, int *ier);
void trafo_apply_by_mode(const double *trafo, int *ier);
