// The REREAD commands: ALL, GEOMETRY, POSITION and RESYNC. The workbench
// sends the assembly again, its tree is merged into the store so that the
// models still loaded stay loaded, and the assembly load brings the session
// up to date. The four differ only in their function code, their help key
// and the merge mode they ask for:
//
//   init    function code  help key      merge mode
//   rraini  "RREALL"       "REREAD_ALL"  0 (shared with READ: status title 57)
//   rrgini  "RRGINI"       "REREAD_GEO"  1
//   rrpini  "RRPINI"       "REREAD_POS"  2
//   rrsini  "RRSINI"       "REREA_SYNC"  3
//
// Dialog routines: no arguments, CATIA's dialog convention, each answers 0.
#pragma once

// Init routines: the status panel's record emptied (no status lines),
// the function code set and the help key recorded. The store is not claimed
// here; dbsass claims it.
int rraini();
int rrgini();
int rrpini();
int rrsini();

// The reread step: claims the store, makes the store's swap model CATIA's
// active model, names the loaded models after their files for the time of
// the request, removes the command status lines and asks the workbench in
// the mode of the function code. A merged reply (also one with a warning)
// is loaded by dbrass, which shows its own result. Cancelled 20760, 2 20761,
// no connection 20764, failure 20765 (after message 1 "Look upon your
// workbench !"). The models get their titles back on both paths, before any
// error is shown. Only REREAD ALL puts the store's copy back on failure (the
// workbench entry point does that).
int dbsass();

// The store's swap model becomes CATIA's active model, so that the merge
// and the load find the session as the last load left it: only when aktmod
// finds an active model (its failure shown by aktmod), with CATIA's error
// display off. Traced under the routine's name: "swap from JMDLOA= " and
// "swap to JMDLOR= " at level 45, "WARNING: No swap model found" at every
// level when the store holds none.
void reread_swap_model_activate(const char *routine);

// The second YES step the catalogue names; it has nothing to do.
int dbrras();
