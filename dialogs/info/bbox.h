// The axis-parallel bounding box of the current model in millimetres: the
// elements of twelve types, selected as option "bbox-layer-list" says, and
// the elements of every detail the model instantiates, placed as the
// instances place them, to any depth.
//
// Each detail's box is worked out once per selection pass, in its own
// coordinates, and its eight corners are placed per instance, so the cost
// grows with the instance elements, not with the placements they multiply
// out to. A detail holding only instances contributes their boxes and not
// its own origin; a detail without anything contributes nothing.
#pragma once

// (lower corner out, upper corner out): the box in millimetres; both
// (0, 0, 0) when nothing was found. Answers bbox_to_mm's result.
int bbox_f(double *lower, double *upper);
// (lower, upper, instance, enclosing detail, started): instance 0 (and
// detail 0) works on the current model and overwrites both corners; else
// the box of the detail the instance places, its corners placed by the
// instance, is merged into the corners (a corner starts them when `started`
// is 0). started is set when the corners hold a box. Answers 0.
int bbox(double *lower, double *upper, const int *instance, const int *detail, int *started);
// (lower, upper, in/out): multiplies the six coordinates by CATIA's unit
// factor unless it lies within 0.001 of 1; answers 0. 1, corners unchanged,
// when CATIA gives no usable factor (the Error "No correct SessionUnit found
// UNIT = %f IER = %d" when option "debug" is not 0).
int bbox_to_mm(double *lower, double *upper);
