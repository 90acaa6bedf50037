// The multi-position list: relations the workbench marked "MULTIPOS" 1,
// listed in ROOT's "MultiPosList" by the assembly load. A positioning
// command asks "YES:Use Multi Position List" while the list exists and the
// question is open (edbglo.multiPosFlag -1); after YES every listed
// relation's child, with all below it, moves by the one transformation.
//
// The walk of the listed models: for each listed relation, its child and
// every document below it, and each of their components whose model is in
// the session (number 1 or more): giohlt (0, number, on/off). A model met
// twice is switched twice. The walk leaves edbglo.curDocId at the child of
// the last listed relation.
//
// Dialog routines: no arguments, CATIA's dialog convention; nothing is
// reported to CATIA.
#pragma once

// Condition of "YES:Use Multi Position List" (offered at 0): 0 when a list
// exists and multiPosFlag is -1, else 1.
int mltpos();
// Condition of "YES:LIST": 1 when multiPosFlag is 1, or a list exists and
// multiPosFlag is -1; else 0.
int mltposn();
// Condition of ROTATE's angle picks: 0 when multiPosFlag is 1, else 1.
int lstuse();

// YES of the question: multiPosFlag 1; when aktmod finds the active model
// and the store has a swap model, the active model's axis systems go on a
// new stack in no-show state (stackId) and the swap model becomes active;
// then the listed models are lit. Answers 0.
int uselst();
// NO of the question: the store's active model active again, the stacked
// elements numbered above 100 shown again, stackId 0, multiPosFlag 0, the
// listed models unlit. Answers 0.
int uselstn();
// After a move of the listed models: as uselstn, but multiPosFlag stays (1),
// and its trace lines go under uselstn's name. Answers 0.
int modhln();
