// MOVE WP: the workplane (the document of the tree the positioning commands
// and list dialogs work below) moved by a pick or the part list (SET), by
// the workbench (IN WORKB), to the parent document (UP) or to the next
// document of the root's level list (DOWN). Every move leaves workplane mode
// 0, unlights what it must, lights the models of the new workplane, shows
// its name in the message line and writes the store back.
//
// Dialog routines: no arguments, each answers 0 and reports its errors to
// CATIA with gueror. A highlight failing ends a routine there (20974 or
// CATIA's code), and a move already made is then not written back.
#pragma once

// Init routine of SET, IN WORKB, UP and DOWN: help key "AS_MS_MVWP", the
// list state reset, the store claimed and a tree required (isaslo), function
// code "WPMOVI", and the models of the current workplane lit (nothing is
// unlit first). The store naming no workplane: 20654.
int wpmovi();
// SET: the part confirmed in the part list (lstState 2; its routines have
// lit and shown it) or the document of the picked model becomes the
// workplane. A pick unlights the whole tree first, then lights the document
// and shows its first component's name; a model of no store document gives
// 20940 with everything unlit. 20654 when the store names no workplane.
int wpsel();
// IN WORKB: the workbench names the workplane (edb_upd_wp_f), then wpset2.
// Any result but 0 (cancelled, no connection, failure, a document not in the
// tree): 20911, the workplane as it was.
int wpset();
// UP: the parent document of the workplane. 20633 without a main part,
// 20654 without a workplane, 20910 at the main part and at a workplane
// without a parent (the root); nothing moved then.
int wpmovu();
// DOWN: the document after the workplane in the root's level list. 20910 at
// its last document, 20654 without a workplane or with one not in the list;
// nothing moved then.
int wpmovd();
