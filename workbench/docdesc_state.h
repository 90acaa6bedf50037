// Module-wide state of the document tree walks: the lists the dialog
// routines are reading element by element through their handles, and the
// count of work done. Each loaded module holds its own.
#pragma once

// Work done by the tree walks and list readers since the last reset: list
// elements parsed and store objects (Documents, relations, components)
// visited. Tests compare these between trees of n and 4n Documents.
struct docdesc_work {
  unsigned long long elements;
  unsigned long long objects;
};
void docdesc_state_work_get(docdesc_work *work);

// Forgets the lists being read and sets the work counts to 0.
void docdesc_state_reset();
