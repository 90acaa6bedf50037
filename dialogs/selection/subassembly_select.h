// The selection step shared by DROP, REPLACE and the positioning commands:
// a model picked in the geometry, or a line confirmed in the model or part
// list, becomes the selection in edbglo by the workplane mode. Dialog
// routines: CATIA's dialog convention, each answers 0 and reports through
// its IER and the dialog records.
#pragma once

// Init check: a tree must be loaded. IER 20655 no root; in workplane mode 2
// the root's own components are enough, else 20654; in other modes a
// document below the root is needed, else 20632. Reported with gueror.
int isaslo(int *ier);

// YES routine of the selection step: the pick (or the confirmed line when
// lstState is 2) becomes curDocId/curComId, the axis systems of a stack
// still held are shown and the session's go on a new stack in no-show
// state (stackId), the store's swap model becomes
// active and the selection's models are lit: the geometry list in mode 2,
// the flagged lines of the model list in mode 3 (neither under DROP's and
// REPLACE's codes), else the sub-assembly list. Errors are reported: 20655,
// 20940 (no such model, or the root document), 20973, 20974, CATIA's code.
int ovhla();

// Clears the direction and first-axis flags of the positioning state.
int ovtpop();

// NO routine of the selection step: the list again when the choice came
// from one, the selection's highlights off, the store's active model
// active again, the stacked axis systems shown, and for DROP and REPLACE
// the saved workplane mode back. An error ends it there, reported.
int ovhln();

// Model handle to the DocComponent holding it (component id) and its
// document, in fields of 30. IER 1, unreported, when no DocComponent holds
// the handle; 20655 / 20656 (reported) when the document is the root's,
// except in mode 2 and under "HWBINI" and "INFINI".
int seldid(const int *handle, char *docid, char *comid, int *ier);

// Every model of the loaded tree unlit; 20974 or giohlt's code reported.
int dehlta(int *ier);
