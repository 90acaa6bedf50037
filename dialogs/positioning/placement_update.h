// Carrying out a move T on the selection: the picked model is moved by T
// in CATIA, the new placements of the store are derived from where CATIA
// put it and written into every place of the tree that stands for the same
// workbench object, the CATIA models of everything affected are placed at
// abs(relation above their document) x MATRIX again, and what the workbench
// must update is marked. Each first records T as ROOT's "last_trafo" and
// ends, when all went well, by writing the store back (storwr). The
// setters keep the previous values one level deep, for the undo.
//
// A failure is shown with gueror by the routine itself; the store is then
// not written and what was moved so far stays moved. Every new placement is
// worked out before the first is written: when one would hold a number that
// is not finite (T composed with the placements overflows), the move is
// refused with 51720 as the apply step refuses such a T: nothing is
// written, not even "last_trafo", the models are where they were and the
// undo level is the one before. Lines written at any
// trace level: "no DescId found", "no Component Id found" (a list entry that
// cannot be read: 20974) and "part id list nbr <n> not selected".
#pragma once

// Workplane modes 0 and 1, and the multi-position list (multiPosFlag 1).
// The selection is edbglo's: curDocId, curComId, sameRelCount/sameRelList.
// With the list, each listed relation R in turn: the workplane moves to R's
// father in workplane mode 0, the selection is R's child (the first
// document below it, level order, with a component, and its first
// component) with its same-relation list; a relation lying below another
// listed one (before or after it in the list), or listed again, is passed
// over, so nothing moves twice. The workplane, its mark
// and the mode are put back however the loop ends. *ier 0, or the code
// already shown: 20999 (a listed relation without a component below it),
// 20974, CATIA's code; an empty same-relation list ends it silently, 0.
void updmat(const double *trafo, int *ier);

// Workplane mode 2: every component of sameGeoList gets the picked
// component's new placement within its document, its model placed there,
// the previous MATRIX kept and UPDPOS 1 (not in temporary documents).
// 51720 when refused, else 0 (another failure is shown, not returned).
int geomov(const double *trafo);

// Workplane mode 3: each part marked in the multiselection list (edbovm's
// lstCount, lstHandle, lstFlagsHandle) with all its occurrences: the first
// component of the first occurrence is moved by T, the part's new relative
// placement given to every occurrence, each model placed, each relation
// marked. A part whose first occurrence has no component is passed over.
// Clears curComId, curDocId, lstSelDocId and lstSelComId. Returns as geomov.
int mltmov(const double *trafo);
