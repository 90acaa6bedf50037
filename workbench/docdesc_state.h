// Module-wide state of this layer, each loaded module holding its own:
//   - the lists the dialog routines are reading element by element through
//     their handles, and the count of work done (docdesc_state.cpp);
//   - the loaded-model list with its indexes (docdesc_jmdlo_list.cpp) and
//     the free-models list (docdesc_free_models_list.cpp);
//   - the dialog trace record ctest (ctest.h, in session_models.cpp);
//   - the workbench window id (connect.cpp) and the session socket
//     (comm.cpp). The start flags and log stream of the start-up have their
//     own reset, conf_configuration_reset (conf_configuration.h), since
//     clearing them changes the message layer's log stream.
#pragma once

// Work done by the tree walks and list readers since the last reset: list
// elements parsed and store objects (Documents, relations, components)
// visited. Tests compare these between trees of n and 4n Documents.
struct docdesc_work {
  unsigned long long elements;
  unsigned long long objects;
  unsigned long long lookups;  // index lookups of the reply merge
};
void docdesc_state_work_get(docdesc_work *work);

// Forgets the lists being read, frees the loaded-model and free-models
// lists, sets the work counts to 0 and the trace record to unit 6, level 0,
// forgets the workbench window and closes an open workbench session.
void docdesc_state_reset();
