// TRANSLAT by two points: the user picks two points, the vector from the
// first to the second is shown, may be reversed, and "YES:MOVE" translates
// the chosen models by it (point2 - point1 with dirFlag TRUE, point1 -
// point2 with FALSE). ROTATE takes its axis through two points with the
// first three routines.
//
// Coordinates read from a pick are snapped: one whose magnitude is at most
// 1.0 / 10.0^10, computed in single precision (1.000000013351432E-10),
// becomes 0.0.
//
// Dialog routines: no arguments, CATIA's dialog convention, answer 0;
// failures are reported with gueror.
#pragma once

// "SEL PT1": point1 and tmpPoint1 (the user's element); elemLine1 0.
int slpt1y();
// Its NO: nothing to undo.
int slpt1n();
// "SEL PT2": 20930 when it is the first point's element. point2 and
// tmpPoint2; the vector from the first point shown (display kind 0, in
// ROTATE 4 with trafoDefined 1) and highlighted, in tmpVector and
// elemLine1; dirFlag TRUE; message 8 "TRANSFORMATION DEFINED";
// transDefined TRUE.
int slpt2y();
// Its NO: the vector deleted (tmpVector 0 when that worked).
int slpt2n();
// "CHANGE DIRECTION: SEL VECT1": the pick must be the vector (else 20931);
// the reverse vector made first, then dirFlag reversed, the old one
// deleted, the new one recorded and highlighted, message 5 "DIRECTION
// CHANGED".
int cngdip();
// "ENTER:CHANGE DIRECTION": the same without a pick.
int cngdpn();
// "YES:MOVE": the list state 0, the vector deleted (a failure ends it),
// the translation's inverse taken, the translation applied; unless the
// update failed, the inverse kept for the undo and the selection taken back
// (modhln with the multi-position list, else ovhln).
int vspmov();
// Its NO: posmon.
int vspmon();

// A coordinate snapped: 0.0 when its magnitude is at most the epsilon.
double snapped(double value);
