// Merging a reply tree into the session store: a READ starts afresh, a
// REREAD keeps what CATIA holds. The reply's components take over the models
// loaded for the same workbench ids, models nothing needs any more are
// dropped, positions changed in CATIA and not yet written back can be
// carried into the new tree, and the workplane (found again by the path it
// was under), the workplane mode, the stored transformations and the swap
// and active models survive. With them, the hand-over of the workbench's
// ids to the standard parts that were added in CATIA under provisional ids.
//
// Merge modes: 4 READ; 0 REREAD ALL; 1 REREAD GEOMETRY; 2 REREAD POSITION;
// 3 REREAD RESYNC. Modes 2 and 3 let a reply component take over any loaded
// model of its workbench id (0 and 1 only one that was not active); modes 1
// and 3 carry changed positions over; 4 matches and drops nothing.
//
// Hand-over marks written into the reply's component objects before the
// tree is built: JMDLO_LIST and JOBJ_LIST (one item per loaded model taken
// over; a component that never had a model hands over nothing), MATRIX with
// UPDPOS 1 on a component, MATRIX with UPDASS 1 on a relation below the
// first level, for a position carried over.
//
// The merge is linear in the size of the trees: the loaded models are
// searched by workbench id, the changed positions by (ID, DOCREL_ID) and by
// (NHA_ID, MATRIX_INDEX), each through an index that keeps the first match
// in the order the walks of the store would find it.
#pragma once

struct sys_objset;
struct sys_obj;

// reply, root id out (CST_ID_BUFLEN), mode. A reply without "ROOT" changes
// nothing (the buffer gets "").
void commRereadAssembly(sys_objset *reply, char *rootbuf, int mode);

// The hand-over marks for the components below the reply's root and its
// first-level relations, then for the levels below.
void commAssForReadPrepare(sys_objset *reply, int mode);
void commAssForReadPrepareSubass(sys_objset *reply, sys_obj *document, int mode);
// Removes the store's standard-part components (those with ADDED_ID) before
// a re-read; their loaded models join the free-models list.
void commAssForReadPrepareNormpart();

// After an assembly update or E-PLOT reply: the workbench's ids handed over
// to the objects that carried provisional ids, the models no longer needed
// dropped, and the standard parts the workbench replaced removed.
void commAssForUpdateNormpart(sys_objset *reply);
// The id map of the reply's objects with ADDED_ID, applied and freed.
void commAssForUpdateIdsCollect(sys_objset *reply);
// Per entry: a relation (NHA_ID, and MATRIX_INDEX when given), else a
// Document (EDESC_ID), else a component (ID) whose provisional id equals the
// entry's ADDED_ID (cut to 9 characters) takes the workbench's id and loses
// its ADDED_ID.
void commAssForUpdateIdsApply(sys_objset *map);
