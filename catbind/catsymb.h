// CATIA's binder module "CATSYMB", for a deliverable without a module header
// of its own (the customer exit library, the connector program): no block of
// its own for CATIA to fill, so it finds the binder itself. It searches the
// directories of STEPLIB in order for a file "CATSYMB", loads it as a shared
// library and calls its entry `catsymb`, which hands back CATIA's binder
// routine (cathead.h). The routines are then bound through that binder.
//
// This piece links nothing but the C and C++ runtime, so the exit library
// carries no system library of its own: its messages are plain lines on
// standard error.
#pragma once

#include <string>

#include "catbind/cathead.h"

// What a missing binder does. Either way a line beginning "CATSYMB00: " is
// written on standard error first.
enum catsymb_form {
  // The connector program: the process ends with status 99.
  CATSYMB_END_PROCESS = 0,
  // Inside CATIA (the exit library): the CATIA call that needed the binder
  // fails and the user's session goes on. The next call searches again.
  CATSYMB_FAIL_CALL = 1,
};

constexpr int CATSYMB_EXIT_STATUS = 99;

// The entry of "CATSYMB": CATIA's binder routine, or null when it has none.
typedef cat_binder (*catsymb_entry)();

// The path of the first "CATSYMB" (a regular file, after links) in the
// directories of steplib, separated by ':', an empty element standing for
// home (skipped when home is null or empty). "" when steplib is null or no
// directory holds the file. A directory is taken as given: the file name is
// appended after a '/', so a search never reaches the library path.
std::string catsymb_find(const char *steplib, const char *home);

// CATIA's binder, from the "CATSYMB" that STEPLIB and HOME of the
// environment find. Found, loaded and asked once: kept for the process once
// CATSYMB hands back a binder (CATSYMB stays loaded). When STEPLIB is unset,
// no directory holds the file, the file cannot be loaded, lacks `catsymb`,
// or `catsymb` hands back no binder: the "CATSYMB00: " line, then the form
// decides (null in CATSYMB_FAIL_CALL).
cat_binder catsymb_binder(catsymb_form form);

// The routine of that name (upper case) through catsymb_binder, bound once
// and kept. Null when the binder is missing (after what the form does) or
// does not know the name (a line on standard error saying so).
cat_routine catsymb_bind(const char *name, catsymb_form form);

// Forgets the binder and every binding (CATSYMB stays loaded), for tests.
void catsymb_state_reset();
