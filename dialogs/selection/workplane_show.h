// The workplane the store names, shown: every model of the tree unlit, the
// models of the workplane and below lit, the workplane's name in CATIA's
// message line. The step after MOVE WP IN WORKB, and a step of the package
// module's WP SET: it needs nothing but the store, CATIA and the shared
// dialog records, so either module can call it.
#pragma once

// Dialog routine: answers 0. Workplane mode 0; the store written back. The
// store naming no workplane: 20654, reported. A highlight failing ends it
// there (20974 or CATIA's code reported), the store not written. The
// message (first number 1) only when the workplane has a component.
int wpset2();
