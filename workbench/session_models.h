// The session-model callbacks: between a DocComponent of the session store
// (its model handle JMDLO and model group JOBJ, store/docfile.h) and the
// model CATIA holds loaded for it (catbind/catia_routines.h). Called by the
// dialog routines and by the tree operations of this layer.
//
// Ids come in blank-padded fields of exactly 30 characters, without a length
// argument; a routine uses the text up to the last non-blank character (the
// store keeps its first 9). Every argument is by reference; each routine
// returns 0 and reports in its error argument.
//
// CATIA's own error display is switched off only around the calls whose
// failure a routine handles itself (the handle check, the overlay number,
// the drop) and set back to the mode found right after each, so the display
// mode is the same after every call, on every path (catbind/catia_errors.h).
//
// Trace: at trace level 45 or more (ctest.h) each writes lines to the trace
// unit, each starting with its name padded to 7 characters ("COMOVL ").
#pragma once

#include "catbind/catia_routines.h"
#include "workbench/module_messages.h"

// The component's model handle (0 when it has none) and the overlay number
// CATIA gives for it (0 for the active model). Error always 0.
int comovl(const char *comid, int *jmdlo, int *numovl, int *ier);

// Drops the component's model from the CATIA session and takes the component
// out of its model group (the component keeps its JMDLO and JOBJ). Error 2,
// nothing dropped and the store unchanged, when the model is the active one
// (overlay 0) or CATIA does not know the handle. A failed drop in CATIA is
// not reported: the error is then 0 and the component leaves its group.
int comdrp(const char *comid, int *ier);

// The state of the component's model in the session: swap state, overlay
// number, model handle and model object number. Errors: 20650 when the
// component has no handle, shown to the user (gueror); CATIA's code, without
// showing it, when CATIA no longer knows the handle; CATIA's code, shown,
// when asking for the model's data or element fails; 20943, shown, when
// CATIA has no data for the model. A positive swap state with error 0 means
// the model is the active one. The handle is written at once (0 when none);
// the other outputs only as CATIA gives them.
int wasact(const char *comid, int *swap, int *numovl, int *jmdlo, int *jobj, int *ier);

// The session's active model: its handle, recorded in the store's session
// state whether or not a store object holds it, and the store object that
// holds it first: a DocComponent gives its Document and its own id; any
// other object (an axis model) gives its id as the Document and a blank
// component. Both fields blank with error 0 when no object holds the
// handle; CATIA's code, shown, when there is no active model.
int aktmod(char *descid, char *comid, int *jmdlo, int *ier);
